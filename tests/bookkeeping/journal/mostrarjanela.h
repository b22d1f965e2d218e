#pragma once
// Shared by the journal dialogs' tests: a modal window driven from inside its own event loop.
#include "bookkeeping/journal/janelamodal.h"

#include <QTest>
#include <QTimer>
#include <functional>

// Shows `d` modally and runs `accao` inside once it is active; a window still open afterwards is
// noted and cancelled so the test goes on.
inline int mostrar(TJanelaModal &d, const std::function<void()> &accao, bool *ficouAberto = nullptr)
{
    QTimer::singleShot(0, &d, [&d, accao, ficouAberto] {
        d.activateWindow();
        (void)QTest::qWaitForWindowActive(&d, 10000);
        accao();
        if (ficouAberto)
            *ficouAberto = d.isVisible();
        if (d.isVisible())
            d.done(mrCancel);
    });
    return d.exec();
}
