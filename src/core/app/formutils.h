#pragma once
// Window placement and redraw control shared by every window.
#include <QPoint>
#include <QRect>

#include <optional>

class QWidget;

// The main window's bars as they are shown.
struct MainWindowBars {
    bool toolbar = true;
    bool sideMenu = true;
};

// Where a window goes when centred over its owner. `offset` moves it 30 pixels down and, when the
// owner is the main window (`main` given), by its bars: 24 pixels up without the toolbar, 91 right
// beside the side menu for narrower windows.
QPoint CentreFormPos(const QRect &window, const QRect &owner, bool offset, int extraTop,
                     std::optional<MainWindowBars> main);
// Centres `window` over `owner` (frame geometry); the owner is the main window when it is a TForm1.
void CentreForm(QWidget *window, QWidget *owner, bool offset, int extraTop);

void SetRedraw(QWidget *window, bool stop);
inline void StopRedraw(QWidget *window) { SetRedraw(window, true); }
inline void ResumeRedraw(QWidget *window) { SetRedraw(window, false); }

// Drops the keys typed so far, so that they do not reach the next input.
void FlushKeyboard();

// Whether `w` can take the focus now: shown, enabled and focusable (through its proxy, if any).
bool PodeFocar(const QWidget *w);
