#pragma once
// The closing entries of the result accounts, in two configurations of one window: classes 6
// and 7 into 811 (three groups, each with its target) and 811 to 817 into 818 (one group).
#include "bookkeeping/yearend/janelafimdeano.h"
#include "bookkeeping/yearend/transferencias.h"

class QLineEdit;

class TFormFimDeAnoTransferencias : public TJanelaFimDeAno {
    Q_OBJECT
public:
    TFormFimDeAnoTransferencias(TransferenciasFimDeAno::Janela janela, QWidget *parent = nullptr);

    TransferenciasFimDeAno::Janela Janela() const { return janela_; }

    QList<QCheckBox *> CheckBoxGrupo;           // in box order
    QList<QLineEdit *> EditConta;               // the targets
    QList<QPushButton *> SeleccionarContaButton; // Tags 111, 112, 113
    QSpinBox *SpinEditMes;                      // kept between showings

    void FormShow() override;
    void SeleccionarContaButtonClick(int tag);
    void btnGravarClick() override;

private:
    TransferenciasFimDeAno::Janela janela_;
};

class TFormFimDeAnoTransferencias811 : public TFormFimDeAnoTransferencias {
    Q_OBJECT
public:
    explicit TFormFimDeAnoTransferencias811(QWidget *parent = nullptr)
        : TFormFimDeAnoTransferencias(TransferenciasFimDeAno::Para811, parent) {}
};

class TFormFimDeAnoTransferencias818 : public TFormFimDeAnoTransferencias {
    Q_OBJECT
public:
    explicit TFormFimDeAnoTransferencias818(QWidget *parent = nullptr)
        : TFormFimDeAnoTransferencias(TransferenciasFimDeAno::Para818, parent) {}
};
