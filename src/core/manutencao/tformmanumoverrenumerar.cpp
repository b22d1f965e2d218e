#include "core/app/janelas.h"
#include "core/manutencao/tformmanumoverrenumerar.h"

#include "core/data/sessaofirma.h"
#include "core/data/tdm.h"
#include "platform/ui/notesmemo.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// An option: its check box and, in its group, the labelled spin edit it enables.
QGroupBox *opcao(QWidget *pai, QCheckBox *&caixa, const QString &texto, QSpinBox *&valor, const QString &rotulo, int maximo,
                 QSpinBox *(*spin)(QWidget *, int))
{
    auto *g = new QGroupBox(pai);
    auto *l = new QFormLayout(g);
    caixa = new QCheckBox(texto, pai);
    valor = spin(g, maximo);
    l->addRow(rotulo, valor);
    return g;
}

} // namespace

TFormManuMoverRenumerar::TFormManuMoverRenumerar(QWidget *parent)
    : TJanelaManutencao(QStringLiteral("FormManuMoverRenumerar"), QStringLiteral("Mover e renumerar movimentos"), parent)
{
    GroupMover = opcao(this, CheckBoxMover, QStringLiteral("Mover movimentos"), SpinEditNovoMes,
                       QStringLiteral("Novo mês para os movimentos"), 14, &TJanelaManutencao::spin);
    GroupRenumerar = opcao(this, CheckBoxRenumerar, QStringLiteral("Renumerar movimentos"), SpinEditNovoNumero,
                           QStringLiteral("Novo Número Interno inicial"), 99999999, &TJanelaManutencao::spin);
    opcoes()->addWidget(CheckBoxMover);
    opcoes()->addWidget(GroupMover);
    opcoes()->addWidget(CheckBoxRenumerar);
    opcoes()->addWidget(GroupRenumerar);
    connect(CheckBoxMover, &QCheckBox::clicked, this, &TFormManuMoverRenumerar::CheckBoxMoverClick);
    connect(CheckBoxRenumerar, &QCheckBox::clicked, this, &TFormManuMoverRenumerar::CheckBoxRenumerarClick);
}

void TFormManuMoverRenumerar::FormShow()
{
    TJanelaManutencao::FormShow();
    CheckBoxMover->setChecked(false);
    CheckBoxRenumerar->setChecked(false);
    GroupMover->setEnabled(false);
    GroupRenumerar->setEnabled(false);
}

void TFormManuMoverRenumerar::CheckBoxMoverClick()
{
    GroupMover->setEnabled(CheckBoxMover->isChecked());
    if (CheckBoxMover->isChecked())
        SpinEditNovoMes->setFocus();
}

void TFormManuMoverRenumerar::CheckBoxRenumerarClick()
{
    GroupRenumerar->setEnabled(CheckBoxRenumerar->isChecked());
    if (CheckBoxRenumerar->isChecked())
        SpinEditNovoNumero->setFocus();
}

void TFormManuMoverRenumerar::btnGravarClick()
{
    MemoNotas->clear();
    MemoNotas->addLine(QStringLiteral("Verificação e validação de parâmetros ..."));
    ManutencaoMovimentos::Parametros p = intervalo();
    p.mover = CheckBoxMover->isChecked();
    p.novoMes = SpinEditNovoMes->value();
    p.renumerar = CheckBoxRenumerar->isChecked();
    p.novoNumero = SpinEditNovoNumero->value();
    TDatabase &db = DM->DatabaseFirma;
    if (!validar(ManutencaoMovimentos::verificar(
            p, false, [&db](int mes, int de, int ate) { return ManutencaoMovimentos::haConflito(db, mes, de, ate); })))
        return;
    const int ano = Janelas::De(this).Sessao().Ano();
    executar([&](ManutencaoMovimentos &m) { return m.moverRenumerar(p, ano); },
             [&](const ManutencaoMovimentos::Alteracao &r) {
                 if (p.renumerar && r.documentos > 0)
                     SpinEditNovoNumero->setValue(p.novoNumero + int(r.documentos));
                 return QStringLiteral("Documentos alterados: %1 (%2 linhas)").arg(r.documentos).arg(r.linhas);
             });
}
