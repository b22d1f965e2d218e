#include "bookkeeping/charts/formplanoanainserir.h"

#include "bookkeeping/journal/lancamentosselconta.h"
#include "core/data/tdm.h"
#include "platform/ui/dataedit.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QToolButton>

TFormPlanoAnaInserir::TFormPlanoAnaInserir(QWidget *parent)
    : TFormPlanoInserir(::Plano::Analitico, "FormPlanoAnaInserir", QStringLiteral("Planos de Contas Analítico"), parent)
    , GroupReflexoes(new QGroupBox(QStringLiteral(" Reflexões automáticas "), this))
    , LabelGer(new QLabel(QStringLiteral("Conta G&eral"), GroupReflexoes))
    , EditGer(new DataEdit(GroupReflexoes))
    , EditGerButton(BotaoEscolha(GroupReflexoes, "EditGerButton", EditGer))
{
    GroupReflexoes->setObjectName(QStringLiteral("GroupReflexoes"));
    EditGer->setObjectName(QStringLiteral("EditGer"));
    LabelGer->setBuddy(EditGer);
    if (TTable *c = Cursor())
        EditGer->bind(c, QStringLiteral("AnaGer"));
    auto *h = new QHBoxLayout(GroupReflexoes);
    h->addWidget(LabelGer);
    h->addWidget(EditGer, 1);
    h->addWidget(EditGerButton);
    Corpo()->addWidget(GroupReflexoes);
    connect(EditGerButton, &QToolButton::clicked, this, &TFormPlanoAnaInserir::EditGerButtonClick);
}

void TFormPlanoAnaInserir::EditGerButtonClick() { EscolherReflexao(EditGer, TFormLancamentosSelConta::PagGeral); }

bool TFormPlanoAnaInserir::ValidarCampos()
{
    return ValidarReflexao(EditGer, ::Plano::Geral, QStringLiteral("A conta Geral não existe (Conta %1)"),
                           QStringLiteral("A conta Geral não é de movimento (Conta %1)"), QStringLiteral(" Erro: Conta Geral"));
}

void TFormPlanoAnaInserir::ActivarReflexoes(bool activar)
{
    for (QWidget *w : {static_cast<QWidget *>(LabelGer), static_cast<QWidget *>(EditGer), static_cast<QWidget *>(EditGerButton)})
        w->setEnabled(activar);
}

void TFormPlanoAnaInserir::EsconderReflexoes(bool esconder)
{
    GroupReflexoes->setVisible(!esconder);
}
