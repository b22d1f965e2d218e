#include "bookkeeping/tables/tformtablanautogrupo.h"

#include "core/app/janelas.h"
#include "core/data/sessaofirma.h"
#include "core/data/tdm.h"
#include "platform/db/db.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

TFormTabLanAutoGrupo::TFormTabLanAutoGrupo(QWidget *parent)
    : TEditorTabela(QStringLiteral("FormTabLanAutoGrupo"), QStringLiteral("Lançamentos automatizados - Grupos"), parent)
    , EditCodigo(new QSpinBox(this))
    , EditDescricao(new QLineEdit(this))
    , CheckBoxSoFirma(new QCheckBox(this))
    , CheckBoxOrdemConOri(new QCheckBox(QStringLiteral("Lançamentos ordenados pela conta origem"), this))
{
    EditCodigo->setRange(0, 999);
    EditCodigo->setMaximumWidth(EditCodigo->fontMetrics().horizontalAdvance(QStringLiteral("99999")) + 40);
    EditDescricao->setMaxLength(30);
    EditDescricao->setMinimumWidth(EditDescricao->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 24);
    CheckBoxOrdemConOri->setEnabled(false);
    auto *f = new QFormLayout;
    auto *lc = new QLabel(QStringLiteral("&Código"), this);
    lc->setBuddy(EditCodigo);
    auto *ld = new QLabel(QStringLiteral("&Descritivo"), this);
    ld->setBuddy(EditDescricao);
    f->addRow(lc, EditCodigo);
    f->addRow(ld, EditDescricao);
    corpo()->addLayout(f);
    auto *opcoes = new QGroupBox(QStringLiteral(" Opções "), this);
    auto *v = new QVBoxLayout(opcoes);
    v->addWidget(CheckBoxSoFirma);
    v->addWidget(CheckBoxOrdemConOri);
    corpo()->addWidget(opcoes);
    ligarCampo(QStringLiteral("AT_Codigo"), EditCodigo);
}

TTable *TFormTabLanAutoGrupo::tabela() const
{
    return DM ? DM->tbTabAutoTit : nullptr;
}

void TFormTabLanAutoGrupo::FormShow()
{
    const int firma = Janelas::De(this).Sessao().FirmaNumero();
    TTable *t = tabela();
    EditCodigo->setReadOnly(!Inserir);
    EditCodigo->setFocusPolicy(Inserir ? Qt::StrongFocus : Qt::NoFocus);
    tabelas::TOpcaoFirma o;
    if (Inserir || !t || !t->active()) {
        EditCodigo->setValue(0);
        EditDescricao->clear();
        CheckBoxOrdemConOri->setChecked(false);
        o = tabelas::OpcaoFirma(true, 0, firma);
        EditCodigo->setFocus();
        EditCodigo->selectAll();
    } else {
        EditCodigo->setValue(t->fieldByName(QStringLiteral("AT_Codigo")).asInteger());
        EditDescricao->setText(t->fieldByName(QStringLiteral("AT_Descricao")).asString());
        CheckBoxOrdemConOri->setChecked(t->fieldByName(QStringLiteral("AT_OrdemConOri")).asBoolean());
        o = tabelas::OpcaoFirma(false, t->fieldByName(QStringLiteral("AT_SoFirmaX")).asInteger(), firma);
        EditDescricao->setFocus();
    }
    CheckBoxSoFirma->setText(o.texto);
    CheckBoxSoFirma->setChecked(o.marcada);
    CheckBoxSoFirma->setEnabled(o.activa);
}

TResultadoTabela TFormTabLanAutoGrupo::gravar()
{
    tabelas::TGrupo g;
    g.codigo = EditCodigo->value();
    g.descricao = EditDescricao->text();
    g.ordemConOri = CheckBoxOrdemConOri->isChecked();
    g.opcao.texto = CheckBoxSoFirma->text();
    g.opcao.marcada = CheckBoxSoFirma->isChecked();
    g.opcao.activa = CheckBoxSoFirma->isEnabled();
    return tabelas::GravarGrupo(*tabela(), Inserir, g, Janelas::De(this).Sessao().FirmaNumero());
}
