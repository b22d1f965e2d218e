#include "bookkeeping/charts/planoinserir.h"

#include "bookkeeping/journal/lancamentosselconta.h"
#include "core/app/janelas.h"
#include "core/app/msgdlg.h"
#include "core/app/tid.h"
#include "core/app/tipoconta.h"
#include "core/data/tdm.h"
#include "platform/db/db.h"
#include "platform/sys/desktopseam.h"
#include "platform/ui/dataedit.h"

#include <QEvent>

#include <algorithm>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString textoTipo(TipoConta t)
{
    switch (t.valor()) {
    case TipoConta::Movimento: return QStringLiteral("&Movimento");
    case TipoConta::Intermedia: return QStringLiteral("&Intermédia");
    case TipoConta::Resumo: return QStringLiteral("&Razão");
    default: return QStringLiteral("Classe");
    }
}

QLineEdit *caixa(QWidget *pai, const char *nome, bool soLeitura)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setReadOnly(soLeitura);
    return e;
}

} // namespace

TFormPlanoInserir::TFormPlanoInserir(::Plano plano, const char *nome, const QString &cabecalho, QWidget *parent)
    : TJanelaModal(parent, mrCancel)
    , LabelCabecalho(new QLabel(cabecalho, this))
    , RadioGroupTipo(new QGroupBox(QStringLiteral(" Tipo de Conta "), this))
    , EditConta(new DataEdit(this))
    , EditDescritivo(new DataEdit(this))
    , GroupAcumuladoras(new QGroupBox(QStringLiteral(" Contas Acumuladoras "), this))
    , EditRazaoCodigo(caixa(this, "EditRazaoCodigo", true))
    , EditRazaoDescricao(caixa(this, "EditRazaoDescricao", false))
    , EditIntermediaCodigo(caixa(this, "EditIntermediaCodigo", true))
    , EditIntermediaDescricao(caixa(this, "EditIntermediaDescricao", false))
    , btnGravar(new QPushButton(QStringLiteral("&Gravar"), this))
    , btnSair(new QPushButton(QStringLiteral("&Sair"), this))
    , btnAjuda(new QPushButton(QStringLiteral("Ajuda"), this))
    , plano_(plano)
    , corpo_(new QVBoxLayout)
{
    setObjectName(QLatin1String(nome));
    setWindowTitle(QStringLiteral(" Manutenção de Contas"));
    const RegrasPlano &r = regrasPlano(plano);
    LabelCabecalho->setObjectName(QStringLiteral("LabelCabecalho"));
    QFont f = LabelCabecalho->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    LabelCabecalho->setFont(f);
    LabelCabecalho->setStyleSheet(QStringLiteral("padding: 6px 8px; background: palette(midlight);"));
    RadioGroupTipo->setObjectName(QStringLiteral("RadioGroupTipo"));
    EditConta->setObjectName(QStringLiteral("EditConta"));
    EditDescritivo->setObjectName(QStringLiteral("EditDescritivo"));
    GroupAcumuladoras->setObjectName(QStringLiteral("GroupAcumuladoras"));
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnAjuda->setObjectName(QStringLiteral("btnAjuda"));
    btnGravar->setAutoDefault(false);
    btnSair->setAutoDefault(false);

    auto *lt = new QHBoxLayout(RadioGroupTipo);
    for (TipoConta t : r.tiposValidos) {
        auto *b = new QRadioButton(textoTipo(t), RadioGroupTipo);
        b->setObjectName(QStringLiteral("RadioTipo") + t.texto());
        b->setProperty("tipo", t.texto());
        ItensTipo << b;
        lt->addWidget(b);
        connect(b, &QRadioButton::toggled, this, [this, b](bool marcado) {
            if (!marcado || mostrando_)
                return;
            if (TTable *c = Cursor(); c && (c->state() == TDataSetState::Insert || c->state() == TDataSetState::Edit))
                c->fieldByName(regrasPlano(plano_).campoTipo).setAsString(b->property("tipo").toString());
            if (isVisible())
                RadioGroupTipoChange();
        });
    }
    lt->addStretch(1);

    auto *campos = new QFormLayout;
    auto *lc = new QLabel(QStringLiteral("&Conta"), this);
    lc->setBuddy(EditConta);
    auto *ld = new QLabel(QStringLiteral("&Descritivo"), this);
    ld->setBuddy(EditDescritivo);
    campos->addRow(lc, EditConta);
    campos->addRow(ld, EditDescritivo);
    EditConta->setMaximumWidth(160);

    auto *ga = new QGridLayout(GroupAcumuladoras);
    ga->addWidget(new QLabel(QStringLiteral("Razão"), GroupAcumuladoras), 0, 0);
    ga->addWidget(EditRazaoCodigo, 0, 1);
    ga->addWidget(EditRazaoDescricao, 0, 2);
    ga->addWidget(new QLabel(QStringLiteral("Intermédia"), GroupAcumuladoras), 1, 0);
    ga->addWidget(EditIntermediaCodigo, 1, 1);
    ga->addWidget(EditIntermediaDescricao, 1, 2);
    ga->setColumnStretch(2, 1);
    EditRazaoCodigo->setMaximumWidth(90);
    EditIntermediaCodigo->setMaximumWidth(90);
    EditRazaoCodigo->setFocusPolicy(Qt::NoFocus);
    EditIntermediaCodigo->setFocusPolicy(Qt::NoFocus);

    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btnAjuda);
    botoes->addStretch(1);
    botoes->addWidget(btnGravar);
    botoes->addWidget(btnSair);

    auto *l = new QVBoxLayout(this);
    l->addWidget(LabelCabecalho);
    l->addWidget(RadioGroupTipo);
    l->addLayout(campos);
    l->addLayout(corpo_);
    l->addWidget(GroupAcumuladoras);
    l->addStretch(1);
    l->addLayout(botoes);

    if (TTable *c = Cursor()) {
        EditConta->bind(c, r.campoConta);
        EditDescritivo->bind(c, r.campoDescricao);
    }
    btnSair->setAttribute(Qt::WA_Hover);
    btnSair->installEventFilter(this);
    RadioGroupTipo->setAttribute(Qt::WA_Hover);
    RadioGroupTipo->installEventFilter(this);
    for (QRadioButton *b : ItensTipo)
        b->installEventFilter(this);
    EditConta->installEventFilter(this);

    connect(btnGravar, &QPushButton::clicked, this, &TFormPlanoInserir::btnGravarClick);
    connect(btnSair, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(btnAjuda, &QPushButton::clicked, this, [] {
        if (AppID)
            desktopseam::openHelp(AppID->HelpFile, QStringLiteral("Planos_de_Contas"));
    });
    resize(560, 300);
}

TTable *TFormPlanoInserir::Cursor() const
{
    if (!DM)
        return nullptr;
    switch (plano_) {
    case ::Plano::Analitico: return DM->tbPlaAna;
    case ::Plano::CentroCusto: return DM->tbPlaCus;
    default: return DM->tbPlaGer;
    }
}

bool TFormPlanoInserir::emEdicao() const
{
    TTable *c = Cursor();
    return c && (c->state() == TDataSetState::Insert || c->state() == TDataSetState::Edit);
}

QString TFormPlanoInserir::tipoEscolhido() const
{
    for (QRadioButton *b : ItensTipo)
        if (b->isChecked())
            return b->property("tipo").toString();
    return QString();
}

void TFormPlanoInserir::escolherTipo(const QString &tipo)
{
    for (QRadioButton *b : ItensTipo) {
        b->setAutoExclusive(false);
        b->setChecked(b->property("tipo").toString() == tipo);
        b->setAutoExclusive(true);
    }
}

bool TFormPlanoInserir::eventFilter(QObject *o, QEvent *e)
{
    const bool sobreSair = o == btnSair;
    const bool sobreTipo = o == RadioGroupTipo || std::any_of(ItensTipo.cbegin(), ItensTipo.cend(), [o](QObject *b) { return b == o; });
    if ((sobreSair || sobreTipo) && (e->type() == QEvent::Enter || e->type() == QEvent::HoverEnter))
        semVerificacao_ = true;
    else if (sobreSair && (e->type() == QEvent::Leave || e->type() == QEvent::HoverLeave))
        semVerificacao_ = false;
    else if (o == EditConta && e->type() == QEvent::FocusIn)
        semVerificacao_ = false;
    else if (o == EditConta && e->type() == QEvent::FocusOut)
        QMetaObject::invokeMethod(this, &TFormPlanoInserir::EditContaExit, Qt::QueuedConnection);
    return TJanelaModal::eventFilter(o, e);
}

void TFormPlanoInserir::Recusar(const QString &mensagem, const QString &titulo, QWidget *foco)
{
    MsgDlg(mensagem, mtError, mbOK, titulo, this);
    if (foco)
        foco->setFocus();
}

bool TFormPlanoInserir::ValidarReflexao(DataEdit *campo, ::Plano plano, const QString &naoExiste,
                                        const QString &naoMovimento, const QString &titulo)
{
    const QString codigo = campo->text();
    if (codigo.isEmpty() || !campo->isEnabled() || !DM)
        return true;
    const RegrasPlano &r = regrasPlano(plano);
    const DbValue tipo = DM->DatabaseFirma.selectValue(
        QStringLiteral("SELECT IFNULL(%1, '') FROM %2 WHERE %3 = ?").arg(r.campoTipo, r.tabela, r.campoConta), {codigo});
    if (tipo.isNull()) {
        Recusar(naoExiste.arg(codigo), titulo, campo);
        return false;
    }
    if (!ContaMovimento(tipo.toString())) {
        Recusar(naoMovimento.arg(codigo), titulo, campo);
        return false;
    }
    return true;
}

bool TFormPlanoInserir::ValidarEstrutura()
{
    TTable *c = Cursor();
    if (!DM || !c)
        return true;
    const RegrasPlano &r = regrasPlano(plano_);
    const auto recusa = ::ValidarEstrutura(DM->DatabaseFirma, plano_, c->fieldByName(r.campoTipo).asString(),
                                           EditConta->text(), c->state() == TDataSetState::Insert);
    if (!recusa)
        return true;
    MsgDlg(recusa->mensagem, mtError, mbOK, recusa->titulo, this);
    return false;
}

void TFormPlanoInserir::PrepararAcumuladoras()
{
    for (QLineEdit *e : {EditRazaoCodigo, EditRazaoDescricao, EditIntermediaCodigo, EditIntermediaDescricao})
        e->clear();
    EditRazaoDescricao->setEnabled(false);
    EditIntermediaDescricao->setEnabled(false);
    GroupAcumuladoras->setEnabled(false);
    TTable *c = Cursor();
    if (!DM || !c || !c->active())
        return;
    const PropostaAcumuladoras p = ::PrepararAcumuladoras(DM->DatabaseFirma, plano_,
                                                          c->fieldByName(regrasPlano(plano_).campoTipo).asString(),
                                                          EditConta->text());
    const auto mostrar = [this](const Acumuladora &a, QLineEdit *codigo, QLineEdit *descricao) {
        codigo->setText(a.codigo);
        if (a.codigo.isEmpty())
            return;
        if (a.existe) {
            descricao->setText(a.descricao);
        } else {
            GroupAcumuladoras->setEnabled(true);
            descricao->setEnabled(true);
        }
    };
    mostrar(p.razao, EditRazaoCodigo, EditRazaoDescricao);
    mostrar(p.intermedia, EditIntermediaCodigo, EditIntermediaDescricao);
}

void TFormPlanoInserir::EditContaExit()
{
    if (semVerificacao_ || !isVisible() || !emEdicao())
        return;
    if (ValidarEstrutura()) {
        ContaAceite();
        PrepararAcumuladoras();
    } else {
        EditConta->setFocus();
    }
}

void TFormPlanoInserir::RadioGroupTipoChange()
{
    TTable *c = Cursor();
    const QString tipo = c && c->active() ? c->fieldByName(regrasPlano(plano_).campoTipo).asString() : QString();
    ActivarReflexoes(ContaMovimento(tipo));
    PrepararAcumuladoras();
}

void TFormPlanoInserir::btnGravarClick()
{
    TTable *c = Cursor();
    if (!emEdicao()) {
        done(mrCancel);
        return;
    }
    const RegrasPlano &r = regrasPlano(plano_);
    // What is typed in the code box reaches the row first.
    if (c->fieldByName(r.campoConta).asString() != EditConta->text())
        c->fieldByName(r.campoConta).setAsString(EditConta->text());
    if (EditConta->text().isEmpty()) {
        Recusar(QStringLiteral("O número da conta não está preenchido"), QStringLiteral(" Erro: Conta não preenchida"), EditConta);
        return;
    }
    if (!ValidarEstrutura()) {
        EditConta->setFocus();
        return;
    }
    ContaAceite();
    if (!ValidarCampos())
        return;
    if (EditRazaoDescricao->isEnabled() && !EditRazaoCodigo->text().isEmpty() && EditRazaoDescricao->text().trimmed().isEmpty()) {
        Recusar(QStringLiteral("Preencha a descrição da nova conta de Razão"), QStringLiteral(" Erro: Estrutura incorrecta"),
                EditRazaoDescricao);
        return;
    }
    NovasAcumuladoras novas;
    if (EditRazaoDescricao->isEnabled()) {
        novas.codigoRazao = EditRazaoCodigo->text();
        novas.descricaoRazao = EditRazaoDescricao->text().trimmed();
    }
    if (EditIntermediaDescricao->isEnabled()) {
        novas.codigoIntermedia = EditIntermediaCodigo->text();
        novas.descricaoIntermedia = EditIntermediaDescricao->text().trimmed();
    }
    const int maxIntermedias = Janelas::De(this).Opcoes().maxIntermedias;
    try {
        GravarConta(*c, plano_, novas, maxIntermedias);
    } catch (const EAbort &) {
        // the data module's handler has told the user
        EditConta->setFocus();
        return;
    } catch (const EDatabaseError &e) {
        Recusar(e.message(), QString(), EditConta);
        return;
    }
    done(mrOk);
}

void TFormPlanoInserir::FormShow()
{
    mostrando_ = true;
    semVerificacao_ = false;
    TTable *c = Cursor();
    const RegrasPlano &r = regrasPlano(plano_);
    escolherTipo(c && c->active() ? c->fieldByName(r.campoTipo).asString() : QString());
    PrepararAcumuladoras();
    const bool insercao = c && c->state() == TDataSetState::Insert;
    // Opened by the picker for a new account: the picker of the same owner says so.
    const TFormLancamentosSelConta *picker = Janelas::De(this).Feita<TFormLancamentosSelConta>();
    const bool pedido = picker && picker->NovaContaPedida().activo && picker->NovaContaPedida().tag == int(plano_);
    if (pedido)
        setWindowTitle(picker->NovaContaPedida().caption);
    EsconderReflexoes(pedido && picker->NovaContaPedida().esconderReflexoes);
    RadioGroupTipo->setEnabled(insercao);
    EditConta->setEnabled(insercao);
    mostrando_ = false;
    RadioGroupTipoChange();
    if (insercao) {
        EditConta->setFocus();
    } else {
        PrepararAcumuladoras();
        btnSair->setFocus();
    }
}

void TFormPlanoInserir::FormClose()
{
    semVerificacao_ = true;
    if (emEdicao())
        Cursor()->cancel();
}

void EscolherReflexao(QLineEdit *campo, int pagina)
{
    if (!campo->isEnabled())
        return;
    if (EscolherContaNoCampo(campo, pagina))
        Q_EMIT campo->textEdited(campo->text());
    campo->setFocus();
}

QToolButton *BotaoEscolha(QWidget *pai, const char *nome, QLineEdit *campo)
{
    auto *b = new QToolButton(pai);
    b->setObjectName(QLatin1String(nome));
    b->setText(QStringLiteral("…"));
    b->setToolTip(QStringLiteral("Escolher a conta (Ctrl+Enter)"));
    for (auto k : {Qt::Key_Return, Qt::Key_Enter}) {
        auto *a = new QShortcut(QKeySequence(Qt::CTRL | k), campo);
        a->setContext(Qt::WidgetShortcut);
        QObject::connect(a, &QShortcut::activated, b, &QToolButton::click);
    }
    return b;
}
