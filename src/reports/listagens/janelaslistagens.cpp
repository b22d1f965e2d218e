/*
 * Provides the shared base and helpers of the listing windows. TFormListagem lays out the title,
 * the options and the buttons. It calls FormShow from showEvent and FormClose from done, so every
 * way of closing runs it. Printing goes through a Listagem member that owns the query and the
 * report. The free functions create the option groups, the account fields and the internal-number
 * fields, copy a range's start into its end, and centre and colour a window.
 */
#include "reports/listagens/janelaslistagens.h"

#include "core/app/janelas.h"

#include "core/app/tapp.h"
#include "core/app/tid.h"
#include "core/dialogs/dialogoslib.h"
#include "platform/report/formatting.h"
#include "platform/sys/desktopseam.h"
#include "platform/ui/radiomenu.h"
#include "reports/kit/mapaskit.h"
#include "reports/listagens/listagens.h"

#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolButton>

namespace {

// An event filter parented to the last field, so it is deleted together with that field.
class CopiaAoEntrar : public QObject {
public:
    CopiaAoEntrar(QLineEdit *primeiro, QLineEdit *ultimo) : QObject(ultimo), primeiro_(primeiro), ultimo_(ultimo) {}
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == ultimo_ && e->type() == QEvent::FocusIn) {
            ultimo_->setText(primeiro_->text());
            // The select-all is deferred until the focus event has been handled, so the field's
            // own focus handling does not undo the selection.
            QTimer::singleShot(0, ultimo_, [u = ultimo_] { u->selectAll(); });
        }
        // Returns false so that the focus event still reaches the field.
        return false;
    }

private:
    QLineEdit *primeiro_, *ultimo_;
};

} // namespace

RadioMenu *GrupoOpcoes(QWidget *pai, const char *nome, const QString &titulo, const QStringList &itens)
{
    auto *g = new RadioMenu(titulo, pai);
    g->setObjectName(QString::fromLatin1(nome));
    g->addItems(itens);
    g->setItemIndex(0);
    return g;
}

QLineEdit *CampoConta(QWidget *pai, const char *nome)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    // Account codes are at most 15 characters long, the same length as the 15-nines upper bound in
    // ContaFinal.
    e->setMaxLength(15);
    return e;
}

QLineEdit *CampoNumeroInterno(QWidget *pai, const char *nome)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setAlignment(Qt::AlignRight);
    // Allows digits and dots only, up to 13 characters, which is room for ten digits plus grouping
    // dots.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]{0,13}")), e));
    QObject::connect(e, &QLineEdit::editingFinished, e, [e] {
        const qint64 n = NumeroInterno(e);
        // On leaving the field the number is reformatted with grouping. A value of 0, from an
        // empty field or one without digits, leaves the field empty.
        const QString texto = n == 0 ? QString() : report::formatNumber(QStringLiteral("#,##0"), report::Value(n));
        if (e->text() != texto)
            e->setText(texto);
    });
    return e;
}

qint64 NumeroInterno(const QLineEdit *campo)
{
    QString digitos = campo->text();
    digitos.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    // Drops every non-digit and keeps the first ten digits. For example, "1.234.567" gives
    // 1234567, and an empty field gives 0.
    return digitos.left(10).toLongLong();
}

void CopiarAoEntrar(QLineEdit *primeiro, QLineEdit *ultimo)
{
    ultimo->installEventFilter(new CopiaAoEntrar(primeiro, ultimo));
}

void PrepararJanelaListagem(QDialog *janela)
{
    dialogos::centrar(janela, dialogos::janelaPrincipal());
    // Without an application identity or a valid panel colour, the window is only centred.
    if (!AppID || !AppID->ColorPanel.isValid())
        return;
    for (QGroupBox *g : janela->findChildren<QGroupBox *>()) {
        QPalette p = g->palette();
        p.setColor(QPalette::Window, AppID->ColorPanel);
        g->setPalette(p);
        // Auto-fill is needed for the group boxes to paint the Window colour.
        g->setAutoFillBackground(true);
    }
}

TFormListagem::TFormListagem(const char *nome, const QString &titulo, const QString &topicoAjuda, QWidget *parent)
    : QDialog(parent)
    , LabelTitulo(new QLabel(titulo, this))
    , BtnEstilo(new QToolButton(this))
    , BtnAjuda(new QPushButton(QStringLiteral("Aj&uda"), this))
    , BtnImprimir(new QPushButton(QStringLiteral("&Imprimir"), this))
    , BtnSair(new QPushButton(QStringLiteral("&Sair"), this))
{
    setObjectName(QString::fromLatin1(nome));
    setWindowTitle(QStringLiteral(" Imprimir ..."));
    setModal(true);
    QFont f = LabelTitulo->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.4);
    LabelTitulo->setFont(f);
    // None of the buttons is auto-default, so pressing Enter in an option field does not press
    // one.
    BtnImprimir->setAutoDefault(false);
    BtnSair->setAutoDefault(false);
    BtnAjuda->setAutoDefault(false);
    if (APP && APP->ActionEscolherEstilo)
        BtnEstilo->setDefaultAction(APP->ActionEscolherEstilo);
    else
        BtnEstilo->hide();
    // The help topic is captured by value, so the lambda does not depend on the constructor's
    // argument.
    connect(BtnAjuda, &QPushButton::clicked, this, [topicoAjuda] {
        if (!topicoAjuda.isEmpty() && AppID)
            desktopseam::openHelp(AppID->HelpFile, topicoAjuda);
    });
    connect(BtnImprimir, &QPushButton::clicked, this, [this] { BtnImprimirClick(); });
    // Sair rejects the dialog, which passes through done and so runs FormClose.
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormListagem::montar(QLayout *opcoes)
{
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(BtnEstilo);
    botoes->addWidget(BtnAjuda);
    botoes->addStretch();
    botoes->addWidget(BtnImprimir);
    botoes->addWidget(BtnSair);
    // Installs the window's layout with the options between the title and the buttons. Each
    // subclass calls it once, after building its options.
    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(LabelTitulo);
    tudo->addLayout(opcoes);
    tudo->addLayout(botoes);
}

const SessaoFirma &TFormListagem::Sessao() const
{
    // Janelas::De takes a non-const window, hence the cast.
    return Janelas::De(const_cast<TFormListagem *>(this)).Sessao();
}

bool TFormListagem::Imprimir(const TPedidoListagem &pedido)
{
    return listagem_.Imprimir(Janelas::De(this).Sessao(), pedido);
}

void TFormListagem::FormClose()
{
    listagem_.Fechar();
}

void TFormListagem::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // FormShow runs after the dialog's own show handling.
    FormShow();
}

void TFormListagem::done(int r)
{
    // FormClose runs before QDialog::done, so rejecting and accepting both close the query and
    // drop the work tables.
    FormClose();
    QDialog::done(r);
}
