#pragma once
// The journal filter: lines of a value range (inclusive, exact money) or lines whose description
// contains a text, ignoring case and accents, every typed character taken literally. Filtering
// is a bound condition on DM->tbPlaMov; exec() answers mrOk when a filter was set (the journal
// then holds its "Filtrar" button down) and mrCancel otherwise.
#include "platform/db/dbvalue.h"
#include "platform/sys/montante.h"

#include "bookkeeping/journal/janelamodal.h"

#include <optional>

class MoneyEdit;
class QLineEdit;
class QPushButton;
class TDataSet;

struct TFiltroLancamentos {
    QString expressao;   // SQL over PLA_MOV's columns with "?"
    DbValues parametros;
};

// Nothing when either bound is zero.
std::optional<TFiltroLancamentos> FiltroPorValores(Montante desde, Montante ate);
// Nothing for an empty text.
std::optional<TFiltroLancamentos> FiltroPorDescricao(const QString &texto);
// The cursor unfiltered, then filtered by `filtro`.
void AplicarFiltro(TDataSet &lancamentos, const TFiltroLancamentos &filtro);

class TFormLancamentosFiltrar : public TJanelaModal {
    Q_OBJECT
public:
    explicit TFormLancamentosFiltrar(QWidget *parent = nullptr);

    MoneyEdit *EditFiltraValDe;
    MoneyEdit *EditFiltraValAte;
    QLineEdit *EditFiltraDes;
    QPushButton *BtnFiltrarVal;
    QPushButton *BtnFiltrarDes;
    QPushButton *btnSair;
    bool Filtrou = false;   // this showing set a filter

    int exec() override;
    void FormShow() override;
    void BtnFiltrarValClick();
    void BtnFiltrarDesClick();
    void EditFiltraValAteEnter();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void filtrar(const TFiltroLancamentos &filtro);
};
