#include "bookkeeping/charts/tframeplanos.h"

#include "bookkeeping/charts/formmapaplanos.h"
#include "bookkeeping/charts/formplanoanainserir.h"
#include "bookkeeping/charts/formplanocusinserir.h"
#include "bookkeeping/charts/formplanogerinserir.h"
#include "bookkeeping/charts/formplanossaldosevo.h"
#include "bookkeeping/charts/planoscontas.h"
#include "bookkeeping/posting/somas_periodo.h"
#include "core/app/msgdlg.h"
#include "core/app/janelas.h"
#include "core/app/registo.h"
#include "core/app/sounds.h"
#include "core/app/tid.h"
#include "core/app/tipoconta.h"
#include "core/data/tdm.h"
#include "core/dialogs/formapagaritem.h"
#include "core/dialogs/formavisored.h"
#include "core/mainwindow/tform1.h"
#include "platform/db/db.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/datanavigator.h"
#include "platform/ui/radiomenu.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

::Plano planoDe(int n) { return n == 2 ? ::Plano::Analitico : n == 3 ? ::Plano::CentroCusto : ::Plano::Geral; }

QString campoTipo(int n) { return QLatin1String(descritorPlano(planoDe(n)).campoTipo); }
QString campoConta(int n) { return QLatin1String(descritorPlano(planoDe(n)).campoConta); }
QString campoDescricao(int n) { return QLatin1String(descritorPlano(planoDe(n)).campoDescricao); }

} // namespace

TFramePlanos::TFramePlanos(QWidget *parent, TForm1 *janela)
    : QWidget(parent)
    , TabControlPlanos(new QTabWidget(this))
    , RadioGroupGerConta(nullptr)
    , RadioGroupGerDescricao(nullptr)
    , CheckBoxMostrarValoresGeral(nullptr)
{
    janela_ = janela;
    setObjectName(QStringLiteral("FramePlanos"));
    TabControlPlanos->setObjectName(QStringLiteral("TabControlPlanos"));
    TabControlPlanos->setDocumentMode(true);
    SetAbas(TabControlPlanos);
    TabControlPlanos->addTab(criarAba(1, grelhaGeral, NavegadorGer), QStringLiteral("Plano Geral"));
    TabControlPlanos->addTab(criarAba(2, grelhaAnalitica, NavegadorAna), QStringLiteral("Plano Analítico"));
    TabControlPlanos->addTab(criarAba(3, grelhaCustos, NavegadorCus), QStringLiteral("Centros de Custo"));
    grelhas_[0] = grelhaGeral;
    grelhas_[1] = grelhaAnalitica;
    grelhas_[2] = grelhaCustos;
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(TabControlPlanos);
    connect(TabControlPlanos, &QTabWidget::currentChanged, this, &TFramePlanos::TabControlPlanosActiveTabChange);
    foco_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *antes, QWidget *agora) {
        const bool dentro = agora && isAncestorOf(agora);
        if (dentro && !dentro_) {
            dentro_ = true;
            TabControlPlanosEnter();
        } else if (!dentro && dentro_ && (!agora || agora->window() == window())) {
            dentro_ = false;
            TabControlPlanosExit();
        }
        Q_UNUSED(antes);
    });
    ligarGrelhas();
}

// Focus moves while the children are destroyed: the frame stops listening first.
TFramePlanos::~TFramePlanos() { disconnect(foco_); }

QWidget *TFramePlanos::criarAba(int n, DataGrid *&grelha, DataNavigator *&navegador)
{
    auto *aba = new QWidget(TabControlPlanos);
    grelha = new DataGrid(aba);
    grelha->setObjectName(n == 1 ? QStringLiteral("grelhaGeral") : n == 2 ? QStringLiteral("grelhaAnalitica")
                                                                                 : QStringLiteral("grelhaCustos"));
    grelha->setProperty("tag", n);
    navegador = new DataNavigator(aba);
    navegador->setVisibleButtons(DataNavigator::First | DataNavigator::Prior | DataNavigator::Next | DataNavigator::Last
                                 | DataNavigator::Refresh);
    navegador->setProperty("tag", n);

    const auto botao = [&](const QString &texto, const char *nome, void (TFramePlanos::*accao)(int)) {
        auto *b = new QPushButton(texto, aba);
        b->setObjectName(QLatin1String(nome) + QString::number(n));
        b->setProperty("tag", n);
        b->setMinimumWidth(110);
        connect(b, &QPushButton::clicked, this, [this, accao, n] { (this->*accao)(n); });
        return b;
    };
    auto *barra = new QHBoxLayout;
    barra->addWidget(navegador);
    barra->addSpacing(12);
    barra->addWidget(botao(QStringLiteral("&Emendar"), "btnEmendar", &TFramePlanos::EmendarConta));
    barra->addWidget(botao(QStringLiteral("&Inserir"), "btnInserir", &TFramePlanos::InserirConta));
    barra->addWidget(botao(QStringLiteral("Apagar"), "btnApagar", &TFramePlanos::ApagarConta));
    barra->addWidget(botao(QStringLiteral("Imprimir"), "btnImprimir", &TFramePlanos::BtnImprimirClick));
    barra->addWidget(botao(QStringLiteral("&Saldos Evolutivos"), "btnSaldosEvolutivos", &TFramePlanos::btnSaldosEvolutivos));
    barra->addStretch(1);

    auto *l = new QVBoxLayout(aba);
    l->setContentsMargins(4, 4, 4, 4);
    if (n == 1) {
        auto *ordem = new QGroupBox(QStringLiteral(" Ordenar por "), aba);
        ordem->setObjectName(QStringLiteral("RadioGroupGer"));
        RadioGroupGerConta = new QRadioButton(QStringLiteral("&Conta"), ordem);
        RadioGroupGerDescricao = new QRadioButton(QStringLiteral("&Descrição"), ordem);
        RadioGroupGerConta->setChecked(true);
        auto *lo = new QHBoxLayout(ordem);
        lo->setContentsMargins(8, 2, 8, 2);
        lo->addWidget(RadioGroupGerConta);
        lo->addWidget(RadioGroupGerDescricao);
        connect(RadioGroupGerConta, &QRadioButton::clicked, this, [this] { RadioGroupGerClick(0); });
        connect(RadioGroupGerDescricao, &QRadioButton::clicked, this, [this] { RadioGroupGerClick(1); });
        CheckBoxMostrarValoresGeral =
            new QCheckBox(QStringLiteral("Mostrar valores em vez das contas Analíticas e C. Custo"), aba);
        CheckBoxMostrarValoresGeral->setObjectName(QStringLiteral("CheckBoxMostrarValoresGeral"));
        connect(CheckBoxMostrarValoresGeral, &QCheckBox::clicked, this, &TFramePlanos::CheckBoxMostrarValoresGeralClick);
        auto *topo = new QHBoxLayout;
        topo->addWidget(ordem);
        topo->addSpacing(12);
        topo->addWidget(CheckBoxMostrarValoresGeral);
        topo->addStretch(1);
        l->addLayout(topo);
    }
    l->addWidget(grelha, 1);
    l->addLayout(barra);

    connect(grelha, &DataGrid::rowDoubleClicked, this, [this, n] { EmendarConta(n); });
    connect(grelha, &DataGrid::enterPressed, this, [this, n] { EnterNoPlano(n); });
    return aba;
}

void TFramePlanos::ligarGrelhas()
{
    if (ligadas_ || !DM)
        return;
    ligadas_ = true;
    grelhaGeral->setDataSet(DM->tbPlaGer, ColunasGrelha(::Plano::Geral));
    grelhaAnalitica->setDataSet(DM->tbPlaAna, ColunasGrelha(::Plano::Analitico));
    grelhaCustos->setDataSet(DM->tbPlaCus, ColunasGrelha(::Plano::CentroCusto));
    grelhaGeral->setFooterCount(2, QStringLiteral("#####0 Contas"));
    grelhaAnalitica->setFooterCount(2, QStringLiteral("#####0 Contas"));
    grelhaCustos->setFooterCount(2, QStringLiteral("#####0 Centros de Custo"));
    for (int n = 1; n <= 3; ++n) {
        DataGrid *g = Grelha(n);
        g->setRowStyler([g, n](int row, DataGridStyle &s) {
            const QString tipo = g->storedValue(row, campoTipo(n)).toString();
            if (n == 1 || !TipoConta::DeTexto(tipo).classe())
                EstiloLinha(tipo, s);
        });
    }
    grelhaGeral->setCellStyler([this](int row, int column, DataGridStyle &s) {
        const TDataSetModel *m = grelhaGeral->dataSetModel();
        if (!m)
            return;
        const QString campo = m->column(column).field;
        const ColunaPlano *c = colunasPlano(::Plano::Geral).coluna(campo);
        if (!c || !c->calculado)
            return;
        s.foreground = CorTotal(Montante::fromUnidades(grelhaGeral->storedValue(row, campo).toInt64()),
                                palette().color(QPalette::WindowText));
    });
    NavegadorGer->setDataSet(DM->tbPlaGer);
    NavegadorAna->setDataSet(DM->tbPlaAna);
    NavegadorCus->setDataSet(DM->tbPlaCus);
}

void TFramePlanos::EstiloLinha(const QString &tipo, DataGridStyle &s)
{
    QFont f = QApplication::font();
    const TipoConta k = TipoConta::DeTexto(tipo);
    if (k.classe()) {
        s.background = QColor(255, 192, 192);
        f.setBold(true);
    } else if (k.resumo()) {
        s.background = QColor(255, 244, 244);
        f.setBold(true);
    } else if (k.intermedia()) {
        s.background = QColor(244, 255, 244);
        f.setItalic(true);
        f.setPointSizeF(7);
    } else {
        return;
    }
    s.font = f;
}

QColor TFramePlanos::CorTotal(Montante valor, const QColor &texto)
{
    // Half a unit or more away from zero rounds to a whole unit.
    const qint64 u = valor.unidades();
    if (u >= Montante::Escala / 2)
        return texto;
    if (u <= -Montante::Escala / 2)
        return QColor(192, 0, 0);
    return QColor(224, 224, 224);
}

TTable *TFramePlanos::Cursor(int n) const
{
    if (!DM)
        return nullptr;
    return n == 2 ? DM->tbPlaAna : n == 3 ? DM->tbPlaCus : DM->tbPlaGer;
}

TFormPlanoInserir &TFramePlanos::Editor(int n)
{
    Janelas &j = Janelas::De(this);
    switch (n) {
    case 2: return j.Obter<TFormPlanoAnaInserir>();
    case 3: return j.Obter<TFormPlanoCusInserir>();
    default: return j.Obter<TFormPlanoGerInserir>();
    }
}

void TFramePlanos::AplicarTema(const QColor &corFixas, bool)
{
    for (DataGrid *g : grelhas_)
        g->setHeaderColor(corFixas);
}

void TFramePlanos::Focar(Foco) { focarGrelha(Tab()); }

void TFramePlanos::PaginaMostrada()
{
    ligarGrelhas();
    TabControlPlanosActiveTabChange(TabControlPlanos->currentIndex());
}

void TFramePlanos::PaginaEscondida() {}

void TFramePlanos::focarGrelha(int n)
{
    if (DataGrid *g = Grelha(n); g && g->isVisible())
        g->view()->setFocus();
    else if (g)
        g->view()->setFocus(Qt::OtherFocusReason);
}

void TFramePlanos::abrirEditor(int n, const QString &titulo)
{
    TFormPlanoInserir &e = Editor(n);
    e.setWindowTitle(titulo);
    Registo().MostrarJanela(e.objectName(), this);
    TTable *c = Cursor(n);
    if (c && (c->state() == TDataSetState::Insert || c->state() == TDataSetState::Edit))
        c->cancel();
    focarGrelha(n);
}

void TFramePlanos::InserirConta(int n)
{
    TTable *c = Cursor(n);
    if (!c || !c->active())
        return;
    try {
        c->insert();
        c->fieldByName(campoTipo(n)).setAsString(TipoConta(TipoConta::Movimento).texto());
    } catch (const EAbort &) {
        return;
    } catch (const EDatabaseError &e) {
        MsgDlg(e.message(), mtError, mbOK);
        return;
    }
    abrirEditor(n, QStringLiteral(" Nova conta ..."));
}

void TFramePlanos::EmendarConta(int n)
{
    TTable *c = Cursor(n);
    if (!c || !c->active() || c->isEmpty())
        return;
    try {
        c->edit();
    } catch (const EAbort &) {
        return;
    } catch (const EDatabaseError &e) {
        MsgDlg(e.message(), mtError, mbOK);
        return;
    }
    abrirEditor(n, QStringLiteral(" Emendar conta ..."));
}

void TFramePlanos::ApagarConta(int n)
{
    TTable *c = Cursor(n);
    if (!c || !c->active() || c->isEmpty())
        return;
    const DecisaoApagar d = DecidirApagar(c->fieldByName(campoTipo(n)).asString(), temMovimentos(*c, planoDe(n)));
    if (d.recusar) {
        MsgDlg(QStringLiteral("Não pode apagar contas deste tipo"), mtError, mbOK, QStringLiteral("Atenção"));
        focarGrelha(n);
        return;
    }
    if (d.avisoRazao)
        MostrarAvisoRed(this, QStringLiteral("A conta é de Razão"),
              {QStringLiteral("A conta que pretende apagar é de Razão."), QStringLiteral("<br><br>"),
               QStringLiteral("Se apagar uma conta de <b>Razão</b> (Tipo <b>R</b>) com movimentos, a conta será reaberta de "
                              "forma automática quando fizer uma <i>Reintegração de Movimentos</i>.")});
    if (d.avisoMovimentos)
        MostrarAvisoRed(this, QStringLiteral("A conta já tem Movimentos"),
              {QStringLiteral("A conta que pretende apagar já tem movimentos (valores)."), QStringLiteral("<br><br>"),
               QStringLiteral("Se apagar uma conta de <b>Movimentos</b> (tipo <b>M</b>) ou de <b>Razão</b> (Tipo <b>R</b>) com "
                              "movimentos, a conta será reaberta automaticamente quando fizer uma <i>Reintegração de "
                              "Movimentos</i>.")});
    TFormApagarItem apagar(window());
    apagar.resize(500, apagar.height());
    apagar.LabelItem->setText(QStringLiteral("Conta: ") + c->fieldByName(campoConta(n)).asString());
    apagar.LabelQuestion->setText(QStringLiteral("Deseja apagar esta conta ?"));
    apagar.LabelDesc->setText(c->fieldByName(campoDescricao(n)).asString());
    if (apagar.exec() == mrYes) {
        try {
            c->deleteRecord();
            BeepAviso();
        } catch (const EAbort &) {
        } catch (const EDatabaseError &e) {
            MsgDlg(e.message(), mtError, mbOK);
        }
    }
    focarGrelha(n);
}

void TFramePlanos::BtnImprimirClick(int n)
{
    Janelas::De(this).Obter<TFormMapaPlanos>().RadioGroupPlano->setItemIndex(n - 1);
    Registo().MostrarJanela(QStringLiteral("FormMapaPlanos"), this);
}

void TFramePlanos::btnSaldosEvolutivos(int n)
{
    Janelas::De(this).Obter<TFormPlanosSaldosEvo>().Plano = n;
    Registo().MostrarJanela(QStringLiteral("FormPlanosSaldosEvo"), this);
}

void TFramePlanos::ordenarGer(bool descricao)
{
    if (!DM)
        return;
    const ColunasPlano &p = colunasPlano(::Plano::Geral);
    const QString indice = QLatin1String(descricao ? p.indiceDescricao : p.indiceConta);
    if (DM->tbPlaGer->indexName() != indice)
        DM->tbPlaGer->setIndexName(indice);
    if (const TDataSetModel *m = grelhaGeral->dataSetModel()) {
        const int coluna = m->columnOfField(QLatin1String(descricao ? p.descricao().campo : p.conta().campo));
        QTableView *v = grelhaGeral->view();
        if (coluna >= 0 && v->currentIndex().isValid())
            v->setCurrentIndex(v->model()->index(v->currentIndex().row(), coluna));
        else if (coluna >= 0)
            v->setCurrentIndex(v->model()->index(0, coluna));
    }
}

void TFramePlanos::RadioGroupGerClick(int item)
{
    (item == 1 ? RadioGroupGerDescricao : RadioGroupGerConta)->setChecked(true);
    ordenarGer(item == 1);
    if (Tab() == 1)
        focarGrelha(1);
}

void TFramePlanos::CheckBoxMostrarValoresGeralClick()
{
    const bool valores = CheckBoxMostrarValoresGeral->isChecked();
    if (TDataSetModel *m = grelhaGeral->dataSetModel()) {
        m->setColumnVisible(QStringLiteral("PlaAna"), !valores);
        m->setColumnVisible(QStringLiteral("PlaCus"), !valores);
        for (const ColunaPlano &c : colunasPlano(::Plano::Geral).colunas)
            if (c.calculado)
                m->setColumnVisible(QLatin1String(c.campo), valores);
    }
    focarGrelha(1);
}

void TFramePlanos::TabControlPlanosEnter()
{
    RadioGroupGerConta->setChecked(true);
    for (TTable *t : {Cursor(1), Cursor(2), Cursor(3)})
        if (t && t->active() && t->state() == TDataSetState::Browse)
            t->refresh();
    ordenarGer(false);
    if (DM)
        DM->DevelopLog(QStringLiteral("TabControlPlanosEnter ") + QString::number(Tab()));
}

void TFramePlanos::TabControlPlanosExit()
{
    RadioGroupGerConta->setChecked(true);
    ordenarGer(false);
    if (DM)
        DM->DevelopLog(QStringLiteral("TabControlPlanosExit ") + QString::number(Tab()));
}

void TFramePlanos::TabControlPlanosActiveTabChange(int index)
{
    const int tab = index + 1;
    try {
        if (!janela_ || janela_->PaginaActual() != TForm1::PagPlanos)
            return;
        // Showing where the user is: the side panel's commands are not run again.
        janela_->grupoPlanos->showItem(tab - 1);
        janela_->grupoLancamentos->clearChoice();
        janela_->grupoTabelas->clearChoice();
        janela_->grupoFirmas->clearChoice();
    } catch (const std::exception &) {
        if (AppID && AppID->Develop)
            MsgDlg(QStringLiteral("ERRO: TabControlActiveTabChange ") + QString::number(tab), mtError, mbOK);
    }
}
