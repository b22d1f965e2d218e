#pragma once
// The frame of the nine statutory-map windows: the heading, the reference period, the notes panel
// that shows the definition table's check on every activation, and the buttons. The row
// statements (balance sheet, income statements...) print through TFormMapaLinhas.
#include "reports/kit/mapaskit.h"
#include "reports/mapas/mapasoficiais.h"

#include <QDialog>

class NotesMemo;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class QToolButton;
class QVBoxLayout;
class RadioMenu;
class TQuery;

class TFormMapaOficial : public QDialog {
    Q_OBJECT
public:
    TFormMapaOficial(TMapaOficial mapa, QWidget *parent);

    const TDefinicaoMapaOficial &Definicao() const { return def_; }

    QLabel *LabelTitulo;
    QGroupBox *GroupBoxMes;        // absent (null) in the VAT maps
    QSpinBox *spinMesFim;          // idem
    QLabel *LabelNotas;
    NotesMemo *MemoNotas;
    QToolButton *BtnEstilo;
    QPushButton *BtnImprimir;
    QPushButton *BtnSair;
    QPushButton *btnConfigurar;
    QPushButton *btnImprimirNotas;
    QPushButton *btnAjuda;

    virtual void FormShow();
    // The definition-table check into the notes panel; true when a code names no account.
    bool FormActivate();
    virtual void FormClose();
    virtual void BtnImprimirClick() = 0;
    void btnConfigurarClick();
    void btnImprimirNotasClick();
    void btnAjudaClick();

protected:
    // The window's own options go into `opcoes`, between the period and the notes.
    QVBoxLayout *opcoes;
    // Boxes over the current chart, the notes of skipped rows in the panel; false (told) on an error.
    bool CalcularCaixas(const std::function<TCaixasMapa(AvaliadorMapas &, const QList<TLinhaDefinicao> &)> &calculo,
                        TCaixasMapa &caixas);
    // The template checked and prepared with the category " Opções deste mapa" and "Titulo do
    // Mapa"; false when nothing is to be shown.
    bool PrepararImpressao(const QString &titulo);
    // The variables of the window's report, after PrepararImpressao.
    report::ReportVariables &VariaveisMapa() { return mapa_.impressao().relatorio.variables; }
    // Shows the window's report.
    void Mostrar() { MostrarMapa(mapa_.impressao()); }
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void done(int r) override;

private:
    const TDefinicaoMapaOficial &def_;
    MapaDaJanela mapa_;
};

// The row statements: the work table, the previous year's column, the template.
class TFormMapaLinhas : public TFormMapaOficial {
    Q_OBJECT
public:
    using TFormMapaOficial::TFormMapaOficial;

    void BtnImprimirClick() override;
    // Builds NewTable1 in DM->QueryMapas for the period; the notes get what went wrong with the
    // previous year. False when nothing could be computed (the message is shown).
    bool CalcularMapa(int mes);

protected:
    virtual TOpcoesA04 OpcoesA04() const { return {}; }
    // The window's own variables after "Titulo do Mapa".
    virtual void Variaveis();
    bool avisoAnterior_ = false;
    QString scriptMapa_; // the work table's script, values written out, for the developer
};

// A VAT box as a report variable: its amount, or Null when the box is not defined.
QVariant VariavelCaixa(const TValorCaixa &valor);

// The choice "Individual" / "Consolidado" of the balance sheet and the income statements.
RadioMenu *GrupoTipoMapa(QWidget *pai, const QString &individual, const QString &consolidado);

// A row statement printed as individual or consolidated: only the variable changes.
class TFormMapaComTipo : public TFormMapaLinhas {
    Q_OBJECT
public:
    TFormMapaComTipo(TMapaOficial mapa, const QString &individual, const QString &consolidado,
                     const QString &valorConsolidado, QWidget *parent);

    RadioMenu *RadioGroupBalTipo;

protected:
    void Variaveis() override;

private:
    QString consolidado_;
};

// The IES box statements: one amount per box, some boxes computed from others.
class TFormMapaCaixasIES : public TFormMapaOficial {
    Q_OBJECT
public:
    using TFormMapaOficial::TFormMapaOficial;
    void BtnImprimirClick() override;
};
