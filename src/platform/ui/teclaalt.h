#pragma once
// Alt with a letter is a button's or a menu's key, never text. Qt on Linux hands Alt+letter to
// the focused text field when no mnemonic or shortcut takes it, and the field types the letter.
// Installed once on the application; AltGr (Ctrl+Alt on Windows) still types.
class QKeyEvent;
class QObject;

namespace teclaalt {

// Idempotent; the filter lives as long as the application.
void instalar();

// True for a key press the filter keeps from `alvo`: exposed for its tests.
bool retida(QObject *alvo, const QKeyEvent &tecla);

} // namespace teclaalt
