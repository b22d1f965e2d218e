#pragma once
// What the two document-maintenance windows share: the period and range of internal numbers,
// the confirmation box that arms "&Executar", the bar, the printable notes and the run itself
// (one transaction with the rebuild; on failure the notes say so and nothing changed).
#include "core/manutencao/manutencaomovimentos.h"

#include <QDialog>

class NotesMemo;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QVBoxLayout;

class TJanelaManutencao : public QDialog {
    Q_OBJECT
public:
    QLabel *LabelCabecalho;
    QSpinBox *SpinEditMes;
    QSpinBox *SpinEditNumIni;
    QSpinBox *SpinEditNumFim;
    QCheckBox *CheckBoxConfirmar;
    QProgressBar *ProgressBar;
    NotesMemo *MemoNotas;
    QPushButton *btnGravar;
    QPushButton *btnImprimirNotas;
    QPushButton *btnAjuda;
    QPushButton *btnSair;

    virtual void FormShow();
    void CheckBoxConfirmarClick();
    virtual void btnGravarClick() = 0;
    void btnImprimirNotasClick();
    void btnAjudaClick();

protected:
    TJanelaManutencao(const QString &nome, const QString &cabecalho, QWidget *parent);
    void showEvent(QShowEvent *e) override;

    // The window's own options go here, under the range.
    QVBoxLayout *opcoes() const { return opcoes_; }
    static QSpinBox *spin(QWidget *pai, int maximo);
    ManutencaoMovimentos::Parametros intervalo() const;

    // Notes of the checks; false (with the reasons noted) when any failed.
    bool validar(const QStringList &erros);
    // Runs `operacao` with the buttons out of reach and notes how it went; `resumo` gives the
    // closing note of a run that worked.
    void executar(const std::function<ManutencaoMovimentos::Resultado(ManutencaoMovimentos &)> &operacao,
                  const std::function<QString(const ManutencaoMovimentos::Alteracao &)> &resumo);

private:
    void ocupado(bool sim);
    QVBoxLayout *opcoes_;
};
