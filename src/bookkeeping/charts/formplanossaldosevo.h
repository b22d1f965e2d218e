#pragma once
// The balance evolution of the current account of one chart: debits, credits and balances period
// by period in the work table SalEvo, a navigator that moves the chart page's own cursor, the
// table printed, and the journals listing of the account.
#include "bookkeeping/journal/janelamodal.h"
#include "bookkeeping/charts/planoscontas.h"
#include "reports/kit/mapaskit.h"

class DataGrid;
class DataNavigator;
class QLabel;
class QPushButton;
class TTable;

class TFormPlanosSaldosEvo : public TJanelaModal {
    Q_OBJECT
public:
    explicit TFormPlanosSaldosEvo(QWidget *parent = nullptr);
    ~TFormPlanosSaldosEvo() override;

    int Plano = 1;     // 1 general, 2 analytic, 3 cost centre: set before showing
    QString Conta;     // the account last computed

    QLabel *LabelConta;
    DataNavigator *navegador;
    DataGrid *grelhaSaldos;
    QPushButton *btnDiario, *btnImprimir, *btnSair;
    TTable *tbSaldosEvolutivos;

    void CalcularSaldosEvolutivos();
    void btnDiarioClick();
    void btnImprimirClick();

    // SalEvo's text colours: debits green, credits maroon, balances by their sign.
    static QColor CorCelula(const QString &campo, Montante valor);

    // The browse cursor of the chart and its report title.
    static TTable *CursorPlano(int plano);
    static QString TituloRelatorio(int plano);
    // The window's report; null until it first printed.
    const ImpressaoMapa *MapaImpresso() const { return mapa_.feita(); }

protected:
    void FormShow() override;
    void FormClose() override;

private:
    void criarTabela();

    MapaDaJanela mapa_;
};
