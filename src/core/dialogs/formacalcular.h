#pragma once
// The modeless wait popup: the caller sets the text (and width), shows it, lets the message
// queue run once, works, and closes it. A timer keeps the animation moving meanwhile.
#include <QDialog>
#include <QPointer>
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

// The wait popup over `quem`'s window (or the screen) for as long as the caller works: shown, the
// message queue run once, at its making; closed by Fechar() or when it goes. A `texto` replaces
// "A Calcular", a `largura` the popup's width.
class EsperaACalcular {
public:
    explicit EsperaACalcular(QWidget *quem, const QString &texto = {}, int largura = 0);
    ~EsperaACalcular();
    EsperaACalcular(const EsperaACalcular &) = delete;
    EsperaACalcular &operator=(const EsperaACalcular &) = delete;
    void Fechar();

private:
    QPointer<TFormACalcular> janela_;
};
