#pragma once
// The about box: product title, version and build date. Made on demand by MostrarAcercaDe.
#include <QDialog>

class QLabel;
class QPushButton;

class TFormAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFormAbout(QWidget *parent = nullptr);

    QLabel *LabelFullName;
    QLabel *LabelVersion;
    QLabel *LabelVerDate;
    QPushButton *btnFechar;

    void CloseAboutBox() { accept(); }

protected:
    void showEvent(QShowEvent *e) override;
};

// The help menu's about command: the box owned by `janelaPrincipal`, modal, freed after.
void MostrarAcercaDe(QWidget *janelaPrincipal);
