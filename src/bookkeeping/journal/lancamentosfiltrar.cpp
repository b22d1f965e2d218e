/*
 * Builds bound filter conditions for the journal cursor and runs the window that asks for them.
 * FiltroPorValores and FiltroPorDescricao turn typed input into an SQL text with "?" placeholders
 * plus its parameters, or into nothing when the input is missing. filtrar hands a built filter to
 * AplicarFiltro on DM->tbPlaMov, sets Filtrou and closes with mrOk. Filtrou is cleared both in
 * exec and in FormShow, so it speaks only for the current showing. The upper money bound is
 * prefilled from the lower one when it takes focus, through the event filter installed in the
 * constructor.
 */
#include "bookkeeping/journal/lancamentosfiltrar.h"

#include "core/data/tdm.h"
#include "platform/sys/modalseam.h"
#include "platform/db/db.h"
#include "platform/db/textfold.h"
#include "platform/ui/moneyedit.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

std::optional<TFiltroLancamentos> FiltroPorValores(Montante desde, Montante ate)
{
    // A zero in either bound means no range. For example, 10.00 to 0.00 gives nothing, and the
    // click handler then sends focus to the description box.
    if (desde.unidades() == 0 || ate.unidades() == 0)
        return std::nullopt;
    return TFiltroLancamentos{QStringLiteral("MovValor >= ? AND MovValor <= ?"), {desde, ate}};
}

std::optional<TFiltroLancamentos> FiltroPorDescricao(const QString &texto)
{
    if (texto.isEmpty())
        return std::nullopt;
    // The column side comes from textfold::containsCondition and the bound value is the folded
    // text, so both sides are compared in the same folded form.
    return TFiltroLancamentos{textfold::containsCondition(QStringLiteral("MovDes")), {DbValue(textfold::fold(texto))}};
}

void AplicarFiltro(TDataSet &lancamentos, const TFiltroLancamentos &filtro)
{
    // The cursor is unfiltered before the expression changes and filtered again after it, so the
    // new condition and its parameters take effect together and replace any earlier filter.
    lancamentos.setFiltered(false);
    lancamentos.setFilter(filtro.expressao, filtro.parametros);
    lancamentos.setFiltered(true);
}

TFormLancamentosFiltrar::TFormLancamentosFiltrar(QWidget *parent)
    : TJanelaModal(parent, mrCancel)
    , EditFiltraValDe(new MoneyEdit(this))
    , EditFiltraValAte(new MoneyEdit(this))
    , EditFiltraDes(new QLineEdit(this))
    , BtnFiltrarVal(new QPushButton(QStringLiteral("&1. Filtrar"), this))
    , BtnFiltrarDes(new QPushButton(QStringLiteral("&2. Filtrar"), this))
    , btnSair(new QPushButton(QStringLiteral("&Sair"), this))
{
    setObjectName(QStringLiteral("FormLancamentosFiltrar"));
    setWindowTitle(QStringLiteral(" Lançamentos ... Filtragem de lançamentos"));

    // Wraps a money edit, right-aligned, in a margin-free row followed by a euro label.
    auto comEuro = [this](MoneyEdit *e) {
        auto *w = new QWidget(this);
        auto *l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        e->setAlignment(Qt::AlignRight);
        l->addWidget(e, 1);
        l->addWidget(new QLabel(QStringLiteral("€"), w));
        return w;
    };
    auto *valores = new QGroupBox(QStringLiteral(" Filtragem por valores "), this);
    auto *fv = new QFormLayout;
    fv->addRow(QStringLiteral("Desde o valor"), comEuro(EditFiltraValDe));
    fv->addRow(QStringLiteral("Até ao valor"), comEuro(EditFiltraValAte));
    auto *lv = new QHBoxLayout(valores);
    lv->addLayout(fv, 1);
    lv->addWidget(BtnFiltrarVal, 0, Qt::AlignBottom);

    auto *descricao = new QGroupBox(QStringLiteral(" Filtragem por descrição "), this);
    auto *ld = new QHBoxLayout(descricao);
    ld->addWidget(EditFiltraDes, 1);
    ld->addWidget(BtnFiltrarDes);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnSair);
    auto *principal = new QVBoxLayout(this);
    principal->addWidget(valores);
    principal->addWidget(descricao);
    principal->addLayout(botoes);
    resize(420, sizeHint().height());

    // With autoDefault off, Enter in an edit presses no button. Enter in the description box is
    // wired to its own filter below.
    for (QPushButton *b : {BtnFiltrarVal, BtnFiltrarDes, btnSair})
        b->setAutoDefault(false);
    // Lets eventFilter see the upper bound's FocusIn so it can be prefilled.
    EditFiltraValAte->installEventFilter(this);
    connect(BtnFiltrarVal, &QPushButton::clicked, this, [this] { BtnFiltrarValClick(); });
    connect(BtnFiltrarDes, &QPushButton::clicked, this, [this] { BtnFiltrarDesClick(); });
    connect(btnSair, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(EditFiltraDes, &QLineEdit::returnPressed, this, [this] { BtnFiltrarDesClick(); });
}

int TFormLancamentosFiltrar::exec()
{
    Filtrou = false;
    return TJanelaModal::exec();
}

void TFormLancamentosFiltrar::FormShow()
{
    Filtrou = false;
    EditFiltraValDe->setValue(Montante());
    EditFiltraValAte->setValue(Montante());
    EditFiltraDes->clear();
    EditFiltraValDe->setFocus();
}

bool TFormLancamentosFiltrar::eventFilter(QObject *o, QEvent *e)
{
    // The prefill runs before the event is passed on, so the edit still receives its focus
    // normally.
    if (o == EditFiltraValAte && e->type() == QEvent::FocusIn)
        EditFiltraValAteEnter();
    return QDialog::eventFilter(o, e);
}

void TFormLancamentosFiltrar::EditFiltraValAteEnter()
{
    // The lower bound is committed first so its typed text counts before it is copied. For
    // example, typing 25 in "Desde" and tabbing turns a zero "Até" into 25, selected so that
    // typing replaces it.
    EditFiltraValDe->commit();
    if (EditFiltraValAte->value().value_or(Montante()).unidades() == 0)
        EditFiltraValAte->setValue(EditFiltraValDe->value().value_or(Montante()));
    EditFiltraValAte->selectAll();
}

void TFormLancamentosFiltrar::BtnFiltrarValClick()
{
    // A bound that fails to commit ends the click with no filter and the window still open.
    if (!EditFiltraValDe->commit() || !EditFiltraValAte->commit())
        return;
    const auto filtro = FiltroPorValores(EditFiltraValDe->value().value_or(Montante()), EditFiltraValAte->value().value_or(Montante()));
    if (!filtro) {
        EditFiltraDes->setFocus();
        return;
    }
    filtrar(*filtro);
}

void TFormLancamentosFiltrar::BtnFiltrarDesClick()
{
    const auto filtro = FiltroPorDescricao(EditFiltraDes->text());
    if (!filtro) {
        EditFiltraValDe->setFocus();
        return;
    }
    filtrar(*filtro);
}

void TFormLancamentosFiltrar::filtrar(const TFiltroLancamentos &filtro)
{
    // Without an open journal cursor the window stays open and Filtrou stays false.
    if (!DM || !DM->tbPlaMov->active())
        return;
    AplicarFiltro(*DM->tbPlaMov, filtro);
    Filtrou = true;
    done(mrOk);
}

