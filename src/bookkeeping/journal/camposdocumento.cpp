/*
 * Builds the twelve journal-line fields in a panel and ties them to a LinhaEmEdicao both ways.
 * CriarCamposDocumento makes the widgets, tags the nine line fields 1 to 9 (campoDe turns these
 * tags back into EntradaLancamentos::Campo values) and lays them out in label and field rows.
 * ligar copies each user edit into the line at once and reports the field. mostrar pushes the line
 * back into the widgets with their signals blocked, so a value set by code is not reported as
 * typed. focar and ordenarTab put the keyboard where the entry logic or the typing order asks.
 */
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
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>

#include <tuple>

namespace {

// A line edit with a look-up action at its right end; the action hands the field's tag to `botao`,
// so one callback serves every look-up field and tells them apart by tag.
QLineEdit *editComBotao(QWidget *pai, const QString &nome, int tag, int tamanho, const std::function<void(int)> &botao)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setMaxLength(tamanho);
    // The tag becomes the field's EntradaLancamentos::Campo in campoDe, so it has to match that
    // enumeration.
    e->setProperty("tag", tag);
    QAction *a = e->addAction(pai->style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    a->setToolTip(QStringLiteral("Procurar (Ctrl+Ins)"));
    QObject::connect(a, &QAction::triggered, e, [botao, tag] { botao(tag); });
    return e;
}

void larguraPara(QLineEdit *e, const QString &texto)
{
    // The sample text's width plus both frame borders and 8 pixels of slack, so a value of that
    // length shows without scrolling; it is only a minimum, and the layout may still widen the
    // field.
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(texto) + 2 * e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 8);
}

} // namespace

CamposDocumento CriarCamposDocumento(QWidget *pai, const std::function<void(int tag)> &botao)
{
    CamposDocumento c;
    c.painel = pai;
    c.EditDat = new QSpinBox(pai);
    c.EditDat->setObjectName(QStringLiteral("EditDat"));
    // Days 1 to 31 here; QSpinBox clamps what it is given, and mostrar reads the clamped day back
    // into the line.
    c.EditDat->setRange(1, 31);
    c.EditDat->setProperty("tag", 1);
    c.LabelDataLanca = new QLabel(pai);
    c.EditInt = new QSpinBox(pai);
    c.EditInt->setObjectName(QStringLiteral("EditInt"));
    // Capped at 999999999, which fits the int a QSpinBox holds; mostrar reads it back as qint64.
    c.EditInt->setRange(0, 999999999);
    c.EditInt->setProperty("tag", 2);
    c.EditDia = new QComboBox(pai);
    c.EditDia->setObjectName(QStringLiteral("EditDia"));
    c.EditDia->setProperty("tag", 3);
    c.EditDia->setMinimumContentsLength(10);
    c.EditGer = editComBotao(pai, QStringLiteral("EditGer"), 4, 15, botao);
    c.EditVal = new MoneyEdit(pai);
    c.EditVal->setObjectName(QStringLiteral("EditVal"));
    c.EditVal->setProperty("tag", 5);
    c.EditDes = editComBotao(pai, QStringLiteral("EditDes"), 6, 30, botao);
    c.EditAna = editComBotao(pai, QStringLiteral("EditAna"), 7, 15, botao);
    c.EditCus = editComBotao(pai, QStringLiteral("EditCus"), 8, 15, botao);
    c.EditDC = new QComboBox(pai);
    c.EditDC->setObjectName(QStringLiteral("EditDC"));
    // The item order is the side's numbering: ligar and mostrar copy the current index straight
    // into and out of LinhaEmEdicao::lado.
    c.EditDC->addItems({QStringLiteral("D"), QStringLiteral("C"), QStringLiteral("+"), QStringLiteral("-")});
    c.EditDC->setProperty("tag", 9);
    c.EditDocData = new DateEdit(pai);
    c.EditDocData->setObjectName(QStringLiteral("EditDocData"));
    // The three document fields get no tag; campoDe recognises them by pointer.
    c.EditDocContrib = new QLineEdit(pai);
    c.EditDocContrib->setObjectName(QStringLiteral("EditDocContrib"));
    c.EditDocContrib->setMaxLength(15);
    QLineEdit *pais = c.EditDocPais = new QLineEdit(pai);
    pais->setObjectName(QStringLiteral("EditDocPais"));
    pais->setMaxLength(2);
    pais->setMaximumWidth(64);
    // The tax number shows whole, a foreign one with its prefix; the country needs two letters:
    // the journal fits a 1024-pixel screen.
    larguraPara(c.EditDocContrib, QStringLiteral("PT999999999"));
    larguraPara(pais, QStringLiteral("WW"));
    // Up to two letters in either case; the handler below raises them, so typing pt leaves PT in
    // the field and, through ligar, in the line.
    pais->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z]{0,2}")), pais));
    QObject::connect(pais, &QLineEdit::textEdited, pais, [pais](const QString &t) {
        // setText does not emit textEdited, so this does not recurse; the comparison keeps an
        // already upper-case text untouched.
        if (t != t.toUpper())
            pais->setText(t.toUpper());
    });

    // Labels sit on rows 0, 2 and 4 with their fields on the row below, over four columns; the
    // description spans columns 2 and 3.
    auto *g = c.grelha = new QGridLayout(pai);
    g->setContentsMargins(0, 0, 0, 0);
    const auto rotulo = [pai](const QString &t) { return new QLabel(t, pai); };
    // Three rows in the typing order, so that the panel and the information column fit beside
    // the side panel on a 1024-pixel screen.
    auto *data = new QHBoxLayout;
    data->addWidget(c.EditDat);
    data->addWidget(c.LabelDataLanca);
    data->addStretch();
    auto *documento = new QHBoxLayout;
    documento->addWidget(c.EditDocContrib, 1);
    documento->addWidget(c.EditDocPais);
    g->addWidget(rotulo(QStringLiteral("Data Lançamento")), 0, 0);
    g->addLayout(data, 1, 0);
    g->addWidget(rotulo(QStringLiteral("Diário")), 0, 1);
    g->addWidget(c.EditDia, 1, 1);
    g->addWidget(rotulo(QStringLiteral("Nº Interno")), 0, 2);
    g->addWidget(c.EditInt, 1, 2, Qt::AlignLeft);
    g->addWidget(rotulo(QStringLiteral("Contribuinte / País")), 0, 3);
    g->addLayout(documento, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Conta Geral")), 2, 0);
    g->addWidget(c.EditGer, 3, 0);
    g->addWidget(rotulo(QStringLiteral("Valor")), 2, 1);
    g->addWidget(c.EditVal, 3, 1);
    g->addWidget(rotulo(QStringLiteral("Descrição")), 2, 2, 1, 2);
    g->addWidget(c.EditDes, 3, 2, 1, 2);
    g->addWidget(rotulo(QStringLiteral("Data Documento")), 4, 0);
    g->addWidget(c.EditDocData, 5, 0);
    g->addWidget(rotulo(QStringLiteral("Conta Analítica")), 4, 1);
    g->addWidget(c.EditAna, 5, 1);
    g->addWidget(rotulo(QStringLiteral("Centro de Custo")), 4, 2);
    g->addWidget(c.EditCus, 5, 2);
    g->addWidget(rotulo(QStringLiteral("D/C")), 4, 3);
    g->addWidget(c.EditDC, 5, 3, Qt::AlignLeft);
    // Only columns 2 and 3 take spare width; the date, account, journal, amount and analytic
    // columns keep their minimum.
    g->setColumnStretch(2, 1);
    g->setColumnStretch(3, 1);
    return c;
}

QList<QWidget *> CamposDocumento::ordem(Ordem qual) const
{
    if (qual == Ordem::Emenda)
        return {EditDat, EditInt, EditDia, EditGer, EditVal, EditDes, EditAna, EditCus, EditDC,
                EditDocContrib, EditDocPais, EditDocData};
    return {EditDat, EditDia, EditInt, EditGer, EditDocContrib, EditDocPais,
            EditVal, EditDes, EditDocData, EditAna, EditCus, EditDC};
}

void CamposDocumento::ordenarTab(Ordem qual, const QList<QWidget *> &depois) const
{
    // The fields in the chosen order, then the caller's widgets after them; n widgets make n-1
    // links.
    const QList<QWidget *> campos = ordem(qual) + depois;
    for (qsizetype i = 1; i < campos.size(); ++i)
        QWidget::setTabOrder(campos[i - 1], campos[i]);
}

EntradaLancamentos::Campo CamposDocumento::campoDe(QObject *o) const
{
    using E = EntradaLancamentos;
    // Walks up from the widget that got the event, which may be an inner part of a spin box or
    // date editor, and stops at the panel; an object that is not a widget gives Nenhum.
    for (auto *w = qobject_cast<QWidget *>(o); w && w != painel; w = w->parentWidget()) {
        if (w == EditDocData)
            return E::EditDocData;
        if (w == EditDocContrib)
            return E::EditDocContrib;
        if (w == EditDocPais)
            return E::EditDocPais;
        const QVariant tag = w->property("tag");
        // Only a direct child of the panel counts, so a tagged widget nested deeper in the panel
        // is passed over.
        if (tag.isValid() && w->parentWidget() == painel)
            return E::Campo(tag.toInt());
    }
    return E::Nenhum;
}

namespace {

// The journal code is the item's data; with nothing selected it reads 0, which ValidarLinha
// refuses.
int diarioDe(const QComboBox *c) { return c->currentIndex() >= 0 ? c->currentData().toInt() : 0; }
Montante valorDe(const MoneyEdit *e) { return e->value().value_or(Montante()); }

// tomado turns what a field reads into the line's type: unchanged, except an empty amount, which
// becomes zero.
template <typename T>
T tomado(const T &v) { return v; }
Montante tomado(const std::optional<Montante> &v) { return v.value_or(Montante()); }

// Shows `valor` in `w` when it shows another, with its signals held: the binding hears only the user.
template <typename W, typename T, typename Ler, typename Escrever>
void acertar(W *w, T &valor, Ler ler, Escrever escrever)
{
    // A field that already shows the value is not touched at all.
    if (ler(w) == valor)
        return;
    {
        // Blocked so the write fires none of the handlers ligar connected, and the line is not
        // reported as typed.
        const QSignalBlocker b(w);
        escrever(w, valor);
    }
    // Takes back what the widget kept: a journal code not among the items gives findData -1, the
    // selection clears, diarioDe reads 0 and the line's journal becomes 0.
    valor = tomado(ler(w));
}

} // namespace

void CamposDocumento::ligar(LinhaEmEdicao &l, const std::function<void(EntradaLancamentos::Campo)> &editado) const
{
    using E = EntradaLancamentos;
    const auto avisar = [editado](E::Campo c) {
        if (editado)
            editado(c);
    };
    // Every handler writes through the captured reference, so `l` must outlive the panel; with the
    // panel as context the connections go when it does.
    QObject::connect(EditDat, &QSpinBox::valueChanged, painel, [&l, avisar](int v) {
        l.dia = v;
        avisar(E::EditDat);
    });
    QObject::connect(EditInt, &QSpinBox::valueChanged, painel, [&l, avisar](int v) {
        l.nint = v;
        avisar(E::EditInt);
    });
    QObject::connect(EditDia, &QComboBox::currentIndexChanged, painel, [&l, avisar, c = EditDia] {
        l.diario = diarioDe(c);
        avisar(E::EditDia);
    });
    QObject::connect(EditVal, &ValueEdit::valueChanged, painel, [&l, avisar, e = EditVal] {
        l.valor = valorDe(e);
        avisar(E::EditVal);
    });
    QObject::connect(EditDC, &QComboBox::currentIndexChanged, painel, [&l, avisar](int i) {
        l.lado = i;
        avisar(E::EditDC);
    });
    QObject::connect(EditDocData, &ValueEdit::valueChanged, painel, [&l, avisar, e = EditDocData] {
        l.dataDocumento = e->date();
        avisar(E::EditDocData);
    });
    // The six text fields share one handler; a pointer to member picks which string of the line
    // each one fills.
    for (auto [edit, texto, campo] : {std::tuple{EditGer, &LinhaEmEdicao::ger, E::EditGer},
                                      {EditDes, &LinhaEmEdicao::des, E::EditDes},
                                      {EditAna, &LinhaEmEdicao::ana, E::EditAna},
                                      {EditCus, &LinhaEmEdicao::cus, E::EditCus},
                                      {EditDocContrib, &LinhaEmEdicao::contrib, E::EditDocContrib},
                                      {EditDocPais, &LinhaEmEdicao::pais, E::EditDocPais}})
        QObject::connect(edit, &QLineEdit::textChanged, painel, [&l, avisar, texto, campo](const QString &t) {
            l.*texto = t;
            avisar(campo);
        });
}

void CamposDocumento::mostrar(LinhaEmEdicao &l) const
{
    acertar(EditDat, l.dia, [](QSpinBox *w) { return w->value(); }, [](QSpinBox *w, int v) { w->setValue(v); });
    acertar(EditInt, l.nint, [](QSpinBox *w) { return qint64(w->value()); }, [](QSpinBox *w, qint64 v) { w->setValue(int(v)); });
    acertar(EditDia, l.diario, diarioDe, [](QComboBox *w, int v) { w->setCurrentIndex(w->findData(v)); });
    // An emptied amount shows as nought again, as it is taken.
    acertar(EditVal, l.valor, [](MoneyEdit *w) { return w->value(); }, [](MoneyEdit *w, Montante v) { w->setValue(v); });
    acertar(EditDC, l.lado, [](QComboBox *w) { return w->currentIndex(); }, [](QComboBox *w, int v) { w->setCurrentIndex(v); });
    acertar(EditDocData, l.dataDocumento, [](DateEdit *w) { return w->date(); }, [](DateEdit *w, QDate v) { w->setDate(v); });
    const auto texto = [](QLineEdit *w) { return w->text(); };
    const auto escrever = [](QLineEdit *w, const QString &v) { w->setText(v); };
    // The same check for the six texts; a pointer to each string of the line lets acertar store
    // the text read back.
    for (auto [edit, valor] : {std::pair{EditGer, &l.ger}, {EditDes, &l.des}, {EditAna, &l.ana}, {EditCus, &l.cus},
                               {EditDocContrib, &l.contrib}, {EditDocPais, &l.pais}})
        acertar(edit, *valor, texto, escrever);
}

void CamposDocumento::focar(const EntradaLancamentos &e) const
{
    using E = EntradaLancamentos;
    QWidget *alvo = nullptr;
    // Nenhum and any other value leave the focus where it is.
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
    // After a message box, with no window manager to give the window back the keyboard.
    if (alvo->isVisible() && !alvo->isActiveWindow())
        alvo->activateWindow();
    alvo->setFocus(Qt::OtherFocusReason);
    if (auto *le = qobject_cast<QLineEdit *>(alvo)) {
        // With cursorNoFim, set after a description code is expanded, the cursor goes after the
        // text for more typing; otherwise the whole text is selected so that typing replaces it.
        if (e.cursorNoFim) {
            le->deselect();
            le->end(false);
        } else {
            le->selectAll();
        }
    } else if (auto *sb = qobject_cast<QSpinBox *>(alvo)) {
        // A spin box's number is selected too; combo boxes and the date field only take the focus.
        sb->selectAll();
    }
}
