#include "bookkeeping/charts/formplanossaldosevo.h"

#include "core/app/msgdlg.h"
#include "core/app/janelas.h"
#include "core/app/registo.h"
#include "core/app/tid.h"
#include "core/app/tipoconta.h"
#include "core/data/sessaofirma.h"
#include "core/data/tdm.h"
#include "core/mainwindow/comandos.h"
#include "core/mainwindow/idscomandos.h"
#include "platform/db/db.h"
#include "platform/report/datasetrowsource.h"
#include "platform/report/expression.h"
#include "platform/report/reportmodel.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/datanavigator.h"
#include "reports/kit/mapaskit.h"
#include "reports/listagens/formmapadiarios.h"
#include "reports/listagens/listagens.h"
#include "platform/ui/radiomenu.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString NomeTabela = QStringLiteral("SalEvo");
const QString NomeConjunto = QStringLiteral("frxSaldosEvolutivos");
const QColor Verde(0, 128, 0);
const QColor Castanho(128, 0, 0);

::Plano planoDe(int n) { return n == 2 ? ::Plano::Analitico : n == 3 ? ::Plano::CentroCusto : ::Plano::Geral; }

} // namespace

TFormPlanosSaldosEvo::TFormPlanosSaldosEvo(QWidget *parent)
    : TJanelaModal(parent, mrCancel)
    , LabelConta(new QLabel(this))
    , navegador(new DataNavigator(this))
    , grelhaSaldos(new DataGrid(this))
    , btnDiario(new QPushButton(QStringLiteral("&Diário de Movimentos"), this))
    , btnImprimir(new QPushButton(QStringLiteral("&Imprimir"), this))
    , btnSair(new QPushButton(QStringLiteral("&Sair"), this))
    , tbSaldosEvolutivos(new TTable(nullptr, QStringLiteral("memory.") + NomeTabela, this))
{
    setObjectName(QStringLiteral("FormPlanosSaldosEvo"));
    setWindowTitle(QStringLiteral("Saldos Evolutivos"));
    LabelConta->setObjectName(QStringLiteral("LabelConta"));
    navegador->setObjectName(QStringLiteral("navegador"));
    grelhaSaldos->setObjectName(QStringLiteral("grelhaSaldos"));
    btnDiario->setObjectName(QStringLiteral("btnDiario"));
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnSair->setObjectName(QStringLiteral("btnSair"));
    tbSaldosEvolutivos->setObjectName(QStringLiteral("tbSaldosEvolutivos"));
    tbSaldosEvolutivos->setReadOnly(true);

    QFont f = LabelConta->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    LabelConta->setFont(f);
    LabelConta->setMinimumHeight(32);
    LabelConta->setStyleSheet(QStringLiteral("padding: 4px 8px; background: palette(midlight);"));

    navegador->setVisibleButtons(DataNavigator::First | DataNavigator::Prior | DataNavigator::Next | DataNavigator::Last);
    connect(navegador, &DataNavigator::actionDone, this, [this] { CalcularSaldosEvolutivos(); });

    grelhaSaldos->setCellStyler([this](int row, int column, DataGridStyle &s) {
        const TDataSetModel *m = grelhaSaldos->dataSetModel();
        if (!m)
            return;
        const QString campo = m->column(column).field;
        if (campo == QLatin1String("Mes"))
            return;
        const DbValue v = grelhaSaldos->storedValue(row, campo);
        if (!v.isNull())
            s.foreground = CorCelula(campo, Montante::fromUnidades(v.toInt64()));
    });
    connect(grelhaSaldos, &DataGrid::rowDoubleClicked, this, [this] { btnDiarioClick(); });
    connect(btnDiario, &QPushButton::clicked, this, &TFormPlanosSaldosEvo::btnDiarioClick);
    connect(btnImprimir, &QPushButton::clicked, this, &TFormPlanosSaldosEvo::btnImprimirClick);
    connect(btnSair, &QPushButton::clicked, this, [this] { done(mrCancel); });

    auto *topo = new QHBoxLayout;
    topo->addWidget(LabelConta, 1);
    topo->addWidget(navegador);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btnDiario);
    botoes->addStretch(1);
    botoes->addWidget(btnImprimir);
    botoes->addWidget(btnSair);
    auto *l = new QVBoxLayout(this);
    l->addLayout(topo);
    l->addWidget(grelhaSaldos, 1);
    l->addLayout(botoes);
    resize(640, 500);

    // Developer mode lists it for the report designer.
    if (DM && AppID && AppID->Develop)
        DM->ReportDataSets << TReportDataSet{NomeConjunto, tbSaldosEvolutivos, {}};
}

TFormPlanosSaldosEvo::~TFormPlanosSaldosEvo()
{
    if (DM)
        DM->ReportDataSets.removeIf([this](const TReportDataSet &d) { return d.cursor == tbSaldosEvolutivos; });
}

TTable *TFormPlanosSaldosEvo::CursorPlano(int plano)
{
    return ::CursorPlano(plano - 1);
}

QString TFormPlanosSaldosEvo::TituloRelatorio(int plano)
{
    switch (plano) {
    case 2: return QStringLiteral("Saldos Evolutivos - Plano Analítico");
    case 3: return QStringLiteral("Saldos Evolutivos - Centros de Custo");
    default: return QStringLiteral("Saldos Evolutivos - Plano Geral");
    }
}

QColor TFormPlanosSaldosEvo::CorCelula(const QString &campo, Montante valor)
{
    if (campo == QLatin1String("MesDeb"))
        return Verde;
    if (campo == QLatin1String("MesCre"))
        return Castanho;
    return valor < Montante() ? Castanho : Verde;
}

// The connection is the company's, which opens after the window is made: the table is made on
// its first use and lives in the memory database for the rest of the run.
void TFormPlanosSaldosEvo::criarTabela()
{
    TDatabase &db = DM->DatabaseFirma;
    if (tbSaldosEvolutivos->active())
        tbSaldosEvolutivos->close();
    db.execSQL(QStringLiteral("CREATE TABLE IF NOT EXISTS memory.%1 (Mes VARCHAR(20), MesDeb CURRENCY, MesCre CURRENCY, "
                              "SalMes CURRENCY, SalTot CURRENCY)")
                   .arg(NomeTabela));
    db.execSQL(QStringLiteral("DELETE FROM memory.%1").arg(NomeTabela));
    tbSaldosEvolutivos->setDatabase(&db);
}

void TFormPlanosSaldosEvo::CalcularSaldosEvolutivos()
{
    TTable *t = CursorPlano(Plano);
    if (!DM || !t)
        return;
    const DescritorPlano &d = descritorPlano(planoDe(Plano));
    const bool temLinha = t->active() && !t->isEmpty();
    Conta = temLinha ? t->fieldByName(QLatin1String(d.campoConta)).asString() : QString();
    const QString tipo = temLinha ? t->fieldByName(QLatin1String(d.campoTipo)).asString() : QString();
    const QString descricao = temLinha ? t->fieldByName(QLatin1String(d.campoDescricao)).asString() : QString();
    btnDiario->setEnabled(ContaMovimento(tipo));
    LabelConta->setText(QStringLiteral("Conta ") + Conta + QStringLiteral(" :   ") + descricao);

    std::array<Montante, NumPeriodos> deb{}, cre{};
    if (temLinha)
        for (int i = 0; i < NumPeriodos; ++i) {
            deb[size_t(i)] = t->fieldByName(nomeSlot(planoDe(Plano), true, i)).asCurrency();
            cre[size_t(i)] = t->fieldByName(nomeSlot(planoDe(Plano), false, i)).asCurrency();
        }
    const int mes = Janelas::De(this).Sessao().Mes();
    try {
        criarTabela();
        TDatabase &db = DM->DatabaseFirma;
        const auto valor = [](const std::optional<Montante> &m) { return m ? DbValue(*m) : DbValue(); };
        TTransaction tr = TTransaction::savepoint(db);
        for (const LinhaSalEvo &l : ::CalcularSaldosEvolutivos(deb, cre, mes))
            db.execSQL(QStringLiteral("INSERT INTO memory.%1 (Mes, MesDeb, MesCre, SalMes, SalTot) VALUES (?, ?, ?, ?, ?)")
                           .arg(NomeTabela),
                       {l.mes, valor(l.debito), valor(l.credito), valor(l.saldoMes), valor(l.saldoTotal)});
        tr.commit();
        tbSaldosEvolutivos->open();
    } catch (const EDatabaseError &e) {
        MsgDlg(e.message(), mtError, mbOK, QString(), this);
        return;
    }
    if (!grelhaSaldos->dataSetModel()) {
        grelhaSaldos->setDataSet(tbSaldosEvolutivos,
                                    {TGridColumn::of(QStringLiteral("Mes"), QStringLiteral("Mês"), {}, 12),
                                     TGridColumn::of(QStringLiteral("MesDeb"), QStringLiteral("Débitos"), QStringLiteral("#,##0.00"), 17),
                                     TGridColumn::of(QStringLiteral("MesCre"), QStringLiteral("Créditos"), QStringLiteral("#,##0.00"), 17),
                                     TGridColumn::of(QStringLiteral("SalMes"), QStringLiteral("Saldo Mensal"), QStringLiteral("#,##0.00"), 17),
                                     TGridColumn::of(QStringLiteral("SalTot"), QStringLiteral("Saldo Total"), QStringLiteral("#,##0.00"), 17)});
        grelhaSaldos->setFooterText(0, QStringLiteral("Total"));
        grelhaSaldos->setFooterSum(1);
        grelhaSaldos->setFooterColor(1, Verde);
        grelhaSaldos->setFooterSum(2);
        grelhaSaldos->setFooterColor(2, Castanho);
        grelhaSaldos->setFooterSum(3);
    }
    tbSaldosEvolutivos->first();
    btnSair->setFocus();
}

void TFormPlanosSaldosEvo::FormShow()
{
    navegador->setDataSet(CursorPlano(Plano));
    CalcularSaldosEvolutivos();
}

void TFormPlanosSaldosEvo::FormClose()
{
    tbSaldosEvolutivos->close();
}

void TFormPlanosSaldosEvo::btnDiarioClick()
{
    TFormMapaDiarios &diarios = Janelas::De(this).Obter<TFormMapaDiarios>();
    diarios.RadioGroupPlano->setItemIndex(Plano - 1);
    diarios.EditContaIni->setText(Conta);
    diarios.EditContaFim->setText(Conta);
    diarios.AnoCompleto = true;
    Registo().MostrarJanela(Comandos().JanelaDe(Ids::Diarios), this);
}

void TFormPlanosSaldosEvo::btnImprimirClick()
{
    const QString modelo = QStringLiteral("System/Reports/MapaSaldosEvolutivos.fr3");
    if (!(AppID && AppID->Develop) && !CheckFileExists(DM->Caminho(modelo)))
        return;
    ImpressaoMapa &mapa = mapa_.impressao();
    if (!PrepararMapa(mapa, Janelas::De(this).Sessao(), modelo))
        return;
    report::Report &r = mapa.relatorio;
    r.datasets.add(NomeConjunto, std::make_shared<report::DataSetRowSource>(tbSaldosEvolutivos));
    r.variables.addCategory(CategoriaOpcoesMapa());
    r.variables.set(QStringLiteral("Titulo"), report::quotedLiteral(TituloRelatorio(Plano)));
    r.variables.set(QStringLiteral("Conta"), report::quotedLiteral(LabelConta->text()));
    MostrarMapa(mapa);
}
