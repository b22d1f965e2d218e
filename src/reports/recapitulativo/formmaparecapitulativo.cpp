/*
 * Dialog that prints either the recapitulative map or account extracts for clients and suppliers
 * over account ranges, above an annual value limit. FormShow loads the recapitulative lists from
 * the common database. On print, Opcoes gathers the form into options, and
 * ConstruirTabelaRecapitulativo fills the company database from those options and lists. The
 * listing is then printed from a fixed SQL file and template with three variables. The configure
 * button leaves the dialog for the tables settings, and FormClose resets the type and drops the
 * lists.
 */
#include "reports/recapitulativo/formmaparecapitulativo.h"

#include "core/app/janelas.h"
#include "core/app/msgdlg.h"
#include "core/app/tid.h"
#include "core/data/sessaofirma.h"
#include "core/data/tdm.h"
#include "core/mainwindow/idscomandos.h"
#include "platform/ui/moneyedit.h"
#include "platform/ui/radiomenu.h"
#include "reports/kit/mapaskit.h"
#include "reports/listagens/listagens.h"

#include <QCheckBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kModelo = QStringLiteral("System/Reports/MapaRecapitulativo.fr3");
const QString kSQL = QStringLiteral("System/SQL/MapaRecapitulativo.sql");
// The tables page on the recapitulative settings.
constexpr int kTagConfigurarRecapitulativos = Ids::TabelaRecapitulativos;

// Builds one side's group: its checkbox above a form holding the first and last account fields.
// The group is parented to pai.
QGroupBox *grupoLado(QWidget *pai, QCheckBox *caixa, QLineEdit *ini, QLineEdit *fim)
{
    auto *g = new QGroupBox(pai);
    auto *v = new QVBoxLayout(g);
    v->addWidget(caixa);
    auto *f = new QFormLayout;
    f->addRow(QStringLiteral("Da conta"), ini);
    f->addRow(QStringLiteral("até à conta"), fim);
    v->addLayout(f);
    return g;
}

} // namespace

TFormMapaRecapitulativo::TFormMapaRecapitulativo(QWidget *parent)
    : TFormListagem("FormMapaRecapitulativo", QStringLiteral("Mapa Recapitulativo"),
                    QStringLiteral("Mapas_Recapitulativo"), parent)
    , RadioGroupTipo(GrupoOpcoes(this, "RadioGroupTipo", QStringLiteral(" Tipo de Mapa "),
                                 {QStringLiteral("&Mapa Recapitulativo"), QStringLiteral("&Extractos de contas")}))
    , CheckBoxCli(new QCheckBox(QStringLiteral("Imprimir recapitulativo de &Clientes"), this))
    , EditCliIni(CampoConta(this, "EditCliIni"))
    , EditCliFim(CampoConta(this, "EditCliFim"))
    , CheckBoxFor(new QCheckBox(QStringLiteral("Imprimir recapitulativo de &Fornecedores"), this))
    , EditForIni(CampoConta(this, "EditForIni"))
    , EditForFim(CampoConta(this, "EditForFim"))
    , EditValor(new MoneyEdit(this))
    , btnConfigurar(new QPushButton(QStringLiteral("Configurar &tabela"), this))
{
    setWindowTitle(QStringLiteral(" Imprimir ..."));
    CheckBoxCli->setObjectName(QStringLiteral("CheckBoxCli"));
    CheckBoxFor->setObjectName(QStringLiteral("CheckBoxFor"));
    EditValor->setObjectName(QStringLiteral("EditValor"));
    btnConfigurar->setObjectName(QStringLiteral("btnConfigurar"));
    // The account ranges and limit start from a default-constructed TOpcoesRecapitulativo, so its
    // defaults are the dialog's initial values.
    const TOpcoesRecapitulativo padrao;
    EditCliIni->setText(padrao.cliIni);
    EditCliFim->setText(padrao.cliFim);
    EditForIni->setText(padrao.forIni);
    EditForFim->setText(padrao.forFim);
    EditValor->setMaximum(Montante::fromInteiro(99999999));
    EditValor->setValue(padrao.valorLimite);
    // Item 0 is the recapitulative map. FormClose resets to the same item.
    RadioGroupTipo->setItemIndex(0);

    auto *valor = new QGroupBox(QStringLiteral(" Valor anual "), this);
    auto *hv = new QHBoxLayout(valor);
    auto *rotulo = new QLabel(QStringLiteral("&Valores anuais superiores a"), valor);
    rotulo->setBuddy(EditValor);
    hv->addWidget(rotulo);
    hv->addWidget(EditValor);
    hv->addWidget(new QLabel(QStringLiteral("Euros"), valor));

    auto *grelha = new QGridLayout;
    grelha->addWidget(RadioGroupTipo, 0, 0, 1, 2);
    grelha->addWidget(grupoLado(this, CheckBoxCli, EditCliIni, EditCliFim), 1, 0);
    grelha->addWidget(grupoLado(this, CheckBoxFor, EditForIni, EditForFim), 1, 1);
    grelha->addWidget(valor, 2, 0, 1, 2);
    grelha->addWidget(btnConfigurar, 3, 0, Qt::AlignLeft);
    montar(grelha);
    connect(btnConfigurar, &QPushButton::clicked, this, &TFormMapaRecapitulativo::btnConfigurarClick);
}

void TFormMapaRecapitulativo::FormShow()
{
    PrepararJanelaListagem(this);
    CheckBoxCli->setChecked(true);
    CheckBoxFor->setChecked(true);
    BtnImprimir->setFocus();
    // The lists are read only when the data module exists and its common database is connected.
    // Otherwise they stay empty, and BtnImprimirClick passes them to the table build as loaded
    // here.
    listas_ = DM && DM->DatabaseComum.connected() ? LerListasRecapitulativo(DM->DatabaseComum) : TListasRecapitulativo();
}

TOpcoesRecapitulativo TFormMapaRecapitulativo::Opcoes() const
{
    TOpcoesRecapitulativo o;
    // Index 1 is "Extractos de contas". Any other index prints the recapitulative map.
    o.extractos = RadioGroupTipo->itemIndex() == 1;
    o.clientes = CheckBoxCli->isChecked();
    o.cliIni = EditCliIni->text();
    o.cliFim = EditCliFim->text();
    o.fornecedores = CheckBoxFor->isChecked();
    o.forIni = EditForIni->text();
    o.forFim = EditForFim->text();
    // An empty amount field gives a zero limit.
    o.valorLimite = EditValor->value().value_or(Montante());
    return o;
}

void TFormMapaRecapitulativo::BtnImprimirClick()
{
    if (!DM || !AppID)
        return;
    // Outside developer mode, a template missing under the program directory ends the print here.
    if (!AppID->Develop && !CheckFileExists(QDir(AppID->ProgramDir).filePath(kModelo)))
        return;
    const TOpcoesRecapitulativo o = Opcoes();
    QString erro;
    // On failure the Linhas() dataset is closed before the error text is shown, and nothing is
    // printed.
    if (!ConstruirTabelaRecapitulativo(DM->DatabaseFirma, o, listas_, &erro)) {
        Linhas().close();
        MsgDlg(QStringLiteral("Não foi possível preparar os dados do mapa recapitulativo.\r\n\r\n%1").arg(erro),
               mtError, mbOK);
        return;
    }
    TPedidoListagem p;
    p.ficheiroSQL = kSQL;
    p.modelo = kModelo;
    // The template receives the chosen type, the limit and the session's year.
    p.variaveis = {{QStringLiteral("ExtractosDeContas"), o.extractos},
                   {QStringLiteral("ValorLimite"), QVariant::fromValue(o.valorLimite)},
                   {QStringLiteral("AnoDoMapa"), Janelas::De(this).Sessao().Ano()}};
    Imprimir(p);
}

void TFormMapaRecapitulativo::btnConfigurarClick()
{
    // The dialog is rejected first, then the window under the recapitulative tables tag is run
    // through the same window manager.
    reject();
    Janelas::De(this).Executar(kTagConfigurarRecapitulativos);
}

void TFormMapaRecapitulativo::FormClose()
{
    // The lists are dropped on close and read again by the next FormShow.
    RadioGroupTipo->setItemIndex(0);
    listas_ = {};
    TFormListagem::FormClose();
}
