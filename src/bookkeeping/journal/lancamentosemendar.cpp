/*
 * Holds the journal's amend window and two helpers that the delete window also calls. exec
 * refreshes the context with contexto and reads the current line again. FormShow loads the line
 * into an EntradaLancamentos in amend mode, whose changes redraw the document fields. Gravar
 * validates the line and writes it through AlteracaoLancamentos inside AlterarNaGrelha. An
 * application-wide event filter routes key presses from the fields: Ctrl+Insert acts as the
 * field's button, and Enter goes to the entry's Premir, which decides where focus goes next.
 */
#include "bookkeeping/journal/lancamentosemendar.h"

#include "bookkeeping/journal/camposdocumento.h"
#include "bookkeeping/journal/escritadiario.h"
#include "bookkeeping/journal/lancamentosselconta.h"
#include "bookkeeping/journal/tframelancamentos.h"
#include "core/app/janelas.h"
#include "core/app/tid.h"
#include "core/data/sessaofirma.h"
#include "core/data/tdm.h"
#include "platform/db/db.h"
#include "platform/sys/desktopseam.h"
#include "platform/sys/modalseam.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/enternavigator.h"
#include "platform/ui/moneyedit.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using E = EntradaLancamentos;

// The journal page of the owner of `janela`: the page itself, or the one the main window holds.
TFrameLancamentos *frameDoDiario(QWidget *janela)
{
    // Dono is used without a check, so it must not be null; findChild searches all descendants and
    // gives null when no journal page exists.
    QWidget *dono = Janelas::De(janela).Dono();
    if (auto *f = qobject_cast<TFrameLancamentos *>(dono))
        return f;
    return dono->findChild<TFrameLancamentos *>();
}

} // namespace

bool PeriodoActualBloqueado(QWidget *janela)
{
    const TFrameLancamentos *f = frameDoDiario(janela);
    // With no journal page found, the period counts as unlocked.
    return f && f->PeriodoBloqueado();
}

Resultado<void> AlterarNaGrelha(QWidget *janela, AlteracaoLancamentos &alteracao,
                                const std::function<Resultado<void>()> &alterar, bool emendar, qint64 linha)
{
    TTable *t = DM->tbPlaMov;
    Resultado<void> r;
    // The catch turns controls back on before rethrowing, so the table is re-enabled whether
    // Alterar returns or throws.
    t->disableControls();
    try {
        r = Alterar(alteracao, alterar, emendar, t);
    } catch (...) {
        t->enableControls();
        throw;
    }
    t->enableControls();
    if (t->active()) {
        // After a record-changed or record-deleted failure the table is not refreshed, but it is
        // still moved to the line's movId and the document panel is updated.
        if (!r.falhou(CodigoErro::RegistoAlterado) && !r.falhou(CodigoErro::RegistoApagado))
            t->refresh();
        t->gotoRowId(linha);
        if (TFrameLancamentos *f = frameDoDiario(janela))
            f->Documento().ActualizarDocumento();
    }
    return r;
}

TFormLancamentosEmendar::TFormLancamentosEmendar(QWidget *parent) : TJanelaModal(parent, mrCancel)
{
    setObjectName(QStringLiteral("FormLancamentosEmendar"));
    setWindowTitle(QStringLiteral(" Lançamentos ..."));
    gravacao_ = std::make_unique<GravacaoLancamentos>(DM->DatabaseFirma, DM->DatabaseComum, Janelas::De(this).Sessao(), 10);
    entrada_ = std::make_unique<EntradaLancamentos>(*gravacao_, servicos_);
    entrada_->modoEmenda = true;
    alteracao_ = std::make_unique<AlteracaoLancamentos>(DM->DatabaseFirma, Janelas::De(this).Sessao(), 10);

    LabelTitulo = new QLabel(QStringLiteral("Emendar lançamento"), this);
    QFont f = LabelTitulo->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    LabelTitulo->setFont(f);

    campos_ = new QWidget(this);
    CamposDocumento &c = *this;
    // Assigning into the CamposDocumento base fills this window's field pointers from the widgets
    // built on campos_; each field's button reports its tag to EditGerButtonClick.
    c = CriarCamposDocumento(campos_, [this](int tag) { EditGerButtonClick(tag); });
    // The fields are bound to the entry's line, and mudou redraws them whenever the entry changes
    // that line.
    c.ligar(entrada_->linha);
    entrada_->mudou = [this] { mostrar(entrada_->linha); };

    auto *nota = new QLabel(QStringLiteral("Na edição de documentos não pode usar as teclas de atalho normais."), this);
    nota->setStyleSheet(QStringLiteral("color: #C00000;"));
    btnGravar = new QPushButton(QStringLiteral("&Gravar"), this);
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    btnAjuda = new QPushButton(QStringLiteral("Aj&uda"), this);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btnAjuda);
    botoes->addWidget(nota, 1);
    botoes->addWidget(btnGravar);
    botoes->addWidget(btnSair);
    auto *principal = new QVBoxLayout(this);
    principal->addWidget(LabelTitulo);
    principal->addWidget(campos_);
    principal->addLayout(botoes);

    c.ordenarTab(Ordem::Emenda, {btnGravar, btnSair});
    for (QPushButton *b : {btnGravar, btnSair, btnAjuda})
        b->setAutoDefault(false);
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnSair, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(btnAjuda, &QPushButton::clicked, this,
            [] { desktopseam::openHelp(AppID ? AppID->HelpFile : QString(), QStringLiteral("Lancamentos_Normais")); });

    // Enter moves on through the fields; the key driver, installed after it, sees keys first.
    new EnterNavigator(this);
    qApp->installEventFilter(this);
}

TFormLancamentosEmendar::~TFormLancamentosEmendar()
{
    // Removed first, so the application-wide filter never reaches this window while it is being
    // destroyed.
    qApp->removeEventFilter(this);
    // The fields write into the entry's line, which goes before the child widgets would.
    delete campos_;
}

void TFormLancamentosEmendar::contexto()
{
    Janelas &contexto = Janelas::De(this);
    alteracao_->mes = contexto.Sessao().Mes();
    alteracao_->bloqueado = PeriodoActualBloqueado(this);
    E &e = *entrada_;
    e.mes = alteracao_->mes;
    e.ano = contexto.Sessao().Ano();
    e.opcoes.aceitaZero = contexto.Opcoes().aceitaZero;
    // The writer and the amendment both take the current options' limit.
    alteracao_->maxIntermedias = gravacao_->maxIntermedias = contexto.Opcoes().maxIntermedias;
    e.dataLancamento = AppID ? AppID->DataTrabalho.date() : QDate();
    // With no working date set, or an invalid one, today's date is used.
    if (!e.dataLancamento.isValid())
        e.dataLancamento = QDate::currentDate();
}

int TFormLancamentosEmendar::exec()
{
    aberta_.reset();
    TTable *t = DM->tbPlaMov;
    if (!t->active() || t->isEmpty())
        return mrCancel;
    contexto();
    aberta_ = alteracao_->Ler(t->rowId());
    if (!aberta_) {
        // The line is gone since the grid showed it; the table's edit-error path reports it as
        // deleted by another user.
        DM->TableEditError(*t, EDatabaseError(dbeEditDeleted, QStringLiteral("O registo foi apagado por outro utilizador.")));
        return mrCancel;
    }
    if (!PermitirAlteracao(*alteracao_, *aberta_, true))
        return mrCancel;
    return TJanelaModal::exec();
}

void TFormLancamentosEmendar::descrever(modalseam::Question &q) const
{
    // Period/number account: e.g. period 3, number 120 and account 211 give "3/120 211".
    if (aberta_)
        q.text = QStringLiteral("%1/%2 %3").arg(aberta_->linha.mes).arg(aberta_->linha.nint).arg(aberta_->linha.conta);
}

void TFormLancamentosEmendar::FormShow()
{
    if (!aberta_)
        return;
    const LinhaLancamento &l = aberta_->linha;
    E &e = *entrada_;
    {
        // The list and the limits change under the line, which is shown whole below.
        const QSignalBlocker diarios(EditDia), dias(EditDat);
        EditDia->clear();
        // The journal list the page already holds is used; Tab_Diarios is read only when there is
        // none.
        if (const TFrameLancamentos *f = frameDoDiario(this); f && !f->Diarios().isEmpty()) {
            for (const auto &[codigo, descricao] : f->Diarios())
                EditDia->addItem(descricao, codigo);
        } else {
            TStatement q(DM->DatabaseComum, "SELECT DiaCod, DiaDes FROM Tab_Diarios ORDER BY DiaCod");
            while (q.step())
                EditDia->addItem(q.toText(1), int(q.toInt64(0)));
        }
        // The days of the period's month: a date past its end would make the line's date impossible.
        EditDat->setMaximum(l.mes >= 1 && l.mes <= 12 ? QDate(e.ano, l.mes, 1).daysInMonth() : 31);
    }
    // The label shows the month padded to 2 digits and the year to 4.
    LabelDataLanca->setText(QStringLiteral("/%1/%2").arg(l.mes, 2, 10, QLatin1Char('0')).arg(e.ano, 4, 10, QLatin1Char('0')));
    LinhaEmEdicao aberta;
    aberta.dia = l.dia;
    aberta.nint = l.nint;
    // A journal missing from the list falls back to the first item's code; an empty list gives 0.
    aberta.diario = EditDia->findData(l.diario) >= 0 ? l.diario : EditDia->itemData(0).toInt();
    aberta.ger = l.conta;
    aberta.valor = l.valor;
    aberta.des = l.descricao;
    aberta.ana = l.analitica;
    aberta.cus = l.custo;
    aberta.lado = l.debito ? E::Debito : E::Credito;
    aberta.pais = l.pais;
    aberta.contrib = l.contrib;
    // A document date in year 1999 or earlier is treated as unset and shown empty.
    aberta.dataDocumento = l.dataDocumento.isValid() && l.dataDocumento.year() > 1999 ? l.dataDocumento : QDate();
    e.Substituir(aberta);
    mostrar(e.linha);
    // The window opens on the account field, with the cursor not placed at the end.
    e.foco = E::EditGer;
    e.cursorNoFim = false;
    focar(*entrada_);
}

void TFormLancamentosEmendar::confirmarValor()
{
    // The amount being typed is taken when it is left or on Enter.
    EditVal->commit();
}

bool TFormLancamentosEmendar::DocumentoKeyDown(QWidget *campo, int key, Qt::KeyboardModifiers modificadores)
{
    const E::Campo c = campoDe(campo);
    // Only fields from EditDat through EditDC in the Campo order take Enter here; any other field
    // or key returns false and passes on.
    if (c < E::EditDat || c > E::EditDC || E::ClassificarTecla(key, modificadores) != E::Tecla::Enter)
        return false;
    // While the journal combo's list is open, Enter belongs to the list for picking an item.
    if (c == E::EditDia && EditDia->view()->isVisible())
        return false;
    // The amount being typed is committed first, so Premir sees it.
    confirmarValor();
    const E::Efeito r = entrada_->Premir(c, E::Tecla::Enter);
    // Passar leaves the key to the normal handling; any other effect is consumed here, and focus
    // goes where the entry says.
    if (r == E::Efeito::Passar)
        return false;
    focar(*entrada_);
    return true;
}

bool TFormLancamentosEmendar::eventFilter(QObject *o, QEvent *ev)
{
    // Only key presses from widgets inside the document fields, and only while this window is
    // visible; being application-wide, the filter would otherwise see every window's keys.
    if (ev->type() != QEvent::KeyPress || !isVisible() || !o->isWidgetType()
        || !campos_->isAncestorOf(static_cast<QWidget *>(o)))
        return false;
    auto *k = static_cast<QKeyEvent *>(ev);
    const E::Campo campo = campoDe(o);
    // Ctrl+Insert on the account, description, analytic or cost field does what that field's
    // button does.
    if (k->key() == Qt::Key_Insert && k->modifiers() == Qt::ControlModifier
        && (campo == E::EditGer || campo == E::EditDes || campo == E::EditAna || campo == E::EditCus)) {
        EditGerButtonClick(campo);
        return true;
    }
    return DocumentoKeyDown(static_cast<QWidget *>(o), k->key(), k->modifiers());
}

void TFormLancamentosEmendar::EditGerButtonClick(int tag)
{
    confirmarValor();
    // Cleared so that, if BotaoConta sets no focus, the clicked field gets it back.
    entrada_->foco = E::Nenhum;
    entrada_->cursorNoFim = false;
    entrada_->BotaoConta(E::Campo(tag));
    if (entrada_->foco == E::Nenhum)
        entrada_->foco = E::Campo(tag);
    focar(*entrada_);
}

bool TFormLancamentosEmendar::ValidarLinha(bool mostrarErros)
{
    confirmarValor();
    entrada_->foco = E::Nenhum;
    // Focus moves only on failure, to the field the entry marks.
    const bool valida = entrada_->ValidarLinha(mostrarErros);
    if (!valida)
        focar(*entrada_);
    return valida;
}

Resultado<void> TFormLancamentosEmendar::GravarEmenda()
{
    // With no line read, nothing is written and the result is Abandonado.
    if (!aberta_)
        return Erro{CodigoErro::Abandonado, {}, {}};
    LinhaLancamento l = entrada_->Linha();
    l.codigoDescricao = 0;
    return alteracao_->Emendar(*aberta_, l);
}

void TFormLancamentosEmendar::btnGravarClick()
{
    if (!aberta_ || !ValidarLinha(true))
        return;
    // After the write, the grid is placed back on the original line's movId; a failure still
    // closes the window with mrCancel.
    const Resultado<void> r = AlterarNaGrelha(this, *alteracao_, [this] { return GravarEmenda(); }, true, aberta_->movId);
    done(r ? mrOk : mrCancel);
}
