#pragma once
// What the year-end windows share: the header, the confirmation box that unlocks the action
// button, and, for the windows that write journal lines, the journal and number boxes, the
// printable notes and the progress bar. A run disables the buttons, and ends with "&Sair".
#include "bookkeeping/journal/janelamodal.h"
#include "bookkeeping/yearend/linhasfimdeano.h"

class NotesMemo;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QFormLayout;

class TJanelaFimDeAno : public TJanelaModal {
    Q_OBJECT
public:
    QLabel *LabelCabecalho;
    QGroupBox *GroupBoxOperacoes;     // " Operações a executar "
    QGroupBox *GroupBoxDados = nullptr;  // " Dados para os movimentos "
    QComboBox *ComboBoxDiario = nullptr;
    QSpinBox *SpinEditNint = nullptr;
    NotesMemo *MemoNotas = nullptr;
    QPushButton *btnImprimirNotas = nullptr;
    QProgressBar *ProgressBar = nullptr;
    QLabel *LabelPassoSeguinte;      // what the user does next, once the step ended
    QCheckBox *CheckBoxConfirmar;
    QPushButton *btnAjuda, *btnGravar, *btnCancelar;

    void CheckBoxConfirmarClick();
    void btnImprimirNotasClick();
    virtual void btnGravarClick() = 0;

    // The chosen journal's code, -1 when the list is empty.
    int Diario() const;

protected:
    // `comDados`: the journal, number, notes and bar of the windows that write lines; `topicoAjuda`:
    // the help file's section of the window.
    TJanelaFimDeAno(QWidget *parent, const QString &nome, const QString &cabecalho, const QString &accao, bool comDados,
                    const QString &topicoAjuda);
    // Where the window puts its own rows of data (under the journal and number).
    QFormLayout *FormDados = nullptr;

    // The common part of FormShow: buttons, confirmation, bar, notes and journal list.
    void PrepararMostrar();
    // A run starts: nothing usable until it ends.
    void InicioExecucao();
    // The run is over: the sound, and the cancel button becomes "&Sair".
    void FimExecucao(bool semErros);
    void Nota(const QString &linha);
    void MostrarPassoSeguinte(const QString &texto);
    Notas ParaNotas();
};
