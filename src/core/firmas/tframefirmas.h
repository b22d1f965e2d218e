#pragma once
// The companies page: the choice of company, year and period (tab 1), the company's data, locks
// and status counts (tab 2) and the maintenance of the current company (tab 3). The work is
// TSeleccaoFirma's; this is its face. Backups, the integrity check and the maintenance windows
// are reached through the registry.
#include "core/app/msgdlg.h"
#include "core/firmas/seleccaofirma.h"
#include "core/mainwindow/framepagina.h"

#include <QList>
#include <QWidget>

class TForm1;
class DataCheckBox;
class DataGrid;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolBar;
class RadioMenu;
class TPainelDadosFirma;

class TFrameFirmas : public QWidget, public TFramePagina {
    Q_OBJECT
public:
    // `janela` is the main window whose page it fills; null when a test shows it on its own.
    explicit TFrameFirmas(QWidget *parent = nullptr, TForm1 *janela = nullptr);

    // --- what the main window asks
    QWidget *Widget() override { return this; }
    void SetTab(int tab) override;
    int Tab() const override;
    void SetAbasVisiveis(bool visiveis) override;
    bool AbasVisiveis() const override;
    void AplicarTema(const QColor &corFixas, bool iconesAbas) override;
    void Focar(Foco foco) override;
    void MudarMes(int tag) override;
    void SetDireitosSupervisor(bool) override { aplicarDireitos(); }

    // --- the page's operations
    bool SeleccionarFirma(bool soPeriodo);
    bool GridFirmas_SetFocus();
    bool GridFirmasAnos_SetFocus();
    void BtnSeleccionarFirmaClick();
    void SeleccionarAba(int tag);
    void btnOrdenarClick();
    void btnNovaFirmaClick();
    void BtnCopiasClick();
    void btnVerIntegridadeClick();
    void btnManutencaoClick(int tag);
    void Executar(int tag);
    void ChangedRecord();
    void GravarDados(int tag);
    void FirmasSelOpcaoClick(int tag);
    void Ajuda(int tag);

    TSeleccaoFirma *Seleccao() const { return seleccao_; }

    // --- widgets
    QToolBar *MenuFirmas;   // the frame menu: program commands, views, themes, help
    QTabWidget *TabControlFirmas;
    DataGrid *grelhaFirmas;
    DataGrid *grelhaAnos;
    RadioMenu *grupoMeses;
    QLabel *LabelUltBak, *LabelUltInd, *LabelUltInt;
    TPainelDadosFirma *PainelDados;
    QList<DataCheckBox *> CaixasBloqueio;   // FBL00..FBL14, then FBLANO
    DataGrid *grelhaEstadoMovimentos;
    QPushButton *btnGravarDados, *btnCancelarDados;
    QList<QPushButton *> BotoesManutencao;
    QPushButton *btnVerIntegridadeFirma;   // tab 3's way to the file maintenance

private:
    TForm1 *janela_ = nullptr;
    void TabControlFirmasActiveTabChange(int index);
    void ActualizarBotoesDados();
    void actualizarInformacao();
    void aplicarDireitos();
    QWidget *criarMenu();
    QWidget *criarLista();
    QWidget *criarDados();
    QWidget *criarManutencao();
    void focarGrelha(DataGrid *g, bool nome);

    TSeleccaoFirma *seleccao_;
    AvisosEcra avisos_{this};
    bool pendente_ = false;   // the data tab has changes not yet saved
    bool mudandoTab_ = false;
    int tabAnterior_ = 0;
};
