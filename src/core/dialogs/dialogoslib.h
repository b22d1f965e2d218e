#pragma once
// Small pieces the shared dialogs have in common: where they centre, the beep, the pause.
#include <QWidget>

#include <functional>

class QDialog;
namespace modalseam { struct Question; }

namespace dialogos {

// The program's main window (TForm1, else the first visible QMainWindow), or null before it exists.
QWidget *janelaPrincipal();

// Centres `janela` over `dono` with the main window's offsets, or on the screen without an owner.
void centrar(QWidget *janela, QWidget *dono);

// Puts a closed window back to `tamanho` and keeps it there while it stays hidden: the window
// system may still report the size it had while shown.
void tamanhoNeutro(QWidget *janela, QSize tamanho);

// Shows `dialogo` modally after asking the modal seam: a scripted (or unattended) answer is
// returned without showing it, and `repor` then puts the box back in its neutral state.
// `naoConfirma` is the unattended answer.
int executarModal(QDialog *dialogo, const modalseam::Question &q, int naoConfirma, const std::function<void()> &repor);
// The same for a window asked about by its kind, caption and text only, the seam's result
// (platform/sys/modalresult.h) unattended.
int executarModal(QDialog *dialogo, const QString &tipo, const QString &titulo, const QString &texto, int naoConfirma);

// Waits `ms` milliseconds while repainting, without taking user input.
void pausa(int ms);

// Lets pending paint and timer events run, without taking user input.
void processarMensagens();

// Progress step of a loop of `total` items: every max(1, total / 100) items.
int passoProgresso(int total);

} // namespace dialogos
