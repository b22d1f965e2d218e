#include "interchange/saftfaturacao/paginacontassaft.h"

#include "interchange/imports/janela_importacao.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>

using saftfaturacao::ContasSaft;

TPaginaContasSaft::TPaginaContasSaft(QWidget *parent)
    : QWidget(parent)
    , SpinEditPadLeft(new QSpinBox(this))
{
    setObjectName(QStringLiteral("PaginaContasSaft"));
    auto conta = [this](QString ContasSaft::*campo) {
        auto *e = new EditConta(this);
        campos_ << qMakePair(static_cast<QLineEdit *>(e), campo);
        return e;
    };
    auto texto = [this](QString ContasSaft::*campo) {
        auto *e = new QLineEdit(this);
        e->setMaxLength(12);
        campos_ << qMakePair(e, campo);
        return e;
    };
    EditIvaRed = conta(&ContasSaft::ivaRed);
    EditIvaInt = conta(&ContasSaft::ivaInt);
    EditIvaNor = conta(&ContasSaft::ivaNor);
    EditIvaDev = conta(&ContasSaft::ivaDev);
    EditVenRed = conta(&ContasSaft::venRed);
    EditVenInt = conta(&ContasSaft::venInt);
    EditVenNor = conta(&ContasSaft::venNor);
    EditVenIse = conta(&ContasSaft::venIse);
    EditVenCEE = conta(&ContasSaft::venCEE);
    EditVenOut = conta(&ContasSaft::venOut);
    EditSerRed = conta(&ContasSaft::serRed);
    EditSerInt = conta(&ContasSaft::serInt);
    EditSerNor = conta(&ContasSaft::serNor);
    EditSerIse = conta(&ContasSaft::serIse);
    EditSerCEE = conta(&ContasSaft::serCEE);
    EditSerOut = conta(&ContasSaft::serOut);
    EditDevRed = conta(&ContasSaft::devRed);
    EditDevInt = conta(&ContasSaft::devInt);
    EditDevNor = conta(&ContasSaft::devNor);
    EditDevIse = conta(&ContasSaft::devIse);
    EditDesFat = texto(&ContasSaft::desFat);
    EditDesVD = texto(&ContasSaft::desFR);
    EditDesVB = texto(&ContasSaft::desFS);
    EditDesRec = texto(&ContasSaft::desRec);
    EditDesNC = texto(&ContasSaft::desNC);
    EditDesND = texto(&ContasSaft::desND);
    EditPreFat = conta(&ContasSaft::preFat);
    EditPreVD = conta(&ContasSaft::preVD);
    EditPreRec = conta(&ContasSaft::preRec);
    EditPreNC = conta(&ContasSaft::preNC);
    EditPreCEE = conta(&ContasSaft::preCEE);
    EditPreOut = conta(&ContasSaft::preOut);
    EditGenVD = conta(&ContasSaft::genVD);
    EditGenVB = conta(&ContasSaft::genVB);
    EditGenRec = conta(&ContasSaft::genRec);
    SpinEditPadLeft->setRange(0, 9);

    auto grupo = [this](const QString &titulo, const QList<QPair<QString, QWidget *>> &linhas) {
        auto *g = new QGroupBox(titulo, this);
        auto *l = new QFormLayout(g);
        for (const auto &c : linhas)
            l->addRow(c.first, c.second);
        return g;
    };
    const QString red = QStringLiteral("Taxa reduzida"), inter = QStringLiteral("Taxa intermédia"),
                  nor = QStringLiteral("Taxa normal"), ise = QStringLiteral("Isento"), cee = QStringLiteral("CEE"),
                  outros = QStringLiteral("Outros");
    auto *l = new QGridLayout(this);
    l->addWidget(grupo(QStringLiteral(" Contas de IVA "), {{red, EditIvaRed}, {inter, EditIvaInt}, {nor, EditIvaNor},
                                                          {QStringLiteral("Devoluções"), EditIvaDev}}),
                 0, 0);
    l->addWidget(grupo(QStringLiteral(" Devoluções "), {{red, EditDevRed}, {inter, EditDevInt}, {nor, EditDevNor}, {ise, EditDevIse}}),
                 1, 0);
    l->addWidget(grupo(QStringLiteral(" Vendas de mercadorias "), {{red, EditVenRed}, {inter, EditVenInt}, {nor, EditVenNor},
                                                                  {ise, EditVenIse}, {cee, EditVenCEE}, {outros, EditVenOut}}),
                 0, 1);
    l->addWidget(grupo(QStringLiteral(" Prestações de serviços "), {{red, EditSerRed}, {inter, EditSerInt}, {nor, EditSerNor},
                                                                   {ise, EditSerIse}, {cee, EditSerCEE}, {outros, EditSerOut}}),
                 1, 1);
    l->addWidget(grupo(QStringLiteral(" Descritivos "), {{QStringLiteral("Facturas"), EditDesFat},
                                                        {QStringLiteral("Facturas-Recibo"), EditDesVD},
                                                        {QStringLiteral("Facturas Simplificadas"), EditDesVB},
                                                        {QStringLiteral("Recibos"), EditDesRec},
                                                        {QStringLiteral("Notas de Crédito"), EditDesNC},
                                                        {QStringLiteral("Notas de Débito"), EditDesND}}),
                 0, 2);
    l->addWidget(grupo(QStringLiteral(" Prefixo da conta do cliente "),
                       {{QStringLiteral("Facturas (PT)"), EditPreFat}, {QStringLiteral("Facturas-Recibo"), EditPreVD},
                        {QStringLiteral("Recibos (PT)"), EditPreRec}, {QStringLiteral("Notas de Crédito"), EditPreNC},
                        {QStringLiteral("Clientes da CEE"), EditPreCEE}, {QStringLiteral("Outros países"), EditPreOut}}),
                 1, 2);
    auto *genericas = grupo(QStringLiteral(" Contas de caixa "),
                            {{QStringLiteral("FR, ND e NC sem cliente"), EditGenVD}, {QStringLiteral("FS"), EditGenVB},
                             {QStringLiteral("Recibos"), EditGenRec},
                             {QStringLiteral("Mínimo de dígitos para a conta do cliente"), SpinEditPadLeft}});
    auto *exemplo = new QLabel(QStringLiteral("Exemplo:  O cliente 123 passa a 000123 (6 dígitos)"), genericas);
    auto *fg = static_cast<QFormLayout *>(genericas->layout());
    fg->addRow(exemplo);
    fg->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    l->addWidget(genericas, 2, 0, 1, 3);
    l->setRowStretch(3, 1);
}

void TPaginaContasSaft::mostrar(const ContasSaft &c)
{
    for (const auto &[edit, campo] : campos_)
        edit->setText(c.*campo);
    SpinEditPadLeft->setValue(c.digitos);
}

ContasSaft TPaginaContasSaft::contas(int diario) const
{
    ContasSaft c;
    for (const auto &[edit, campo] : campos_)
        c.*campo = qobject_cast<EditConta *>(edit) ? edit->text().trimmed() : edit->text();
    c.digitos = SpinEditPadLeft->value();
    c.diario = diario;
    return c;
}
