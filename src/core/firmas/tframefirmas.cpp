/*
 * The company page: pick a company, year and month, edit the chosen year's data, and run
 * maintenance on it, across three tabs under a small toolbar menu. Anything that needs a chosen
 * company first calls SeleccionarFirma, which passes the month radio's index to TSeleccaoFirma and
 * then reapplies the supervisor rights on the lock checkboxes. Edits come from state changes on
 * tbFirmas and tbFirCtr, from the data panel and from the lock checkboxes, and all go through
 * ChangedRecord. It keeps pendente_ and the Gravar/Cancelar buttons in step with whether either
 * table is editing or inserting. Tab numbers outside the class run from 1, the tab widget's
 * indices from 0.
 */
#include "core/firmas/tframefirmas.h"

#include "core/app/formutils.h"
#include "core/app/janelas.h"
#include "core/app/msgdlg.h"
#include "core/app/registo.h"
#include "core/app/periodos.h"
#include "core/app/routines.h"
#include "core/app/tapp.h"
#include "core/app/tid.h"
#include "core/backups/janelacopias.h"
#include "core/data/abertura.h"
#include "core/data/tdm.h"
#include "core/dialogs/dialogoslib.h"
#include "core/dialogs/formacalcular.h"
#include "core/firmas/menumanutencao.h"
#include "core/firmas/paineldadosfirma.h"
#include "core/firmas/tformfirmanova.h"
#include "core/mainwindow/comandos.h"
#include "core/mainwindow/idscomandos.h"
#include "core/mainwindow/tform1.h"
#include "platform/db/db.h"
#include "platform/sys/desktopseam.h"
#include "platform/ui/datacheckbox.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/radiomenu.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QMenu>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Builds a button that carries its tag in a dynamic "tag" property; with an empty icon name no
// icon is set.
QPushButton *botao(QWidget *pai, const QString &texto, int tag, const QString &icone = {})
{
    auto *b = new QPushButton(texto, pai);
    b->setProperty("tag", tag);
    if (!icone.isEmpty())
        b->setIcon(TAPP::Icone(icone));
    return b;
}

// Gives "--" when the dataset is closed, has no rows or holds an invalid date in the field;
// otherwise the date as day/month/year.
QString dataDe(TDataSet &ds, const char *campo)
{
    if (!ds.active() || ds.isEmpty())
        return QStringLiteral("--");
    const QDate d = ds.fieldByName(QLatin1String(campo)).asDate();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("--");
}

} // namespace

// The page works on its main window's session; one a test shows on its own, on the stand-in its
// windows get.
TFrameFirmas::TFrameFirmas(QWidget *parent, TForm1 *janela)
    : QWidget(parent)
    , janela_(janela)
    , seleccao_(new TSeleccaoFirma(janela ? janela->Sessao() : Janelas::De(this).Sessao(), this, janela))
{
    // Tabs are added in the order Seleccionar, Dados, Manutenção, so indices 0..2 match Tab()
    // values 1..3 and the help topics in Ajuda.
    setObjectName(QStringLiteral("FrameFirmas"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(criarMenu());
    TabControlFirmas = new QTabWidget(this);
    TabControlFirmas->setObjectName(QStringLiteral("TabControlFirmas"));
    TabControlFirmas->addTab(criarLista(), TAPP::Icone(QStringLiteral("system-users")), QStringLiteral("Seleccionar Firma"));
    TabControlFirmas->addTab(criarDados(), TAPP::Icone(QStringLiteral("document-properties")), QStringLiteral("Dados da Firma"));
    TabControlFirmas->addTab(criarManutencao(), TAPP::Icone(QStringLiteral("applications-system")), QStringLiteral("Manutenção"));
    l->addWidget(TabControlFirmas);
    connect(TabControlFirmas, &QTabWidget::currentChanged, this, &TFrameFirmas::TabControlFirmasActiveTabChange);

    seleccao_->UsarAvisos(avisos_);
    // The selection reports a period; it is clamped to 0..14 because the month radio holds 15
    // items.
    connect(seleccao_, &TSeleccaoFirma::periodoMudou, this, [this](int p) { grupoMeses->setItemIndex(qBound(0, p, 14)); });
    // The three date labels follow tbFirCtr both when its current record moves and when the whole
    // dataset changes.
    connect(DM->tbFirCtr, &TDataSet::recordChanged, this, &TFrameFirmas::actualizarInformacao);
    connect(DM->tbFirCtr, &TDataSet::dataSetChanged, this, &TFrameFirmas::actualizarInformacao);
    // The casts give the initializer list one element type, since the two tables have different
    // static types.
    for (TDataSet *ds : {static_cast<TDataSet *>(DM->tbFirmas), static_cast<TDataSet *>(DM->tbFirCtr)})
        connect(ds, &TDataSet::stateChanged, this, &TFrameFirmas::ChangedRecord);
    // When the selection asks to go back to the start, the page returns to tab 1, the company
    // list.
    connect(seleccao_, &TSeleccaoFirma::voltarAoInicio, this, [this] { SetTab(1); });
    // Applied once here so the lock checkboxes start with the right enabled state before any
    // record change.
    aplicarDireitos();
}

QWidget *TFrameFirmas::criarMenu()
{
    MenuFirmas = new QToolBar(this);
    MenuFirmas->setObjectName(QStringLiteral("MenuFirmas"));
    MenuFirmas->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto *programa = new QToolButton(MenuFirmas);
    programa->setText(QStringLiteral("Programa"));
    programa->setIcon(TAPP::Icone(QStringLiteral("applications-system")));
    programa->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    programa->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(programa);
    // Each menu entry captures its tag by value and hands it to FirmasSelOpcaoClick, which maps it
    // to a main-window action.
    auto item = [this, menu](const QString &texto, int tag) {
        menu->addAction(texto, this, [this, tag] { FirmasSelOpcaoClick(tag); });
    };
    item(QStringLiteral("Procurar Actualização"), 51);
    item(QStringLiteral("Suporte remoto on-line"), 52);
    item(QStringLiteral("Calculadora"), 98);
    menu->addSeparator();
    item(QStringLiteral("VISUALIZAR - Repor opções por defeito"), 901);
    item(QStringLiteral("TEMAS - Fendrovalia (normal)"), 913);
    item(QStringLiteral("TEMAS - Desactivar Temas"), 999);
    menu->addSeparator();
    item(QStringLiteral("&Sair do programa"), 99);
    programa->setMenu(menu);
    MenuFirmas->addWidget(programa);
    // Help opens the topic of whichever tab is showing when it is clicked.
    MenuFirmas->addAction(TAPP::Icone(QStringLiteral("help-contents")), QStringLiteral("Ajuda"), this, [this] { Ajuda(Tab()); });
    return MenuFirmas;
}

QWidget *TFrameFirmas::criarLista()
{
    auto *w = new QWidget(this);
    auto *g = new QGridLayout(w);

    grelhaFirmas = new DataGrid(w);
    grelhaFirmas->setObjectName(QStringLiteral("grelhaFirmas"));
    grelhaFirmas->setDataSet(DM->tbFirmas, {TGridColumn::of(QStringLiteral("FirNumero"), QStringLiteral("Nº"), QStringLiteral("000"), 5),
                                              TGridColumn::of(QStringLiteral("FirNome"), QStringLiteral("Nome da Firma"), {}, 40),
                                              TGridColumn::of(QStringLiteral("FirAnoCorr"), QStringLiteral("Ano"), {}, 6),
                                              TGridColumn::of(QStringLiteral("FirMesCorr"), QStringLiteral("Mês"), QStringLiteral("00"), 4)});
    grelhaAnos = new DataGrid(w);
    grelhaAnos->setObjectName(QStringLiteral("grelhaAnos"));
    grelhaAnos->setDataSet(DM->tbFirCtr, {TGridColumn::of(QStringLiteral("FAno"), QStringLiteral("Ano"), {}, 6),
                                                  TGridColumn::of(QStringLiteral("FMes"), QStringLiteral("Mês"), QStringLiteral("00"), 4),
                                                  TGridColumn::of(QStringLiteral("FUltBak"), QStringLiteral("Cópia"), {}, 12),
                                                  TGridColumn::of(QStringLiteral("FNumero"), QStringLiteral("Firma"), QStringLiteral("000"), 5)});
    // Painted by the presence of each year's file, looked up once per list.
    grelhaAnos->setRowStyler([this](int row, DataGridStyle &s) {
        // Values come from the stored row, so FApagada is read even though it is not one of the
        // visible columns.
        const int firma = grelhaAnos->storedValue(row, QStringLiteral("FNumero")).toInt64();
        const int ano = grelhaAnos->storedValue(row, QStringLiteral("FAno")).toInt64();
        const bool apagada = grelhaAnos->storedValue(row, QStringLiteral("FApagada")).toInt64() != 0;
        QFont f = font();
        // EstadoFicheiro's result picks the look: 0 gives bold on the normal palette, 1 gives
        // struck-out italic in a light red, and any other value gives grey italic.
        switch (seleccao_->EstadoFicheiro(firma, ano, apagada)) {
        case 0:
            f.setBold(true);
            s.foreground = palette().color(QPalette::WindowText);
            s.background = palette().color(QPalette::Base);
            break;
        case 1:
            f.setItalic(true);
            f.setStrikeOut(true);
            s.foreground = QColor(0xFF, 0x80, 0x80);
            s.background = QColor(0xF8, 0xF8, 0xF8);
            break;
        default:
            f.setItalic(true);
            s.foreground = QColor(0xC0, 0xC0, 0xC0);
            s.background = QColor(0xF8, 0xF6, 0xF6);
        }
        s.font = f;
    });
    // A year whose file is there shows in bold: its last copy's date is measured so.
    QFont negrito = grelhaAnos->view()->font();
    negrito.setBold(true);
    grelhaAnos->widenColumnFor(2, QStringLiteral("28/12/2028"), negrito);
    // Enter and double-click on either grid do the same as the Seleccionar button.
    for (DataGrid *grid : {grelhaFirmas, grelhaAnos}) {
        connect(grid, &DataGrid::enterPressed, this, &TFrameFirmas::BtnSeleccionarFirmaClick);
        connect(grid, &DataGrid::rowDoubleClicked, this, &TFrameFirmas::BtnSeleccionarFirmaClick);
    }

    grupoMeses = new RadioMenu(QStringLiteral(" Mês "), w);
    grupoMeses->setObjectName(QStringLiteral("grupoMeses"));
    // Fifteen period names give indices 0..14; MudarMes maps tags 1000..1014 onto them.
    grupoMeses->addItems(NomesPeriodos(15));
    grupoMeses->setItemIndex(0);

    auto *info = new QGroupBox(QStringLiteral(" Informação "), w);
    auto *il = new QGridLayout(info);
    LabelUltBak = new QLabel(info);
    LabelUltInd = new QLabel(info);
    LabelUltInt = new QLabel(info);
    il->addWidget(new QLabel(QStringLiteral("Última cópia de segurança"), info), 0, 0);
    il->addWidget(LabelUltBak, 0, 1);
    il->addWidget(new QLabel(QStringLiteral("Última verificação de integridade"), info), 1, 0);
    il->addWidget(LabelUltInd, 1, 1);
    il->addWidget(new QLabel(QStringLiteral("Última reintegração de movimentos"), info), 2, 0);
    il->addWidget(LabelUltInt, 2, 1);

    auto *botoes = new QHBoxLayout;
    // Only the Seleccionar button carries a non-zero tag (222); the others are wired straight to
    // their slots.
    QPushButton *sel = botao(w, QStringLiteral("&Seleccionar Firma"), 222, QStringLiteral("dialog-ok"));
    QPushButton *nova = botao(w, QStringLiteral("Criar Nova Firma"), 0, QStringLiteral("document-new"));
    QPushButton *ordenar = botao(w, QStringLiteral("Ordenar"), 0, QStringLiteral("view-sort-ascending"));
    QPushButton *copias = botao(w, QStringLiteral("Cópias de Segurança"), 0, QStringLiteral("document-save"));
    QPushButton *integridade = botao(w, QStringLiteral("Verificar Integridade"), 0, QStringLiteral("system-search"));
    connect(sel, &QPushButton::clicked, this, &TFrameFirmas::BtnSeleccionarFirmaClick);
    connect(nova, &QPushButton::clicked, this, &TFrameFirmas::btnNovaFirmaClick);
    connect(ordenar, &QPushButton::clicked, this, &TFrameFirmas::btnOrdenarClick);
    connect(copias, &QPushButton::clicked, this, &TFrameFirmas::BtnCopiasClick);
    connect(integridade, &QPushButton::clicked, this, &TFrameFirmas::btnVerIntegridadeClick);
    for (QPushButton *b : {sel, nova, ordenar, copias, integridade})
        botoes->addWidget(b);
    botoes->addStretch();

    auto *direita = new QVBoxLayout;
    direita->addWidget(grupoMeses);
    direita->addStretch();
    // The company list spans two rows in column 0, the years sit above the info box in column 1,
    // the month radio spans column 2, and the buttons take row 2 across all three columns.
    g->addWidget(grelhaFirmas, 0, 0, 2, 1);
    g->addWidget(grelhaAnos, 0, 1);
    g->addWidget(info, 1, 1);
    g->addLayout(direita, 0, 2, 2, 1);
    g->addLayout(botoes, 2, 0, 1, 3);
    g->setColumnStretch(0, 3);
    g->setColumnStretch(1, 2);
    return w;
}

QWidget *TFrameFirmas::criarDados()
{
    auto *w = new QWidget(this);
    auto *g = new QGridLayout(w);
    PainelDados = new TPainelDadosFirma(true, w);
    // Any change signalled by the data panel goes through the same button logic as table state
    // changes.
    connect(PainelDados, &TPainelDadosFirma::alterado, this, &TFrameFirmas::ChangedRecord);
    g->addWidget(PainelDados, 0, 0, 2, 1, Qt::AlignTop);

    auto *bloqueios = new QGroupBox(QStringLiteral("Meses Bloqueados e Status"), w);
    auto *bl = new QGridLayout(bloqueios);
    // Sixteen checkboxes: p 0..14 bind to FBL00..FBL14 (p=3 gives field "FBL03" and object
    // "CheckBoxFBL03"), and p 15 binds to FBLANO for the whole year.
    for (int p = 0; p <= 15; ++p) {
        const bool ano = p == 15;
        auto *c = new DataCheckBox(ano ? QStringLiteral("Ano completo") : NomePeriodo(p), bloqueios);
        const QString campo = ano ? QStringLiteral("FBLANO") : QStringLiteral("FBL%1").arg(p, 2, 10, QLatin1Char('0'));
        c->setObjectName(QStringLiteral("CheckBox") + campo);
        c->bind(DM->tbFirCtr, campo);
        connect(c, &QCheckBox::clicked, this, &TFrameFirmas::ChangedRecord);
        CaixasBloqueio << c;
        // Placed down two columns of eight: p 0..7 in column 0 and p 8..15 in column 1, so "Ano
        // completo" ends at row 7, column 1.
        bl->addWidget(c, p % 8, p / 8);
    }
    g->addWidget(bloqueios, 0, 1);

    auto *estado = new QWidget(w);
    auto *el = new QVBoxLayout(estado);
    el->setContentsMargins(0, 0, 0, 0);
    grelhaEstadoMovimentos = new DataGrid(estado);
    grelhaEstadoMovimentos->setObjectName(QStringLiteral("grelhaEstadoMovimentos"));
    auto *eb = new QHBoxLayout;
    QPushButton *mov = botao(estado, QStringLiteral("Status Movimentos"), 21);
    QPushButton *doc = botao(estado, QStringLiteral("Status Documentos"), 22);
    // Tags 21 and 22 reach Executar, which also uses them to title the result column as Movimentos
    // or Documentos.
    connect(mov, &QPushButton::clicked, this, [this] { Executar(21); });
    connect(doc, &QPushButton::clicked, this, [this] { Executar(22); });
    eb->addWidget(mov);
    eb->addWidget(doc);
    el->addLayout(eb);
    el->addWidget(grelhaEstadoMovimentos);
    g->addWidget(estado, 1, 1);

    auto *db = new QHBoxLayout;
    btnGravarDados = botao(w, QStringLiteral("&Gravar dados"), 1, QStringLiteral("document-save"));
    btnCancelarDados = botao(w, QStringLiteral("&Cancelar"), 2, QStringLiteral("edit-undo"));
    // Tag 1 comes from Gravar and tag 2 from Cancelar; both pass unchanged to the selection's
    // GravarDados.
    connect(btnGravarDados, &QPushButton::clicked, this, [this] { GravarDados(1); });
    connect(btnCancelarDados, &QPushButton::clicked, this, [this] { GravarDados(2); });
    db->addStretch();
    db->addWidget(btnGravarDados);
    db->addWidget(btnCancelarDados);
    g->addLayout(db, 2, 0, 1, 2);
    g->setColumnStretch(0, 3);
    g->setColumnStretch(1, 2);
    // Both start disabled and are enabled only once ActualizarBotoesDados sees a table in Edit or
    // Insert.
    btnGravarDados->setEnabled(false);
    btnCancelarDados->setEnabled(false);
    return w;
}

QWidget *TFrameFirmas::criarManutencao()
{
    auto *w = new QWidget(this);
    auto *l = new QVBoxLayout(w);
    auto *titulo = new QLabel(QStringLiteral("Opções específicas para a firma corrente"), w);
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    l->addWidget(titulo);
    const struct {
        int tag;
        const char *texto;
    } botoes[] = {{10, "Apagar todos os movimentos do mês corrente"},
                  {20, "Apagar todos os movimentos da firma corrente"},
                  {30, "Apagar completamente a firma corrente"},
                  {40, "Mover e renumerar movimentos"},
                  {50, "Apagar movimentos"}};
    // Five buttons, tags 10 to 50, all go to btnManutencaoClick, which also decides whether to
    // return to the list afterwards.
    for (const auto &b : botoes) {
        QPushButton *p = botao(w, QString::fromUtf8(b.texto), b.tag);
        p->setMinimumWidth(360);
        const int tag = b.tag;
        connect(p, &QPushButton::clicked, this, [this, tag] { btnManutencaoClick(tag); });
        BotoesManutencao << p;
        l->addWidget(p, 0, Qt::AlignLeft);
    }
    // The file maintenance of the same company-year, one step away from the dangerous ones.
    btnVerIntegridadeFirma = botao(w, QStringLiteral("Verificar Integridade da Firma"), 0, QStringLiteral("system-search"));
    btnVerIntegridadeFirma->setMinimumWidth(360);
    connect(btnVerIntegridadeFirma, &QPushButton::clicked, this, &TFrameFirmas::btnVerIntegridadeClick);
    l->addSpacing(12);
    l->addWidget(btnVerIntegridadeFirma, 0, Qt::AlignLeft);
    l->addStretch();
    return w;
}

void TFrameFirmas::SetTab(int tab)
{
    // The base class records any value, but only 1..3 move the tab widget, shifted to its 0-based
    // index.
    TFramePagina::SetTab(tab);
    if (tab >= 1 && tab <= 3)
        TabControlFirmas->setCurrentIndex(tab - 1);
}

int TFrameFirmas::Tab() const
{
    // With no current tab the widget reports -1, which gives 0 here.
    return TabControlFirmas->currentIndex() + 1;
}

void TFrameFirmas::SetAbasVisiveis(bool visiveis)
{
    TFramePagina::SetAbasVisiveis(visiveis);
    TabControlFirmas->tabBar()->setVisible(visiveis);
}

bool TFrameFirmas::AbasVisiveis() const
{
    return TFramePagina::AbasVisiveis();
}

void TFrameFirmas::AplicarTema(const QColor &corFixas, bool)
{
    for (DataGrid *g : {grelhaFirmas, grelhaAnos, grelhaEstadoMovimentos})
        g->setHeaderColor(corFixas);
}

void TFrameFirmas::Focar(Foco foco)
{
    // Any focus request other than FocoGrelhaAnos goes to the company grid.
    if (foco == FocoGrelhaAnos)
        GridFirmasAnos_SetFocus();
    else
        GridFirmas_SetFocus();
}

void TFrameFirmas::focarGrelha(DataGrid *g, bool nome)
{
    // With nome set, the current cell moves to column 1, the company name, on the current row; a
    // row of -1 becomes row 0.
    g->setFocus();
    if (nome && g->dataSetModel())
        if (QTableView *v = g->view())
            v->setCurrentIndex(v->model()->index(qMax(0, g->currentRow()), 1));
}

bool TFrameFirmas::GridFirmas_SetFocus()
{
    // Focus is moved only while the main window shows the company page on tab 1 and PodeFocar
    // allows it, so without a main window this always returns false.
    const bool pagina = janela_ && janela_->PaginaActual() == TForm1::PagFirmas && Tab() == 1;
    const bool pode = pagina && PodeFocar(grelhaFirmas);
    if (pode)
        focarGrelha(grelhaFirmas, true);
    else if (AppID && AppID->Develop)
        MsgDlg(pagina ? QStringLiteral("Erro: TRY GridFirmas_SetFocus") : QStringLiteral("Erro: GridFirmas_SetFocus"), mtWarning,
               mbOK);
    return pode;
}

bool TFrameFirmas::GridFirmasAnos_SetFocus()
{
    const bool pagina = janela_ && janela_->PaginaActual() == TForm1::PagFirmas && Tab() == 1;
    const bool pode = pagina && PodeFocar(grelhaAnos);
    if (pode)
        focarGrelha(grelhaAnos, false);
    else if (AppID && AppID->Develop)
        MsgDlg(pagina ? QStringLiteral("Erro: TRY GridFirmasAnos_SetFocus") : QStringLiteral("Erro: GridFirmasAnos_SetFocus"),
               mtWarning, mbOK);
    return pode;
}

bool TFrameFirmas::SeleccionarFirma(bool soPeriodo)
{
    // With no month chosen the radio index is -1, which is sent as 0.
    const bool ok = seleccao_->SeleccionarFirma(qMax(0, grupoMeses->itemIndex()), soPeriodo);
    aplicarDireitos();
    return ok;
}

void TFrameFirmas::MudarMes(int tag)
{
    // Only tags 1000..1014 are handled, mapping to month index 0..14; for example tag 1003 selects
    // index 3.
    if (tag < 1000 || tag > 1014 || !janela_)
        return;
    const int anterior = grupoMeses->itemIndex();
    // The radio moves before the selection is asked, so a refusal must restore the previous index.
    grupoMeses->setItemIndex(tag - 1000);
    if (!seleccao_->MudarMes(tag))
        grupoMeses->setItemIndex(anterior);
    else if (janela_->PaginaActual() == TForm1::PagLancamentos)
        janela_->FrameLancamentos()->Focar(FocoGrelhaLancamentos);
}

void TFrameFirmas::BtnSeleccionarFirmaClick()
{
    if (SeleccionarFirma(false)) {
        if (janela_) {
            // Drawing is suspended while the menu, toolbar and page change, and resumed after
            // SetPagina.
            StopRedraw(janela_);
            // The first login leaves the login page as the page to return to: a selection never
            // goes back to it.
            if (janela_->LastPage == TForm1::PagFirmas || janela_->LastPage == TForm1::PagLogin || janela_->LastPage < 0)
                janela_->LastPage = TForm1::PagClean;
            janela_->RestoreMenuLateral();
            janela_->MAIN_TOOLBAR->show();
            janela_->SetPagina(janela_->LastPage);
            ResumeRedraw(janela_);
        }
    } else if (Tab() == 1) {
        GridFirmas_SetFocus();
    }
    // Runs on every click, whether or not the selection worked.
    DM->DevelopLog(QString());
}

void TFrameFirmas::TabControlFirmasActiveTabChange(int index)
{
    // setCurrentIndex(0) below emits currentChanged again; the flag makes that nested call return
    // at once.
    if (mudandoTab_)
        return;
    TTable &ctr = *DM->tbFirCtr;
    // A year record still being edited is saved with tag 1 before any tab switch.
    if (ctr.state() == TDataSetState::Edit)
        seleccao_->GravarDados(1);
    // Tabs other than the list need a chosen company; if the selection fails the widget is sent
    // back to the list.
    if (index > 0 && !SeleccionarFirma(false)) {
        mudandoTab_ = true;
        TabControlFirmas->setCurrentIndex(0);
        mudandoTab_ = false;
        return;
    }
    // Entering the data tab clears the pending flag and disables Gravar/Cancelar until a new edit
    // starts.
    if (index == 1) {
        pendente_ = false;
        btnGravarDados->setEnabled(false);
        btnCancelarDados->setEnabled(false);
    }
    // Recorded only when the switch is kept.
    tabAnterior_ = index;
}

void TFrameFirmas::SeleccionarAba(int tag)
{
    SetTab(tag);
}

void TFrameFirmas::ChangedRecord()
{
    // While a pending edit is still open in either table nothing changes; once both are back in
    // Browse the buttons are recomputed and turn off.
    if (pendente_ && (DM->tbFirmas->state() != TDataSetState::Browse || DM->tbFirCtr->state() != TDataSetState::Browse))
        return;
    ActualizarBotoesDados();
}

void TFrameFirmas::ActualizarBotoesDados()
{
    const bool aEditar = DM->tbFirmas->state() == TDataSetState::Edit || DM->tbFirmas->state() == TDataSetState::Insert
        || DM->tbFirCtr->state() == TDataSetState::Edit || DM->tbFirCtr->state() == TDataSetState::Insert;
    // Either table in Edit or Insert counts as pending and enables both buttons; otherwise both
    // are disabled.
    pendente_ = aEditar;
    btnGravarDados->setEnabled(aEditar);
    btnCancelarDados->setEnabled(aEditar);
}

void TFrameFirmas::GravarDados(int tag)
{
    seleccao_->GravarDados(tag);
    // Cleared whatever the selection did with the save or cancel.
    pendente_ = false;
    btnGravarDados->setEnabled(false);
    btnCancelarDados->setEnabled(false);
}

void TFrameFirmas::aplicarDireitos()
{
    // Without AppID, or for a non-supervisor, every lock checkbox is disabled.
    const bool supervisor = AppID && AppID->IsSupervisor;
    for (DataCheckBox *c : CaixasBloqueio)
        c->setEnabled(supervisor);
}

void TFrameFirmas::actualizarInformacao()
{
    // All three labels come from tbFirCtr's current record, so they follow the highlighted year.
    TTable &ctr = *DM->tbFirCtr;
    LabelUltBak->setText(dataDe(ctr, "FUltBak"));
    LabelUltInd->setText(dataDe(ctr, "FUltInd"));
    LabelUltInt->setText(dataDe(ctr, "FUltInt"));
    aplicarDireitos();
}

void TFrameFirmas::Executar(int tag)
{
    // No status is run without a chosen company.
    if (!SeleccionarFirma(false))
        return;
    EsperaACalcular espera(this);
    // Controls on tbPlaMov are disabled while the status runs and enabled again afterwards.
    DM->tbPlaMov->disableControls();
    try {
        seleccao_->Executar(tag);
    } catch (const EDatabaseError &e) {
        espera.Fechar();
        MsgDlg(e.message(), mtError, mbOK);
    }
    espera.Fechar();
    DM->tbPlaMov->enableControls();
    // The grid is rebound to the selection's status query after each run, titling column 1 by the
    // tag.
    grelhaEstadoMovimentos->setDataSet(seleccao_->QueryStatus(),
                                  {TGridColumn::of(QStringLiteral("Mês"), QStringLiteral("Mês"), QStringLiteral("00"), 6),
                                   TGridColumn::of(QStringLiteral("Totais"), tag == 22 ? QStringLiteral("Documentos")
                                                                                      : QStringLiteral("Movimentos"),
                                                   {}, 12)});
    grelhaEstadoMovimentos->setFooterSum(1, QStringLiteral("#####0"));
}

void TFrameFirmas::btnOrdenarClick()
{
    TTable &fir = *DM->tbFirmas;
    // Alternates between number and name order; any index other than ixFirNumero switches to
    // number order.
    fir.setIndexName(fir.indexName() == QLatin1String("ixFirNumero") ? QStringLiteral("ixFirNome") : QStringLiteral("ixFirNumero"));
    grelhaFirmas->setFocus();
}

void TFrameFirmas::btnNovaFirmaClick()
{
    // Modal; the work is done inside the dialog.
    TFormFirmaNova janela(this);
    janela.exec();
    TTable &fir = *DM->tbFirmas;
    // An edit or insert the dialog left open in tbFirmas is cancelled, and the selection's
    // EsquecerFicheiros runs whatever the dialog's outcome.
    if (fir.state() == TDataSetState::Edit || fir.state() == TDataSetState::Insert)
        fir.cancel();
    seleccao_->EsquecerFicheiros();
}

void TFrameFirmas::BtnCopiasClick()
{
    // The copy page only after a selection that worked; the window shows both pages again once
    // it closes.
    Janelas::De(this).Obter<JanelaCopias>().CopiarVisivel = SeleccionarFirma(false);
    // tbFirmas controls stay disabled while the copies window is shown, then are enabled again.
    DM->tbFirmas->disableControls();
    Registo().MostrarJanela(QStringLiteral("fmBackupsTBX"), this);
    DM->tbFirmas->enableControls();
    if (Tab() == 1)
        GridFirmas_SetFocus();
}

void TFrameFirmas::btnVerIntegridadeClick()
{
    // The integrity window opens only after a successful selection; focus returns to the list on
    // tab 1 either way.
    if (SeleccionarFirma(false)) {
        DM->tbFirmas->disableControls();
        Registo().MostrarJanela(Comandos().JanelaDe(Ids::ManutencaoFicheiros), this);
        DM->tbFirmas->enableControls();
    }
    if (Tab() == 1)
        GridFirmas_SetFocus();
}

void TFrameFirmas::btnManutencaoClick(int tag)
{
    // The limit comes from the main window's options, or from the windows' own options when there
    // is no main window. Selection is passed as a callback, so the maintenance code chooses when
    // to select.
    const auto d = MenuManutencao::executar(tag, seleccao_->Sessao(),
                                             (janela_ ? janela_->Opcoes() : Janelas::De(this).Opcoes()).maxIntermedias, [this] { return SeleccionarFirma(false); }, avisos_);
    // The page goes back to the list when no company could be selected, or after tag 30, deleting
    // the whole company, has run.
    if (d == MenuManutencao::Desfecho::SemSeleccao || (tag == 30 && d == MenuManutencao::Desfecho::Executado))
        SetTab(1);
}

void TFrameFirmas::FirmasSelOpcaoClick(int tag)
{
    // Without a main window the menu does nothing.
    if (!janela_)
        return;
    switch (tag) {
    case 51:
        janela_->MenuAjuda(tag);
        break;
    case 52:
        Registo().MostrarJanela(QStringLiteral("AcessoRemoto"), this);
        break;
    case 901:
        // The view options back to their defaults: the main window's own command.
        janela_->ExecutarOpcao(944);
        break;
    // The two theme entries map to theme numbers 13 and 99; tags 98 and 99 fall to the default and
    // pass unchanged to ExecutarOpcao.
    case 913:
        janela_->SetTema(13);
        break;
    case 999:
        janela_->SetTema(99);
        break;
    default:
        janela_->ExecutarOpcao(tag);
    }
}

void TFrameFirmas::Ajuda(int tag)
{
    // Tags 1..3 pick the topic of that tab; any other tag opens "Apresentacao", and without AppID
    // the help file name is empty.
    static const QStringList topicos{QStringLiteral("Firmas_Seleccao"), QStringLiteral("Firmas_Dados"),
                                     QStringLiteral("Firmas_Manutencao")};
    desktopseam::openHelp(AppID ? AppID->HelpFile : QString(),
                          tag >= 1 && tag <= 3 ? topicos.at(tag - 1) : QStringLiteral("Apresentacao"));
}
