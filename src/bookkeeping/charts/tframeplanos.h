#pragma once
// The charts-of-accounts page: a tab per chart with its grid, navigator and buttons. Every button
// and grid carries its chart's number (1 general, 2 analytic, 3 cost centre) and one handler per
// action serves the three.
#include "core/mainwindow/framepagina.h"
#include "platform/sys/montante.h"

#include <QColor>
#include <QWidget>

class TForm1;
class DataGrid;
class DataNavigator;
class QCheckBox;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TFormPlanoInserir;
class TTable;
struct DataGridStyle;

class TFramePlanos : public QWidget, public TFramePaginaAbas {
    Q_OBJECT
public:
    // `janela` is the main window whose page it fills; null when a test shows it on its own.
    explicit TFramePlanos(QWidget *parent = nullptr, TForm1 *janela = nullptr);
    ~TFramePlanos() override;

    // --- what the main window asks
    QWidget *Widget() override { return this; }
    void AplicarTema(const QColor &corFixas, bool iconesAbas) override;
    void Focar(Foco foco) override;
    void PaginaMostrada() override;
    void PaginaEscondida() override;

    // --- the page's operations, by chart number
    void InserirConta(int n);
    void EmendarConta(int n);
    void ApagarConta(int n);
    void BtnImprimirClick(int n);
    void btnSaldosEvolutivos(int n);
    void EnterNoPlano(int n) { btnSaldosEvolutivos(n); }
    void RadioGroupGerClick(int item);   // 0 code, 1 description
    void CheckBoxMostrarValoresGeralClick();
    void TabControlPlanosEnter();
    void TabControlPlanosExit();
    void TabControlPlanosActiveTabChange(int index);

    // Row looks by kind; the general chart's class rows are the only ones in red.
    static void EstiloLinha(const QString &tipo, DataGridStyle &style);
    // The text colour of a total: positive the window text's, zero light grey, negative dark red,
    // compared once rounded to whole units.
    static QColor CorTotal(Montante valor, const QColor &texto);

    TTable *Cursor(int n) const;
    DataGrid *Grelha(int n) const { return grelhas_[qBound(1, n, 3) - 1]; }
    TFormPlanoInserir &Editor(int n);

    QTabWidget *TabControlPlanos;
    DataGrid *grelhaGeral, *grelhaAnalitica, *grelhaCustos;
    DataNavigator *NavegadorGer, *NavegadorAna, *NavegadorCus;
    QRadioButton *RadioGroupGerConta, *RadioGroupGerDescricao;
    QCheckBox *CheckBoxMostrarValoresGeral;

private:
    TForm1 *janela_ = nullptr;
    QWidget *criarAba(int n, DataGrid *&grelha, DataNavigator *&navegador);
    void ligarGrelhas();
    void ordenarGer(bool descricao);
    void focarGrelha(int n);
    void abrirEditor(int n, const QString &titulo);

    DataGrid *grelhas_[3] = {};
    bool dentro_ = false;
    bool ligadas_ = false;
    QMetaObject::Connection foco_;
};
