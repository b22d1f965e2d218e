#include "bookkeeping/charts/formplanogerinserir.h"

#include "bookkeeping/journal/lancamentosselconta.h"
#include "bookkeeping/tables/taxonomias.h"
#include "core/app/janelas.h"
#include "core/app/msgdlg.h"
#include "core/app/registo.h"
#include "core/data/sessaofirma.h"
#include "core/data/tdm.h"
#include "platform/db/db.h"
#include "platform/ui/dataedit.h"
#include "platform/ui/datalookupcombo.h"

#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>

namespace {

DataEdit *campo(QWidget *pai, const char *nome, TDataSet *c, const char *coluna)
{
    auto *e = new DataEdit(pai);
    e->setObjectName(QLatin1String(nome));
    if (c)
        e->bind(c, QLatin1String(coluna));
    return e;
}

QHBoxLayout *lado(QWidget *a, QWidget *b)
{
    auto *h = new QHBoxLayout;
    h->addWidget(a);
    h->addWidget(b);
    return h;
}

} // namespace

TFormPlanoGerInserir::TFormPlanoGerInserir(QWidget *parent)
    : TFormPlanoInserir(::Plano::Geral, "FormPlanoGerInserir", QStringLiteral("Planos de Contas Geral"), parent)
{
    TTable *c = Cursor();
    EditTaxonomia = new DataLookupCombo(this);
    EditTaxonomia->setObjectName(QStringLiteral("EditTaxonomia"));
    EditTaxonomia->setMaxVisibleItems(15);
    if (c)
        EditTaxonomia->bind(c, QStringLiteral("PlaTaxoCode"));

    GroupReflexoes = new QGroupBox(QStringLiteral(" Reflexões automáticas "), this);
    GroupReflexoes->setObjectName(QStringLiteral("GroupReflexoes"));
    EditAna = campo(GroupReflexoes, "EditAna", c, "PlaAna");
    EditCus = campo(GroupReflexoes, "EditCus", c, "PlaCus");
    EditAnaButton = BotaoEscolha(GroupReflexoes, "EditAnaButton", EditAna);
    EditCusButton = BotaoEscolha(GroupReflexoes, "EditCusButton", EditCus);
    LabelAna = new QLabel(QStringLiteral("Conta &Analítica"), GroupReflexoes);
    LabelAna->setBuddy(EditAna);
    LabelCus = new QLabel(QStringLiteral("Centro de C&usto"), GroupReflexoes);
    LabelCus->setBuddy(EditCus);
    auto *gr = new QGridLayout(GroupReflexoes);
    gr->addWidget(LabelAna, 0, 0);
    gr->addLayout(lado(EditAna, EditAnaButton), 0, 1);
    gr->addWidget(LabelCus, 0, 2);
    gr->addLayout(lado(EditCus, EditCusButton), 0, 3);

    GroupClientes = new QGroupBox(QStringLiteral(" Clientes e Fornecedores "), this);
    GroupClientes->setObjectName(QStringLiteral("GroupClientes"));
    EditPais = new DataLookupCombo(GroupClientes);
    EditPais->setObjectName(QStringLiteral("EditPais"));
    if (c)
        EditPais->bind(c, QStringLiteral("PlaPais"));
    if (DM)
        EditPais->setListSource(DM->tbTabPaises, QStringLiteral("PaisSigla"), QStringLiteral("PaisNome"), true);
    btnTabelaPaises = new QPushButton(QStringLiteral("Tabela de Países"), GroupClientes);
    btnTabelaPaises->setObjectName(QStringLiteral("btnTabelaPaises"));
    btnTabelaPaises->setAutoDefault(false);
    EditContrib = campo(GroupClientes, "EditContrib", c, "PlaContrib");
    EditMorada = campo(GroupClientes, "EditMorada", c, "PlaMorada");
    EditCodPostal = campo(GroupClientes, "EditCodPostal", c, "PlaCodPostal");
    EditLocal = campo(GroupClientes, "EditLocal", c, "PlaLocal");
    EditNumGes = campo(GroupClientes, "EditNumGes", c, "PlaNumGes");
    EditCodPostal->setMaximumWidth(100);
    auto *fc = new QFormLayout(GroupClientes);
    const auto rotulo = [this](const QString &t, QWidget *buddy) {
        auto *l = new QLabel(t, GroupClientes);
        l->setBuddy(buddy);
        return l;
    };
    fc->addRow(rotulo(QStringLiteral("&País"), EditPais), lado(EditPais, btnTabelaPaises));
    fc->addRow(rotulo(QStringLiteral("&Número de Contribuinte"), EditContrib), EditContrib);
    fc->addRow(rotulo(QStringLiteral("M&orada"), EditMorada), EditMorada);
    fc->addRow(rotulo(QStringLiteral("&Local"), EditCodPostal), lado(EditCodPostal, EditLocal));
    fc->addRow(rotulo(QStringLiteral("Número no programa de Gestão / &Facturação"), EditNumGes), EditNumGes);

    auto *ft = new QFormLayout;
    auto *lt = new QLabel(QStringLiteral("&Taxonomia"), this);
    lt->setBuddy(EditTaxonomia);
    ft->addRow(lt, EditTaxonomia);
    Corpo()->addLayout(ft);
    Corpo()->addWidget(GroupReflexoes);
    Corpo()->addWidget(GroupClientes);

    connect(EditAnaButton, &QToolButton::clicked, this, &TFormPlanoGerInserir::EditAnaButtonClick);
    connect(EditCusButton, &QToolButton::clicked, this, &TFormPlanoGerInserir::EditCusButtonClick);
    connect(btnTabelaPaises, &QPushButton::clicked, this, [this] {
        Registo().MostrarJanela(QStringLiteral("FormTabPaises"), this);
        EditPais->reloadList();
    });
    for (QWidget *w : {static_cast<QWidget *>(EditContrib), static_cast<QWidget *>(EditMorada),
                       static_cast<QWidget *>(EditCodPostal), static_cast<QWidget *>(EditLocal),
                       static_cast<QWidget *>(EditNumGes)})
        w->installEventFilter(this);
    resize(620, 560);
}

void TFormPlanoGerInserir::EditAnaButtonClick() { EscolherReflexao(EditAna, TFormLancamentosSelConta::PagAnalitico); }

void TFormPlanoGerInserir::EditCusButtonClick() { EscolherReflexao(EditCus, TFormLancamentosSelConta::PagCusto); }

void TFormPlanoGerInserir::EditContribExit()
{
    TTable *c = Cursor();
    if (!c || (c->state() != TDataSetState::Insert && c->state() != TDataSetState::Edit))
        return;
    TField &pais = c->fieldByName(QStringLiteral("PlaPais"));
    if (EditContrib->text().trimmed().isEmpty()) {
        if (!pais.isNull())
            pais.setAsDbValue(DbValue());
    } else if (pais.asString().isEmpty()) {
        pais.setAsString(QStringLiteral("PT"));
    }
}

void TFormPlanoGerInserir::ContaAceite()
{
    TTable *c = Cursor();
    if (!DM || !c || c->state() != TDataSetState::Insert)
        return;
    TField &codigo = c->fieldByName(QStringLiteral("PlaTaxoCode"));
    if (!codigo.isNull() && std::optional<int>(codigo.asInteger()) != taxonomiaProposta_)
        return;
    const QString tipo = taxonomias::TipoDaFirma(Janelas::De(this).Sessao().TipoTaxonomia());
    taxonomiaProposta_ = taxonomias::CodigoPara(DM->DatabaseFirma, tipo, EditConta->text());
    c->fieldByName(QStringLiteral("PlaTaxoType")).setAsString(tipo);
    codigo.setAsDbValue(taxonomiaProposta_ ? DbValue(*taxonomiaProposta_) : DbValue());
}

bool TFormPlanoGerInserir::ValidarCampos()
{
    if (!ValidarReflexao(EditAna, ::Plano::Analitico, QStringLiteral("A conta Analítica não existe (Conta %1)"),
                         QStringLiteral("A conta Analítica não é de movimento (Conta %1)"), QStringLiteral(" Erro: Conta Analítica"))
        || !ValidarReflexao(EditCus, ::Plano::CentroCusto, QStringLiteral("O Centro de Custo não existe (Conta %1)"),
                            QStringLiteral("O Centro de Custo não é de movimento (Conta %1)"), QStringLiteral(" Erro: Centro de Custo")))
        return false;
    TTable *c = Cursor();
    // An account with no country is not a Portuguese party: only "PT" is checked.
    const QString pais = c->fieldByName(QStringLiteral("PlaPais")).asString();
    if (pais == QLatin1String("PT") && !ManterContribuinte(c->fieldByName(QStringLiteral("PlaContrib")).asString(), pais, this)) {
        EditContrib->setFocus();
        return false;
    }
    return true;
}

void TFormPlanoGerInserir::ActivarReflexoes(bool activar)
{
    for (QWidget *w : {static_cast<QWidget *>(LabelAna), static_cast<QWidget *>(EditAna),
                       static_cast<QWidget *>(EditAnaButton), static_cast<QWidget *>(LabelCus),
                       static_cast<QWidget *>(EditCus), static_cast<QWidget *>(EditCusButton)})
        w->setEnabled(activar);
}

void TFormPlanoGerInserir::EsconderReflexoes(bool esconder)
{
    GroupReflexoes->setVisible(!esconder);
}

void TFormPlanoGerInserir::FormShow()
{
    taxonomiaProposta_.reset();
    if (DM) {
        DM->tbSelPlaGer->setIndexName(QStringLiteral("ixPlaCon"));
        TTable *taxo = Janelas::De(this).Sessao().TipoTaxonomia() != QLatin1String("M") ? DM->tbTabTaxoS : DM->tbTabTaxoM;
        EditTaxonomia->setListSource(taxo, QStringLiteral("Taxonomia"), QStringLiteral("Descrição"));
    }
    TFormPlanoInserir::FormShow();
    // A code handed in by the picker is shown with its taxonomy from the start.
    if (!EditConta->text().isEmpty())
        ContaAceite();
}

bool TFormPlanoGerInserir::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FocusOut
        && (o == EditContrib || o == EditMorada || o == EditCodPostal || o == EditLocal || o == EditNumGes))
        EditContribExit();
    return TFormPlanoInserir::eventFilter(o, e);
}
