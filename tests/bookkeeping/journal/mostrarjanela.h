#pragma once
// Shared by the tests of modal windows: a modal window driven from inside its own event loop.
#include "bookkeeping/journal/janelamodal.h"
#include "platform/sys/modalseam.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>

// Runs `abrir`, which shows `d` modally (its exec() or a caller that opens it), and `accao`
// inside once the window is active; a window still open afterwards is noted and cancelled so the
// test goes on.
inline void mostrarPor(QDialog &d, const std::function<void()> &abrir, const std::function<void()> &accao,
                       bool *ficouAberto = nullptr)
{
    QTimer::singleShot(0, &d, [&d, accao, ficouAberto] {
        QTRY_VERIFY_WITH_TIMEOUT(d.isVisible(), 2000);
        d.activateWindow();
        // A window of the main window counts as active while its owner is: wait for the
        // activation itself.
        for (int i = 0; i < 500 && QApplication::activeWindow() != &d; ++i)
            QTest::qWait(10);
        accao();
        if (ficouAberto)
            *ficouAberto = d.isVisible();
        if (d.isVisible())
            d.done(mrCancel);
    });
    abrir();
}

inline int mostrar(TJanelaModal &d, const std::function<void()> &accao, bool *ficouAberto = nullptr)
{
    int r = mrNone;
    mostrarPor(d, [&d, &r] { r = d.exec(); }, accao, ficouAberto);
    return r;
}

// Types `texto` over the box's text as the user would, characters outside ASCII as key events
// carrying their text; an empty text clears the box.
inline void escreverTexto(QLineEdit *e, const QString &texto)
{
    e->setFocus();
    e->selectAll();
    for (QChar c : texto) {
        QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(e, &k);
    }
    if (texto.isEmpty())
        QTest::keyClick(e, Qt::Key_Delete);
}
