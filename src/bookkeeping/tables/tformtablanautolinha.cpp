#include "bookkeeping/tables/tformtablanautolinha.h"

#include "core/data/tdm.h"
#include "platform/db/db.h"
#include "platform/ui/moneyedit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TFormTabLanAutoLinha::TFormTabLanAutoLinha(QWidget *parent)
    : TEditorTabela(QStringLiteral("FormTabLanAutoLinha"), QStringLiteral("Lançamentos automatizados - Detalhe"), parent)
    , LabelGrupo(new QLabel(this))
    , EditDescricao(new QLineEdit(this))
    , LabelContaD(new QLabel(this))
    , LabelContaC(new QLabel(this))
    , EditContaD(new QLineEdit(this))
    , EditContaC(new QLineEdit(this))
    , EditValor(new MoneyEdit(this))
    , CheckBoxNoAuto(new QCheckBox(QStringLiteral("Não usar as reflexões automáticas"), this))
    , CheckBoxSaldar(new QCheckBox(QStringLiteral("Saldar a conta origem"), this))
{
    LabelGrupo->setObjectName(QStringLiteral("LabelGrupo"));
    LabelGrupo->setFrameShape(QFrame::StyledPanel);
    EditDescricao->setMaxLength(30);
    EditDescricao->setMinimumWidth(EditDescricao->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 24);
    EditValor->setMaximum(Montante::fromUnidades(999999900));   // 8 characters: 99999,99
    EditValor->setMaxLength(8);
    auto *f = new QFormLayout;
    f->addRow(new QLabel(QStringLiteral("Grupo"), this), LabelGrupo);
    auto *ld = new QLabel(QStringLiteral("&Descritivo"), this);
    ld->setBuddy(EditDescricao);
    f->addRow(ld, EditDescricao);
    f->addRow(LabelContaD, caixaConta(EditContaD));
    f->addRow(LabelContaC, caixaConta(EditContaC));
    auto *lv = new QLabel(QStringLiteral("&Valor a lançar"), this);
    lv->setBuddy(EditValor);
    f->addRow(lv, EditValor);
    f->addRow(QString(), CheckBoxNoAuto);
    f->addRow(QString(), CheckBoxSaldar);
    corpo()->addLayout(f);
    ligarCampo(QStringLiteral("AD_Valor"), EditValor);
    connect(CheckBoxSaldar, &QCheckBox::toggled, this, [this] { CheckBoxSaldarClick(); });
    CheckBoxSaldarClick();
}

TTable *TFormTabLanAutoLinha::tabela() const
{
    return DM ? DM->tbTabAutoDet : nullptr;
}

void TFormTabLanAutoLinha::CheckBoxSaldarClick()
{
    const bool saldar = CheckBoxSaldar->isChecked();
    LabelContaD->setText(saldar ? QStringLiteral("Conta Origem") : QStringLiteral("Conta a Débito"));
    LabelContaC->setText(saldar ? QStringLiteral("Conta Destino") : QStringLiteral("Conta a Crédito"));
    EditValor->setEnabled(!saldar);
}

void TFormTabLanAutoLinha::FormShow()
{
    TTable *t = tabela();
    tabelas::TLinhaAuto l;
    if (Inserir || !t || !t->active()) {
        l.codigo = GrupoDaLista;
    } else {
        l = tabelas::TLinhaAuto::deLinha(*t);
    }
    codigo_ = l.codigo;
    QString grupo = QString::number(l.codigo);
    if (DM && DM->DatabaseComum.connected())
        grupo += QStringLiteral("  ")
            + DM->DatabaseComum
                  .selectValue(QStringLiteral("SELECT AT_Descricao FROM Tab_AutoTit WHERE AT_Codigo = ? LIMIT 1"), {l.codigo})
                  .toString();
    LabelGrupo->setText(grupo);
    EditDescricao->setText(l.descricao);
    EditContaD->setText(l.contaD);
    EditContaC->setText(l.contaC);
    EditValor->setValue(l.valor);
    CheckBoxNoAuto->setChecked(l.noAuto);
    CheckBoxSaldar->setChecked(l.saldar);
    CheckBoxSaldarClick();
    EditDescricao->setFocus();
}

TResultadoTabela TFormTabLanAutoLinha::gravar()
{
    if (!EditValor->commit())
        return Erro{CodigoErro::Recusado, QStringLiteral("O valor a lançar não é válido."), QStringLiteral("AD_Valor")};
    tabelas::TLinhaAuto l;
    l.codigo = codigo_;
    l.descricao = EditDescricao->text();
    l.contaD = EditContaD->text().trimmed();
    l.contaC = EditContaC->text().trimmed();
    l.saldar = CheckBoxSaldar->isChecked();
    l.noAuto = CheckBoxNoAuto->isChecked();
    l.valor = EditValor->value().value_or(Montante());
    return tabelas::GravarLinhaAuto(*tabela(), Inserir, l);
}
