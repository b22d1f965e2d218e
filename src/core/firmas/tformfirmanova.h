#pragma once
// "Gestão de Firmas": a new company with its first year, or a further year of an existing one.
// Number, then year, each checked as the field is left (never while the pointer is on, or the
// focus goes to, "&Cancelar"); then the details, the chart's country and option, "&Gravar".
// The work is TCriacaoFirma's.
#include "core/app/msgdlg.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class TPainelDadosFirma;

class TFormFirmaNova : public QDialog {
    Q_OBJECT
public:
    explicit TFormFirmaNova(QWidget *parent = nullptr);

    void FormShow();
    void EditFirmaNumExit();
    void EditFirmaAnoExit();
    void RadioGroupPlanoChanging(int opcao);
    void btnGravarClick();

    QSpinBox *EditFirmaNum;
    QSpinBox *EditFirmaAno;
    QWidget *painelDetalhes;
    TPainelDadosFirma *PainelDados;
    QPlainTextEdit *EditComentAno;
    QComboBox *ComboBoxPais;
    QButtonGroup *RadioGroupPlano;
    QSpinBox *EditCopiaFirma;
    QSpinBox *EditCopiaAno;
    QPushButton *btnGravar;
    QPushButton *btnSair;
    QPushButton *btnAjuda;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    bool saidaIgnorada() const;
    static void focar(QWidget *w);

    bool ratoSobreSair_ = false;
    bool aVerificar_ = false;
    AvisosEcra avisos_{this};
};
