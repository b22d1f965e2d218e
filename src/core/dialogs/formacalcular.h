#pragma once
// The modeless wait popup: the caller sets the text (and width), shows it, lets the message
// queue run once, works, and closes it. A timer keeps the animation moving meanwhile.
#include <QDialog>
#include <QTimer>

class QLabel;

// A small circular animation that turns every 100 ms while visible.
class TCircularProgress : public QWidget {
    Q_OBJECT
public:
    explicit TCircularProgress(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {48, 48}; }

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    QTimer timer_;
    int angulo_ = 0;
};

class TFormACalcular : public QDialog {
    Q_OBJECT
public:
    static constexpr int LarguraNeutra = 220;

    explicit TFormACalcular(QWidget *parent = nullptr);

    QLabel *rotuloMensagem;
    QTimer *TimerSplash;

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
};

inline TFormACalcular *FormACalcular = nullptr;
