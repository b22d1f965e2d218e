#pragma once
// The journal page: the grid of journal lines with its views, number search, error navigation and
// document totals, and the new-document panel where lines are typed. The typing itself is
// EntradaLancamentos; this frame copies its widgets in and out around each key.
#include "bookkeeping/journal/camposdocumento.h"
#include "bookkeeping/journal/entradalancamentos.h"
#include "bookkeeping/journal/lancamentosautomatizados.h"
#include "core/mainwindow/framepagina.h"

#include <QWidget>

#include <memory>

class DataGrid;
class DateEdit;
class EnterNavigator;
class MoneyEdit;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class RadioMenu;
struct TEfeitosSeleccao;
struct TLancaLabels;
class TQuery;

class TFrameLancamentos : public QWidget, public TFramePagina, public ServicosEntrada, public CamposDocumento {
    Q_OBJECT
public:
    explicit TFrameLancamentos(QWidget *parent = nullptr);
    ~TFrameLancamentos() override;

    QWidget *Widget() override { return this; }
    void SetTab(int tab) override;
    int Tab() const override;
    void Focar(Foco foco) override;
    void PaginaMostrada() override { FrameEnter(); }
    void PaginaEscondida() override { FrameExit(); }
    void LocalizarErros() override { Localizar(); }

    // --- widgets
    QTabWidget *TabControlLancamentos;
    DataGrid *DBGridEhLancamentos;
    QGroupBox *NxFlipPanelNovoDocumento;
    QWidget *PainelCampos;   // what collapses with the panel
    QLabel *LabelBloqueado;
    QLabel *LabelGer, *LabelAna, *LabelCus;
    QLabel *LabelDocumento, *LabelDiario, *LabelData;
    QLabel *LabelTotDebitos, *LabelTotCreditos, *LabelPorLancar;
    QLabel *LabelTotLanDebitos, *LabelTotLanCreditos, *LabelTotLanPorLancar;
    QPushButton *btnCalcular;
    RadioMenu *SpTBXRadioGroupOpcoes;
    RadioMenu *SpTBXRadioGroupProcurar;
    QLineEdit *EditTextToLocate;
    QPushButton *SpeedButtonErroAnterior, *SpeedButtonErroSeguinte, *SpeedButtonLocalizar;
    QPushButton *btnFiltrar, *BtnEmendarDoc, *BtnApagarDoc, *btnOpcoes, *btnAjuda;
    TQuery *QueryTotLan;
    // tab 2, automated-entry groups
    DataGrid *DBGridEhLancaAutTit;
    QLabel *NxGroupHeaderLancaAutoDetalhes;
    DataGrid *DBGridEhLancaAutDet;
    QSpinBox *EditAutoNint;
    QComboBox *ComboBoxAutoDiario;
    QSpinBox *EditAutoDia;
    QCheckBox *CheckBoxConfirmar;
    QPushButton *btnAutoLanca;
    TQuery *Q_LancaAutoTit;

    EntradaLancamentos &Entrada() { return *entrada_; }
    GravacaoLancamentos &Gravacao() { return *gravacao_; }

    void FrameEnter();
    // The panel after a company selection.
    void Repor(const TEfeitosSeleccao &efeitos);
    bool Localizar();
    void IrParaErro(int tag);   // 1 "Anterior", 2 "Seguinte", 0 "Localizar"
    bool FocarGrelha();
    void botoesDosLancamentos(int tag);
    void SpTBXRadioGroupOpcoesClick(int item);
    void SpTBXRadioGroupProcurarClick(int item);
    void CalcularTotaisLancados();
    bool PeriodoBloqueado() const { return bloqueado_; }
    // The lines of the selected group, built again.
    void dsQ_LancaAutoTitDataChange();
    void btnAutoLancaClick();
    void FrameExit();
    LancamentosAutomatizados &Automatizados() { return *automatizados_; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    // ServicosEntrada
    Escolha Escolher(int pagina, int ordem, const QString &codigo) override;
    void SemContribuinte(const QString &conta) override;
    void SomErro() override;
    void SomOk() override;
    void LimparTeclado() override;

    QWidget *criarPainel();
    QWidget *criarGrelha();
    QWidget *criarLateral();
    void lerPainel();
    void escreverPainel();
    void lerOpcoes();
    void mostrarEtiquetas(const TLancaLabels &l);
    void etiquetasDoPainel(bool painel);
    void posicionarNoDocumento(int mes, qint64 nint);
    void filtrarVista(int item);
    void emendarOuApagar(int tag);

    std::unique_ptr<GravacaoLancamentos> gravacao_;
    std::unique_ptr<EntradaLancamentos> entrada_;
    EnterNavigator *navegador_ = nullptr;
    bool bloqueado_ = false;
    bool noPainel_ = false;
    bool aEscrever_ = false;

    QWidget *criarAutomatizados();
    void abrirGrupos();
    std::unique_ptr<LancamentosAutomatizados> automatizados_;
    ModeloLancamentosAutomatizados *modeloAutomatizados_ = nullptr;
    int grupoMostrado_ = -1;
};
