#pragma once
// The program never dies silently: an exception that reaches the event loop's edge, an exception
// nobody catches and a fatal signal each write the report file (product name + ".bug" in the
// program folder) and tell the user where it is.
#include <QString>

namespace crashreport {

// Installs the std::terminate and fatal-signal handlers. `productName` heads the report. With
// `dialogs`, the user is also told in a window (a fatal signal starts the program again with
// NoticeArgument to show it); without, only on standard error.
void install(const QString &reportFile, const QString &productName, bool dialogs);
// The same, telling in a window whenever modal dialogs can be shown (platform/sys/modalseam.h).
void install(const QString &reportFile, const QString &productName);
QString reportFile();

// For an exception caught at the event loop's edge: writes the report and tells the user; the
// program goes on.
void reportException(const QString &what);

// The report boxes offer "Enviar por e-mail", which hands the file to the desktop's mail client
// (platform/sys/desktopmail.h).

// The report's text: product, time, what happened and the call stack.
QString reportText(const QString &what);

// `program NoticeArgument <report file>` shows the notice of a report and ends.
inline constexpr const char *NoticeArgument = "--relatorio-erro";
QString noticeText(const QString &reportFile);
bool isNoticeInvocation(int argc, char **argv);
int showNotice(int argc, char **argv); // needs a QApplication

} // namespace crashreport
