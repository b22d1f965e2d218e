#pragma once
// Enter moves focus to the next control in tab order, in one window. It leaves Enter alone in
// an editable multi-line edit, in a list or grid, and while a drop-down list or other popup is
// open; on a push or tool button it clicks the button.
#include <QObject>
#include <QPointer>

class QWidget;

class EnterNavigator : public QObject {
    Q_OBJECT
public:
    // Works for `window` and every control inside it; lives as long as the window.
    explicit EnterNavigator(QWidget *window);
    ~EnterNavigator() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> window_;
};
