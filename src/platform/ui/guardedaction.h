#pragma once
// What the kit's controls do on a user's action, kept from the event loop: a database error
// or any other exception becomes a message through the modal seam, an EAbort stays silent.
#include <QString>
#include <functional>

class QWidget;

namespace uikit {

// Runs op; false when it did not finish (its error was shown).
bool runShowingErrors(QWidget *parent, const std::function<void()> &op);
void showError(QWidget *parent, const QString &text);
// A Yes/No question; true for Yes. Nobody to ask answers No.
bool confirm(QWidget *parent, const QString &text);

} // namespace uikit
