#pragma once
// What the program hands to the desktop: web pages, help topics, other programs, the beep and
// its sounds.
// One way out for the whole program; tests put a recorder in its place.
#include <QString>
#include <QStringList>

#include <functional>

namespace desktopseam {

struct Request {
    enum Kind { Url, Help, Program, Beep, Sound } kind = Url;
    QString target;    // the address, the help file, the program, or the WAVE file
    QString topic;     // Help: the anchor inside the file
    QStringList args;  // Program
};

// Returns false when the desktop could not do it.
using Handler = std::function<bool(const Request &)>;

bool openUrl(const QString &address);
bool openHelp(const QString &file, const QString &topic);
// A command line: the program and its arguments split on blanks.
bool startProgram(const QString &commandLine);
void beep();
// Plays a WAVE file to its end (false when it could not be played).
bool playSound(const QString &waveFile);

void setHandler(Handler handler); // empty restores the desktop's

// Where the desktop's handler opens help: the program's own viewer when one is set (it needs no
// browser), else the desktop's browser. Empty unsets it.
using HelpViewer = std::function<bool(const QString &file, const QString &topic)>;
void setHelpViewer(HelpViewer viewer);

} // namespace desktopseam
