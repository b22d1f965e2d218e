#include "bookkeeping/journal/lancamentosopcoes.h"

#include "core/app/msgdlg.h"
#include "core/app/orvaneini.h"
#include "core/app/tid.h"
#include "core/mainwindow/tform1.h"
#include "platform/sys/modalseam.h"
#include "platform/sys/desktopseam.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString Seccao = QStringLiteral("Lançamentos");
}

bool GravarOpcoesLancamentos(const TForm1 &janela, OrvaneIni &ini)
{
    OrvaneIni::UpdateScope lote(ini);
    bool ok = ini.WriteBool(Seccao, QStringLiteral("Aceita lançamentos a zero...."), janela.AceitaZero);
    ok = ini.WriteBool(Seccao, QStringLiteral("Limpar conta automaticamente."), janela.LimparConta) && ok;
    ok = ini.WriteBool(Seccao, QStringLiteral("Limpar valor automaticamente."), janela.LimparValor) && ok;
    ok = ini.WriteBool(Seccao, QStringLiteral("Limpar descrição automatica.."), janela.LimparDescricao) && ok;
    ok = ini.WriteBool(Seccao, QStringLiteral("Reflexões nas contrapartidas."), janela.Reflexoes) && ok;
    return ok;
}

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
    for (QPushButton *b : {btnAjuda, btnGravar, btnSair})
        b->setAutoDefault(false);
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnSair, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(btnAjuda, &QPushButton::clicked, this,
            [] { desktopseam::openHelp(AppID ? AppID->HelpFile : QString(), QStringLiteral("Lancamentos_Normais")); });
}

void TFormLancamentosOpcoes::FormShow()
{
    if (Form1) {
        CheckBoxLimpaGeral->setChecked(Form1->LimparConta);
        CheckBoxLimpaValor->setChecked(Form1->LimparValor);
        CheckBoxLimpaDescricao->setChecked(Form1->LimparDescricao);
        CheckBoxUsarRefAuto->setChecked(Form1->Reflexoes);
        CheckBoxAceitaZero->setChecked(Form1->AceitaZero);
    }
    btnSair->setFocus();
}

void TFormLancamentosOpcoes::btnGravarClick()
{
    if (Form1) {
        Form1->LimparConta = CheckBoxLimpaGeral->isChecked();
        Form1->LimparValor = CheckBoxLimpaValor->isChecked();
        Form1->LimparDescricao = CheckBoxLimpaDescricao->isChecked();
        Form1->Reflexoes = CheckBoxUsarRefAuto->isChecked();
        Form1->AceitaZero = CheckBoxAceitaZero->isChecked();
        if (AppID && AppID->Ini && !GravarOpcoesLancamentos(*Form1, *AppID->Ini))
            MsgDlg(QStringLiteral("Não foi possível gravar as opções:\r\n") + AppID->Ini->LastError(), mtError, mbOK, QString(), this);
    }
    done(mrOk);
}

