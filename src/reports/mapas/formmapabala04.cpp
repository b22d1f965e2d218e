#include "reports/mapas/formmapabala04.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>

TFormMapaBalA04::TFormMapaBalA04(QWidget *parent)
    : TFormMapaLinhas(TMapaOficial::BalA04, parent)
    , CheckBoxResTraNegativos(new QCheckBox(QStringLiteral("Resultados Transitados negativos"), this))
    , CheckBoxResTraInverter(new QCheckBox(QStringLiteral("Inverter contas"), this))
    , CheckBoxResCorNegativos(new QCheckBox(QStringLiteral("Resultados Correntes negativos"), this))
    , CheckBoxResCorInverter(new QCheckBox(QStringLiteral("Inverter contas"), this))
{
    CheckBoxResTraNegativos->setObjectName(QStringLiteral("CheckBoxResTraNegativos"));
    CheckBoxResTraInverter->setObjectName(QStringLiteral("CheckBoxResTraInverter"));
    CheckBoxResCorNegativos->setObjectName(QStringLiteral("CheckBoxResCorNegativos"));
    CheckBoxResCorInverter->setObjectName(QStringLiteral("CheckBoxResCorInverter"));
    for (QCheckBox *c : {CheckBoxResTraInverter, CheckBoxResCorInverter}) {
        c->setChecked(true);
        c->setEnabled(false);
    }
    auto *g = new QGroupBox(QStringLiteral(" Opções "), this);
    auto *l = new QGridLayout(g);
    l->addWidget(CheckBoxResTraNegativos, 0, 0);
    l->addWidget(CheckBoxResTraInverter, 0, 1);
    l->addWidget(CheckBoxResCorNegativos, 1, 0);
    l->addWidget(CheckBoxResCorInverter, 1, 1);
    opcoes->addWidget(g);
    for (QCheckBox *c : {CheckBoxResTraNegativos, CheckBoxResCorNegativos})
        connect(c, &QCheckBox::clicked, this, &TFormMapaBalA04::CheckBoxResTraNegativosClick);
}

void TFormMapaBalA04::CheckBoxResTraNegativosClick()
{
    CheckBoxResTraInverter->setEnabled(CheckBoxResTraNegativos->isChecked());
    CheckBoxResCorInverter->setEnabled(CheckBoxResCorNegativos->isChecked());
}

TOpcoesA04 TFormMapaBalA04::OpcoesA04() const
{
    return {CheckBoxResTraNegativos->isChecked(), CheckBoxResTraInverter->isChecked(), CheckBoxResCorNegativos->isChecked(),
            CheckBoxResCorInverter->isChecked()};
}
