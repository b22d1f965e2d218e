/*
 * Builds a frameless example listing with date fields, employee-number fields and two options. The
 * first showing sets the dates to the session year. Pedido names the SQL file, the template, the
 * dataset name and the category, and passes both dates as quoted report variables. Printing hands
 * that request to the base class.
 */
#include "reports/listagens/formmapateste.h"

#include "core/app/janelas.h"
#include "core/data/sessaofirma.h"
#include "core/data/tdm.h"
#include "platform/db/db.h"
#include "platform/report/expression.h"
#include "platform/ui/dateedit.h"
#include "reports/listagens/listagens.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

TFormMapaTeste::TFormMapaTeste(QWidget *parent)
    : TFormListagem("FormMapaTeste", QStringLiteral("Mapa de Exemplo"), QString(), parent)
    , QuerySample(&Linhas())
    , DataIniEdit(new DateEdit(this))
    , DataFimEdit(new DateEdit(this))
    , FuncIniEdit(new QSpinBox(this))
    , FuncFimEdit(new QSpinBox(this))
    , RadioPrimeira(new QRadioButton(QStringLiteral("Primeira opção"), this))
    , RadioSegunda(new QRadioButton(QStringLiteral("Segunda opção"), this))
{
    setWindowFlag(Qt::FramelessWindowHint);
    QuerySample->setObjectName(QStringLiteral("QuerySample"));
    DataIniEdit->setObjectName(QStringLiteral("DataIniEdit"));
    DataFimEdit->setObjectName(QStringLiteral("DataFimEdit"));
    FuncIniEdit->setObjectName(QStringLiteral("FuncIniEdit"));
    FuncFimEdit->setObjectName(QStringLiteral("FuncFimEdit"));
    // The employee numbers range from 1 to 9999 and start out covering the whole span.
    FuncIniEdit->setRange(1, 9999);
    FuncFimEdit->setRange(1, 9999);
    FuncIniEdit->setValue(1);
    FuncFimEdit->setValue(9999);
    RadioPrimeira->setChecked(true);

    auto *campos = new QGroupBox(this);
    auto *f = new QFormLayout(campos);
    f->addRow(QStringLiteral("Desde o dia"), DataIniEdit);
    f->addRow(QStringLiteral("até ao dia"), DataFimEdit);
    f->addRow(QStringLiteral("Do funcionário"), FuncIniEdit);
    f->addRow(QStringLiteral("até ao funcionário"), FuncFimEdit);
    f->addRow(RadioPrimeira);
    f->addRow(RadioSegunda);
    auto *corpo = new QVBoxLayout;
    corpo->addWidget(campos);
    montar(corpo);
}

void TFormMapaTeste::FormShow()
{
    PrepararJanelaListagem(this);
    const int ano = Janelas::De(this).Sessao().Ano();
    // The dates are filled only while the start date is still invalid, the data module exists and
    // the year is positive. Later showings keep what the user entered.
    if (!DataIniEdit->date().isValid() && DM && ano > 0) {
        DataIniEdit->setDate(QDate(ano, 1, 1));
        DataFimEdit->setDate(QDate(ano, 12, 31));
    }
}

TPedidoListagem TFormMapaTeste::Pedido() const
{
    using report::quotedLiteral;
    TPedidoListagem p;
    p.ficheiroSQL = QStringLiteral("System/SQL/MapaExemplo.sql");
    p.modelo = QStringLiteral("System/Reports/MapaExemplo.fr3");
    // The template reads the query's rows under this dataset name, which Listagem::Imprimir
    // registers.
    p.conjunto = QStringLiteral("frxMapaSample");
    p.categoria = QStringLiteral(" Mapa Abonos Faltas");
    const QString formato = QStringLiteral("dd/MM/yyyy");
    // Each date is written as dd/MM/yyyy inside a quoted literal. For example, 1 January of the
    // session year becomes a quoted "01/01/<year>".
    p.variaveis = {{QStringLiteral("Data Inicio"), quotedLiteral(DataIniEdit->date().toString(formato))},
                   {QStringLiteral("Data Fim"), quotedLiteral(DataFimEdit->date().toString(formato))}};
    return p;
}

void TFormMapaTeste::BtnImprimirClick()
{
    Imprimir(Pedido());
}
