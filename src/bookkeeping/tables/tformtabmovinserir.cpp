#include "bookkeeping/tables/tformtabmovinserir.h"

#include "core/app/msgdlg.h"
#include "core/data/tdm.h"
#include "platform/db/db.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

TFormTabMovInserir::TFormTabMovInserir(QWidget *parent)
    : TEditorTabela(QStringLiteral("FormTabMovInserir"), QStringLiteral("Tabela de Tipos de Movimentos"), parent)
    , EditCodigo(new QSpinBox(this))
    , EditDescri(new QLineEdit(this))
    , EditComent(new QLineEdit(this))
    , CheckBoxAuto(new QCheckBox(QStringLiteral("Lançamento automático"), this))
    , CheckBoxMulti(new QCheckBox(QStringLiteral("Múltiplo"), this))
    , GroupContrapartida(new QGroupBox(QStringLiteral(" Contrapartida automática "), this))
    , CheckBoxIva50(new QCheckBox(QStringLiteral("Só 50% do IVA"), this))
{
    EditCodigo->setRange(0, 99);
    EditCodigo->setMaximumWidth(EditCodigo->fontMetrics().horizontalAdvance(QStringLiteral("99999")) + 40);
    for (QLineEdit *e : {EditDescri, EditComent}) {
        e->setMaxLength(30);
        e->installEventFilter(this);
    }
    EditCodigo->installEventFilter(this);
    CheckBoxMulti->setEnabled(false);

    auto *g = new QGridLayout;
    const auto rotulo = [this](const QString &texto, QWidget *buddy) {
        auto *l = new QLabel(texto, this);
        l->setBuddy(buddy);
        return l;
    };
    g->addWidget(rotulo(QStringLiteral("&Código"), EditCodigo), 0, 0);
    g->addWidget(EditCodigo, 0, 1, Qt::AlignLeft);
    g->addWidget(rotulo(QStringLiteral("&Descritivo no documento"), EditDescri), 1, 0);
    g->addWidget(EditDescri, 1, 1);
    g->addWidget(rotulo(QStringLiteral("Descritivo para selecção nos lançamentos"), EditComent), 2, 0);
    g->addWidget(EditComent, 2, 1);
    auto *flags = new QHBoxLayout;
    flags->addWidget(CheckBoxAuto);
    flags->addWidget(CheckBoxMulti);
    flags->addStretch(1);
    g->addLayout(flags, 3, 1);
    corpo()->addLayout(g);

    auto *gc = new QGridLayout(GroupContrapartida);
    gc->addWidget(new QLabel(QStringLiteral("Contrapartida"), GroupContrapartida), 0, 1);
    gc->addWidget(new QLabel(QStringLiteral("IVA"), GroupContrapartida), 0, 2);
    gc->addWidget(new QLabel(QStringLiteral("Conta de IVA"), GroupContrapartida), 0, 3);
    for (int i = 0; i < 4; ++i)
        EditConta[i] = new QLineEdit(GroupContrapartida);
    for (int i = 0; i < 3; ++i) {
        EditPerIva[i] = new QSpinBox(GroupContrapartida);
        EditPerIva[i]->setRange(0, 99);
        EditPerIva[i]->setSuffix(QStringLiteral("%"));
        EditContaIva[i] = new QLineEdit(GroupContrapartida);
        gc->addWidget(new QLabel(QString::number(i + 1), GroupContrapartida), i + 1, 0);
        QWidget *conta = caixaConta(EditConta[i]);
        QWidget *contaIva = caixaConta(EditContaIva[i]);
        gc->addWidget(conta, i + 1, 1);
        gc->addWidget(EditPerIva[i], i + 1, 2);
        gc->addWidget(contaIva, i + 1, 3);
        if (i == 0) {
            gc->addWidget(CheckBoxIva50, 1, 4);
        } else {
            conta->setEnabled(false);
            EditPerIva[i]->setEnabled(false);
            contaIva->setEnabled(false);
        }
    }
    QWidget *portes = caixaConta(EditConta[3]);
    portes->setEnabled(false);
    gc->addWidget(new QLabel(QStringLiteral("Portes ou outros"), GroupContrapartida), 4, 0, 1, 1);
    gc->addWidget(portes, 4, 1);
    gc->setColumnStretch(4, 1);
    corpo()->addWidget(GroupContrapartida);

    ligarCampo(QStringLiteral("LanCodigo"), EditCodigo);
    const QStringList colunas = tabelas::ColunasContasTipo();
    for (int i = 0; i < 4; ++i)
        ligarCampo(colunas.at(i), EditConta[i]);
    for (int i = 0; i < 3; ++i)
        ligarCampo(colunas.at(4 + i), EditContaIva[i]);
    connect(CheckBoxAuto, &QCheckBox::clicked, this, [this] { CheckBoxAutoClick(); });
}

TTable *TFormTabMovInserir::tabela() const
{
    return DM ? DM->tbTabLan : nullptr;
}

void TFormTabMovInserir::mostrar(const tabelas::TTipoMovimento &t)
{
    mostrado_ = t;
    EditCodigo->setValue(t.codigo);
    EditDescri->setText(t.descri);
    EditComent->setText(t.coment);
    CheckBoxAuto->setChecked(t.automatico);
    CheckBoxMulti->setChecked(t.multiplo);
    for (int i = 0; i < 4; ++i)
        EditConta[i]->setText(t.contas[i]);
    for (int i = 0; i < 3; ++i) {
        EditPerIva[i]->setValue(t.perIva[i]);
        EditContaIva[i]->setText(t.contasIva[i]);
    }
    CheckBoxIva50->setChecked(t.iva50);
    GroupContrapartida->setEnabled(t.automatico);
}

tabelas::TTipoMovimento TFormTabMovInserir::lido() const
{
    tabelas::TTipoMovimento t = mostrado_;
    t.codigo = EditCodigo->value();
    t.descri = EditDescri->text();
    t.coment = EditComent->text();
    t.automatico = CheckBoxAuto->isChecked();
    t.multiplo = CheckBoxMulti->isChecked();
    for (int i = 0; i < 4; ++i)
        t.contas[i] = EditConta[i]->text().trimmed();
    for (int i = 0; i < 3; ++i) {
        t.perIva[i] = EditPerIva[i]->value();
        t.contasIva[i] = EditContaIva[i]->text().trimmed();
    }
    t.iva50 = CheckBoxIva50->isChecked();
    return t;
}

void TFormTabMovInserir::FormShow()
{
    EditCodigo->setReadOnly(!Inserir);
    EditCodigo->setFocusPolicy(Inserir ? Qt::StrongFocus : Qt::NoFocus);
    TTable *t = tabela();
    if (Inserir || !t || !t->active()) {
        mostrar({});
        EditCodigo->setFocus();
        EditCodigo->selectAll();
    } else {
        mostrar(tabelas::TTipoMovimento::deLinha(*t));
        EditDescri->setFocus();
    }
}

void TFormTabMovInserir::CheckBoxAutoClick()
{
    const bool automatico = CheckBoxAuto->isChecked();
    GroupContrapartida->setEnabled(automatico);
    if (!automatico) {
        EditConta[0]->clear();
        EditPerIva[0]->setValue(0);
        EditContaIva[0]->clear();
        CheckBoxIva50->setChecked(false);
    }
}

TResultadoTabela TFormTabMovInserir::gravar()
{
    return tabelas::GravarTipoMovimento(*tabela(), DM->DatabaseFirma, Inserir, lido());
}

bool TFormTabMovInserir::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return TEditorTabela::eventFilter(o, e);
    auto *k = static_cast<QKeyEvent *>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (!enter || (k->modifiers() & Qt::ControlModifier))
        return TEditorTabela::eventFilter(o, e);
    if (o == EditCodigo) {
        if (Inserir && DM && EditCodigo->value() != 0
            && tabelas::CodigoExiste(DM->DatabaseComum, QStringLiteral("Tab_Lanca"), EditCodigo->value())) {
            MsgDlg(tabelas::MsgDuplicado(), mtError, mbOK, QString(), this);
            EditCodigo->setFocus();
            EditCodigo->selectAll();
            return true;
        }
        focusNextChild();
        return true;
    }
    if (o == EditDescri) {
        if (EditComent->text().isEmpty())
            EditComent->setText(EditDescri->text());
        focusNextChild();
        return true;
    }
    if (o->property("caixaConta").toBool()) {
        auto *caixa = static_cast<QLineEdit *>(o);
        const QString texto = caixa->text().trimmed();
        if (!texto.isEmpty() && DM && !tabelas::ContaDeMovimento(DM->DatabaseFirma, texto)) {
            escolherConta(caixa);
            return true;
        }
        focusNextChild();
        return true;
    }
    if (o == EditComent) {
        focusNextChild();
        return true;
    }
    return TEditorTabela::eventFilter(o, e);
}
