/*
 * Shows the journal's five entry options as check boxes and writes them back. FormShow copies the
 * owner's OpcoesLancamentos into the boxes. Gravar copies the boxes back into that same object, so
 * the options act at once, and then tries to save them to the application settings. A failed save
 * is reported, yet the window still closes with mrOk. Sair closes with mrCancel and leaves the
 * options untouched. Ajuda opens the help file at the journal topic.
 */
#include "bookkeeping/journal/lancamentosopcoes.h"

#include "core/app/msgdlg.h"
#include "core/app/orvaneini.h"
#include "core/app/tid.h"
#include "core/app/janelas.h"
#include "platform/sys/modalseam.h"
#include "platform/sys/desktopseam.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFormLancamentosOpcoes::TFormLancamentosOpcoes(QWidget *parent)
    : TJanelaModal(parent, mrCancel)
    , CheckBoxLimpaGeral(new QCheckBox(QStringLiteral("Limpar a conta geral quando terminar um lançamento"), this))
    , CheckBoxLimpaValor(new QCheckBox(QStringLiteral("Limpar o valor quando terminar um lançamento"), this))
    , CheckBoxLimpaDescricao(new QCheckBox(QStringLiteral("Limpar a descrição quando terminar um lançamento"), this))
    , CheckBoxUsarRefAuto(new QCheckBox(QStringLiteral("Usar Analítica e C. Custo nos códigos com reflexões automáticas"), this))
    , CheckBoxAceitaZero(new QCheckBox(QStringLiteral("Aceitar lançamentos com o valor a zero"), this))
    , btnAjuda(new QPushButton(QStringLiteral("Aj&uda"), this))
    , btnGravar(new QPushButton(QStringLiteral("&Gravar"), this))
    , btnSair(new QPushButton(QStringLiteral("&Sair"), this))
{
    setObjectName(QStringLiteral("FormLancamentosOpcoes"));
    setWindowTitle(QStringLiteral(" Lançamentos ... Opções nos lançamentos"));
    auto *grupo = new QGroupBox(QStringLiteral(" Opções nos lançamentos "), this);
    auto *lg = new QVBoxLayout(grupo);
    for (QCheckBox *c : {CheckBoxLimpaGeral, CheckBoxLimpaValor, CheckBoxLimpaDescricao, CheckBoxUsarRefAuto, CheckBoxAceitaZero})
        lg->addWidget(c);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btnAjuda);
    botoes->addStretch(1);
    botoes->addWidget(btnGravar);
    botoes->addWidget(btnSair);
    auto *principal = new QVBoxLayout(this);
    principal->addWidget(grupo);
    principal->addLayout(botoes);
    // autoDefault is off so Enter does not trigger Gravar or Sair.
    for (QPushButton *b : {btnAjuda, btnGravar, btnSair})
        b->setAutoDefault(false);
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnSair, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(btnAjuda, &QPushButton::clicked, this,
            [] { desktopseam::openHelp(AppID ? AppID->HelpFile : QString(), QStringLiteral("Lancamentos_Normais")); });
}

void TFormLancamentosOpcoes::FormShow()
{
    // Janelas::De(this) yields the owner's options. The boxes are reloaded on each showing, so
    // changes left by a cancelled showing do not carry over.
    const OpcoesLancamentos &o = Janelas::De(this).Opcoes();
    CheckBoxLimpaGeral->setChecked(o.limparConta);
    CheckBoxLimpaValor->setChecked(o.limparValor);
    CheckBoxLimpaDescricao->setChecked(o.limparDescricao);
    CheckBoxUsarRefAuto->setChecked(o.reflexoes);
    CheckBoxAceitaZero->setChecked(o.aceitaZero);
    btnSair->setFocus();
}

void TFormLancamentosOpcoes::btnGravarClick()
{
    OpcoesLancamentos &o = Janelas::De(this).Opcoes();
    o.limparConta = CheckBoxLimpaGeral->isChecked();
    o.limparValor = CheckBoxLimpaValor->isChecked();
    o.limparDescricao = CheckBoxLimpaDescricao->isChecked();
    o.reflexoes = CheckBoxUsarRefAuto->isChecked();
    o.aceitaZero = CheckBoxAceitaZero->isChecked();
    // The save is tried only when the application and its settings exist. On failure the in-memory
    // options stay changed, the settings' last error is shown, and the window still ends with
    // mrOk.
    if (AppID && AppID->Ini && !o.Gravar(*AppID->Ini))
        MsgDlg(QStringLiteral("Não foi possível gravar as opções:\r\n") + AppID->Ini->LastError(), mtError, mbOK, QString(), this);
    done(mrOk);
}

