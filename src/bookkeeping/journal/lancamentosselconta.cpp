/*
 * A modal picker over the three charts of accounts and the table of document types, one page each
 * behind a hidden tab bar, with the caller choosing the page. Escolher sets the page and the
 * starting text, runs exec, and packs what btnSeleccionarClick left in codigo_, contaAna_,
 * contaCus_, codigoLan_ and escolheu_ into an EscolhaConta. FormShow opens the page's cursor, sets
 * its order and positions it on the caller's text. ordenar switches the cursor's index between
 * code and description. NovaConta starts an insert in the chart, opens that chart's registered
 * editor window, then refreshes the picker's cursor.
 */
#include "bookkeeping/journal/lancamentosselconta.h"

#include "core/app/janelas.h"
#include "core/app/msgdlg.h"
#include "core/app/registo.h"
#include "core/app/sounds.h"
#include "core/app/tid.h"
#include "core/app/tipoconta.h"
#include "core/data/colunasplanos.h"
#include "core/data/tdm.h"
#include "platform/db/db.h"
#include "platform/sys/modalseam.h"
#include "platform/ui/datagrid.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Pages 1 to 3 are the charts of the same number.
const ColunasPlano &colunasPagina(int pagina) { return colunasPlano(::Plano(pagina)); }
// titulo is shown above a chart page. editor is the registered window name NovaConta opens to add
// an account.
struct PaginaPlano {
    const char *titulo, *editor;
};
// By page number - 1.
const PaginaPlano PaginasPlano[3] = {
    {"Plano de Contas Geral", "FormPlanoGerInserir"},
    {"Plano de Contas Analítico", "FormPlanoAnaInserir"},
    {"Centros de Custo", "FormPlanoCusInserir"},
};

// Only the general page's select button carries this accelerator text. Escolher puts it back after
// renaming the button "&Adicionar".
const QString Seleccionar = QStringLiteral("&Seleccionar");

QColor corFixa()
{
    // Falls back to a fixed colour when there is no application or its grid colour is not valid.
    return AppID && AppID->ColorGridFixed.isValid() ? AppID->ColorGridFixed : QColor(0xd8, 0xe4, 0xf0);
}

} // namespace

TFormLancamentosSelConta::TFormLancamentosSelConta(QWidget *parent)
    : TJanelaModal(parent, mrCancel)
    , Paginas(new QTabWidget(this))
    , Titulo(new QLabel(this))
    , CheckBoxTrocaDescri(new QCheckBox(QStringLiteral("&Ver descrições no documento"), this))
{
    setObjectName(QStringLiteral("FormLancamentosSelConta"));
    setWindowTitle(QStringLiteral(" Seleccionar"));
    QFont titulo = Titulo->font();
    titulo.setBold(true);
    Titulo->setFont(titulo);
    Titulo->setMargin(4);

    // The empty first tab makes a tab's index equal to the page number that Pagina, cursor, grelha
    // and the other lookups switch on.
    Paginas->addTab(new QWidget, QString());
    Paginas->addTab(paginaPlano(PagGeral, GrelhaGeral, btnSelGeral, btnNovaContaGer, OrdemGeralConta, OrdemGeralDescricao,
                                QStringLiteral("&Nova Conta")),
                    QStringLiteral("Geral"));
    Paginas->addTab(paginaPlano(PagAnalitico, GrelhaAnalitica, btnSelAna, btnNovaContaAna, OrdemAnaliticaConta,
                                OrdemAnaliticaDescricao, QStringLiteral("&Nova Conta")),
                    QStringLiteral("Analítico"));
    Paginas->addTab(paginaPlano(PagCusto, GrelhaCustos, btnSelCus, btnNovoCentroCusto, OrdemCustoConta, OrdemCustoDescricao,
                                QStringLiteral("&Novo C. Custo")),
                    QStringLiteral("C Custo"));
    Paginas->addTab(paginaTipoDoc(), QStringLiteral("Tipo de Doc"));
    // With the tab bar hidden, only Escolher's setCurrentIndex changes the page.
    Paginas->tabBar()->hide();
    Paginas->setDocumentMode(true);
    // These tags are read by the "new account" lambda at click time, so setting them after
    // paginaPlano connected it still works. They equal the chart pages NovaConta accepts.
    btnNovaContaGer->setProperty("tag", 1);
    btnNovaContaAna->setProperty("tag", 2);
    btnNovoCentroCusto->setProperty("tag", 3);

    auto *principal = new QVBoxLayout(this);
    principal->setContentsMargins(4, 4, 4, 4);
    principal->addWidget(Titulo);
    principal->addWidget(Paginas, 1);

    // FormCreate
    resize(560, 500);
}

QWidget *TFormLancamentosSelConta::paginaPlano(int pagina, DataGrid *&grid, QPushButton *&sel, QPushButton *&nova,
                                               QRadioButton *&conta, QRadioButton *&descricao, const QString &novaTexto)
{
    const ColunasPlano &p = colunasPagina(pagina);
    auto *w = new QWidget;
    grid = new DataGrid(w);
    // Column fields come from the page's ColunasPlano, so the same code builds all three charts.
    grid->setDataSet(cursor(pagina), {TGridColumn::of(QString::fromLatin1(p.tipo().campo), QStringLiteral("T"), {}, 2),
                                      TGridColumn::of(QString::fromLatin1(p.conta().campo), QStringLiteral("Conta"), {}, 15),
                                      TGridColumn::of(QString::fromLatin1(p.descricao().campo), QStringLiteral("Descrição"), {}, 50)});
    // The row styler reads the row's stored account type, and EstiloDaConta tints summary and
    // intermediate accounts.
    grid->setRowStyler([grid, campo = QString::fromLatin1(p.tipo().campo)](int row, DataGridStyle &s) {
        EstiloDaConta(grid->storedValue(row, campo).toString(), s);
    });
    ligarGrelha(grid);
    sel = new QPushButton(pagina == PagGeral ? Seleccionar : QStringLiteral("Seleccionar"), w);
    nova = new QPushButton(novaTexto, w);
    connect(nova, &QPushButton::clicked, this, [this, nova] { NovaConta(nova->property("tag").toInt()); });

    auto *ordem = new QGroupBox(QStringLiteral(" Ordenar por "), w);
    ordem->setObjectName(pagina == PagGeral ? QStringLiteral("OrdemGeral")
                                            : pagina == PagAnalitico ? QStringLiteral("OrdemAnalitica") : QStringLiteral("OrdemCustos"));
    conta = new QRadioButton(QStringLiteral("&Conta"), ordem);
    descricao = new QRadioButton(QStringLiteral("&Descrição"), ordem);
    conta->setChecked(true);
    auto *ol = new QHBoxLayout(ordem);
    ol->addWidget(conta);
    ol->addWidget(descricao);
    // Item 0 orders the page by code and item 1 by description.
    connect(conta, &QRadioButton::clicked, this, [this, pagina] { ordenar(pagina, 0); });
    connect(descricao, &QRadioButton::clicked, this, [this, pagina] { ordenar(pagina, 1); });

    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(grid, 1);
    l->addWidget(rodape(grid, sel, {ordem, nova}));
    return w;
}

QWidget *TFormLancamentosSelConta::paginaTipoDoc()
{
    auto *w = new QWidget;
    GrelhaTiposDoc = new DataGrid(w);
    TGridColumn comentario = TGridColumn::of(QStringLiteral("LanComent"), QStringLiteral("Descrição"), {}, 30);
    TGridColumn descricao = TGridColumn::of(QStringLiteral("LanDescri"), QStringLiteral("Descrição (documento)"), {}, 30);
    // LanDescri starts hidden. CheckBoxTrocaDescriClick swaps it with LanComent.
    descricao.visible = false;
    GrelhaTiposDoc->setDataSet(DM ? DM->tbSelTabLan : nullptr,
                                   {TGridColumn::of(QStringLiteral("LanCodigo"), QStringLiteral("Código"), {}, 6), comentario,
                                    descricao, TGridColumn::of(QStringLiteral("LanAuto"), QStringLiteral("Tipo"), QStringLiteral("Auto;Normal"), 7),
                                    TGridColumn::of(QStringLiteral("LanConta1"), QStringLiteral("Conta"), {}, 12),
                                    TGridColumn::of(QStringLiteral("LanPerIva1"), QStringLiteral("% IVA"), {}, 5),
                                    TGridColumn::of(QStringLiteral("LanContaIva1"), QStringLiteral("Conta IVA"), {}, 12)});
    DataGrid *g = GrelhaTiposDoc;
    g->setCellStyler([g](int row, int column, DataGridStyle &s) {
        TDataSetModel *m = g->dataSetModel();
        // Guards against a column outside the model before its field name is read.
        if (!m || column < 0 || column >= m->columnCount())
            return;
        EstiloDoTipoDoc(m->column(column).field, g->storedValue(row, QStringLiteral("LanAuto")).toInt64() != 0,
                        int(g->storedValue(row, QStringLiteral("LanPerIva1")).toInt64()),
                        g->storedValue(row, QStringLiteral("LanIva50")).toInt64() != 0, corFixa(), s);
    });
    ligarGrelha(g);
    btnSelTabLan = new QPushButton(QStringLiteral("&Seleccionar"), w);
    connect(CheckBoxTrocaDescri, &QCheckBox::clicked, this, [this] { CheckBoxTrocaDescriClick(); });
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(g, 1);
    l->addWidget(rodape(g, btnSelTabLan, {CheckBoxTrocaDescri}));
    return w;
}

QWidget *TFormLancamentosSelConta::rodape(DataGrid *grid, QPushButton *sel, QList<QWidget *> extra)
{
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 4, 0, 0);
    // The first and last buttons take no focus, so the grid keeps the keyboard.
    auto *primeiro = new QPushButton(QStringLiteral("|<"), w);
    auto *ultimo = new QPushButton(QStringLiteral(">|"), w);
    for (QPushButton *b : {primeiro, ultimo}) {
        b->setFixedWidth(32);
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(primeiro, &QPushButton::clicked, grid, [grid] {
        if (TDataSet *ds = grid->dataSet(); ds && ds->active())
            ds->first();
    });
    connect(ultimo, &QPushButton::clicked, grid, [grid] {
        if (TDataSet *ds = grid->dataSet(); ds && ds->active())
            ds->last();
    });
    l->addWidget(primeiro);
    l->addWidget(ultimo);
    for (QWidget *e : extra)
        l->addWidget(e);
    l->addStretch(1);
    auto *cancelar = new QPushButton(QStringLiteral("Cancelar"), w);
    for (QPushButton *b : {sel, cancelar})
        b->setAutoDefault(false);
    connect(sel, &QPushButton::clicked, this, [this] { btnSeleccionarClick(); });
    connect(cancelar, &QPushButton::clicked, this, [this] { CancelarClick(); });
    l->addWidget(sel);
    l->addWidget(cancelar);
    return w;
}

void TFormLancamentosSelConta::ligarGrelha(DataGrid *grid)
{
    grid->setHeaderColor(corFixa());
    connect(grid, &DataGrid::enterPressed, this, [this] { btnSeleccionarClick(); });
    connect(grid, &DataGrid::rowDoubleClicked, this, [this] { btnSeleccionarClick(); });
}

TTable *TFormLancamentosSelConta::cursor(int pagina) const
{
    // With no data module every page has no cursor, and each caller checks for that.
    if (!DM)
        return nullptr;
    switch (pagina) {
    case PagGeral: return DM->tbSelPlaGer;
    case PagAnalitico: return DM->tbSelPlaAna;
    case PagCusto: return DM->tbSelPlaCus;
    case PagTipoDoc: return DM->tbSelTabLan;
    default: return nullptr;
    }
}

DataGrid *TFormLancamentosSelConta::grelha(int pagina) const
{
    switch (pagina) {
    case PagGeral: return GrelhaGeral;
    case PagAnalitico: return GrelhaAnalitica;
    case PagCusto: return GrelhaCustos;
    case PagTipoDoc: return GrelhaTiposDoc;
    default: return nullptr;
    }
}

QRadioButton *TFormLancamentosSelConta::itemConta(int pagina) const
{
    // Gives null for the document-type page. Callers dereference it only for pages 1 to 3.
    return pagina == PagGeral ? OrdemGeralConta : pagina == PagAnalitico ? OrdemAnaliticaConta : pagina == PagCusto ? OrdemCustoConta : nullptr;
}

QRadioButton *TFormLancamentosSelConta::itemDescricao(int pagina) const
{
    return pagina == PagGeral     ? OrdemGeralDescricao
           : pagina == PagAnalitico ? OrdemAnaliticaDescricao
           : pagina == PagCusto   ? OrdemCustoDescricao
                                  : nullptr;
}

int TFormLancamentosSelConta::Pagina() const
{
    return Paginas->currentIndex();
}

QPushButton *TFormLancamentosSelConta::botaoNovaConta(int pagina) const
{
    return pagina == PagGeral       ? btnNovaContaGer
           : pagina == PagAnalitico ? btnNovaContaAna
           : pagina == PagCusto     ? btnNovoCentroCusto
                                    : nullptr;
}

EscolhaConta TFormLancamentosSelConta::Escolher(const PedidoConta &pedido)
{
    const int pagina = pedido.pagina;
    Paginas->setCurrentIndex(pagina);
    codigo_ = pedido.texto;
    // ordem_ holds 2 for description order and 1 for code order, the same values ordenar writes.
    ordem_ = pedido.porDescricao ? 2 : 1;
    // Any account type is accepted only on the general page. The renamed button marks that case,
    // and btnSeleccionarClick then skips the movement-account check.
    qualquerTipo_ = pedido.qualquerTipo && pagina == PagGeral;
    if (qualquerTipo_)
        btnSelGeral->setText(QStringLiteral("&Adicionar"));
    QPushButton *nova = botaoNovaConta(pagina);
    if (nova)
        nova->setEnabled(pedido.novaConta);
    // Cleared before exec so a cancelled pick returns empty linked accounts and code 0.
    contaAna_.clear();
    contaCus_.clear();
    codigoLan_ = 0;
    escolheu_ = false;
    // Unattended, the picker is cancelled: the caller's text comes back unchanged.
    exec();
    // The button state, the any-type flag and the button text are restored after exec, whatever
    // the outcome.
    if (nova)
        nova->setEnabled(true);
    qualquerTipo_ = false;
    btnSelGeral->setText(Seleccionar);

    EscolhaConta e;
    // On chart pages, choosing is judged by a changed code. If the caller passes "2111" and the
    // user selects 2111, escolheu is false and the caller sees the same text. The document-type
    // page uses the flag, because its code_ holds a description.
    e.escolheu = pagina == PagTipoDoc ? escolheu_ : codigo_ != pedido.texto;
    e.codigo = codigo_;
    e.analitica = contaAna_;
    e.custo = contaCus_;
    e.codigoLan = codigoLan_;
    return e;
}

void TFormLancamentosSelConta::descrever(modalseam::Question &q) const
{
    // Reports the current text and page to the modal seam.
    q.text = codigo_;
    q.details.insert(QStringLiteral("pagina"), Pagina());
}

void TFormLancamentosSelConta::FormShow()
{
    contaAna_.clear();
    contaCus_.clear();
    escolheu_ = false;
    const int pagina = Pagina();
    TTable *t = cursor(pagina);
    DataGrid *g = grelha(pagina);
    if (!t || !g)
        return;
    g->setHeaderColor(corFixa());
    if (pagina == PagTipoDoc) {
        CheckBoxTrocaDescri->setChecked(false);
        CheckBoxTrocaDescriClick();
        if (!t->active())
            t->open();
        bool numero = false;
        // The caller's text is read as a document-type code. " 12 " positions on 12, while empty
        // or non-numeric text positions on 1.
        const int codigo = codigo_.trimmed().toInt(&numero);
        posicionar(pagina, numero ? codigo : 1);
    } else {
        if (!t->active())
            t->open();
        // Pages 2 and 3 open in code order; page 1 as the caller asked.
        const int item = pagina == PagGeral && ordem_ != 1 ? 1 : 0;
        (item ? itemDescricao(pagina) : itemConta(pagina))->setChecked(true);
        ordenar(pagina, item);
        posicionar(pagina, codigo_);
    }
    // Chart pages 1 to 3 index PaginasPlano by page minus one.
    Titulo->setText(pagina == PagTipoDoc ? QStringLiteral("Códigos de Lançamentos")
                                         : QString::fromUtf8(PaginasPlano[pagina - 1].titulo));
    g->view()->setFocus();
}

void TFormLancamentosSelConta::posicionar(int pagina, const QVariant &chave)
{
    TTable *t = cursor(pagina);
    if (!t || !t->active())
        return;
    try {
        // Positioning only happens while browsing. In insert or edit state the record is left
        // where it is.
        if (t->state() != TDataSetState::Browse)
            return;
        // Moves to the record nearest the key on the cursor's current index, which is why FormShow
        // orders before positioning. A database error sends the cursor to its first record.
        t->findNearest(DbValues{DbValue::fromVariant(chave)});
    } catch (const EDatabaseError &) {
        t->first();
    }
}

void TFormLancamentosSelConta::ordenar(int pagina, int item)
{
    TTable *t = cursor(pagina);
    DataGrid *g = grelha(pagina);
    // Only the chart pages have orders to switch.
    if (!t || pagina < PagGeral || pagina > PagCusto)
        return;
    const ColunasPlano &p = colunasPagina(pagina);
    ordem_ = item == 1 ? 2 : 1;
    const QString indice = QString::fromLatin1(item == 1 ? p.indiceDescricao : p.indiceConta);
    // The index is changed only when it differs and the cursor is browsing. A pending insert or
    // edit keeps its index.
    if (t->indexName().compare(indice, Qt::CaseInsensitive) != 0 && t->state() == TDataSetState::Browse)
        t->setIndexName(indice);
    if (g && g->dataSetModel()) {
        // Moves the grid's current cell, on the same row, to the column being sorted on.
        const int coluna = g->dataSetModel()->columnOfField(QString::fromLatin1(item == 1 ? p.descricao().campo : p.conta().campo));
        const int linha = g->currentRow();
        if (coluna >= 0 && linha >= 0)
            g->view()->setCurrentIndex(g->model()->index(linha, coluna));
        g->view()->setFocus();
    }
}

void TFormLancamentosSelConta::btnSeleccionarClick()
{
    const int pagina = Pagina();
    TTable *t = cursor(pagina);
    // A closed or empty cursor selects nothing and leaves the window open.
    if (!t || !t->active() || t->isEmpty())
        return;
    if (pagina == PagTipoDoc) {
        // On the document-type page codigo_ takes the document description, and the numeric code
        // goes to codigoLan_.
        codigo_ = t->fieldByName(QStringLiteral("LanDescri")).asString();
        codigoLan_ = t->fieldByName(QStringLiteral("LanCodigo")).asInteger();
        escolheu_ = true;
        done(mrOk);
        return;
    }
    const ColunasPlano &p = colunasPagina(pagina);
    // Only movement accounts can be picked unless any type was allowed. Otherwise the error sound
    // plays, focus returns to the grid and the window stays open.
    if (!qualquerTipo_ && !ContaMovimento(t->fieldByName(QString::fromLatin1(p.tipo().campo)).asString())) {
        PlaySoundErro();
        if (DataGrid *g = grelha(pagina))
            g->view()->setFocus();
        return;
    }
    codigo_ = t->fieldByName(QString::fromLatin1(p.conta().campo)).asString();
    if (pagina == PagGeral) {
        // The general page also returns the general account's linked analytic account and cost
        // centre.
        contaAna_ = t->fieldByName(QStringLiteral("PlaAna")).asString();
        contaCus_ = t->fieldByName(QStringLiteral("PlaCus")).asString();
    }
    escolheu_ = true;
    done(mrOk);
}

void TFormLancamentosSelConta::CancelarClick()
{
    done(mrCancel);
}

void TFormLancamentosSelConta::FormClose()
{
    // aFechar_ keeps a nested call from running the reset again while it is under way.
    if (aFechar_)
        return;
    aFechar_ = true;
    const int pagina = Pagina();
    // A chart page is put back in code order and ordem_ to 1, so the next showing starts from code
    // order unless the caller asks otherwise.
    if (pagina >= PagGeral && pagina <= PagCusto) {
        itemConta(pagina)->setChecked(true);
        ordenar(pagina, 0);
    }
    ordem_ = 1;
    aFechar_ = false;
}

void TFormLancamentosSelConta::NovaConta(int tag)
{
    if (tag < PagGeral || tag > PagCusto || !DM)
        return;
    const ColunasPlano &p = colunasPagina(tag);
    const QString editor = QString::fromLatin1(PaginasPlano[tag - 1].editor);
    // An editor missing from the registry gives a warning and no insert.
    if (!Registo().TemJanela(editor)) {
        MsgDlg(QStringLiteral("Opção não disponível"), mtWarning, mbOK, QString(), this);
        return;
    }
    TTable *sel = cursor(tag);
    TTable *plano = tag == PagGeral ? DM->tbPlaGer : tag == PagAnalitico ? DM->tbPlaAna : DM->tbPlaCus;
    // The picker is switched to code order before the insert. The typed text goes into the
    // description field if description order was on, and into the code field otherwise. For
    // example, "Caixa" typed under description order becomes the new account's description.
    const bool eraDescricao = itemDescricao(tag)->isChecked();
    if (eraDescricao) {
        itemConta(tag)->setChecked(true);
        ordenar(tag, 0);
    }
    try {
        if (!plano->active())
            plano->open();
        plano->insert();
        // New accounts start as movement accounts.
        plano->fieldByName(QString::fromLatin1(p.tipo().campo)).setAsString(TipoConta(TipoConta::Movimento).texto());
        plano->fieldByName(QString::fromLatin1(eraDescricao ? p.descricao().campo : p.conta().campo)).setAsString(codigo_);
    } catch (const EDatabaseError &e) {
        // On a database error, only an insert still pending is cancelled before the message.
        if (plano->state() == TDataSetState::Insert)
            plano->cancel();
        MsgDlg(e.message(), mtError, mbOK, QString(), this);
        return;
    }
    // pedidoNovaConta_ is filled only while the editor window runs, and is cleared right after.
    pedidoNovaConta_ = {true, tag, QStringLiteral(" Nova conta ..."), tag != PagCusto};
    Registo().MostrarJanela(editor, this);
    pedidoNovaConta_ = {};
    // Any insert or edit the editor left pending is cancelled.
    if (plano->state() == TDataSetState::Insert || plano->state() == TDataSetState::Edit)
        plano->cancel();
    QString codigo;
    // The code is taken from the chart's current record after the editor closes, and an empty
    // chart gives an empty code. The picker's cursor is then refreshed and positioned on it.
    if (plano->active() && !plano->isEmpty())
        codigo = plano->fieldByName(QString::fromLatin1(p.conta().campo)).asString();
    if (sel && sel->active()) {
        sel->refresh();
        posicionar(tag, codigo);
    }
    if (DataGrid *g = grelha(tag))
        g->view()->setFocus();
}

void TFormLancamentosSelConta::CheckBoxTrocaDescriClick()
{
    TDataSetModel *m = GrelhaTiposDoc->dataSetModel();
    if (!m)
        return;
    const bool documento = CheckBoxTrocaDescri->isChecked();
    // Exactly one of the two description columns is visible: the comment, or the description the
    // document receives.
    m->setColumnVisible(QStringLiteral("LanComent"), !documento);
    m->setColumnVisible(QStringLiteral("LanDescri"), documento);
}

void TFormLancamentosSelConta::EstiloDaConta(const QString &tipo, DataGridStyle &style)
{
    const TipoConta k = TipoConta::DeTexto(tipo);
    const bool r = k.resumo();
    const bool i = k.intermedia();
    // Only summary and intermediate accounts are styled. They get one of two background tints,
    // with grey italic text at 7 points.
    if (!r && !i)
        return;
    style.background = r ? QColor(255, 244, 244) : QColor(244, 255, 244);
    style.foreground = QColor(Qt::gray);
    QFont f;
    f.setItalic(true);
    f.setPointSize(7);
    style.font = f;
}

void TFormLancamentosSelConta::EstiloDoTipoDoc(const QString &campo, bool lanAuto, int taxa, bool iva50, const QColor &fixa,
                                               DataGridStyle &style)
{
    // Non-automatic types are greyed. LanConta1 is white for automatic types and the fixed colour
    // otherwise. The IVA cells are white for a non-zero rate and the fixed colour otherwise. With
    // LanIva50 set, the rate shows in red. For example, an automatic type with rate 0 has a white
    // account cell and fixed-colour IVA cells.
    if (!lanAuto)
        style.foreground = QColor(Qt::gray);
    const QColor janela = QColor(Qt::white);
    if (campo.compare(QLatin1String("LanConta1"), Qt::CaseInsensitive) == 0)
        style.background = lanAuto ? janela : fixa;
    else if (campo.compare(QLatin1String("LanPerIva1"), Qt::CaseInsensitive) == 0
             || campo.compare(QLatin1String("LanContaIva1"), Qt::CaseInsensitive) == 0) {
        style.background = taxa != 0 ? janela : fixa;
        if (iva50 && campo.compare(QLatin1String("LanPerIva1"), Qt::CaseInsensitive) == 0)
            style.foreground = QColor(Qt::red);
    }
}

EscolhaConta EscolherConta(QWidget *quem, const PedidoConta &pedido)
{
    // Uses the single picker kept by the caller's window owner.
    return Janelas::De(quem).Obter<TFormLancamentosSelConta>().Escolher(pedido);
}

bool EscolherContaNoCampo(QLineEdit *campo, int pagina)
{
    // The field's text is replaced only when a code was chosen, and the new-account button is
    // disabled.
    const EscolhaConta e = EscolherConta(campo, {.pagina = pagina, .texto = campo->text(), .novaConta = false});
    if (e.escolheu)
        campo->setText(e.codigo);
    return e.escolheu;
}

QString EscolherContaParaAdicionar(QWidget *quem, const QString &codigo)
{
    // When nothing is chosen, codigo_ still holds the text that was passed, so the same code comes
    // back.
    return EscolherConta(quem, {.texto = codigo, .qualquerTipo = true}).codigo;
}
