#pragma once
// Hands a file to the desktop's mail client, as an attachment of a new message. One launcher for
// the whole program (report e-mail, crash reports); tests replace it.
#include <QString>

#include <functional>

namespace desktopmail {

// Gets the subject and the attachment's path; false when no mail client could be started.
using Launcher = std::function<bool(const QString &subject, const QString &attachment)>;

bool send(const QString &subject, const QString &attachment);
void setLauncher(Launcher launcher); // empty restores the desktop's

} // namespace desktopmail
