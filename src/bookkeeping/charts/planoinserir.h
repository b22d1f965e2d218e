#pragma once
// What the three account editors share: data-aware on their chart's browse cursor, put into insert
// or edit state by the caller; the kind group, code and description, the proposed summary accounts,
// the code check on leaving the code box and the save. Each chart adds its own fields.
#include "bookkeeping/charts/planoscontas.h"
#include "bookkeeping/journal/janelamodal.h"

#include <QList>

class DataEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class TTable;

class TFormPlanoInserir : public TJanelaModal {
    Q_OBJECT
public:
    QLabel *LabelCabecalho;
    QGroupBox *RadioGroupTipo;
    QList<QRadioButton *> ItensTipo;   // in the order of RegrasPlano::tiposValidos
    DataEdit *EditConta;
    DataEdit *EditDescritivo;
    QGroupBox *GroupAcumuladoras;
    QLineEdit *EditRazaoCodigo, *EditRazaoDescricao;
    QLineEdit *EditIntermediaCodigo, *EditIntermediaDescricao;
    QPushButton *btnGravar, *btnSair, *btnAjuda;

    ::Plano plano() const { return plano_; }
    TTable *Cursor() const;

    // True when the code may be saved; else the error box has been shown.
    bool ValidarEstrutura();
    void PrepararAcumuladoras();
    void btnGravarClick();
    void EditContaExit();
    void RadioGroupTipoChange();

    // Set while the pointer is over "&Sair" or the kind group: leaving the code box checks nothing.
    bool SemVerificacao() const { return semVerificacao_; }

protected:
    TFormPlanoInserir(::Plano plano, const char *nome, const QString &cabecalho, QWidget *parent);
    // Where each editor lays out its own fields, between the code and the summary accounts.
    QVBoxLayout *Corpo() const { return corpo_; }
    // The save's checks of each chart after the structure: false stops the save (focus given).
    virtual bool ValidarCampos() { return true; }
    // The code was accepted (on leaving its box, and before a save).
    virtual void ContaAceite() {}
    // Kind M enables the reflections, any other kind disables them.
    virtual void ActivarReflexoes(bool activar) { Q_UNUSED(activar); }
    // The picker asked for this editor: its caption, and the reflections hidden when asked.
    virtual void EsconderReflexoes(bool esconder) { Q_UNUSED(esconder); }
    // A reflection typed in `campo` must exist in its chart and be a movement account; the texts
    // take the code for %1.
    bool ValidarReflexao(DataEdit *campo, ::Plano plano, const QString &naoExiste, const QString &naoMovimento,
                         const QString &titulo);
    // A refusal of the save: error box, focus on the field.
    void Recusar(const QString &mensagem, const QString &titulo, QWidget *foco);

    void FormShow() override;
    void FormClose() override;
    bool eventFilter(QObject *o, QEvent *e) override;

    bool mostrando_ = false;

private:
    QString tipoEscolhido() const;
    void escolherTipo(const QString &tipo);
    bool emEdicao() const;

    ::Plano plano_;
    QVBoxLayout *corpo_;
    bool semVerificacao_ = true;
};

// The account picker opened from a reflection field: its page, the field's text as Codigo, its
// button that creates an account of that chart disabled while it is open. The field gets the
// choice when it differs.
void EscolherReflexao(QLineEdit *campo, int pagina);
// The button beside a reflection field that opens the picker; Ctrl+Enter in the field clicks it.
class QToolButton;
QToolButton *BotaoEscolha(QWidget *pai, const char *nome, QLineEdit *campo);
