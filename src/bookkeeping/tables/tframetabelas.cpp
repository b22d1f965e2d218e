#include "bookkeeping/tables/tframetabelas.h"

#include "bookkeeping/tables/listastabelas.h"
#include "bookkeeping/tables/painellateral.h"
#include "bookkeeping/tables/tabelascodigos.h"
#include "bookkeeping/tables/taxonomias.h"
#include "bookkeeping/tables/tformtabdiainserir.h"
#include "bookkeeping/tables/tformtablanautogrupo.h"
#include "bookkeeping/tables/tformtablanautolinha.h"
#include "bookkeeping/tables/tformtabmovinserir.h"
#include "core/app/janelas.h"
#include "core/app/msgdlg.h"
#include "core/app/tid.h"
#include "core/data/colunasplanos.h"
#include "core/data/sessaofirma.h"
#include "core/data/tdm.h"
#include "core/dialogs/formapagaritemseguro.h"
#include "core/mainwindow/tform1.h"
#include "platform/db/db.h"
#include "platform/sys/desktopseam.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/radiomenu.h"
#include "reports/editores/editormapa.h"
#include "reports/editores/editorrecapitulativo.h"
#include "reports/kit/mapaskit.h"
#include "reports/tabelas/imprimirtabela.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

TTable *tabelaDe(int tabela)
{
    if (!DM)
        return nullptr;
    switch (tabela) {
    case 1: return DM->tbTabLan;
    case 2: return DM->tbTabDia;
    case 3: return DM->tbTabAutoTit;
    case 4: return DM->tbTabAutoDet;
    default: return nullptr;
    }
}

// The page's editor of `tabela`, made the first time it is opened.
TEditorTabela *editorDe(QWidget *pagina, int tabela)
{
    Janelas &j = Janelas::De(pagina);
    switch (tabela) {
    case 1: return &j.Obter<TFormTabMovInserir>();
    case 2: return &j.Obter<TFormTabDiaInserir>();
    case 3: return &j.Obter<TFormTabLanAutoGrupo>();
    case 4: return &j.Obter<TFormTabLanAutoLinha>();
    default: return nullptr;
    }
}

bool temLinhas(TDataSet *ds)
{
    return ds && ds->active() && !ds->isEmpty();
}

// The table cursor on the row the list shows (the list keeps it there as it moves; this makes
// sure before a row is amended or deleted). False when the row is gone.
bool noMesmoRegisto(int tabela, TTable &t, TDataSet &lista)
{
    if (tabela == 4) {
        const qint64 id = lista.fieldByName(QStringLiteral("AD_RowId")).asLargeInt();
        return t.rowId() == id || t.gotoRowId(id);
    }
    static const char *const chaves[] = {"LanCodigo", "DiaCod", "AT_Codigo"};
    const QString chave = QLatin1String(chaves[tabela - 1]);
    const DbValue valor = lista.fieldByName(chave).asDbValue();
    if (!t.isEmpty() && t.fieldByName(chave).asDbValue() == valor)
        return true;
    if (t.indexFieldNames().compare(chave, Qt::CaseInsensitive) != 0)
        return t.locate(chave, {valor});
    return t.findKey(valor);
}

QLabel *cabecalho(const QString &texto, QWidget *pai)
{
    auto *l = new QLabel(texto, pai);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setContentsMargins(4, 3, 4, 3);
    return l;
}

// A page left for the map-definition editors to fill.
QWidget *paginaVazia(QWidget *pai)
{
    auto *p = new QWidget(pai);
    auto *l = new QVBoxLayout(p);
    l->setContentsMargins(0, 0, 0, 0);
    return p;
}

} // namespace

TFrameTabelas::TFrameTabelas(QWidget *parent, TForm1 *janela)
    : QWidget(parent)
    , TabControlTabelas(new QTabWidget(this))
    , paginasDemonstracoes(new QTabWidget)
    , paginasIES(new QTabWidget)
    , paginasTaxonomias(new QTabWidget)
    , grelhaTiposMovimento(new DataGrid)
    , grelhaDiarios(new DataGrid)
    , grelhaGruposAuto(new DataGrid)
    , grelhaLinhasAuto(new DataGrid)
    , grelhaTaxonomiasM(new DataGrid)
    , grelhaTaxonomiasS(new DataGrid)
    , grelhaPlanoTaxonomiasM(new DataGrid)
    , grelhaPlanoTaxonomiasS(new DataGrid)
    , LabelAutoDet(nullptr)
    , RadioGroupOrdemTabelas(new QGroupBox(QStringLiteral(" Ordem "), this))
    , RadioOrdemCodigo(new QRadioButton(QStringLiteral("Código"), RadioGroupOrdemTabelas))
    , RadioOrdemDescricao(new QRadioButton(QStringLiteral("Descrição"), RadioGroupOrdemTabelas))
    , btnCalcTaxoMicroB(new QPushButton(QStringLiteral("Atribuir os códigos das taxonomias automaticamente ao plano de contas")))
    , btnCalcTaxoSB(new QPushButton(QStringLiteral("Atribuir os códigos das taxonomias automaticamente ao plano de contas")))
    , listas_(DM ? new ListasTabelas(this) : nullptr)
    , corFixas_(240, 240, 240)
{
    janela_ = janela;
    setObjectName(QStringLiteral("FrameTabelas"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(TabControlTabelas);
    TabControlTabelas->setObjectName(QStringLiteral("TabControlTabelas"));
    SetAbas(TabControlTabelas);
    TabControlTabelas->setDocumentMode(true);

    auto *ordem = new QVBoxLayout(RadioGroupOrdemTabelas);
    ordem->addWidget(RadioOrdemCodigo);
    ordem->addWidget(RadioOrdemDescricao);
    RadioOrdemCodigo->setChecked(true);
    RadioGroupOrdemTabelas->hide();
    connect(RadioOrdemCodigo, &QRadioButton::clicked, this, [this] { RadioGroupOrdemTabelasClick(); });
    connect(RadioOrdemDescricao, &QRadioButton::clicked, this, [this] { RadioGroupOrdemTabelasClick(); });

    TabControlTabelas->addTab(criarTabela(1, grelhaTiposMovimento, {QStringLiteral("&Emendar"), QStringLiteral("&Inserir"), QStringLiteral("Apagar")}, 1),
                              QStringLiteral("Movimentos"));
    TabControlTabelas->addTab(criarTabela(2, grelhaDiarios, {QStringLiteral("&Emendar"), QStringLiteral("&Inserir"), QStringLiteral("Apagar")}, 2),
                              QStringLiteral("Diários"));

    auto *automaticos = new QSplitter(Qt::Vertical);
    automaticos->setChildrenCollapsible(false);
    auto *grupos = new QWidget;
    auto *gl = new QVBoxLayout(grupos);
    gl->setContentsMargins(0, 0, 0, 0);
    gl->setSpacing(0);
    gl->addWidget(cabecalho(QStringLiteral("  Grupos de lançamentos automatizados"), grupos));
    gl->addWidget(criarTabela(3, grelhaGruposAuto,
                              {QStringLiteral("&Emendar grupo"), QStringLiteral("&Novo grupo"), QStringLiteral("Apagar grupo")}, 0));
    auto *linhas = new QWidget;
    auto *ll = new QVBoxLayout(linhas);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->setSpacing(0);
    LabelAutoDet = cabecalho(QStringLiteral("  Detalhes do lançamento"), linhas);
    ll->addWidget(LabelAutoDet);
    ll->addWidget(criarTabela(4, grelhaLinhasAuto,
                              {QStringLiteral("Emendar &linha"), QStringLiteral("&Inserir linha"), QStringLiteral("Apagar linha")}, 0));
    automaticos->addWidget(grupos);
    automaticos->addWidget(linhas);
    automaticos->setStretchFactor(0, 1);
    automaticos->setStretchFactor(1, 1);
    TabControlTabelas->addTab(automaticos, QStringLiteral("Automáticos"));

    for (const QString &t : {QStringLiteral("IVA Periódico"), QStringLiteral("Balanço"), QStringLiteral("Fluxos de Caixa")}) {
        QWidget *p = paginaVazia(TabControlTabelas);
        paginasMapa_ << p;
        TabControlTabelas->addTab(p, t);
    }
    for (const QString &t : {QStringLiteral("Demonstração por Funções"), QStringLiteral("Demonstração por Naturezas")}) {
        paginasDEM_ << paginaVazia(paginasDemonstracoes);
        paginasDemonstracoes->addTab(paginasDEM_.last(), t);
    }
    TabControlTabelas->addTab(paginasDemonstracoes, QStringLiteral("Demonstrações"));
    for (const QString &t : {QStringLiteral("IVA Anual - Anexo L"), QStringLiteral("Balanço - Anexo A"),
                             QStringLiteral("Demonstração - Anexo A"), QStringLiteral("Demonstração - Anexo I"),
                             QStringLiteral("Recapitulativos - Anexos O e P")}) {
        paginasIES_ << paginaVazia(paginasIES);
        paginasIES->addTab(paginasIES_.last(), t);
    }
    TabControlTabelas->addTab(paginasIES, QStringLiteral("IES"));

    paginasTaxonomias->addTab(criarTaxonomias(QStringLiteral("M"), grelhaTaxonomiasM, grelhaPlanoTaxonomiasM, btnCalcTaxoMicroB),
                              QStringLiteral("Taxonomias M - Microentidades"));
    paginasTaxonomias->addTab(criarTaxonomias(QStringLiteral("S"), grelhaTaxonomiasS, grelhaPlanoTaxonomiasS, btnCalcTaxoSB),
                              QStringLiteral("Taxonomias S - Base e outros"));
    TabControlTabelas->addTab(paginasTaxonomias, QStringLiteral("Taxonomias"));
    TabControlTabelas->addTab(paginaVazia(TabControlTabelas), QStringLiteral("M1"));
    TabControlTabelas->addTab(paginaVazia(TabControlTabelas), QStringLiteral("M2"));
    connect(btnCalcTaxoMicroB, &QPushButton::clicked, this, [this] { btnCalcTaxoMicro(); });
    connect(btnCalcTaxoSB, &QPushButton::clicked, this, [this] { btnCalcTaxoS(); });

    connect(TabControlTabelas, &QTabWidget::currentChanged, this, [this] { TabControlTabelasActiveTabChange(); });
    connect(paginasDemonstracoes, &QTabWidget::currentChanged, this, [this] { mudouPaginaDemonstracoes(); });
    connect(paginasIES, &QTabWidget::currentChanged, this, [this] { mudouPaginaIES(); });
    // Entering the frame from outside refreshes the lists of the tab shown.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *antes, QWidget *agora) {
        if (agora && isAncestorOf(agora) && !(antes && isAncestorOf(antes)))
            TabControlTabelasEnter();
    });
    ligarGrelhas();
    criarEditoresMapas();
}

void TFrameTabelas::criarEditoresMapas()
{
    for (const DescritorEditorMapa &d : DescritoresEditoresMapas()) {
        int interna = 0;
        if (d.separador == AbaDemonstracoes || d.separador == AbaIES) {
            const QTabWidget *t = d.separador == AbaDemonstracoes ? paginasDemonstracoes : paginasIES;
            for (int i = 0; i < t->count(); ++i)
                if (t->tabText(i) == d.pagina)
                    interna = i;
        }
        QWidget *pagina = PaginaMapa(d.separador, interna);
        auto *e = new TEditorMapa(d, pagina);
        pagina->layout()->addWidget(e);
        editores_.insert(d.membro, e);
        // Help topics by tab; the annual VAT table shares the periodic one's.
        const int ajuda = d.membro == QLatin1String("IvaAno")   ? 4
                          : d.membro == QLatin1String("BalA04") ? AbaBalanco
                          : d.separador == AbaIES               ? AbaDemonstracoes
                          : d.separador == AbaIvaPeriodico      ? 3
                                                                : d.separador;
        e->btnAjuda->setProperty("tag", ajuda);
        connect(e->btnAjuda, &QPushButton::clicked, this, [this, ajuda] { Ajuda(ajuda); });
    }
    QWidget *recap = PaginaMapa(AbaIES, 4);
    EditorRecap = new TEditorRecapitulativo(recap);
    recap->layout()->addWidget(EditorRecap);
    connect(EditorRecap->btnAjuda, &QPushButton::clicked, this, [this] { Ajuda(8); });
}

TFrameTabelas::~TFrameTabelas()
{
    // The check of typed taxonomy codes lives with the page.
    if (DM) {
        DM->tbPlaTaxoM->beforePost = nullptr;
        DM->tbPlaTaxoS->beforePost = nullptr;
    }
}

QWidget *TFrameTabelas::criarTabela(int tabela, DataGrid *grelha, const QStringList &botoes, int ajuda)
{
    auto *p = new QWidget;
    auto *h = new QHBoxLayout(p);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    grelha->setParent(p);
    grelha->setObjectName(QStringLiteral("grelha%1").arg(tabela));
    grelha->setProperty("tag", tabela * 10 + 1);
    h->addWidget(grelha, 1);
    grelhas_.insert(tabela, grelha);
    connect(grelha, &DataGrid::enterPressed, this, [this, tabela] { TabelaInsert(tabela * 10 + 1); });
    connect(grelha, &DataGrid::rowDoubleClicked, this, [this, tabela] { TabelaInsert(tabela * 10 + 1); });

    auto *coluna = new QVBoxLayout;
    coluna->setContentsMargins(0, 4, 4, 4);
    static const int ordem[] = {2, 1, 3};   // insert first, as a user reaches for it
    for (int y : ordem) {
        auto *b = new QPushButton(botoes.at(y - 1), p);
        const int tag = tabela * 10 + y;
        b->setProperty("tag", tag);
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("&Emendar grupo")) + 24);
        controlos_.insert(tag, b);
        connect(b, &QPushButton::clicked, this, [this, tag] { tag % 10 == 3 ? TabelaDelete(tag) : TabelaInsert(tag); });
        coluna->addWidget(b);
    }
    // The lines of the automated groups print with their groups (Tag 301).
    if (tabela <= 3) {
        auto *b = new QPushButton(QStringLiteral("Imprimir"), p);
        const int tag = tabela * 100 + 1;
        b->setProperty("tag", tag);
        controlos_.insert(tag, b);
        connect(b, &QPushButton::clicked, this, [this, tag] { ImprimirTabela(mapa_.impressao(), janela_ ? janela_->Sessao() : Janelas::De(this).Sessao(), tag); });
        coluna->addWidget(b);
    }
    coluna->addStretch(1);
    if (ajuda > 0) {
        auto *b = new QPushButton(QStringLiteral("Ajuda"), p);
        b->setProperty("tag", ajuda);
        connect(b, &QPushButton::clicked, this, [this, ajuda] { Ajuda(ajuda); });
        coluna->addWidget(b);
    }
    h->addLayout(coluna);
    return p;
}

QWidget *TFrameTabelas::criarTaxonomias(const QString &tipo, DataGrid *taxonomias, DataGrid *plano, QPushButton *botao)
{
    auto *s = new QSplitter(Qt::Vertical);
    s->setChildrenCollapsible(false);
    taxonomias->setObjectName(QStringLiteral("grelhaTaxonomias") + tipo);
    plano->setObjectName(QStringLiteral("grelhaPlanoTaxonomias") + tipo);
    auto *cima = new QWidget;
    auto *vc = new QVBoxLayout(cima);
    vc->setContentsMargins(0, 0, 0, 0);
    vc->setSpacing(0);
    vc->addWidget(cabecalho(tipo == QLatin1String("M") ? QStringLiteral("TAXONOMIAS - MICROENTIDADES")
                                                       : QStringLiteral("TAXONOMIAS - SNC BASE E OUTROS"),
                            cima));
    vc->addWidget(taxonomias, 1);
    auto *baixo = new QWidget;
    auto *vb = new QVBoxLayout(baixo);
    vb->setContentsMargins(0, 0, 0, 0);
    vb->setSpacing(0);
    auto *h = new QHBoxLayout;
    h->addWidget(cabecalho(QStringLiteral("PLANO DE CONTAS ACTUAL - O código da taxonomia pode ser alterado directamente"), baixo), 1);
    h->addWidget(botao);
    vb->addLayout(h);
    vb->addWidget(plano, 1);
    s->addWidget(cima);
    s->addWidget(baixo);
    return s;
}

void TFrameTabelas::ligarGrelhas()
{
    if (!DM)
        return;
    const auto col = [](const char *campo, const QString &titulo, int largura = 0, const QString &formato = {}) {
        return TGridColumn::of(QString::fromUtf8(campo), titulo, formato, largura);
    };
    grelhaTiposMovimento->setDataSet(listas_->TiposMovimento(),
                             {col("LanCodigo", QStringLiteral("Código"), 6, QStringLiteral("00")),
                              col("LanDescri", QStringLiteral("Descritivo no documento"), 30),
                              col("LanComent", QStringLiteral("Descritivo para selecção"), 30),
                              col("LanAuto", QStringLiteral("Tipo"), 7, QStringLiteral("Auto;Normal")),
                              col("LanConta1", QStringLiteral("Contrapartida"), 13),
                              col("LanPerIva1", QStringLiteral("IVA"), 5, QStringLiteral("##%;-##%;''")),
                              col("LanContaIva1", QStringLiteral("Conta IVA"), 13)});
    grelhaTiposMovimento->setFooterCount(1, QStringLiteral("#####0 Tipos de movimentos"));
    grelhaTiposMovimento->setCellStyler([this](int row, int column, DataGridStyle &s) {
        const QString campo = grelhaTiposMovimento->dataSetModel()->column(column).field;
        const tabelas::TCores c = tabelas::CoresTipoMovimento(
            campo, grelhaTiposMovimento->storedValue(row, QStringLiteral("LanAuto")).toInt64() != 0,
            int(grelhaTiposMovimento->storedValue(row, QStringLiteral("LanPerIva1")).toInt64()),
            grelhaTiposMovimento->storedValue(row, QStringLiteral("LanIva50")).toInt64() != 0, palette().color(QPalette::Base),
            palette().color(QPalette::Text), corFixas_);
        if (c.fundo.isValid())
            s.background = c.fundo;
        if (c.texto.isValid())
            s.foreground = c.texto;
    });
    grelhaDiarios->setDataSet(listas_->Diarios(), {col("DiaCod", QStringLiteral("Código"), 6, QStringLiteral("00")),
                                                  col("DiaDes", QStringLiteral("Descritivo"), 40)});
    grelhaDiarios->setFooterCount(1, QStringLiteral("#####0 Diários"));
    grelhaGruposAuto->setDataSet(listas_->Grupos(), {col("AT_Codigo", QStringLiteral("Código"), 6, QStringLiteral("000")),
                                                  col("AT_Descricao", QStringLiteral("Descritivo"), 40),
                                                  col("AT_SoFirmaX", QStringLiteral("Só firma"), 8, QStringLiteral("000;;"))});
    grelhaGruposAuto->setFooterCount(1, QStringLiteral("#####0 Grupos"));
    grelhaLinhasAuto->setDataSet(listas_->LinhasGrupo(), {col("AD_Descricao", QStringLiteral("Descritivo"), 30),
                                                       col("AD_ContaD", QStringLiteral("Conta a Débito"), 14),
                                                       col("AD_ContaC", QStringLiteral("Conta a Crédito"), 14),
                                                       col("AD_Valor", QStringLiteral("Valor"), 12),
                                                       col("AD_Saldar", QStringLiteral("Saldar"), 7, QStringLiteral("Sim;")),
                                                       col("AD_RowId", QString())});
    grelhaLinhasAuto->dataSetModel()->setColumnVisible(QStringLiteral("AD_RowId"), false);
    grelhaLinhasAuto->setFooterCount(0, QStringLiteral("#####0 Linhas"));
    connect(listas_, &ListasTabelas::cabecalhoLinhasMudou, LabelAutoDet, &QLabel::setText);

    const QList<TGridColumn> taxo{col("Taxonomia", QStringLiteral("Taxonomia"), 11), col("Conta", QStringLiteral("Conta"), 10),
                                  col("Descrição", QStringLiteral("Descrição"), 70)};
    grelhaTaxonomiasM->setDataSet(DM->tbTabTaxoM, taxo);
    grelhaTaxonomiasS->setDataSet(DM->tbTabTaxoS, taxo);
    for (DataGrid *g : {grelhaTaxonomiasM, grelhaTaxonomiasS})
        g->setFooterCount(2, QStringLiteral("#####0 Códigos"));

    // Beside the taxonomy's own grid: the code first, narrower; only the taxonomy code is typed.
    const QList<TGridColumn> plano = ColunasGrelha(
        Plano::Geral, {{"PlaCon", 15}, {"PlaDes", 45}, {"PlaTip", 4}, {"PlaTaxoType", 5}, {"PlaTaxoCode", 7}});
    grelhaPlanoTaxonomiasM->setDataSet(DM->tbPlaTaxoM, plano);
    grelhaPlanoTaxonomiasS->setDataSet(DM->tbPlaTaxoS, plano);
    for (DataGrid *g : {grelhaPlanoTaxonomiasM, grelhaPlanoTaxonomiasS}) {
        g->setEditable(true);
        g->setFooterCount(1, QStringLiteral("#####0 Contas"));
    }
    // A code typed in the chart grid must be one of the page's table; it then belongs to it.
    const auto verificar = [this](const QString &tipo) {
        return [this, tipo](TDataSet &ds) {
            TField &codigo = ds.fieldByName(QStringLiteral("PlaTaxoCode"));
            if (codigo.isNull())
                return;
            if (!taxonomias::CodigoExiste(DM->DatabaseFirma, tipo, codigo.asInteger())) {
                MsgDlg(taxonomias::MsgCodigoInexistente(codigo.asInteger(), tipo), mtError, mbOK, QString(), this);
                throw EAbort();
            }
            ds.fieldByName(QStringLiteral("PlaTaxoType")).setAsString(tipo);
        };
    };
    DM->tbPlaTaxoM->beforePost = verificar(QStringLiteral("M"));
    DM->tbPlaTaxoS->beforePost = verificar(QStringLiteral("S"));
}

DataGrid *TFrameTabelas::grelhaDaTabela(int tabela) const
{
    return grelhas_.value(tabela);
}

QWidget *TFrameTabelas::ControloDoTag(int tag) const
{
    return controlos_.value(tag);
}

QWidget *TFrameTabelas::PaginaMapa(int tab, int paginaInterna) const
{
    if (tab >= AbaIvaPeriodico && tab <= AbaFluxos)
        return paginasMapa_.value(tab - AbaIvaPeriodico);
    if (tab == AbaDemonstracoes)
        return paginasDEM_.value(paginaInterna);
    if (tab == AbaIES)
        return paginasIES_.value(paginaInterna);
    return nullptr;
}

// --- the main window's side of the page

void TFrameTabelas::AplicarTema(const QColor &corFixas, bool iconesAbas)
{
    Q_UNUSED(iconesAbas);
    if (corFixas.isValid())
        corFixas_ = corFixas;
    for (DataGrid *g : {grelhaTiposMovimento, grelhaDiarios, grelhaGruposAuto, grelhaLinhasAuto, grelhaTaxonomiasM, grelhaTaxonomiasS, grelhaPlanoTaxonomiasM,
                        grelhaPlanoTaxonomiasS})
        g->setHeaderColor(corFixas);
    for (TEditorMapa *e : editores_)
        e->Grelha->setHeaderColor(corFixas);
}

void TFrameTabelas::Focar(Foco foco)
{
    Q_UNUSED(foco);
    switch (Tab()) {
    case AbaMovimentos: grelhaTiposMovimento->setFocus(); break;
    case AbaDiarios: grelhaDiarios->setFocus(); break;
    case AbaAutomaticos: grelhaGruposAuto->setFocus(); break;
    case AbaTaxonomias: (paginasTaxonomias->currentIndex() == 0 ? grelhaTaxonomiasM : grelhaTaxonomiasS)->setFocus(); break;
    default: {
        // The list of the map-definition editor shown, else the tab strip.
        QWidget *pagina = TabControlTabelas->currentWidget();
        if (auto *t = qobject_cast<QTabWidget *>(pagina))
            pagina = t->currentWidget();
        for (TEditorMapa *e : editores_)
            if (pagina && pagina->isAncestorOf(e)) {
                e->Grelha->setFocus();
                return;
            }
        TabControlTabelas->setFocus();
        break;
    }
    }
}

void TFrameTabelas::PaginaMostrada()
{
    TabControlTabelasEnter();
}

void TFrameTabelas::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (!e->spontaneous())
        TabControlTabelasEnter();
}

void TFrameTabelas::SetPaginaNotebook(Notebook notebook, int pagina)
{
    QTabWidget *t = notebook == NotebookDemonstracoes ? paginasDemonstracoes : paginasIES;
    if (pagina >= 0 && pagina < t->count())
        t->setCurrentIndex(pagina);
}

void TFrameTabelas::EsconderModelos()
{
    TabControlTabelas->setTabVisible(AbaM1 - 1, false);
    TabControlTabelas->setTabVisible(AbaM2 - 1, false);
}

// --- handlers

void TFrameTabelas::TabControlTabelasEnter()
{
    if (!DM)
        return;
    const auto abrir = [](std::initializer_list<TDataSet *> cursores) {
        // A refresh would post a line being edited unchecked (and its list follows the table).
        const auto emEdicao = [&cursores](TDataSet *c) {
            for (TDataSet *t : cursores)
                if ((t == c || (qobject_cast<TQuery *>(c) && t->tag() == c->tag() + 1000))
                    && (t->state() == TDataSetState::Edit || t->state() == TDataSetState::Insert))
                    return true;
            return false;
        };
        for (TDataSet *c : cursores) {
            if (!c->database() || !c->database()->connected() || emEdicao(c))
                continue;
            if (qobject_cast<TQuery *>(c))
                ActualizarQuery(c);
            else if (!c->active())
                c->open();
            else
                c->refresh();
        }
    };
    const int tab = Tab();
    const auto lista = [this](const char *membro) -> TDataSet * { return EditorMapa(QLatin1String(membro))->Lista(); };
    switch (tab) {
    case 1: abrir({DM->tbTabLan, listas_->TiposMovimento()}); break;
    case 2: abrir({DM->tbTabDia, listas_->Diarios()}); break;
    case 3: abrir({DM->tbTabAutoTit, DM->tbTabAutoDet, listas_->Grupos(), listas_->LinhasGrupo()}); break;
    case 4: abrir({DM->tbTabIvaMes, lista("IvaMes")}); break;
    case 5: abrir({DM->tbTabBalCon, lista("BalCon")}); break;
    case 6: abrir({DM->tbTabFluxos, lista("Fluxos")}); break;
    case 7: abrir({DM->tbTabDemFun, lista("DemFun"), DM->tbTabDemNat, lista("DemNat")}); break;
    case 8:
        abrir({DM->tbTabIvaAno, lista("IvaAno"), DM->tbTabBalA04, lista("BalA04"), DM->tbTabDemA03, lista("DemA03"),
               DM->tbTabDemI05, lista("DemI05"), DM->tbTabRecOeP});
        break;
    case 9:
        paginasTaxonomias->setCurrentIndex((janela_ ? janela_->Sessao() : Janelas::De(this).Sessao()).TipoTaxonomia() == QLatin1String("M") ? 0 : 1);
        // The chart below shows the accounts of the taxonomy row on which each page stands.
        for (const auto &[taxo, plano] : {std::pair{DM->tbTabTaxoM, DM->tbPlaTaxoM}, std::pair{DM->tbTabTaxoS, DM->tbPlaTaxoS}})
            DM->TaxonomiaDataChange(*taxo, *plano);
        break;
    default: break;
    }
    DM->DevelopLog(QStringLiteral("TabControlTabelasEnter ") + QString::number(tab));
}

void TFrameTabelas::seguirPainel()
{
    if (!janela_)
        return;
    const int tab = Tab();
    const int interna = tab == AbaDemonstracoes ? paginasDemonstracoes->currentIndex()
                        : tab == AbaIES         ? paginasIES->currentIndex()
                                                : 0;
    const painellateral::TMarcas m = painellateral::Marcas(janela_->MAIN_Notebook->currentIndex(), tab, interna,
                                                           janela_->grupoTabelas->itemIndex() >= 0);
    const auto grupo = [this](painellateral::Grupo g) -> RadioMenu * {
        switch (g) {
        case painellateral::Lancamentos: return janela_->grupoLancamentos;
        case painellateral::PlanosDeContas: return janela_->grupoPlanos;
        case painellateral::Tabelas: return janela_->grupoTabelas;
        case painellateral::Firmas: return janela_->grupoFirmas;
        case painellateral::TabelasGenericas: return janela_->grupoTabelasGenericas;
        case painellateral::MapasGerais: return janela_->grupoTabelasMapasGerais;
        case painellateral::MapasIES: return janela_->grupoTabelasIES;
        }
        return nullptr;
    };
    for (painellateral::Grupo g : m.limpar)
        grupo(g)->clearChoice();
    for (const auto &[g, item] : m.marcar)
        grupo(g)->showItem(item);
}

void TFrameTabelas::TabControlTabelasActiveTabChange()
{
    seguirPainel();
    if (isVisible())
        TabControlTabelasEnter();
}

void TFrameTabelas::mudouPaginaDemonstracoes()
{
    if (Tab() == AbaDemonstracoes)
        seguirPainel();
}

void TFrameTabelas::mudouPaginaIES()
{
    if (Tab() == AbaIES)
        seguirPainel();
}

void TFrameTabelas::Ajuda(int tag)
{
    static const QHash<int, QString> topicos{
        {1, QStringLiteral("Tabelas_Movimentos")}, {2, QStringLiteral("Tabelas_Diarios")},
        {3, QStringLiteral("Tabelas_IVA")},        {4, QStringLiteral("Tabelas_IVA")},
        {5, QStringLiteral("Tabelas_Balancos")},   {6, QStringLiteral("Tabelas_Fluxos")},
        {7, QStringLiteral("Tabelas_Demonstracao")}, {8, QStringLiteral("Tabelas_Recapitulativos")}};
    if (topicos.contains(tag) && AppID)
        desktopseam::openHelp(AppID->HelpFile, topicos.value(tag));
}

void TFrameTabelas::RadioGroupOrdemTabelasClick()
{
    if (!DM)
        return;
    const bool codigo = RadioOrdemCodigo->isChecked();
    if (Tab() == AbaMovimentos)
        DM->tbTabLan->setIndexName(codigo ? QStringLiteral("ixLanCodigo") : QStringLiteral("ixLanDescri"));
    else if (Tab() == AbaDiarios)
        DM->tbTabDia->setIndexName(codigo ? QStringLiteral("ixDiaCod") : QStringLiteral("ixDiaDes"));
}

void TFrameTabelas::TabelaInsert(int tag)
{
    const int tabela = tag / 10;
    const bool inserir = tag % 10 == 2;
    TEditorTabela *editor = editorDe(this, tabela);
    TTable *t = tabelaDe(tabela);
    DataGrid *grelha = grelhaDaTabela(tabela);
    if (!editor || !t || !t->active())
        return;
    // Nothing to amend on an empty list; a line needs its group.
    if (!inserir && (!temLinhas(grelha->dataSet()) || !noMesmoRegisto(tabela, *t, *grelha->dataSet())))
        return;
    if (tabela == 4 && inserir && !temLinhas(listas_->Grupos()))
        return;
    if (auto *linha = qobject_cast<TFormTabLanAutoLinha *>(editor))
        linha->GrupoDaLista = listas_->GrupoActual();
    editor->Inserir = inserir;
    editor->exec();
    grelha->setFocus();
}

void TFrameTabelas::TabelaDelete(int tag)
{
    const int tabela = tag / 10;
    TTable *t = tabelaDe(tabela);
    DataGrid *grelha = grelhaDaTabela(tabela);
    if (!t || !t->active() || !grelha || !temLinhas(grelha->dataSet())
        || !noMesmoRegisto(tabela, *t, *grelha->dataSet()))
        return;
    const tabelas::TItemApagar item = tabelas::ItemApagar(tabela, *t);
    TFormApagarItemSeguro apagar(window());
    apagar.LabelItem->setText(item.item);
    apagar.LabelDesc->setText(item.descricao);
    if (apagar.exec() == mrYes) {
        try {
            t->deleteRecord();
        } catch (const EAbort &) {
        } catch (const std::exception &e) {
            MsgDlg(QString::fromUtf8(e.what()), mtError, mbOK, QString(), this);
        }
    }
    grelha->setFocus();
}

void TFrameTabelas::btnCalcTaxoMicro()
{
    atribuirTaxonomias(QStringLiteral("M"));
}

void TFrameTabelas::btnCalcTaxoS()
{
    atribuirTaxonomias(QStringLiteral("S"));
}

void TFrameTabelas::atribuirTaxonomias(const QString &tipo)
{
    if (!DM)
        return;
    if (MsgDlgDefault(QStringLiteral("Esta operação irá atribuir automaticamente os códigos de taxonomias ao plano de contas.\r\n\r\n"
                                     "ATENÇÃO: Todos os códigos introduzidos manualmente serão apagados e substituídos.\r\n\r\n"
                                     "DESEJA CONTINUAR?"),
                      mtWarning, mbYesNo, QStringLiteral("Taxonomias"), mbNo, this)
        != mrYes)
        return;
    const bool m = tipo == QLatin1String("M");
    TTable *taxo = m ? DM->tbTabTaxoM : DM->tbTabTaxoS;
    TTable *plano = m ? DM->tbPlaTaxoM : DM->tbPlaTaxoS;
    DataGrid *grelha = m ? grelhaTaxonomiasM : grelhaTaxonomiasS;
    DM->TaxoSync = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString erro;
    try {
        taxonomias::Atribuir(DM->DatabaseFirma, tipo);
    } catch (const std::exception &e) {
        erro = QString::fromUtf8(e.what());
    }
    QApplication::restoreOverrideCursor();
    for (TTable *t : {DM->tbPlaGer, DM->tbPlaTaxoM, DM->tbPlaTaxoS})
        if (t->active())
            t->refresh();
    DM->TaxoSync = true;
    if (taxo->active()) {
        taxo->first();
        DM->TaxonomiaDataChange(*taxo, *plano);
    }
    if (!erro.isEmpty())
        MsgDlg(QStringLiteral("Os códigos das taxonomias não foram atribuídos; o plano de contas ficou como estava.\r\n\r\n") + erro,
               mtError, mbOK, QStringLiteral("Taxonomias"), this);
    grelha->setFocus();
}
