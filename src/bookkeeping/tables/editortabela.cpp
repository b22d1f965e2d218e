#include "bookkeeping/tables/editortabela.h"

#include "bookkeeping/journal/lancamentosselconta.h"
#include "core/app/msgdlg.h"
#include "core/app/sounds.h"
#include "core/app/tid.h"
#include "platform/db/db.h"
#include "platform/sys/desktopseam.h"
#include "platform/sys/modalseam.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

TEditorTabela::TEditorTabela(const QString &nome, const QString &titulo, QWidget *parent)
    : TJanelaModal(parent, mrCancel)
    , LabelTitulo(new QLabel(titulo, this))
    , btnGravar(new QPushButton(QStringLiteral("&Gravar"), this))
    , btnSair(new QPushButton(QStringLiteral("&Sair"), this))
    , btnAjuda(new QPushButton(QStringLiteral("Ajuda"), this))
    , corpo_(new QVBoxLayout)
{
    setObjectName(nome);
    setWindowTitle(QStringLiteral(" Manutenção de Tabelas"));
    QFont f = LabelTitulo->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    LabelTitulo->setFont(f);
    LabelTitulo->setObjectName(QStringLiteral("LabelTitulo"));

    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btnAjuda);
    botoes->addStretch(1);
    botoes->addWidget(btnGravar);
    botoes->addWidget(btnSair);
    auto *principal = new QVBoxLayout(this);
    principal->addWidget(LabelTitulo);
    principal->addLayout(corpo_, 1);
    principal->addLayout(botoes);
    for (QPushButton *b : {btnGravar, btnSair, btnAjuda})
        b->setAutoDefault(false);
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnSair, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(btnAjuda, &QPushButton::clicked, this, [] {
        if (AppID)
            desktopseam::openHelp(AppID->HelpFile, QStringLiteral("Tabelas"));
    });
}

void TEditorTabela::descrever(modalseam::Question &q) const
{
    q.text = LabelTitulo->text();
    q.details.insert(QStringLiteral("Inserir"), Inserir);
}

bool TEditorTabela::btnGravarClick()
{
    std::optional<TResultadoTabela> r;
    try {
        r = gravar();
    } catch (const EAbort &) {
        return false;   // the data module's handler has told the user
    } catch (const std::exception &e) {
        MsgDlg(QString::fromUtf8(e.what()), mtError, mbOK, QString(), this);
        return false;
    }
    if (!r->ok()) {
        mostrarRecusa(r->erro());
        return false;
    }
    done(mrOk);
    return true;
}

void TEditorTabela::mostrarRecusa(const Erro &r)
{
    if (r.texto.isEmpty())
        BeepErro();
    else
        MsgDlg(r.texto, mtError, mbOK, QString(), this);
    if (QWidget *caixa = caixas_.value(r.campo)) {
        caixa->setFocus();
        if (auto *e = qobject_cast<QLineEdit *>(caixa))
            e->selectAll();
    }
}

void TEditorTabela::FormClose()
{
    TTable *t = tabela();
    if (t && t->active() && (t->state() == TDataSetState::Insert || t->state() == TDataSetState::Edit))
        t->cancel();
    Inserir = false;
}

bool TEditorTabela::escolherConta(QLineEdit *caixa)
{
    const bool escolheu = EscolherContaNoCampo(caixa);
    caixa->setFocus();
    return escolheu;
}

QWidget *TEditorTabela::caixaConta(QLineEdit *caixa, QPushButton **botao)
{
    auto *w = new QWidget(this);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    caixa->setMaxLength(15);
    caixa->setMaximumWidth(caixa->fontMetrics().horizontalAdvance(QLatin1Char('9')) * 17);
    auto *b = new QPushButton(QStringLiteral("..."), w);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolTip(QStringLiteral("Escolher a conta (Ctrl+Enter)"));
    b->setMaximumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 8);
    h->addWidget(caixa);
    h->addWidget(b);
    h->addStretch(1);
    connect(b, &QPushButton::clicked, this, [this, caixa] { escolherConta(caixa); });
    caixa->installEventFilter(this);
    caixa->setProperty("caixaConta", true);
    if (botao)
        *botao = b;
    return w;
}

bool TEditorTabela::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress && o->property("caixaConta").toBool()) {
        auto *k = static_cast<QKeyEvent *>(e);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && (k->modifiers() & Qt::ControlModifier)) {
            escolherConta(static_cast<QLineEdit *>(o));
            return true;
        }
    }
    return TJanelaModal::eventFilter(o, e);
}
