/*
 * Builds the journal page and keeps its parts in step. The constructor creates the writing,
 * typing, automated-group, view and current-document objects, lays out the entry panel, the grid
 * and the groups tab, and then wires their signals and callbacks to one another. The main window
 * `janela_` may be null; the session then comes from `Janelas` and the options from a static
 * default. `Repor` handles a company selection, `Localizar` runs the document check behind a wait
 * dialog, and the grid's buttons arrive as tags in `botoesDosLancamentos`.
 */
#include "bookkeeping/journal/tframelancamentos.h"

#include "bookkeeping/journal/lancamentosfiltrar.h"
#include "bookkeeping/journal/lancamentosopcoes.h"
#include "core/app/janelas.h"
#include "core/app/msgdlg.h"
#include "core/app/periodos.h"
#include "core/app/registo.h"
#include "core/app/sounds.h"
#include "core/app/tid.h"
#include "core/data/sessaofirma.h"
#include "core/data/tdm.h"
#include "core/dialogs/dialogoslib.h"
#include "core/dialogs/formacalcular.h"
#include "core/firmas/seleccaofirma.h"
#include "core/mainwindow/tform1.h"
#include "platform/db/db.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/radiomenu.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The options `opcoes()` returns when the frame has no main window; being static, the reference it
// hands out stays valid.
const OpcoesLancamentos OpcoesPadrao;

} // namespace

TFrameLancamentos::TFrameLancamentos(QWidget *parent, TForm1 *janela) : QWidget(parent)
{
    janela_ = janela;
    setObjectName(QStringLiteral("FrameLancamentos"));
    // Must be created before `entrada_`, which is given a reference to it on the next line;
    // `maxIntermedias` read here is refreshed later by `lerOpcoes`.
    gravacao_ = std::make_unique<GravacaoLancamentos>(DM->DatabaseFirma, DM->DatabaseComum, sessao(), opcoes().maxIntermedias);
    entrada_ = std::make_unique<EntradaLancamentos>(*gravacao_, servicos_);
    automatizados_ = std::make_unique<LancamentosAutomatizados>(DM->DatabaseFirma, DM->DatabaseComum, sessao(), opcoes().maxIntermedias);
    automatizados_->somErro = [] { PlaySoundErro(); };
    vista_ = std::make_unique<VistaDiario>(*DM->tbPlaMov, DM->DatabaseFirma);
    documento_ = std::make_unique<DocumentoCorrente>(*DM->tbPlaMov, DM->DatabaseFirma, DM->DatabaseComum, sessao());
    // A frame without a main window, or one whose page is not the journal, reports the page as not
    // visible.
    documento_->paginaVisivel = [this] { return janela_ && janela_->isVisible() && janela_->PaginaActual() == TForm1::PagLancamentos; };

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    Abas = new QTabWidget(this);
    Abas->setObjectName(QStringLiteral("AbasLancamentos"));
    auto *normais = new QWidget(Abas);
    auto *ln = new QHBoxLayout(normais);
    auto *centro = new QVBoxLayout;
    Painel = new PainelEntrada(*entrada_, *this, normais);
    Grelha = new GrelhaLancamentos(*DM->tbPlaMov, *vista_, normais);
    centro->addWidget(Painel);
    centro->addWidget(Grelha->Linhas, 1);
    centro->addWidget(Grelha->Botoes);
    ln->addLayout(centro, 1);
    ln->addWidget(Grelha->Coluna);
    Abas->addTab(normais, QStringLiteral("Lançamentos Normais"));
    AbaGrupos = new AbaAutomatizados(*automatizados_, Abas);
    Abas->addTab(AbaGrupos, QStringLiteral("Lançamentos Automatizados"));
    l->addWidget(Abas);

    Grelha->mes = [this] { return mesActual(); };
    Grelha->diario = [this] { return entrada_->linha.diario; };
    // The grid takes focus only on the journal page and on the first tab (`Tab()` counts from 1).
    Grelha->podeFocar = [this] { return janela_ && janela_->PaginaActual() == TForm1::PagLancamentos && Tab() == 1; };
    connect(Grelha, &GrelhaLancamentos::enterNaGrelha, this, [this] { Painel->EditDat->setFocus(); });
    connect(Grelha, &GrelhaLancamentos::botao, this, &TFrameLancamentos::botoesDosLancamentos);
    connect(Grelha, &GrelhaLancamentos::localizar, this, &TFrameLancamentos::Localizar);
    connect(documento_.get(), &DocumentoCorrente::mudou, Grelha, &GrelhaLancamentos::MostrarInformacao);

    // On entering the panel the options are read again before the labels are drawn; on leaving it
    // the current document's line is refreshed.
    connect(Painel, &PainelEntrada::focoMudou, this, [this](bool noPainel) {
        if (noPainel)
            lerOpcoes();
        Grelha->EtiquetasDoPainel(noPainel, *entrada_);
        if (!noPainel)
            documento_->ActualizarLinha();
    });
    connect(Painel, &PainelEntrada::linhaMudou, this, [this] {
        if (Painel->TemFoco())
            Grelha->EtiquetasDoPainel(true, *entrada_);
    });
    connect(Painel, &PainelEntrada::diarioEscolhido, this, [this] {
        if (Grelha->Vista() == VistaDiario::DoDiario)
            Grelha->AplicarVista();
    });

    AbaGrupos->contexto = [this] { return contexto(); };
    // After a group is posted, the grid rests on the new document, the normal tab is shown and the
    // grid gets focus.
    connect(AbaGrupos, &AbaAutomatizados::lancado, this, [this](int mes, qint64 nint) {
        posicionarNoDocumento(mes, nint);
        SetTab(1);
        FocarGrelha();
    });
    // The settling amounts are the balances of the moment the tab is opened.
    connect(Abas, &QTabWidget::currentChanged, this, [this] {
        if (Abas->currentWidget() == AbaGrupos)
            AbaGrupos->AbrirGrupos();
    });

    // Before a posting, the grid leaves the view of wrong lines and drops its filter, so it is not
    // restricted to those lines when it is positioned on the new document.
    entrada_->antesDeLancar = [this] {
        if (Grelha->Vista() == VistaDiario::Errados)
            Grelha->EscolherVista(VistaDiario::Todos);
        if (Grelha->BotaoFiltrar->isChecked()) {
            vista_->TirarFiltro();
            Grelha->BotaoFiltrar->setChecked(false);
        }
    };
    // Paired with `enableControls` in `depoisDeLancar`, which follows the write.
    entrada_->antesDeGravar = [] { DM->tbPlaMov->disableControls(); };
    entrada_->depoisDeLancar = [this] {
        DM->tbPlaMov->enableControls();
        posicionarNoDocumento(entrada_->mes, entrada_->linha.nint);
    };
}

TFrameLancamentos::~TFrameLancamentos()
{
    // The parts read the typing, the groups and the cursors' plain classes, which go after the
    // frame's body and before its child widgets would.
    delete Abas;
}

LancamentosAutomatizados::Pedido TFrameLancamentos::contexto() const
{
    LancamentosAutomatizados::Pedido p;
    p.firma = sessao().FirmaNumero();
    p.ano = sessao().Ano();
    p.mes = mesActual();
    // With no `AppID`, or an invalid work date, the posting date is today.
    p.dataLancamento = AppID ? AppID->DataTrabalho.date() : QDate::currentDate();
    if (!p.dataLancamento.isValid())
        p.dataLancamento = QDate::currentDate();
    p.bloqueado = Painel->Bloqueado();
    return p;
}

// Tabs are numbered from 1; values outside 1..2 reach only the base class. For example,
// `SetTab(2)` selects index 1, the automated groups.
void TFrameLancamentos::SetTab(int tab)
{
    TFramePagina::SetTab(tab);
    if (tab >= 1 && tab <= 2)
        Abas->setCurrentIndex(tab - 1);
}

// With no tab selected, `currentIndex()` is -1, so this returns 0.
int TFrameLancamentos::Tab() const { return Abas->currentIndex() + 1; }

void TFrameLancamentos::Focar(Foco foco)
{
    if (foco == FocoGrelhaLancamentos)
        FocarGrelha();
    else
        Painel->FocarDia();
}

void TFrameLancamentos::PaginaMostrada()
{
    Painel->ProporNumero();
    documento_->Esquecer();
    documento_->ActualizarLinha();
}

void TFrameLancamentos::PaginaEscondida() { documento_->Esquecer(); }

// Resets the description code to 0 and sets the group tab's day to the last day of the current
// period.
void TFrameLancamentos::FrameEnter()
{
    AbaGrupos->AbrirGrupos();
    entrada_->linha.codigoDescricao = 0;
    AbaGrupos->Dia->setValue(UltimoDiaPeriodo(mesActual()));
    lerOpcoes();
    DM->DevelopLog(QStringLiteral(" - FrameLancamentos Enter"));
}

void TFrameLancamentos::FrameExit()
{
    AbaGrupos->Limpar();
    DM->DevelopLog(QStringLiteral(" - FrameLancamentos Exit - Droping NewTableAutoLan"));
}

SessaoFirma &TFrameLancamentos::sessao() const
{
    return janela_ ? janela_->Sessao() : Janelas::De(const_cast<TFrameLancamentos *>(this)).Sessao();
}

const OpcoesLancamentos &TFrameLancamentos::opcoes() const
{
    return janela_ ? janela_->Opcoes() : OpcoesPadrao;
}

int TFrameLancamentos::mesActual() const
{
    return sessao().Mes();
}

// The posting date is refreshed in every case. Without a main window the method returns early,
// leaving the period, the year and the options as they were. Otherwise it copies the five flags
// and pushes `maxIntermedias` to both the writer and the automated groups.
void TFrameLancamentos::lerOpcoes()
{
    EntradaLancamentos &e = *entrada_;
    e.dataLancamento = contexto().dataLancamento;
    if (!janela_)
        return;
    e.mes = mesActual();
    e.ano = sessao().Ano();
    const OpcoesLancamentos &o = opcoes();
    e.opcoes = {o.aceitaZero, o.limparConta, o.limparValor, o.limparDescricao, o.reflexoes};
    gravacao_->maxIntermedias = o.maxIntermedias;
    automatizados_->maxIntermedias = o.maxIntermedias;
}

// Tries four sources in order: the journal in use, when `firma` is the current company; the
// journal remembered for `firma` during this run; the journal of the highest `MovId` in PLA_MOV;
// and 0 when the database is not connected.
int TFrameLancamentos::diarioProposto(int firma) const
{
    if (firma == firma_ && entrada_->linha.diario > 0)
        return entrada_->linha.diario;
    if (const auto d = diarioDaFirma_.constFind(firma); d != diarioDaFirma_.cend())
        return *d;
    // The journal of the line written last: the one last used, in an earlier run too.
    if (!DM->DatabaseFirma.connected())
        return 0;
    return int(DM->DatabaseFirma.selectValue(QStringLiteral("SELECT MovDiario FROM PLA_MOV ORDER BY MovId DESC LIMIT 1")).toInt64());
}

// Example: leaving company 3 on journal 5 stores 3→5. Choosing 7, never seen before, proposes the
// journal last written in the file. Choosing 3 again later proposes 5.
void TFrameLancamentos::Repor(const TEfeitosSeleccao &ef)
{
    // A new period, or the same company chosen again, keeps the journal in use; another company
    // gets the one last used there.
    if (firma_ > 0 && entrada_->linha.diario > 0)
        diarioDaFirma_.insert(firma_, entrada_->linha.diario);
    Painel->DiarioProposto = diarioProposto(ef.firma);
    firma_ = ef.firma;
    diarios_ = ef.diarios;
    Painel->Repor(ef);
    AbaGrupos->Repor(ef);
    // A newly opened file clears the errors indicator and marks the view that shows every line.
    if (ef.ficheiroAberto) {
        Grelha->ErrosEncontrados(false);
        Grelha->MarcarVista(VistaDiario::Todos);
    }
    Grelha->BotaoEmendar->setEnabled(!ef.bloqueado);
    Grelha->BotaoApagar->setEnabled(!ef.bloqueado);
    lerOpcoes();
    // Set after `lerOpcoes`, which skips these fields without a main window, so the selection's
    // values always win.
    entrada_->mes = ef.periodo;
    entrada_->ano = ef.ano;
    AbaGrupos->AbrirGrupos();
}

void TFrameLancamentos::posicionarNoDocumento(int mes, qint64 nint)
{
    vista_->PosicionarNoDocumento(mes, nint);
    documento_->ActualizarDocumento();
}

// The notebook is disabled while the check runs; on an exception, the wait dialog is closed and
// the notebook re-enabled before the exception is rethrown.
bool TFrameLancamentos::Localizar()
{
    if (janela_)
        janela_->MAIN_Notebook->setEnabled(false);
    EsperaACalcular espera(this);
    bool encontrou = false;
    try {
        encontrou = vista_->Localizar(*gravacao_);
    } catch (...) {
        espera.Fechar();
        if (janela_)
            janela_->MAIN_Notebook->setEnabled(true);
        throw;
    }
    espera.Fechar();
    // The error sound means a wrong document was found; the OK sound means none was.
    encontrou ? PlaySoundErro() : PlaySoundOK();
    Grelha->ErrosEncontrados(encontrou);
    if (janela_) {
        if (janela_->PaginaActual() != TForm1::PagLancamentos)
            janela_->SetPagina(TForm1::PagLancamentos);
        janela_->MAIN_Notebook->setEnabled(true);
        // Blocks the group's signals, so moving it to item 0 does not run its handlers.
        const QSignalBlocker b(janela_->grupoLancamentos);
        janela_->grupoLancamentos->setItemIndex(0);
    }
    SetTab(1);
    FocarGrelha();
    return encontrou;
}

// Tag 2 opens the amend window and tag 3 the delete window. Either opens only when the period is
// not locked and the current line is of the current period. A false return from `Registo` means
// the window is not available.
void TFrameLancamentos::emendarOuApagar(int tag)
{
    if (Painel->Bloqueado()) {
        MsgDlg(TextoPeriodoBloqueado(), mtWarning, mbOK);
    } else if (vista_->LinhaDoPeriodo(mesActual())) {
        const QString janela = tag == 2 ? QStringLiteral("FormLancamentosEmendar") : QStringLiteral("FormLancamentosApagar");
        if (!Registo().MostrarJanela(janela, this))
            MsgDlg(QStringLiteral("Opção não disponível"), mtWarning, mbOK, QStringLiteral("Opção: ") + janela);
    } else {
        MsgDlg(TextoSoPeriodoCorrente(tag == 2), mtWarning, mbOK);
    }
    // An amendment may have completed the document the panel was typing.
    Painel->ProporNumero();
    FocarGrelha();
}

void TFrameLancamentos::botoesDosLancamentos(int tag)
{
    switch (tag) {
    case 1: {
        QPushButton *filtrar = Grelha->BotaoFiltrar;
        // `premido` is the button's state before the click.
        const bool premido = !filtrar->isChecked();   // the click has toggled it already
        Grelha->MarcarVista(VistaDiario::Todos);
        // A filtered view, or a button that was already down, removes the filter and keeps the
        // current line. Otherwise the filter dialog opens, and the button stays down only when the
        // dialog returns OK.
        if (vista_->Filtrada() || premido) {
            vista_->TirarFiltroNaLinha();
            filtrar->setChecked(false);
        } else {
            filtrar->setChecked(Janelas::De(this).Obter<TFormLancamentosFiltrar>().exec() == mrOk);
        }
        FocarGrelha();
        break;
    }
    case 2:
    case 3:
        emendarOuApagar(tag);
        break;
    case 4:
        // The options are read again after the dialog closes, so changes made there take effect.
        Janelas::De(this).Obter<TFormLancamentosOpcoes>().exec();
        lerOpcoes();
        break;
    default:
        break;
    }
}
