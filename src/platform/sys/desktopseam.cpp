/*
 * Each public call fills a Request of one kind and passes it to the one current handler. By
 * default that is desktop(), which switches on the kind. setHandler() swaps the handler for the
 * whole program; an empty one restores desktop().
 */
#include "platform/sys/desktopseam.h"

#include "platform/sys/soundplayer.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace desktopseam {

namespace {

HelpViewer &helpViewer()
{
    static HelpViewer v;
    return v;
}

bool desktop(const Request &r)
{
    switch (r.kind) {
    case Request::Url:
        return QDesktopServices::openUrl(QUrl::fromUserInput(r.target));
    case Request::Help: {
        // A viewer set through setHelpViewer() takes every help request, with no check that the
        // file exists.
        if (helpViewer())
            return helpViewer()(r.target, r.topic);
        QUrl url = QUrl::fromLocalFile(QFileInfo(r.target).absoluteFilePath());
        if (!r.topic.isEmpty())
            url.setFragment(r.topic);
        // The URL is built first, but a missing help file returns false without opening anything.
        return QFileInfo::exists(r.target) && QDesktopServices::openUrl(url);
    }
    case Request::Program:
        // An empty command line leaves the target empty, which gives false without starting
        // anything.
        return !r.target.isEmpty() && QProcess::startDetached(r.target, r.args);
    case Request::Beep:
        // Beeps only in a widget application; it reports success either way.
        if (qobject_cast<QApplication *>(QCoreApplication::instance()))
            QApplication::beep();
        return true;
    case Request::Sound:
        return soundplayer::playWave(r.target);
    }
    // Reached only for a kind outside the enum.
    return false;
}

Handler &current()
{
    static Handler h = desktop;
    return h;
}

} // namespace

bool openUrl(const QString &address)
{
    Request r;
    r.kind = Request::Url;
    r.target = address;
    return current()(r);
}

bool openHelp(const QString &file, const QString &topic)
{
    Request r;
    r.kind = Request::Help;
    r.target = file;
    r.topic = topic;
    return current()(r);
}

bool startProgram(const QString &commandLine)
{
    // Quotes group words: "prog \"a b\" c" gives target prog with args {"a b", "c"}.
    QStringList parts = QProcess::splitCommand(commandLine);
    Request r;
    r.kind = Request::Program;
    if (!parts.isEmpty())
        r.target = parts.takeFirst();
    r.args = parts;
    return current()(r);
}

void beep()
{
    Request r;
    r.kind = Request::Beep;
    // The result is dropped: beep() reports nothing.
    current()(r);
}

bool playSound(const QString &waveFile)
{
    Request r;
    r.kind = Request::Sound;
    r.target = waveFile;
    return current()(r);
}

void setHandler(Handler handler)
{
    current() = handler ? std::move(handler) : Handler(desktop);
}

void setHelpViewer(HelpViewer viewer) { helpViewer() = std::move(viewer); }

} // namespace desktopseam
