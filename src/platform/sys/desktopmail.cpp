/*
 * send() goes through one replaceable launcher, held in a function-local static. By default that
 * is desktop(), which uses xdg-email when found on PATH, else a mailto: URL.
 */
#include "platform/sys/desktopmail.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace desktopmail {

namespace {

bool desktop(const QString &subject, const QString &attachment)
{
    // xdg-email can attach files; a bare mailto: link cannot.
    const QString xdg = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (!xdg.isEmpty())
        return QProcess::startDetached(xdg, {QStringLiteral("--subject"), subject, QStringLiteral("--attach"), attachment});
    QUrl url(QStringLiteral("mailto:"));
    // The subject and path are put into the query as given, passed to the desktop's mailto:
    // handler.
    url.setQuery(QStringLiteral("subject=%1&attachment=%2").arg(subject, attachment));
    return QDesktopServices::openUrl(url);
}

Launcher &current()
{
    static Launcher l = desktop;
    return l;
}

} // namespace

bool send(const QString &subject, const QString &attachment)
{
    return current()(subject, attachment);
}

void setLauncher(Launcher launcher)
{
    // An empty std::function puts desktop() back, so current() always holds a callable launcher.
    current() = launcher ? std::move(launcher) : Launcher(desktop);
}

} // namespace desktopmail
