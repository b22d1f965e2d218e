/*
 * Builds the journal page's grid of lines, the side column and the button row inside `pagina`, and
 * wires them either to VistaDiario (views, number search, walk through wrong documents, the day's
 * totals) or out through the signals botao, enterNaGrelha and localizar. The constructor makes the
 * grid first, because the row and cell stylers read from it. The column is made next, then the
 * buttons. The stylers and AplicarVista call `mes` and `diario` each time they run, so they always
 * see the page's current period and journal. The flag etiquetasDoPainel_ is shared by
 * MostrarInformacao and EtiquetasDoPainel and decides whether the account labels show the current
 * line or the typed entry.
 */
#include "bookkeeping/journal/grelhalancamentos.h"

#include "bookkeeping/journal/documentocorrente.h"
#include "bookkeeping/journal/entradalancamentos.h"
#include "bookkeeping/journal/vistadiario.h"
#include "core/app/formutils.h"
#include "core/app/sounds.h"
#include "core/app/tapp.h"
#include "core/app/tid.h"
#include "platform/db/db.h"
#include "platform/sys/desktopseam.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/radiomenu.h"
#include "platform/ui/rotuloreduzido.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Background of rows whose internal number is odd, so that neighbouring documents alternate in
// shade.
const QColor CorPar(245, 250, 245);
// Text colour of the Valor and D/C cells on credit lines.
const QColor CorCredito(192, 0, 0);
// Shown in place of an empty account description.
const QString Vazio = QStringLiteral("---");

// Narrow enough for the page to fit beside the side panel on a 1280-pixel screen.
constexpr int LarguraDaColuna = 236;

// A total label that starts at zero, is right-aligned and has a fixed minimum width, so the
// column's amounts line up.
QLabel *valorTotal(QWidget *pai)
{
    auto *l = new QLabel(QStringLiteral("0,00 €"), pai);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(110);
    return l;
}

// The item shown as chosen, without running its command.
void marcar(RadioMenu *grupo, int item)
{
    // Blocking the group's signals matters because Vistas and ProcuraNumero are connected to
    // EscolherVista and ProcurarNumero, which call this helper themselves.
    const QSignalBlocker b(grupo);
    grupo->setItemIndex(item);
}

// Every amount in the column is shown with two decimals and the euro sign.
QString euros(Montante m) { return m.toDisplayString(2) + QStringLiteral(" €"); }

} // namespace

// The object is parented to `pagina`, so it is destroyed together with the page that holds its
// widgets.
GrelhaLancamentos::GrelhaLancamentos(TTable &movimentos, VistaDiario &vista, QWidget *pagina)
    : QObject(pagina), vista_(vista)
{
    criarLinhas(movimentos, pagina);
    criarColuna(pagina);
    criarBotoes(pagina);
}

void GrelhaLancamentos::criarLinhas(TTable &movimentos, QWidget *pagina)
{
    // The cell styler refers to these columns by position: 1 is Nº Int., 2 Conta, 3 Valor, 4
    // Descrição and 7 D/C. Reordering the columns here means changing the styler too.
    Linhas = new DataGrid(pagina);
    Linhas->setObjectName(QStringLiteral("GrelhaLancamentos"));
    Linhas->setDataSet(&movimentos, {TGridColumn::of(QStringLiteral("MovMes"), QStringLiteral("Mês"), QStringLiteral("00"), 4),
                                     TGridColumn::of(QStringLiteral("MovNint"), QStringLiteral("Nº Int."), {}, 9),
                                     TGridColumn::of(QStringLiteral("MovCon"), QStringLiteral("Conta"), {}, 14),
                                     TGridColumn::of(QStringLiteral("MovValor"), QStringLiteral("Valor"), QStringLiteral("#,##0.00"), 13),
                                     TGridColumn::of(QStringLiteral("MovDes"), QStringLiteral("Descrição"), {}, 30),
                                     TGridColumn::of(QStringLiteral("MovAna"), QStringLiteral("Analítica"), {}, 10),
                                     TGridColumn::of(QStringLiteral("MovCus"), QStringLiteral("C. Custo"), {}, 9),
                                     TGridColumn::of(QStringLiteral("MovDeb"), QStringLiteral("D/C"), QStringLiteral("D;C"), 4)});
    // The description takes the width left; the header has its columns once the journal is open.
    QHeaderView *cabecalho = Linhas->view()->horizontalHeader();
    // Section 4 exists only once the header has its columns. The check therefore runs now and
    // again on every change in the section count.
    const auto esticar = [cabecalho] {
        if (cabecalho->count() > 4)
            cabecalho->setSectionResizeMode(4, QHeaderView::Stretch);
    };
    esticar();
    connect(cabecalho, &QHeaderView::sectionCountChanged, this, esticar);
    // For example, with mes() at 3, a row of period 2 is grey and italic, while a row of period 16
    // is bold yellow on red whatever the selected period. The background alternates by the parity
    // of the internal number.
    Linhas->setRowStyler([this, pagina](int row, DataGridStyle &s) {
        const qint64 nint = Linhas->storedValue(row, QStringLiteral("MovNint")).toInt64();
        const int periodo = int(Linhas->storedValue(row, QStringLiteral("MovMes")).toInt64());
        QFont f = pagina->font();
        s.background = nint % 2 ? CorPar : pagina->palette().color(QPalette::Base);
        s.foreground = pagina->palette().color(QPalette::WindowText);
        if (periodo > 15) {
            f.setBold(true);
            f.setItalic(true);
            s.foreground = Qt::yellow;
            s.background = Qt::red;
        } else if (periodo != mes()) {
            f.setItalic(true);
            s.foreground = Qt::gray;
        }
        s.font = f;
    });
    // Starts from the font the row styler set. Columns that are not listed return before the font
    // is assigned, so they keep the row's look.
    Linhas->setCellStyler([this, pagina](int row, int column, DataGridStyle &s) {
        const bool erro = Linhas->storedValue(row, QStringLiteral("MovErro")).toInt64() != 0;
        const bool debito = Linhas->storedValue(row, QStringLiteral("MovDeb")).toInt64() != 0;
        const qint64 nint = Linhas->storedValue(row, QStringLiteral("MovNint")).toInt64();
        QFont f = s.font.value_or(pagina->font());
        switch (column) {
        case 1:
            f.setBold(true);
            if (erro)
                s.foreground = Qt::red;
            break;
        case 2:
            if (erro) {
                f.setBold(true);
                s.foreground = Qt::red;
                s.background = nint % 2 ? QColor(255, 232, 240) : QColor(255, 224, 248);
            }
            break;
        case 3:
        case 7:
            if (!debito)
                s.foreground = CorCredito;
            break;
        default:
            // Columns 0, 4, 5 and 6 keep the row's style unchanged.
            return;
        }
        s.font = f;
    });
    connect(Linhas, &DataGrid::enterPressed, this, &GrelhaLancamentos::enterNaGrelha);
    // A double click on a row asks for the same thing as the Emendar button, whose tag is 2.
    connect(Linhas, &DataGrid::rowDoubleClicked, this, [this] { emit botao(2); });
}

void GrelhaLancamentos::criarColuna(QWidget *pagina)
{
    auto *lado = new QWidget(pagina);
    // The width the other parts of the column are laid out against. The scroll area below adds the
    // scrollbar's width to it.
    lado->setMaximumWidth(LarguraDaColuna);
    auto *v = new QVBoxLayout(lado);
    v->setContentsMargins(0, 0, 0, 0);
    // Rows close together: the column fits a 768-pixel screen with a wrong document's reasons.
    v->setSpacing(4);

    auto *info = new QGroupBox(QStringLiteral("Informação do Documento corrente"), lado);
    auto *fi = new QFormLayout(info);
    fi->setVerticalSpacing(1);
    // A name or a document's tax number is cut to the column, whole in its tooltip.
    LabelGer = new RotuloReduzido(Vazio, info);
    LabelAna = new RotuloReduzido(Vazio, info);
    LabelCus = new RotuloReduzido(Vazio, info);
    // Starts empty; MostrarInformacao fills it with the line's date.
    LabelData = new RotuloReduzido(info);
    LabelDiario = new RotuloReduzido(QStringLiteral("Diário: "), info);
    LabelDocumento = new RotuloReduzido(QStringLiteral("Doc.: ") + Vazio, info);
    LabelTotDebitos = valorTotal(info);
    LabelTotCreditos = valorTotal(info);
    LabelPorLancar = valorTotal(info);
    fi->addRow(QStringLiteral("Ct. Geral:"), LabelGer);
    fi->addRow(QStringLiteral(" Analítica:"), LabelAna);
    fi->addRow(QStringLiteral("C. Custo:"), LabelCus);
    // The whole column's width for the date, the journal's name and the document's tax number.
    fi->addRow(LabelData);
    fi->addRow(LabelDiario);
    fi->addRow(LabelDocumento);
    // Stays hidden until MostrarInformacao receives a non-empty error text.
    LabelErro = new QLabel(info);
    LabelErro->setObjectName(QStringLiteral("LabelErro"));
    LabelErro->setWordWrap(true);
    LabelErro->setStyleSheet(QStringLiteral("color: red;"));
    LabelErro->hide();
    fi->addRow(LabelErro);
    fi->addRow(QStringLiteral("Débitos do Doc:"), LabelTotDebitos);
    fi->addRow(QStringLiteral("Créditos do Doc:"), LabelTotCreditos);
    fi->addRow(QStringLiteral("Por Lançar:"), LabelPorLancar);
    v->addWidget(info);

    auto *data = new QGroupBox(QStringLiteral("Valor dos lançamentos na data"), lado);
    auto *fd = new QFormLayout(data);
    fd->setVerticalSpacing(1);
    LabelTotLanDebitos = valorTotal(data);
    LabelTotLanCreditos = valorTotal(data);
    LabelTotLanPorLancar = valorTotal(data);
    BotaoCalcular = new QPushButton(QStringLiteral("Calcular"), data);
    fd->addRow(QStringLiteral("Débitos:"), LabelTotLanDebitos);
    fd->addRow(QStringLiteral("Créditos:"), LabelTotLanCreditos);
    fd->addRow(QStringLiteral("Por Lançar:"), LabelTotLanPorLancar);
    fd->addRow(BotaoCalcular);
    // The day's totals are refreshed only by this button, never as the cursor moves.
    connect(BotaoCalcular, &QPushButton::clicked, this, &GrelhaLancamentos::CalcularTotaisLancados);
    v->addWidget(data);

    Vistas = new RadioMenu(QStringLiteral(" Opções "), lado);
    Vistas->setObjectName(QStringLiteral("VistasLancamentos"));
    Vistas->addItems({QStringLiteral("Ver todos os Documentos"), QStringLiteral("Ver só o Mês seleccionado"),
                      QStringLiteral("Ver só o Diário seleccionado"), QStringLiteral("Ver só os Documentos errados")});
    // Starts on "every document" without emitting `chosen`, so EscolherVista does not run during
    // construction.
    marcar(Vistas, 0);
    connect(Vistas, &RadioMenu::chosen, this, &GrelhaLancamentos::EscolherVista);
    v->addWidget(Vistas);
    v->addWidget(criarProcura(lado));

    auto *erros = new QGroupBox(QStringLiteral(" Erros "), lado);
    auto *he = new QHBoxLayout(erros);
    BotaoErroAnterior = new QPushButton(QStringLiteral("Anterior"), erros);
    BotaoLocalizar = new QPushButton(QStringLiteral("Localizar"), erros);
    BotaoErroSeguinte = new QPushButton(QStringLiteral("Seguinte"), erros);
    // Anterior and Seguinte stay disabled until a search finds wrong documents. Localizar is
    // always enabled.
    ErrosEncontrados(false);
    // The tags follow IrParaErro: 1 goes back, 2 goes forward, and 0 (or any other value) emits
    // localizar.
    for (auto [b, tag] : {std::pair{BotaoErroAnterior, 1}, {BotaoLocalizar, 0}, {BotaoErroSeguinte, 2}}) {
        he->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, tag] { IrParaErro(tag); });
    }
    v->addWidget(erros);
    v->addStretch();
    // On a short screen the column scrolls rather than squeezing its lines over each other.
    auto *rolar = new QScrollArea(pagina);
    rolar->setWidget(lado);
    rolar->setWidgetResizable(true);
    rolar->setFrameShape(QFrame::NoFrame);
    rolar->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The width includes the vertical scrollbar, so the content keeps its LarguraDaColuna when the
    // bar appears on a short screen.
    rolar->setFixedWidth(LarguraDaColuna + rolar->verticalScrollBar()->sizeHint().width());
    Coluna = rolar;
}

void GrelhaLancamentos::criarBotoes(QWidget *pagina)
{
    // Under the lines they act on, where the grid gives up the room: never scrolled out of sight.
    Botoes = new QWidget(pagina);
    auto *botoes = new QHBoxLayout(Botoes);
    botoes->setContentsMargins(0, 0, 0, 0);
    BotaoFiltrar = new QPushButton(QStringLiteral("&Filtrar"), Botoes);
    BotaoFiltrar->setCheckable(true);
    BotaoEmendar = new QPushButton(QStringLiteral("&Emendar"), Botoes);
    BotaoApagar = new QPushButton(QStringLiteral("Apagar"), Botoes);
    BotaoOpcoes = new QPushButton(QStringLiteral("Opções"), Botoes);
    BotaoAjuda = new QPushButton(TAPP::Icone(QStringLiteral("help-contents")), QStringLiteral("Ajuda"), Botoes);
    // The tags run from 1 to 4 in the order Filtrar, Emendar, Apagar, Opções, matching the meaning
    // of the signal botao. Ajuda is handled on its own.
    int i = 0;
    for (QPushButton *b : {BotaoFiltrar, BotaoEmendar, BotaoApagar, BotaoOpcoes}) {
        const int tag = ++i;
        botoes->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, tag] { emit botao(tag); });
    }
    botoes->addStretch();
    botoes->addWidget(BotaoAjuda);
    connect(BotaoAjuda, &QPushButton::clicked, this, [this] {
        // With no AppID the help opens with an empty file name. If opening fails, the file name is
        // shown as information.
        const QString ficheiro = AppID ? AppID->HelpFile : QString();
        if (!desktopseam::openHelp(ficheiro, QStringLiteral("Lancamentos_Normais")))
            avisos->Avisar({Aviso::Informacao, ficheiro});
    });
}

QWidget *GrelhaLancamentos::criarProcura(QWidget *pai)
{
    auto *procura = new QWidget(pai);
    auto *pv = new QVBoxLayout(procura);
    pv->setContentsMargins(0, 0, 0, 0);
    ProcuraNumero = new RadioMenu(QStringLiteral(" Nº Interno "), procura);
    ProcuraNumero->setObjectName(QStringLiteral("ProcuraNumero"));
    // Items 0 to 2 are handled by ProcurarNumero. The fourth, "-", falls to its default case and
    // does nothing.
    ProcuraNumero->addItems({QStringLiteral("Procurar"), QStringLiteral("Filtrar"), QStringLiteral("Limpar"), QStringLiteral("-")});
    marcar(ProcuraNumero, 0);
    NumeroAProcurar = new QLineEdit(procura);
    NumeroAProcurar->setObjectName(QStringLiteral("NumeroAProcurar"));
    // Allows up to 18 digits, which always fit a qint64, so toLongLong cannot overflow. An empty
    // field is accepted.
    NumeroAProcurar->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,18}")), NumeroAProcurar));
    connect(ProcuraNumero, &RadioMenu::chosen, this, &GrelhaLancamentos::ProcurarNumero);
    // Enter in the field repeats whichever search choice is marked.
    connect(NumeroAProcurar, &QLineEdit::returnPressed, this, [this] { ProcurarNumero(ProcuraNumero->itemIndex()); });
    // The number beside the choices: the column fits a 768-pixel screen.
    auto *ph = new QHBoxLayout;
    ph->addWidget(ProcuraNumero);
    ph->addWidget(NumeroAProcurar, 0, Qt::AlignBottom);
    pv->addLayout(ph);
    return procura;
}

bool GrelhaLancamentos::FocarGrelha()
{
    // podeFocar returns false until the page replaces it, so until then the grid never takes the
    // focus. A refusal by PodeFocar is reported only in development builds.
    if (!podeFocar())
        return false;
    if (!PodeFocar(Linhas->view())) {
        if (AppID && AppID->Develop)
            avisos->Avisar({Aviso::Atencao, QStringLiteral("Erro: TRY GridLancamentos_SetFocus")});
        return false;
    }
    Linhas->view()->setFocus();
    return true;
}

int GrelhaLancamentos::Vista() const { return Vistas->itemIndex(); }

void GrelhaLancamentos::AplicarVista() { vista_.Mostrar(VistaDiario::Vista(Vista()), mes(), diario()); }

void GrelhaLancamentos::MarcarVista(int item) { marcar(Vistas, item); }

// Choosing a view drops any number search: the choice goes back to Procurar and the field is
// emptied before the view is applied.
void GrelhaLancamentos::EscolherVista(int item)
{
    marcar(Vistas, item);
    marcar(ProcuraNumero, 0);
    NumeroAProcurar->clear();
    AplicarVista();
    FocarGrelha();
}

// Each choice first removes the number filter and marks the "every document" view. Procurar with
// an empty field only returns the focus to the grid. Otherwise it plays the success or error sound
// for the search and keeps the focus in the field, ready for another number.
void GrelhaLancamentos::ProcurarNumero(int item)
{
    const QString texto = NumeroAProcurar->text();
    switch (item) {
    case 0:
        vista_.TirarFiltro();
        marcar(Vistas, 0);
        if (texto.isEmpty()) {
            FocarGrelha();
            return;
        }
        vista_.Procurar(texto.toLongLong()) ? PlaySoundOK() : PlaySoundErro();
        NumeroAProcurar->setFocus();
        break;
    case 1:
        vista_.TirarFiltro();
        // Filtrar with an empty field only removes the filter.
        if (!texto.isEmpty())
            vista_.SoNumero(texto.toLongLong());
        marcar(Vistas, 0);
        NumeroAProcurar->setFocus();
        break;
    // Limpar also empties the field and puts the choice back on Procurar.
    case 2:
        marcar(Vistas, 0);
        marcar(ProcuraNumero, 0);
        NumeroAProcurar->clear();
        vista_.TirarFiltro();
        FocarGrelha();
        break;
    default:
        break;
    }
}

// When VistaDiario has no totals to give, the labels keep the values they showed before.
void GrelhaLancamentos::CalcularTotaisLancados()
{
    const std::optional<VistaDiario::Totais> t = vista_.TotaisDoDia();
    if (!t)
        return;
    LabelTotLanDebitos->setText(euros(t->debitos));
    LabelTotLanCreditos->setText(euros(t->creditos));
    LabelTotLanPorLancar->setText(euros(t->porLancar));
}

// The success sound plays only when VistaDiario reports Erro::Nenhum. Any other result is left to
// VistaDiario to report.
void GrelhaLancamentos::IrParaErro(int tag)
{
    if (tag != 1 && tag != 2) {
        emit localizar();
        return;
    }
    if (vista_.IrParaErro(tag == 1) == VistaDiario::Erro::Nenhum)
        PlaySoundOK();
}

void GrelhaLancamentos::ErrosEncontrados(bool encontrados)
{
    BotaoErroAnterior->setEnabled(encontrados);
    BotaoErroSeguinte->setEnabled(encontrados);
}

// While the panel holds the account labels their texts are left alone. The other labels always
// follow `l`. Por Lançar turns red and bold when the document is unbalanced.
void GrelhaLancamentos::MostrarInformacao(const InformacaoDocumento &l)
{
    if (!etiquetasDoPainel_) {
        LabelGer->setText(l.descGeral.isEmpty() ? Vazio : l.descGeral);
        LabelAna->setText(l.descAnalitica.isEmpty() ? Vazio : l.descAnalitica);
        LabelCus->setText(l.descCusto.isEmpty() ? Vazio : l.descCusto);
    }
    LabelData->setText(l.data);
    LabelDiario->setText(QStringLiteral("Diário: ") + l.diario);
    LabelDocumento->setText(QStringLiteral("Doc.: ") + l.documento);
    LabelErro->setText(l.erro);
    LabelErro->setVisible(!l.erro.isEmpty());
    LabelTotDebitos->setText(euros(l.totDebitos));
    LabelTotCreditos->setText(euros(l.totCreditos));
    LabelPorLancar->setText(euros(l.porLancar));
    LabelPorLancar->setStyleSheet(l.desequilibrado ? QStringLiteral("color: red; font-weight: bold;") : QString());
}

// On false the labels only lose their blue colour. The panel's texts stay until the next
// MostrarInformacao writes the line's descriptions.
void GrelhaLancamentos::EtiquetasDoPainel(bool painel, const EntradaLancamentos &e)
{
    etiquetasDoPainel_ = painel;
    const QString cor = painel ? QStringLiteral("color: blue;") : QString();
    for (QLabel *l : {LabelGer, LabelAna, LabelCus})
        l->setStyleSheet(cor);
    if (!painel)
        return;
    LabelGer->setText(e.labelGer);
    LabelAna->setText(e.labelAna);
    LabelCus->setText(e.labelCus);
}
