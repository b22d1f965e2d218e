#include "bookkeeping/banks/tframebancos.h"

#include "bookkeeping/charts/tframeplanos.h"

#include "core/app/janelas.h"
#include "core/app/sounds.h"
#include "core/app/tid.h"
#include "core/app/tipoconta.h"
#include "core/data/tdm.h"
#include "platform/db/db.h"
#include "platform/report/datasetrowsource.h"
#include "platform/report/expression.h"
#include "platform/report/reportmodel.h"
#include "platform/ui/datagrid.h"
#include "reports/kit/mapaskit.h"
#include "reports/listagens/listagens.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString ModeloDetalhe = QStringLiteral("System/Reports/BancosDetalhe.fr3");
const QString ConjuntoDetalhe = QStringLiteral("frxBancoDetalhe");

QLabel *rotuloTotal(const QString &nome, QWidget *pai)
{
    auto *l = new QLabel(pai);
    l->setObjectName(nome);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(120);
    l->setFrameShape(QFrame::StyledPanel);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

TFrameBancos::TFrameBancos(QWidget *parent)
    : QWidget(parent)
    , TabControlBancos(new QTabWidget(this))
{
    setObjectName(QStringLiteral("FrameBancos"));
    TabControlBancos->setObjectName(QStringLiteral("TabControlBancos"));
    TabControlBancos->setDocumentMode(true);
    SetAbas(TabControlBancos);
    TabControlBancos->addTab(criarLista(), QStringLiteral("Lista de Bancos"));
    TabControlBancos->addTab(criarConciliacao(), QStringLiteral("Conciliação Bancária"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(TabControlBancos);

    // Every arrival on the reconciliation tab shows the account now chosen, never the last one's lines.
    connect(TabControlBancos, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            carregar();
    });
    foco_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *agora) {
        const bool dentro = agora && isAncestorOf(agora);
        if (dentro && !dentro_) {
            dentro_ = true;
            TabControlBancosEnter();
        } else if (!dentro && (!agora || agora->window() == window())) {
            dentro_ = false;
        }
    });
    ligar();
}

// Focus moves while the children are destroyed: the frame stops listening first.
TFrameBancos::~TFrameBancos() { disconnect(foco_); }

QWidget *TFrameBancos::criarLista()
{
    auto *aba = new QWidget(TabControlBancos);
    grelhaBancos = new DataGrid(aba);
    grelhaBancos->setObjectName(QStringLiteral("grelhaBancos"));
    btnSeleccionar = new QPushButton(QStringLiteral("&Seleccionar"), aba);
    btnSeleccionar->setObjectName(QStringLiteral("btnSeleccionar"));
    btnSeleccionar->setProperty("tag", 1);
    btnSeleccionar->setMinimumWidth(110);
    connect(btnSeleccionar, &QPushButton::clicked, this, &TFrameBancos::SeleccionarBanco);
    connect(grelhaBancos, &DataGrid::rowDoubleClicked, this, &TFrameBancos::SeleccionarBanco);
    connect(grelhaBancos, &DataGrid::enterPressed, this, &TFrameBancos::SeleccionarBanco);

    auto *titulo = new QLabel(QStringLiteral("Escolha a conta bancária (de movimento) a conciliar:"), aba);
    auto *barra = new QHBoxLayout;
    barra->addWidget(btnSeleccionar);
    barra->addStretch(1);
    auto *l = new QVBoxLayout(aba);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(titulo);
    l->addWidget(grelhaBancos, 1);
    l->addLayout(barra);
    return aba;
}

QWidget *TFrameBancos::criarConciliacao()
{
    auto *aba = new QWidget(TabControlBancos);
    LabelConta = new QLabel(aba);
    LabelConta->setObjectName(QStringLiteral("LabelConta"));
    QFont fc = LabelConta->font();
    fc.setBold(true);
    fc.setPointSizeF(fc.pointSizeF() * 1.2);
    LabelConta->setFont(fc);

    checkPorConsolidar = new QCheckBox(QStringLiteral("Ver só os movimentos por consolidar"), aba);
    checkPorConsolidar->setObjectName(QStringLiteral("checkPorConsolidar"));
    connect(checkPorConsolidar, &QCheckBox::clicked, this, &TFrameBancos::FiltrarPorConsolidar);

    grelhaMovimentos = new DataGrid(aba);
    grelhaMovimentos->setObjectName(QStringLiteral("grelhaMovimentos"));
    connect(grelhaMovimentos, &DataGrid::rowDoubleClicked, this, [this] { Consolidar(1); });

    const auto botao = [&](const QString &texto, const char *nome, int tag) {
        auto *b = new QPushButton(texto, aba);
        b->setObjectName(QLatin1String(nome));
        b->setProperty("tag", tag);
        b->setMinimumWidth(130);
        connect(b, &QPushButton::clicked, this, [this, tag] { Consolidar(tag); });
        return b;
    };
    btnConsolidar = botao(QStringLiteral("&Consolidar"), "btnConsolidar", 1);
    btnAnularConsolidacao = botao(QStringLiteral("Anular Consolidação"), "btnAnularConsolidacao", 2);

    const auto actualizar = [&](const QString &texto, const char *nome, int tag) {
        auto *b = new QToolButton(aba);
        b->setText(texto);
        b->setObjectName(QLatin1String(nome));
        b->setProperty("tag", tag);
        b->setCheckable(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // Pressed must read as pressed in every skin: it is the only sign that totals follow.
        b->setStyleSheet(QStringLiteral("QToolButton { padding: 3px 10px; border: 1px solid palette(mid); border-radius: 3px; "
                                        "background: palette(button); } "
                                        "QToolButton:checked { background: palette(highlight); color: palette(highlighted-text); }"));
        connect(b, &QToolButton::clicked, this, [this, tag] { Actualizar(tag); });
        return b;
    };
    btnActualizar = actualizar(QStringLiteral("Actualizar"), "btnActualizar", 1);
    btnActualizarAuto = actualizar(QStringLiteral("Actualizar automaticamente"), "btnActualizarAuto", 2);

    BtnImprimir = new QPushButton(QStringLiteral("Imprimir"), aba);
    BtnImprimir->setObjectName(QStringLiteral("BtnImprimir"));
    BtnImprimir->setMinimumWidth(110);
    connect(BtnImprimir, &QPushButton::clicked, this, &TFrameBancos::BtnImprimirClick);

    LabelValorLancado = rotuloTotal(QStringLiteral("LabelValorLancado"), aba);
    LabelValorConsolidado = rotuloTotal(QStringLiteral("LabelValorConsolidado"), aba);

    auto *topo = new QHBoxLayout;
    topo->addWidget(LabelConta, 1);
    topo->addWidget(checkPorConsolidar);

    auto *totais = new QHBoxLayout;
    totais->addWidget(btnActualizar);
    totais->addWidget(btnActualizarAuto);
    totais->addStretch(1);
    totais->addWidget(new QLabel(QStringLiteral("Valor Lançado"), aba));
    totais->addWidget(LabelValorLancado);
    totais->addSpacing(16);
    totais->addWidget(new QLabel(QStringLiteral("Valor Consolidado"), aba));
    totais->addWidget(LabelValorConsolidado);

    auto *barra = new QHBoxLayout;
    barra->addWidget(btnConsolidar);
    barra->addWidget(btnAnularConsolidacao);
    barra->addStretch(1);
    barra->addWidget(BtnImprimir);

    auto *l = new QVBoxLayout(aba);
    l->setContentsMargins(4, 4, 4, 4);
    l->addLayout(topo);
    l->addWidget(grelhaMovimentos, 1);
    l->addLayout(totais);
    l->addLayout(barra);
    return aba;
}

bool TFrameBancos::ligar()
{
    if (conciliacao_)
        return true;
    if (!DM)
        return false;
    conciliacao_ = std::make_unique<ConciliacaoBancaria>(DM->DatabaseFirma);
    const auto col = [](const char *campo, const QString &titulo, int largura, const QString &formato = {}) {
        return TGridColumn::of(QLatin1String(campo), titulo, formato, largura);
    };
    grelhaBancos->setDataSet(conciliacao_->Q_BancosLista(),
                                    {col("PlaTip", QStringLiteral("Tipo"), 5), col("PlaCon", QStringLiteral("Conta"), 16),
                                     col("PlaDes", QStringLiteral("Descrição"), 60)});
    grelhaBancos->setFooterCount(1, QStringLiteral("#####0 Contas"));
    grelhaBancos->setRowStyler([this](int row, DataGridStyle &s) {
        EstiloConta(grelhaBancos->storedValue(row, QStringLiteral("PlaTip")).toString(), s);
    });

    QList<TGridColumn> linhas;
    for (const char *oculto : {"MovCon", "MovDiario", "MovDeb", "MovDataLan", "MovBanDataVal", "MovId"}) {
        TGridColumn c = col(oculto, {}, 0);
        c.visible = false;
        linhas << c;
    }
    TGridColumn valor = col("MovValor", QStringLiteral("Valor"), 15, QStringLiteral("#,##0.00"));
    TGridColumn consolidado = col("MovBanConciliado", QStringLiteral("Consolidado"), 14);
    consolidado.alignment = Qt::AlignCenter;
    linhas = QList<TGridColumn>{col("MovNint", QStringLiteral("Nº Interno"), 10), col("MovDes", QStringLiteral("Descrição"), 40),
                                valor, col("MovMes", QStringLiteral("Lançamento|Mês"), 6),
                                col("MovDia", QStringLiteral("Lançamento|Dia"), 6),
                                col("MovBanDataCon", QStringLiteral("Data Conciliação"), 18), consolidado}
             + linhas;
    grelhaMovimentos->setDataSet(conciliacao_->Q_BancoDetalhe(), linhas);
    grelhaMovimentos->setFooterCount(1, QStringLiteral("#####0 Movimentos"));
    grelhaMovimentos->setRowStyler([this](int row, DataGridStyle &s) {
        EstiloLinha(grelhaMovimentos->storedValue(row, QStringLiteral("MovBanConciliado")).toInt64() != 0, s);
    });
    grelhaMovimentos->setCellStyler([this](int row, int column, DataGridStyle &s) {
        const TDataSetModel *m = grelhaMovimentos->dataSetModel();
        if (!m || m->column(column).field != QLatin1String("MovValor"))
            return;
        s.foreground = CorValor(grelhaMovimentos->storedValue(row, QStringLiteral("MovDeb")).toInt64() != 0,
                                palette().color(QPalette::WindowText));
    });
    return true;
}

void TFrameBancos::EstiloConta(const QString &tipo, DataGridStyle &s)
{
    // As the general chart shows its kinds, but summaries of either level in the class colour.
    TFramePlanos::EstiloLinha(TipoConta::DeTexto(tipo).resumo() ? TipoConta(TipoConta::Classe).texto() : tipo, s);
}

void TFrameBancos::EstiloLinha(bool conciliada, DataGridStyle &s)
{
    if (!conciliada)
        return;
    QFont f = QApplication::font();
    f.setItalic(true);
    s.font = f;
    s.foreground = QColor(128, 128, 128);
    s.background = QColor(255, 250, 248);
}

QColor TFrameBancos::CorValor(bool debito, const QColor &texto)
{
    return debito ? texto : QColor(128, 0, 0);
}

void TFrameBancos::AplicarTema(const QColor &corFixas, bool)
{
    grelhaBancos->setHeaderColor(corFixas);
    grelhaMovimentos->setHeaderColor(corFixas);
}

void TFrameBancos::Focar(Foco foco)
{
    if (foco == FocoGrelhaContas || Tab() == 1)
        grelhaBancos->view()->setFocus(Qt::OtherFocusReason);
    else
        focarLinhas();
}

void TFrameBancos::PaginaMostrada()
{
    if (!ligar())
        return;
    conciliacao_->AbrirLista();
}

void TFrameBancos::PaginaEscondida()
{
    if (!conciliacao_)
        return;
    conciliacao_->Fechar();
    conciliacao_->FecharLista();
}

void TFrameBancos::focarLinhas() { grelhaMovimentos->view()->setFocus(Qt::OtherFocusReason); }

void TFrameBancos::SeleccionarBanco()
{
    if (!ligar())
        return;
    const QString conta = conciliacao_->ContaEscolhivel();
    if (conta.isEmpty()) {
        BeepErro();
        return;
    }
    if (TabControlBancos->currentIndex() == 1)
        carregar();
    else
        TabControlBancos->setCurrentIndex(1);
    focarLinhas();
}

void TFrameBancos::carregar()
{
    if (!ligar())
        return;
    // The list's row when it is a movement account; else the account already shown.
    const QString conta = conciliacao_->ContaEscolhivel();
    if (!conta.isEmpty()) {
        contaEscolhida_ = conta;
        descricaoEscolhida_ = conciliacao_->Q_BancosLista()->fieldByName(QStringLiteral("PlaDes")).asString();
    }
    if (contaEscolhida_.isEmpty()) {
        conciliacao_->Fechar();
        LabelConta->setText(QStringLiteral("Nenhuma conta escolhida"));
        mostrarTotais();
        return;
    }
    try {
        conciliacao_->Carregar(contaEscolhida_);
    } catch (const EDatabaseError &) {
        conciliacao_->Fechar();
    }
    mostrarCabecalho();
    mostrarTotais();
}

void TFrameBancos::mostrarCabecalho()
{
    LabelConta->setText(QStringLiteral("Conta %1 - %2").arg(contaEscolhida_, descricaoEscolhida_));
}

void TFrameBancos::mostrarTotais()
{
    const auto mostrar = [this](QLabel *l, Montante v) {
        l->setText(v.toDisplayString(2));
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, v < Montante() ? QColor(128, 0, 0) : palette().color(QPalette::WindowText));
        l->setPalette(p);
    };
    mostrar(LabelValorLancado, conciliacao_ ? conciliacao_->ValorLancado() : Montante());
    mostrar(LabelValorConsolidado, conciliacao_ ? conciliacao_->ValorConsolidado() : Montante());
}

void TFrameBancos::TabControlBancosEnter()
{
    if (Tab() == 2)
        carregar();
    if (DM)
        DM->DevelopLog(QStringLiteral("TabControlBancosEnter ") + QString::number(Tab()));
}

void TFrameBancos::Consolidar(int tag)
{
    if (!conciliacao_ || !conciliacao_->Q_BancoDetalhe()->active())
        return;
    for (;;) {
        try {
            conciliacao_->Consolidar(tag == 1);
        } catch (const EDatabaseError &e) {
            if (DM->TablePostError(*conciliacao_->Q_BancoDetalhe(), e) == TDataAction::Retry)
                continue;
        }
        break;
    }
    mostrarTotais();
    focarLinhas();
}

void TFrameBancos::Actualizar(int tag)
{
    if (!conciliacao_)
        return;
    const bool automatica = tag == 2 ? !conciliacao_->ActualizacaoAutomatica() : false;
    conciliacao_->SetActualizacaoAutomatica(automatica);
    btnActualizar->setChecked(automatica);
    btnActualizarAuto->setChecked(automatica);
    if (conciliacao_->Q_BancoDetalhe()->active())
        conciliacao_->ActualizarTotais();
    mostrarTotais();
}

void TFrameBancos::FiltrarPorConsolidar()
{
    if (conciliacao_)
        conciliacao_->SoPorConsolidar(checkPorConsolidar->isChecked());
    focarLinhas();
}

void TFrameBancos::BtnImprimirClick()
{
    if (!conciliacao_ || !conciliacao_->Q_BancoDetalhe()->active())
        return;
    TQuery *linhas = conciliacao_->Q_BancoDetalhe();
    const qint64 movId = conciliacao_->MovIdActual();
    const int recNo = linhas->recNo();
    conciliacao_->ActualizarTotais();
    mostrarTotais();
    ImpressaoMapa &mapa = mapa_.impressao();
    report::Report &r = mapa.relatorio;
    if (PrepararMapa(mapa, Janelas::De(this).Sessao(), ModeloDetalhe)) {
        r.datasets.add(ConjuntoDetalhe, std::make_shared<report::DataSetRowSource>(linhas));
        r.variables.addCategory(CategoriaOpcoesMapa());
        r.variables.set(QStringLiteral("Numero da Conta"), report::quotedLiteral(contaEscolhida_));
        r.variables.set(QStringLiteral("Descritivo da Conta"), report::quotedLiteral(descricaoEscolhida_));
        r.variables.set(QStringLiteral("Valor Lançado"), report::quotedLiteral(conciliacao_->ValorLancado().toDisplayString(2)));
        r.variables.set(QStringLiteral("Valor Conciliado"),
                        report::quotedLiteral(conciliacao_->ValorConsolidado().toDisplayString(2)));
        MostrarMapa(mapa);
    }
    // The lines' query is the reconciliation's: the report does not keep it past the print.
    r.datasets.remove(ConjuntoDetalhe);
    // The report walked the lines: the user finds the line he was on.
    conciliacao_->Reposicionar(movId, recNo);
}
