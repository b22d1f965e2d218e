#include "bookkeeping/journal/camposdocumento.h"

#include "platform/ui/dateedit.h"
#include "platform/ui/moneyedit.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStyle>

namespace {

QLineEdit *editComBotao(QWidget *pai, const QString &nome, int tag, int tamanho, const std::function<void(int)> &botao)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setMaxLength(tamanho);
    e->setProperty("tag", tag);
    QAction *a = e->addAction(pai->style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    a->setToolTip(QStringLiteral("Procurar (Ctrl+Ins)"));
    QObject::connect(a, &QAction::triggered, e, [botao, tag] { botao(tag); });
    return e;
}

} // namespace

CamposDocumento CriarCamposDocumento(QWidget *pai, const std::function<void(int tag)> &botao)
{
    CamposDocumento c;
    c.painel = pai;
    c.EditDat = new QSpinBox(pai);
    c.EditDat->setObjectName(QStringLiteral("EditDat"));
    c.EditDat->setRange(1, 31);
    c.EditDat->setProperty("tag", 1);
    c.LabelDataLanca = new QLabel(pai);
    c.EditInt = new QSpinBox(pai);
    c.EditInt->setObjectName(QStringLiteral("EditInt"));
    c.EditInt->setRange(0, 999999999);
    c.EditInt->setProperty("tag", 2);
    c.EditInt->setMinimumWidth(110);
    c.EditDia = new QComboBox(pai);
    c.EditDia->setObjectName(QStringLiteral("EditDia"));
    c.EditDia->setProperty("tag", 3);
    c.EditDia->setMinimumContentsLength(22);
    c.EditGer = editComBotao(pai, QStringLiteral("EditGer"), 4, 15, botao);
    c.EditVal = new MoneyEdit(pai);
    c.EditVal->setObjectName(QStringLiteral("EditVal"));
    c.EditVal->setProperty("tag", 5);
    c.EditDes = editComBotao(pai, QStringLiteral("EditDes"), 6, 30, botao);
    c.EditAna = editComBotao(pai, QStringLiteral("EditAna"), 7, 15, botao);
    c.EditCus = editComBotao(pai, QStringLiteral("EditCus"), 8, 15, botao);
    c.EditDC = new QComboBox(pai);
    c.EditDC->setObjectName(QStringLiteral("EditDC"));
    c.EditDC->addItems({QStringLiteral("D"), QStringLiteral("C"), QStringLiteral("+"), QStringLiteral("-")});
    c.EditDC->setProperty("tag", 9);
    c.EditDocData = new DateEdit(pai);
    c.EditDocData->setObjectName(QStringLiteral("EditDocData"));
    c.EditDocContrib = new QLineEdit(pai);
    c.EditDocContrib->setObjectName(QStringLiteral("EditDocContrib"));
    c.EditDocContrib->setMaxLength(15);
    QLineEdit *pais = c.EditDocPais = new QLineEdit(pai);
    pais->setObjectName(QStringLiteral("EditDocPais"));
    pais->setMaxLength(2);
    pais->setMaximumWidth(64);
    pais->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z]{0,2}")), pais));
    QObject::connect(pais, &QLineEdit::textEdited, pais, [pais](const QString &t) {
        if (t != t.toUpper())
            pais->setText(t.toUpper());
    });

    auto *g = c.grelha = new QGridLayout(pai);
    g->setContentsMargins(0, 0, 0, 0);
    const auto rotulo = [pai](const QString &t) { return new QLabel(t, pai); };
    auto *data = new QHBoxLayout;
    data->addWidget(c.EditDat);
    data->addWidget(c.LabelDataLanca);
    data->addStretch();
    g->addWidget(rotulo(QStringLiteral("Data Lançamento")), 0, 0);
    g->addLayout(data, 1, 0);
    g->addWidget(rotulo(QStringLiteral("Diário")), 0, 1);
    g->addWidget(c.EditDia, 1, 1);
    g->addWidget(rotulo(QStringLiteral("Nº Interno")), 0, 2);
    g->addWidget(c.EditInt, 1, 2);
    g->addWidget(rotulo(QStringLiteral("Data Documento")), 0, 3);
    g->addWidget(c.EditDocData, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Contribuinte / País")), 0, 4, 1, 2);
    g->addWidget(c.EditDocContrib, 1, 4);
    g->addWidget(c.EditDocPais, 1, 5);
    g->addWidget(rotulo(QStringLiteral("Conta Geral")), 2, 0);
    g->addWidget(c.EditGer, 3, 0);
    g->addWidget(rotulo(QStringLiteral("Valor")), 2, 1);
    g->addWidget(c.EditVal, 3, 1);
    g->addWidget(rotulo(QStringLiteral("Descrição")), 2, 2, 1, 2);
    g->addWidget(c.EditDes, 3, 2, 1, 2);
    g->addWidget(rotulo(QStringLiteral("Conta Analítica")), 2, 4, 1, 2);
    g->addWidget(c.EditAna, 3, 4, 1, 2);
    g->addWidget(rotulo(QStringLiteral("Centro de Custo")), 2, 6);
    g->addWidget(c.EditCus, 3, 6);
    g->addWidget(rotulo(QStringLiteral("D/C")), 2, 7);
    g->addWidget(c.EditDC, 3, 7);
    g->setColumnStretch(2, 1);
    return c;
}

void CamposDocumento::ordenarTab(const QList<QWidget *> &depois) const
{
    QList<QWidget *> ordem{EditDat, EditDia, EditInt, EditGer, EditDocContrib, EditDocPais,
                           EditVal, EditDes, EditDocData, EditAna, EditCus, EditDC};
    ordem << depois;
    for (qsizetype i = 1; i < ordem.size(); ++i)
        QWidget::setTabOrder(ordem[i - 1], ordem[i]);
}

EntradaLancamentos::Campo CamposDocumento::campoDe(QObject *o) const
{
    using E = EntradaLancamentos;
    for (auto *w = qobject_cast<QWidget *>(o); w && w != painel; w = w->parentWidget()) {
        if (w == EditDocData)
            return E::EditDocData;
        if (w == EditDocContrib)
            return E::EditDocContrib;
        if (w == EditDocPais)
            return E::EditDocPais;
        const QVariant tag = w->property("tag");
        if (tag.isValid() && w->parentWidget() == painel)
            return E::Campo(tag.toInt());
    }
    return E::Nenhum;
}

void CamposDocumento::ler(EntradaLancamentos &e) const
{
    e.dia = EditDat->value();
    e.nint = EditInt->value();
    e.diario = EditDia->currentIndex() >= 0 ? EditDia->currentData().toInt() : 0;
    e.ger = EditGer->text();
    e.valor = EditVal->value().value_or(Montante());
    e.des = EditDes->text();
    e.ana = EditAna->text();
    e.cus = EditCus->text();
    e.lado = EditDC->currentIndex();
    e.dataDocumento = EditDocData->date();
    e.contrib = EditDocContrib->text();
    e.pais = EditDocPais->text();
}

void CamposDocumento::escrever(const EntradaLancamentos &e) const
{
    EditDat->setValue(e.dia);
    EditInt->setValue(int(e.nint));
    EditDia->setCurrentIndex(EditDia->findData(e.diario));
    EditGer->setText(e.ger);
    EditVal->setValue(e.valor);
    EditDes->setText(e.des);
    EditAna->setText(e.ana);
    EditCus->setText(e.cus);
    EditDC->setCurrentIndex(e.lado);
    EditDocData->setDate(e.dataDocumento);
    EditDocContrib->setText(e.contrib);
    EditDocPais->setText(e.pais);
}

void CamposDocumento::focar(const EntradaLancamentos &e) const
{
    using E = EntradaLancamentos;
    QWidget *alvo = nullptr;
    switch (e.foco) {
    case E::EditDat: alvo = EditDat; break;
    case E::EditInt: alvo = EditInt; break;
    case E::EditDia: alvo = EditDia; break;
    case E::EditGer: alvo = EditGer; break;
    case E::EditVal: alvo = EditVal; break;
    case E::EditDes: alvo = EditDes; break;
    case E::EditAna: alvo = EditAna; break;
    case E::EditCus: alvo = EditCus; break;
    case E::EditDC: alvo = EditDC; break;
    case E::EditDocData: alvo = EditDocData; break;
    case E::EditDocContrib: alvo = EditDocContrib; break;
    case E::EditDocPais: alvo = EditDocPais; break;
    default: return;
    }
    alvo->setFocus(Qt::OtherFocusReason);
    if (auto *le = qobject_cast<QLineEdit *>(alvo)) {
        if (e.cursorNoFim) {
            le->deselect();
            le->end(false);
        } else {
            le->selectAll();
        }
    } else if (auto *sb = qobject_cast<QSpinBox *>(alvo)) {
        sb->selectAll();
    }
}
