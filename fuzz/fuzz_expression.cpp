// Report expressions, parsed, bound and evaluated the way a template gets them: the input's first
// line is the expression of variable V1, the second that of V2, the rest the text of an object
// (with [expression] parts) printed in the title, in a data band over two rows and in the summary.
// Any input must give a prepared report or a message, in bounded time and memory.
#include "fuzzsupport.h"

#include "platform/report/expression.h"
#include "platform/report/preparedreport.h"
#include "platform/report/reportengine.h"
#include "platform/sys/montante.h"

#include <cstdio>
#include <cstdlib>

using namespace report;

namespace {

ReportObject memo(const QString &text)
{
    ReportObject o;
    o.name = QStringLiteral("Memo");
    o.width = 190;
    o.text = text;
    return o;
}

Band band(BandType type, const QString &name, const QString &text, const QString &dataset = {})
{
    Band b;
    b.type = type;
    b.name = name;
    b.dataset = dataset;
    b.objects << memo(text);
    return b;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzsupport::startQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = fuzzsupport::textOf(data, size);
    const qsizetype first = input.indexOf(QChar('\n'));
    const qsizetype second = first < 0 ? -1 : input.indexOf(QChar('\n'), first + 1);
    const QString v1 = first < 0 ? input : input.left(first);
    const QString v2 = second < 0 ? QString() : input.mid(first + 1, second - first - 1);
    const QString text = second < 0 ? QStringLiteral("[V1]") : input.mid(second + 1);

    Report r;
    r.now = QDateTime(QDate(2024, 3, 9), QTime(14, 5, 7));
    r.variables.addCategory(QStringLiteral("Firma"));
    r.variables.set(QStringLiteral("FirmaNome"), quotedLiteral(QStringLiteral("O'Neill & Filhos, Lda")));
    r.variables.set(QStringLiteral("Ano"), 2024);
    r.variables.set(QStringLiteral("Saldo"), QVariant::fromValue(Montante::fromUnidades(12345678)));
    r.variables.set(QStringLiteral("V1"), v1);
    r.variables.set(QStringLiteral("V2"), v2);
    auto ds = std::make_shared<MemoryRowSource>(
        QStringList{QStringLiteral("Conta"), QStringLiteral("Descrição"), QStringLiteral("Valor"), QStringLiteral("Data")});
    ds->addRow({QStringLiteral("6221"), QStringLiteral("Subcontratos"), QVariant::fromValue(Montante::fromUnidades(12345000)),
                QDate(2024, 1, 31)});
    ds->addRow({QStringLiteral("71"), QStringLiteral("Vendas"), QVariant::fromValue(Montante::fromUnidades(-9999)), QVariant()});
    r.datasets.add(QStringLiteral("ds"), ds);

    ReportPage p;
    p.bands << band(BandType::ReportTitle, QStringLiteral("Titulo"), text)
            << band(BandType::MasterData, QStringLiteral("Linhas"), text, QStringLiteral("ds"))
            << band(BandType::Summary, QStringLiteral("Resumo"), text);
    r.pages << p;

    PreparedReport out;
    QString error;
    if (!prepareReport(r, out, &error) && error.isEmpty()) {
        std::fprintf(stderr, "refused without a message\n");
        std::abort();
    }
    return 0;
}
