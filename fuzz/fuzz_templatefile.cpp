// Report templates as read from disk: any bytes must load or be refused with a message; a
// template that loads must save to text that loads again to the same template, and must prepare
// or be refused with a message.
#include "fuzzsupport.h"

#include "platform/report/reportengine.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzsupport::startQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    report::Report r;
    QString error;
    if (!r.loadFromData(bytes, &error)) {
        if (error.isEmpty()) {
            std::fprintf(stderr, "refused without a message\n");
            std::abort();
        }
        return 0;
    }
    const QByteArray saved = r.toData();
    report::Report again;
    if (!again.loadFromData(saved, &error)) {
        std::fprintf(stderr, "saved template does not load: %s\n%s\n", qPrintable(error), saved.constData());
        std::abort();
    }
    if (again.toData() != saved) {
        std::fprintf(stderr, "template changes on a second save:\n%s\n---\n%s\n", saved.constData(), again.toData().constData());
        std::abort();
    }
    r.now = QDateTime(QDate(2024, 3, 9), QTime(14, 5, 7));
    report::PreparedReport out;
    if (!report::prepareReport(r, out, &error) && error.isEmpty()) {
        std::fprintf(stderr, "not prepared, without a message\n");
        std::abort();
    }
    return 0;
}
