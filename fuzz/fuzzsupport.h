#pragma once
// What every fuzzer needs before its first input: a headless Qt application (fonts and text
// measuring need one) that lives until the process ends.
#include <QGuiApplication>

#include <cstdlib>

namespace fuzzsupport {

inline void startQt(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt keeps argc by reference: it must outlive the application.
    static QGuiApplication *app = new QGuiApplication(*argc, *argv);
    (void)app;
}

inline QString textOf(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

} // namespace fuzzsupport
