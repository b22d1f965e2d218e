#pragma once
// The start-up splash: the program title over "Programa a carregar ...". It closes itself after
// ten seconds or at a click on its panel; start-up also closes it when the windows are built.
#include <QDialog>

class QFrame;
class QLabel;
class QTimer;
class TKTop;

class TSplashScreen : public QDialog {
    Q_OBJECT
public:
    explicit TSplashScreen(QWidget *parent = nullptr);

    int Largura = 400;
    QString NomePrograma;

    QFrame *painel;
    QLabel *rotuloPrograma;
    QLabel *rotuloACarregar;
    QTimer *Timer;
    TKTop *KTopSplash;

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
};
