/*
 * The window that takes a SAF-T PT invoicing file from reading through to posting it in the open
 * company. A file comes from the dialog, a drop or the command line and always goes through
 * LerFicheiro: CarregarFicheiro reads it into resultado_ and fills the two text views,
 * btnProcessarClick shows its header, lists and control totals, and VerificarFirma compares its
 * tax number with the company's. The Integrar button depends on resultado_, its lido flag and
 * firmaConfere_ together, and every path that changes them ends in actualizarIntegrar. The tree
 * view is built only on request, by reading the file on disk again.
 */
#include "interchange/saftfaturacao/formimportarsaftpt.h"

#include "core/app/janelas.h"
#include "core/app/msgdlg.h"
#include "core/app/orvaneini.h"
#include "core/app/routines.h"
#include "core/app/tid.h"
#include "core/data/sessaofirma.h"
#include "core/data/tdm.h"
#include "core/dialogs/barraprogresso.h"
#include "interchange/imports/janelaimportacao.h"
#include "interchange/saftfaturacao/arvorexml.h"
#include "interchange/saftfaturacao/integracaosaft.h"
#include "interchange/saftfaturacao/paginacontassaft.h"
#include "interchange/saftfaturacao/saftgrelhas.h"
#include "platform/sys/desktopseam.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/notesmemo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace saftfaturacao;

namespace {

// Added to both text views when the reading reports cut texts; the size it names is fixed wording,
// not computed from LimiteTextos.
const QString AvisoCorte = QStringLiteral("\n\n[… o ficheiro continua: mostram-se só os primeiros 4 MB]");

// A label for one header value. It is selectable so the value can be copied, and its minimum width
// keeps the form row from shrinking it.
QLabel *campo(QWidget *pai)
{
    auto *l = new QLabel(pai);
    l->setFrameShape(QFrame::StyledPanel);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setMinimumWidth(240);
    return l;
}

// Read-only with no wrapping, so each line of the XML stays on one visual line; long lines are
// split only by the "Translinear" option.
QPlainTextEdit *memo(QWidget *pai)
{
    auto *m = new QPlainTextEdit(pai);
    m->setReadOnly(true);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    return m;
}

// The texts of a tree node: what it shows and what its object holds.
QString TextoDoNo(const NoXml &n)
{
    switch (n.tipo) {
    case NoXml::Declaracao: return QStringLiteral("<?xml?>");
    case NoXml::Comentario: return QStringLiteral("Comment");
    case NoXml::Instrucao: return n.nome + QLatin1Char(' ') + n.texto;
    // Long text is cut to 40 characters plus an ellipsis, so a 50-character value shows its first
    // 40. Elements, references and cuts fall through and show their name.
    case NoXml::Texto: return n.texto.size() > 40 ? n.texto.left(40) + QChar(0x2026) : n.texto;
    case NoXml::Dtd: return QStringLiteral("DTD");
    case NoXml::Elemento:
    case NoXml::Referencia:
    case NoXml::Corte: break;
    }
    return n.nome;
}

} // namespace

// Runs the integration through an import window bound to the notes memo, then reduces the outcome
// to a ResultadoIntegracao. faltaNumero is set when the error's field is the first document
// number, so the form can put focus on that box.
ResultadoIntegracao saftfaturacao::IntegrarMovimentos(SessaoFirma &sessao, const Listas &listas, const PedidoIntegracao &pedido,
                                                      NotesMemo *notas, QWidget *dono, Progresso *barra)
{
    importacao::JanelaImportacao janela(notas, dono);
    const Resultado<importacao::ResumoImportacao> integrado = IntegrarMovimentos(sessao, listas, pedido, janela, barra);
    ResultadoIntegracao r;
    if (integrado) {
        r.integrado = true;
        r.resultado = *integrado;
    } else {
        // erro() is read only on the failure branch; on success faltaNumero keeps its default.
        r.faltaNumero = integrado.erro().campo == CampoPrimeiroNumero;
    }
    // Refused before the run: a warning, or the error of another company's file.
    if (integrado.falhou(CodigoErro::FicheiroEmFalta) || r.faltaNumero)
        importacao::AvisoImportacao(integrado.erro().texto, dono);
    else if (integrado.falhou(CodigoErro::Recusado) && integrado.erro().campo == CampoContribuinte)
        MsgDlg(integrado.erro().texto, mtError, mbOK, QString(), dono);
    else
        janela.Mostrar(integrado);
    return r;
}

// Every widget is created in the initialiser list with this form as its parent; the body below
// only lays them out and wires them.
TFormImportarSaftPT::TFormImportarSaftPT(QWidget *parent)
    : TJanelaImportacao(parent)
    , LabelFicheiro(new QLabel(this))
    , Paginas(new QTabWidget(this))
    , EditNIF(campo(this))
    , EditFirma(campo(this))
    , EditDataInicio(campo(this))
    , EditDataFim(campo(this))
    , LabelTotaisControlo(new QLabel(this))
    , CheckBoxTranslinearLinhas(new QCheckBox(QStringLiteral("Translinear linhas muito compridas"), this))
    , CheckBoxIgnorarServicos(new QCheckBox(
          QStringLiteral("Integrar os serviços como produtos (só para testes e para encontrar diferenças de arredondamento)"),
          this))
    , ProgressBarParsingSaft(new QProgressBar(this))
    , PaginasFicheiro(new QTabWidget(this))
    , MmoSource(memo(this))
    , MmoContents(memo(this))
    , PaginaArvore(new QWidget(this))
    , TrvDoc(new QTreeWidget(this))
    , ListaAtributos(new QListWidget(this))
    , MmoTextContent(memo(this))
    , PaginasListas(new QTabWidget(this))
    , GridClientes(new DataGrid(this))
    , GridProdutos(new DataGrid(this))
    , GridDocumentos(new DataGrid(this))
    , GridPagamentos(new DataGrid(this))
    , PaginaContas(new TPaginaContasSaft(this))
    , ComboBoxDiario(new QComboBox(this))
    , SpinEditNint(new QSpinBox(this))
    , ProgressBarIntegrar(new QProgressBar(this))
    , MemoNotas(new NotesMemo(this))
    , btnLer(new QPushButton(QStringLiteral("&1. Ler e processar o ficheiro"), this))
    , btnVerFicheiro(new QPushButton(QStringLiteral("Ver ficheiro Saft"), this))
    , btnVerArvore(new QPushButton(QStringLiteral("Ver árvore"), this))
    , btnVerClientes(new QPushButton(QStringLiteral("Ver o ficheiro de clientes"), this))
    , btnVerDocumentos(new QPushButton(QStringLiteral("Ver os documentos de vendas"), this))
    , btnVerPagamentos(new QPushButton(QStringLiteral("Ver os pagamentos efectuados"), this))
    , btnParametros(new QPushButton(QStringLiteral("&2. Configurar contas"), this))
    , btnIntegrar(new QPushButton(QStringLiteral("&3. Integrar"), this))
    , btnImprimir(new QPushButton(QStringLiteral("Imprimir notas"), this))
    , btnSair(new QPushButton(QStringLiteral("&Sair"), this))
    , btnAjuda(new QPushButton(QStringLiteral("Aj&uda"), this))
{
    setObjectName(QStringLiteral("FormImportarSaftPT"));
    setWindowTitle(QStringLiteral("Importação de Movimentos a partir de um ficheiro SAFT-PT"));
    setAcceptDrops(true);

    // Resumo
    auto *resumo = new QWidget(this);
    auto *lr = new QVBoxLayout(resumo);
    for (const char *passo : {" 1º - Ler e processar o ficheiro Saft criado noutra aplicação",
                              " 2º - Configurar as contas a usar na integração",
                              " 3º - Criar as contas necessárias e integrar os movimentos na contabilidade"})
        lr->addWidget(NotaJanela(QString::fromUtf8(passo), resumo));
    auto *cabecalho = new QFormLayout;
    cabecalho->addRow(QStringLiteral("Contribuinte"), EditNIF);
    cabecalho->addRow(QStringLiteral("Firma"), EditFirma);
    cabecalho->addRow(QStringLiteral("Data de início"), EditDataInicio);
    cabecalho->addRow(QStringLiteral("Data de fim"), EditDataFim);
    lr->addLayout(cabecalho);
    LabelTotaisControlo->setWordWrap(true);
    LabelTotaisControlo->setStyleSheet(QStringLiteral("color: #B00000"));
    lr->addWidget(LabelTotaisControlo);
    lr->addWidget(NotaJanela(QStringLiteral("NOTAS IMPORTANTES:"), resumo, true));
    for (const char *n : {"Os documentos anulados não são importados (Status = A)",
                          "Os recibos de IVA de caixa (RC) nunca são importados",
                          "Os documentos com mais que uma taxa de IVA podem ter diferenças de arredondamentos no cálculo dos totais.",
                          "Deverá fazer cópias de segurança desta firma antes de prosseguir com a importação."})
        lr->addWidget(NotaJanela(QString::fromUtf8(n), resumo));
    lr->addWidget(CheckBoxTranslinearLinhas);
    lr->addWidget(CheckBoxIgnorarServicos);
    lr->addWidget(ProgressBarParsingSaft);
    auto *ver = new QGridLayout;
    ver->addWidget(btnVerFicheiro, 0, 0);
    ver->addWidget(btnVerArvore, 0, 1);
    ver->addWidget(btnVerClientes, 1, 0);
    ver->addWidget(btnVerDocumentos, 1, 1);
    ver->addWidget(btnVerPagamentos, 1, 2);
    lr->addLayout(ver);
    lr->addStretch(1);
    Paginas->addTab(resumo, QStringLiteral("Resumo"));
    // Set before the toggled signal is connected further down, so this first check does not call
    // AnalisarXml.
    CheckBoxTranslinearLinhas->setChecked(true);

    // Ficheiro Saft
    PaginasFicheiro->addTab(MmoSource, QStringLiteral("Ficheiro original"));
    PaginasFicheiro->addTab(MmoContents, QStringLiteral("Ficheiro processado"));
    // The tree's page joins the file's tabs only on "Ver árvore"; until then it must not show loose.
    PaginaArvore->hide();
    auto *la = new QHBoxLayout(PaginaArvore);
    auto *divisor = new QSplitter(PaginaArvore);
    TrvDoc->setHeaderHidden(true);
    divisor->addWidget(TrvDoc);
    auto *detalhe = new QWidget(divisor);
    auto *ld = new QVBoxLayout(detalhe);
    ld->setContentsMargins(0, 0, 0, 0);
    ld->addWidget(new QLabel(QStringLiteral("Attributes"), detalhe));
    ld->addWidget(ListaAtributos, 1);
    ld->addWidget(new QLabel(QStringLiteral("Text Content"), detalhe));
    ld->addWidget(MmoTextContent, 2);
    divisor->addWidget(detalhe);
    la->addWidget(divisor);
    Paginas->addTab(PaginasFicheiro, QStringLiteral("Ficheiro Saft"));
    // Only the new current item is passed on. While a tree is being built, aConstruirArvore_ makes
    // the handler ignore these changes.
    connect(TrvDoc, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) { TrvDocChanging(item); });

    // Movimentos a criar
    const std::array<DataGrid *, 4> grelhas{GridClientes, GridProdutos, GridDocumentos, GridPagamentos};
    // The models come back in the same order as the grids. modelos_ keeps them so each load or
    // reset can set or drop the lists on all four.
    const auto modelos = MontarGrelhasSaft(grelhas, this);
    // Tab indices follow this order: 0 Customers, 1 Products, 2 SalesInvoices, 3 Payments.
    // btnNavegacaoClick and btnProcessarClick rely on it.
    const char *titulos[4] = {"Customers", "Products", "SalesInvoices", "Payments"};
    for (int i = 0; i < 4; ++i) {
        modelos_[i] = modelos[i];
        PaginasListas->addTab(grelhas[i], QLatin1String(titulos[i]));
    }
    Paginas->addTab(PaginasListas, QStringLiteral("Movimentos a criar"));

    Paginas->addTab(PaginaContas, QStringLiteral("Configuração de contas"));

    // Integrar movimentos
    auto *integrar = new QWidget(this);
    auto *li = new QVBoxLayout(integrar);
    auto *opcoes = new QFormLayout;
    // CarregarFicheiro sets this back to 0 on every load.
    SpinEditNint->setRange(0, 99999999);
    opcoes->addRow(QStringLiteral("Diário para os movimentos a criar"), ComboBoxDiario);
    opcoes->addRow(QStringLiteral("Número Interno do primeiro documento a criar"), SpinEditNint);
    li->addLayout(opcoes);
    // The three options are shown checked and disabled; nothing in this form reads them.
    for (const char *t : {"Importar clientes", "Importar documentos de vendas", "Importar pagamentos (recibos)"}) {
        auto *c = new QCheckBox(QString::fromUtf8(t), integrar);
        c->setChecked(true);
        c->setEnabled(false);
        li->addWidget(c);
    }
    li->addWidget(NotaJanela(QStringLiteral("Os documentos anulados não são importados (Status = A)"), integrar));
    li->addWidget(ProgressBarIntegrar);
    li->addWidget(new QLabel(QStringLiteral("Notas sobre a importação"), integrar));
    li->addWidget(MemoNotas, 1);
    Paginas->addTab(integrar, QStringLiteral("Integrar movimentos"));

    auto *botoes = new QHBoxLayout;
    // With autoDefault off on every button, no button becomes the default just by taking focus, so
    // Enter in a field does not press one.
    for (QPushButton *b : {btnLer, btnParametros, btnIntegrar, btnImprimir}) {
        botoes->addWidget(b);
        b->setAutoDefault(false);
    }
    botoes->addStretch(1);
    botoes->addWidget(btnAjuda);
    botoes->addWidget(btnSair);
    for (QPushButton *b : {btnSair, btnAjuda, btnVerFicheiro, btnVerArvore, btnVerClientes, btnVerDocumentos, btnVerPagamentos})
        b->setAutoDefault(false);
    auto *principal = new QVBoxLayout(this);
    principal->addWidget(LabelFicheiro);
    principal->addWidget(Paginas, 1);
    principal->addLayout(botoes);
    resize(1100, 650);

    // The tag number of each button is what btnNavegacaoClick switches on. btnIntegrar is
    // connected on its own further down.
    const QList<QPair<QPushButton *, int>> navegacao{{btnSair, 1},          {btnAjuda, 2},           {btnLer, 101},           {btnVerFicheiro, 102},
                                                     {btnVerArvore, 103},   {btnVerClientes, 202},   {btnVerDocumentos, 203},
                                                     {btnVerPagamentos, 204}, {btnParametros, 301}, {btnImprimir, 404}};
    for (const auto &[b, tag] : navegacao)
        connect(b, &QPushButton::clicked, this, [this, tag = tag] { btnNavegacaoClick(tag); });
    connect(btnIntegrar, &QPushButton::clicked, this, [this] { btnIntegrarClick(); });
    // Finishing the first number moves focus to Integrar, but only when that button is enabled.
    connect(SpinEditNint, &QSpinBox::editingFinished, this, [this] {
        if (btnIntegrar->isEnabled())
            btnIntegrar->setFocus();
    });
    // Toggling only redraws the original text view from resultado_; the file is not read again.
    connect(CheckBoxTranslinearLinhas, &QCheckBox::toggled, this, [this] { AnalisarXml(); });
    for (QPushButton *b : {btnVerFicheiro, btnVerArvore, btnVerClientes, btnVerDocumentos, btnVerPagamentos})
        b->setEnabled(false);
    // Starts with no file, which also disables Integrar through actualizarIntegrar.
    esquecerFicheiro();
}

TFormImportarSaftPT::~TFormImportarSaftPT() = default;

// Puts the form back at its first tab and clears the tree. It then loads the journals and the
// saved account settings before reading any file.
void TFormImportarSaftPT::FormShow()
{
    Paginas->setCurrentIndex(PagResumo);
    PaginasFicheiro->setCurrentIndex(SubOriginal);
    FormClose();
    CheckBoxIgnorarServicos->setChecked(false);
    MemoNotas->clear();
    MemoNotas->setTitle(QStringLiteral("Notas sobre a importação de movimentos"));
    // The journal list is filled first because the saved settings are matched against the combo's
    // items.
    PreencherDiarios(ComboBoxDiario);
    if (AppID && AppID->Ini) {
        ApagarChavesObsoletas(*AppID->Ini);
        QList<Diario> diarios;
        for (int i = 0; i < ComboBoxDiario->count(); ++i)
            diarios << Diario(ComboBoxDiario->itemData(i).toInt(), ComboBoxDiario->itemText(i));
        ContasSaft c;
        c.ler(*AppID->Ini, diarios);
        PaginaContas->mostrar(c);
        // findData returns -1 when the saved journal is not in the list, and qMax turns that into
        // the first journal.
        ComboBoxDiario->setCurrentIndex(qMax(0, ComboBoxDiario->findData(DiarioEscolhido(c.diario, diarios))));
    }
    ProgressBarIntegrar->setValue(0);
    ProgressBarParsingSaft->setValue(0);
    esquecerFicheiro();
    // a file named on the command line is read as one chosen in the dialog
    const QStringList argumentos = QCoreApplication::arguments();
    // Only the first argument is used, and only when it is an existing file whose suffix is "xml"
    // in any case, such as "A.XML".
    if (argumentos.size() > 1) {
        const QFileInfo f(argumentos.at(1));
        if (f.isFile() && f.suffix().compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0)
            LerFicheiro(f.absoluteFilePath());
    }
}

// Removes the tree tab and empties the tree. The items are cleared before nos_, whose entries are
// the objects the items' data points at.
void TFormImportarSaftPT::FormClose()
{
    const int i = PaginasFicheiro->indexOf(PaginaArvore);
    if (i >= 0)
        PaginasFicheiro->removeTab(i);
    TrvDoc->clear();
    nos_.clear();
    ListaAtributos->clear();
    MmoTextContent->clear();
}

// Returns to the no-file state: the models drop their lists before the grids refresh, the views
// and the totals warning are cleared, and the view buttons and Integrar are disabled.
void TFormImportarSaftPT::esquecerFicheiro()
{
    ficheiro_ = QStringLiteral("(nenhum)");
    resultado_.reset();
    firmaConfere_ = false;
    for (ModeloListaSaft *m : modelos_)
        m->setListas(nullptr);
    for (DataGrid *g : {GridClientes, GridProdutos, GridDocumentos, GridPagamentos})
        g->refresh();
    LabelFicheiro->setText(QStringLiteral("  Ficheiro SAFT-PT: ") + ficheiro_);
    MmoSource->clear();
    MmoContents->clear();
    LabelTotaisControlo->clear();
    for (QPushButton *b : {btnVerFicheiro, btnVerArvore, btnVerClientes, btnVerDocumentos, btnVerPagamentos})
        b->setEnabled(false);
    actualizarIntegrar();
}

void TFormImportarSaftPT::actualizarIntegrar()
{
    // All three must hold: a result exists, it was read in full, and its company matches the open
    // one.
    btnIntegrar->setEnabled(resultado_ && resultado_->lido && firmaConfere_);
}

QString TFormImportarSaftPT::contribFirma() const
{
    // The tax number of the company open in this window's session; VerificarFirma compares the
    // file's number against it.
    return Janelas::De(const_cast<TFormImportarSaftPT *>(this)).Sessao().FirmaContrib();
}

void TFormImportarSaftPT::btnNavegacaoClick(int tag)
{
    switch (tag) {
    case 1: done(mrCancel); break;
    // This help topic is shared with the dBase import of sales documents.
    case 2:
        // The imports of sales documents share the dBase import's help section.
        if (AppID)
            desktopseam::openHelp(AppID->HelpFile, QStringLiteral("Importar_Dumtaviro"));
        break;
    case 101: btnLerClick(); break;
    case 102:
        Paginas->setCurrentIndex(PagFicheiro);
        PaginasFicheiro->setCurrentIndex(SubProcessado);
        break;
    case 103: MostrarArvore(); break;
    case 202:
    case 203:
    case 204:
        Paginas->setCurrentIndex(PagMovimentos);
        // 202 opens Customers (0), 203 opens SalesInvoices (2) and 204 opens Payments (3).
        // Products has no button of its own.
        PaginasListas->setCurrentIndex(tag == 202 ? 0 : tag == 203 ? 2 : 3);
        break;
    case 301: Paginas->setCurrentIndex(PagContas); break;
    case 403: Paginas->setCurrentIndex(PagIntegrar); break;
    case 404: MemoNotas->print(this); break;
    default: break;
    }
}

void TFormImportarSaftPT::btnLerClick()
{
    Paginas->setCurrentIndex(PagResumo);
    PaginasFicheiro->setCurrentIndex(SubOriginal);
    // Without AppID the dialog opens with no starting folder.
    const QString inicio = AppID ? AppID->DocumentsDir : QString();
    const QString caminho = EscolherFicheiro(this, QStringLiteral("Ficheiro SAFT-PT"), inicio,
                                             QStringLiteral("Ficheiros XML (*.xml);;Todos os ficheiros (*)"));
    // a cancelled dialog changes nothing: Integrate stays as it was
    if (caminho.isEmpty())
        return;
    LerFicheiro(caminho);
    btnLer->setFocus();
}

// Load, then show, then check the company, in that order: the check needs resultado_ filled.
// Returns false when loading fails, and the form is then left in the no-file state.
bool TFormImportarSaftPT::LerFicheiro(const QString &caminho)
{
    if (!CarregarFicheiro(caminho))
        return false;
    btnProcessarClick();
    VerificarFirma();
    return true;
}

bool TFormImportarSaftPT::CarregarFicheiro(const QString &caminho)
{
    // The form is cleared before reading, so a failed read never leaves an earlier file's lists or
    // an enabled Integrar behind.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    MemoNotas->clear();
    SpinEditNint->setValue(0);
    FormClose();
    esquecerFicheiro();
    OpcoesLeitura o;
    o.ignorarServicos = CheckBoxIgnorarServicos->isChecked();
    o.limiteTextos = LimiteTextos;
    SaftInvoicingReader leitor(o);
    // The bar is local to this call and lives as long as the reader that reports to it.
    TBarraProgresso barra(ProgressBarParsingSaft);
    leitor.setProgresso(&barra);
    ResultadoLeitura r = leitor.lerFicheiro(caminho);
    // The wait cursor is restored before any message box.
    QApplication::restoreOverrideCursor();
    // Uses the name the reading reports when it has one; otherwise the chosen path.
    ficheiro_ = r.listas.ficheiro.isEmpty() ? caminho : r.listas.ficheiro;
    LabelFicheiro->setText(QStringLiteral("  Ficheiro SAFT-PT: ") + ficheiro_);
    if (!r.lido) {
        MemoNotas->addLine(r.erro);
        MsgDlg(QStringLiteral("Não foi possível ler o ficheiro SAF-T:\r\n\r\n") + r.erro, mtError, mbOK, QString(), this);
        return false;
    }
    // Only a full reading is kept. On failure resultado_ stays empty, so Integrar stays disabled.
    resultado_ = std::move(r);
    AnalisarXml();
    GerarConteudos();
    for (QPushButton *b : {btnVerFicheiro, btnVerArvore, btnVerClientes, btnVerDocumentos, btnVerPagamentos})
        b->setEnabled(true);
    return true;
}

void TFormImportarSaftPT::AnalisarXml()
{
    if (!resultado_)
        return;
    QString texto = resultado_->textoOriginal;
    // only the view: a file written on one line reads better a tag a line
    if (CheckBoxTranslinearLinhas->isChecked())
        texto.replace(QStringLiteral("><"), QStringLiteral(">\n<"));
    if (resultado_->textosCortados)
        texto += AvisoCorte;
    MmoSource->setPlainText(texto);
}

void TFormImportarSaftPT::GerarConteudos()
{
    if (!resultado_)
        return;
    // Unlike the original view, the processed text is never split at "><".
    MmoContents->setPlainText(resultado_->textoProcessado + (resultado_->textosCortados ? AvisoCorte : QString()));
}

// Fills the summary, grids and notes from the lists already read; it does nothing when no file is
// loaded.
void TFormImportarSaftPT::btnProcessarClick()
{
    if (!resultado_)
        return;
    const saftfaturacao::Listas &l = resultado_->listas;
    EditNIF->setText(l.cabecalho.taxRegistrationNumber);
    EditFirma->setText(l.cabecalho.companyName);
    EditDataInicio->setText(l.cabecalho.startDate.toString(QStringLiteral("yyyy-MM-dd")));
    EditDataFim->setText(l.cabecalho.endDate.toString(QStringLiteral("yyyy-MM-dd")));
    for (ModeloListaSaft *m : modelos_)
        m->setListas(&l);
    for (DataGrid *g : {GridClientes, GridProdutos, GridDocumentos, GridPagamentos})
        g->refresh();
    MemoNotas->addLines(l.notas);
    // The label stays empty when the totals match. Otherwise it lists the SalesInvoices
    // differences, then the Payments ones, one per line.
    LabelTotaisControlo->setText(
        l.totaisConferem() ? QString()
                           : QStringLiteral("Os totais de controlo do ficheiro não conferem:\n")
                                 + (l.controloFaturas.diferencas(QStringLiteral("SalesInvoices"))
                                    + l.controloPagamentos.diferencas(QStringLiteral("Payments")))
                                       .join(QLatin1Char('\n')));
    // The movements tab is left showing the SalesInvoices grid, and the form ends on the summary
    // tab.
    Paginas->setCurrentIndex(PagMovimentos);
    PaginasListas->setCurrentIndex(2);
    Paginas->setCurrentIndex(PagResumo);
}

bool TFormImportarSaftPT::VerificarFirma()
{
    // Both tax numbers go through StrDigitsToInt before they are compared.
    firmaConfere_ = resultado_ && resultado_->lido
                    && StrDigitsToInt(resultado_->listas.cabecalho.taxRegistrationNumber) == StrDigitsToInt(contribFirma());
    actualizarIntegrar();
    // The error box appears only when a file is loaded; with no file the method just returns
    // false.
    if (resultado_ && !firmaConfere_)
        MsgDlg(QStringLiteral("Este ficheiro SAFT não é da firma corrente.\r\n\r\nNão pode integrar este ficheiro nesta firma."),
               mtError, mbOK, QString(), this);
    return firmaConfere_;
}

// The tab is added only once and kept until FormClose. The tree comes from a fresh read of the
// file on disk, not from resultado_, so a file moved or changed since loading shows an error item
// or a different tree.
void TFormImportarSaftPT::MostrarArvore()
{
    if (PaginasFicheiro->indexOf(PaginaArvore) < 0)
        PaginasFicheiro->addTab(PaginaArvore, QStringLiteral("Vista em árvore"));
    Paginas->setCurrentIndex(PagFicheiro);
    PaginasFicheiro->setCurrentWidget(PaginaArvore);
    if (!resultado_)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Set while the items are inserted, so the currentItemChanged signals fired on the way do not
    // fill the detail panes.
    aConstruirArvore_ = true;
    TrvDoc->clear();
    nos_.clear();
    QFile f(ficheiro_);
    if (f.open(QIODevice::ReadOnly)) {
        const ArvoreXml a = LerArvoreXml(f, f.size());
        AdicionarNos(nullptr, a.raiz);
        // A parse error is added as the last top-level item, after any nodes already read.
        if (!a.erro.isEmpty())
            new QTreeWidgetItem(TrvDoc, {a.erro});
    } else {
        new QTreeWidgetItem(TrvDoc, {QStringLiteral("O ficheiro já não pode ser lido: ") + f.errorString()});
    }
    aConstruirArvore_ = false;
    QApplication::restoreOverrideCursor();
}

// Recurses once per level of nesting. Elements carry only their attributes, and text-like nodes
// only their text. Elements without attributes, references, cuts and DTDs get no object, so
// selecting them leaves the detail panes empty.
void TFormImportarSaftPT::AdicionarNos(QTreeWidgetItem *pai, const QList<NoXml> &nos)
{
    for (const NoXml &n : nos) {
        auto *item = pai ? new QTreeWidgetItem(pai) : new QTreeWidgetItem(TrvDoc);
        item->setText(0, TextoDoNo(n));
        TElementNode *objecto = nullptr;
        if (n.tipo == NoXml::Elemento && !n.atributos.isEmpty())
            objecto = new TElementNode{QString(), n.atributos};
        else if (n.tipo == NoXml::Declaracao || n.tipo == NoXml::Comentario || n.tipo == NoXml::Texto
                 || n.tipo == NoXml::Instrucao)
            objecto = new TElementNode{n.texto, {}};
        if (objecto) {
            nos_.emplace_back(objecto);
            item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void *>(objecto)));
        }
        if (!n.filhos.isEmpty())
            AdicionarNos(item, n.filhos);
    }
}

void TFormImportarSaftPT::TrvDocChanging(QTreeWidgetItem *item)
{
    if (aConstruirArvore_)
        return;
    ListaAtributos->clear();
    MmoTextContent->clear();
    if (!item)
        return;
    // Items without an object give a null pointer, which returns below with the panes already
    // cleared.
    const auto *objecto = static_cast<const TElementNode *>(item->data(0, Qt::UserRole).value<void *>());
    if (!objecto)
        return;
    MmoTextContent->setPlainText(objecto->texto);
    for (const QString &a : objecto->atributos)
        ListaAtributos->addItem(a.section(QLatin1Char('='), 0, 0) + QStringLiteral(" \"") + a.section(QLatin1Char('='), 1)
                                + QLatin1Char('"'));
}

// The company is checked again at the moment of the click, since the open company may not be the
// one that was checked at load time.
bool TFormImportarSaftPT::btnIntegrarClick()
{
    // Checked again now: the lists of one file, read in full, of the company open at this moment.
    if (!resultado_ || !resultado_->lido || !VerificarFirma()) {
        actualizarIntegrar();
        return false;
    }
    Paginas->setCurrentIndex(PagIntegrar);
    return IntegrarMovimentos();
}

bool TFormImportarSaftPT::IntegrarMovimentos()
{
    PedidoIntegracao pedido;
    // The account settings are taken from the accounts page, together with the journal chosen in
    // the combo.
    pedido.contas = PaginaContas->contas(ComboBoxDiario->currentData().toInt());
    pedido.primeiroNumero = SpinEditNint->value();
    pedido.maxIntermedias = Janelas::De(this).Opcoes().maxIntermedias;
    ResultadoIntegracao r;
    {
        // Correr gets the buttons involved in a run. It and the bar end with this block, before
        // focus moves or Integrar's state is set again.
        Correr correr(this, {btnLer, btnParametros, btnIntegrar, btnSair});
        TBarraProgresso barra(ProgressBarIntegrar);
        r = saftfaturacao::IntegrarMovimentos(Janelas::De(this).Sessao(), resultado_->listas, pedido, MemoNotas, this, &barra);
    }
    if (r.faltaNumero)
        SpinEditNint->setFocus();
    if (!r.integrado) {
        actualizarIntegrar();
        return false;
    }
    // On success the bar is shown full.
    ProgressBarIntegrar->setValue(ProgressBarIntegrar->maximum());
    // A second press would post every document again: a new reading is needed first.
    firmaConfere_ = false;
    actualizarIntegrar();
    return true;
}

void TFormImportarSaftPT::dragEnterEvent(QDragEnterEvent *e)
{
    // Only drags carrying URLs are accepted, and none while a run is in progress.
    if (e->mimeData()->hasUrls() && !aCorrer())
        e->acceptProposedAction();
}

void TFormImportarSaftPT::dropEvent(QDropEvent *e)
{
    // Only the first local file is read; other URLs are skipped. If none is local, the drop is not
    // accepted.
    for (const QUrl &u : e->mimeData()->urls())
        if (u.isLocalFile()) {
            e->acceptProposedAction();
            // read in full like a chosen file: never a text over another file's lists
            LerFicheiro(u.toLocalFile());
            return;
        }
}
