#pragma once
// The program's own help window: the help file's HTML in a text browser, at the topic asked for,
// its links followed inside it. It needs no browser; one button hands the same page to the
// desktop's browser for whoever prefers it. One window for the whole run, reused by every topic.
#include <QWidget>

class QPushButton;
class QTextBrowser;

class JanelaAjuda : public QWidget {
    Q_OBJECT
public:
    // Shows `ficheiro` at the anchor `topico` (none: its top). `dono` is the window the help was
    // asked from: while a modal window is open only its own windows take input, so the help
    // window belongs to it. False, showing nothing, when the file does not exist.
    static bool Mostrar(const QString &ficheiro, const QString &topico, QWidget *dono);
    // The window when it was made, else null.
    static JanelaAjuda *Feita();

    // The anchor shown last, as asked or as a link led to.
    QString Topico() const;

    QTextBrowser *Texto;
    QPushButton *BtnAnterior;
    QPushButton *BtnSeguinte;
    QPushButton *BtnIndice;
    QPushButton *BtnNavegador;
    QPushButton *BtnFechar;

private:
    explicit JanelaAjuda(QWidget *dono);
    void abrirNoNavegador();
};
