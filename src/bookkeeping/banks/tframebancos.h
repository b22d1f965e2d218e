#pragma once
// The banks page: the list of bank accounts, and one account's journal lines to tick against
// the statement with its totals of posted and reconciled values.
#include "bookkeeping/banks/conciliacaobancaria.h"
#include "core/mainwindow/framepagina.h"
#include "reports/kit/mapaskit.h"

#include <QColor>
#include <QWidget>

#include <memory>

class DataGrid;
class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;
struct DataGridStyle;

class TFrameBancos : public QWidget, public TFramePaginaAbas {
    Q_OBJECT
public:
    explicit TFrameBancos(QWidget *parent = nullptr);
    ~TFrameBancos() override;

    // --- what the main window asks
    QWidget *Widget() override { return this; }
    void AplicarTema(const QColor &corFixas, bool iconesAbas) override;
    void Focar(Foco foco) override;
    void PaginaMostrada() override;
    void PaginaEscondida() override;

    // --- the page's operations
    void SeleccionarBanco();
    void TabControlBancosEnter();
    void Consolidar(int tag);                   // 1 reconcile, 2 cancel
    void SpeedButtonActualizarClick(int tag);   // 1 now, 2 automatically
    void SpTBXCheckBox1Click();
    void BtnImprimirClick();

    // Row looks of the list by account kind, and of the lines by their mark and side.
    static void EstiloConta(const QString &tipo, DataGridStyle &style);
    static void EstiloLinha(bool conciliada, DataGridStyle &style);
    static QColor CorValor(bool debito, const QColor &texto);

    ConciliacaoBancaria *Conciliacao() const { return conciliacao_.get(); }

    QTabWidget *TabControlBancos;
    DataGrid *DBGridEhBancosLista, *DBGridEhBancos;
    QPushButton *btnSeleccionar, *btnConsolidar, *btnAnularConsolidacao, *BtnImprimir;
    QToolButton *SpeedButtonActualizar, *SpeedButtonActualizarAuto;
    QCheckBox *SpTBXCheckBox1;
    QLabel *LabelConta, *LabelValorLancado, *LabelValorConsolidado;

    // The page's report; null until it first printed.
    const ImpressaoMapa *MapaImpresso() const { return mapa_.feita(); }

private:
    QWidget *criarLista();
    QWidget *criarConciliacao();
    bool ligar();
    void mostrarTotais();
    void mostrarCabecalho();
    void focarLinhas();
    void carregar();

    std::unique_ptr<ConciliacaoBancaria> conciliacao_;
    QString contaEscolhida_, descricaoEscolhida_;
    bool dentro_ = false;
    QMetaObject::Connection foco_;
    MapaDaJanela mapa_;
};
