#pragma once
// The program-tables page: entry types, journals and automated-entry groups with their lines
// (insert, amend and delete by the Tag XY of the button or grid: X the table, Y 1 amend, 2 insert,
// 3 delete), the pages of the map definitions (filled by their editors through PaginaMapa and
// the inner notebooks) and the two taxonomy pages, from which the whole general chart can take
// its taxonomy codes. The side panel follows the tab shown without running its commands.
#include "core/mainwindow/framepagina.h"
#include "reports/kit/mapaskit.h"

#include <QWidget>

class TForm1;
class DataGrid;
class ListasTabelas;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TTable;
class TEditorMapa;
class TEditorRecapitulativo;

class TFrameTabelas : public QWidget, public TFramePaginaAbas {
    Q_OBJECT
public:
    // Tabs of TabControlTabelas, numbered from 1; M1 and M2 take no part.
    enum Aba { AbaMovimentos = 1, AbaDiarios, AbaAutomaticos, AbaIvaPeriodico, AbaBalanco, AbaFluxos,
               AbaDemonstracoes, AbaIES, AbaTaxonomias, AbaM1, AbaM2 };

    // `janela` is the main window whose page it fills; null when a test shows it on its own.
    explicit TFrameTabelas(QWidget *parent = nullptr, TForm1 *janela = nullptr);
    ~TFrameTabelas() override;

    QWidget *Widget() override { return this; }
    void AplicarTema(const QColor &corFixas, bool iconesAbas) override;
    void Focar(Foco foco) override;
    void PaginaMostrada() override;
    void SetPaginaNotebook(Notebook notebook, int pagina) override;
    void EsconderModelos() override;

    QTabWidget *TabControlTabelas;
    QTabWidget *paginasDemonstracoes;   // tab 7: two pages
    QTabWidget *paginasIES;             // tab 8: five pages
    QTabWidget *paginasTaxonomias;      // tab 9: M and S
    DataGrid *grelhaTiposMovimento, *grelhaDiarios, *grelhaGruposAuto, *grelhaLinhasAuto;
    DataGrid *grelhaTaxonomiasM, *grelhaTaxonomiasS, *grelhaPlanoTaxonomiasM, *grelhaPlanoTaxonomiasS;
    QLabel *LabelAutoDet;
    QGroupBox *RadioGroupOrdemTabelas;   // hidden
    QRadioButton *RadioOrdemCodigo, *RadioOrdemDescricao;
    QPushButton *btnCalcTaxoMicroB, *btnCalcTaxoSB;

    // The empty page of a map-definition tab (4 to 6), or of an inner page of tab 7 (0, 1) or
    // tab 8 (0 to 4): their editors lay themselves out there.
    QWidget *PaginaMapa(int tab, int paginaInterna = 0) const;
    // The editor of a map-definition table by its member name ("IvaMes", "BalCon"...).
    TEditorMapa *EditorMapa(const QString &membro) const { return editores_.value(membro); }
    TEditorRecapitulativo *EditorRecap = nullptr;   // IES, "Recapitulativos - Anexos O e P"
    // The button of a Tag (11 ... 43, and 101, 201, 301 that print the tables).
    QWidget *ControloDoTag(int tag) const;
    // The lists of tabs 1 to 3; null without the data module.
    ListasTabelas *Listas() const { return listas_; }

    void TabelaInsert(int tag);
    void TabelaDelete(int tag);
    void TabControlTabelasEnter();
    void TabControlTabelasActiveTabChange();
    void mudouPaginaDemonstracoes();
    void mudouPaginaIES();
    void Ajuda(int tag);
    void RadioGroupOrdemTabelasClick();
    void btnCalcTaxoMicro();
    void btnCalcTaxoS();

protected:
    // The page coming into view counts as entering it: its lists are opened and refreshed.
    void showEvent(QShowEvent *e) override;

private:
    TForm1 *janela_ = nullptr;
    MapaDaJanela mapa_; // what its "Imprimir" buttons print
    QWidget *criarTabela(int tabela, DataGrid *grelha, const QStringList &botoes, int ajuda);
    QWidget *criarTaxonomias(const QString &tipo, DataGrid *taxonomias, DataGrid *plano, QPushButton *botao);
    void ligarGrelhas();
    void criarEditoresMapas();
    void atribuirTaxonomias(const QString &tipo);
    void seguirPainel();
    DataGrid *grelhaDaTabela(int tabela) const;

    QHash<int, QWidget *> controlos_;
    QHash<int, DataGrid *> grelhas_;   // by table, 1 to 4; their Tag is X1
    QList<QWidget *> paginasMapa_;       // tabs 4, 5, 6
    QList<QWidget *> paginasDEM_, paginasIES_;
    QHash<QString, TEditorMapa *> editores_;
    ListasTabelas *listas_;
    QColor corFixas_;
    bool ligado_ = false;
};
