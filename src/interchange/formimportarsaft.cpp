/*
 * A dialog for reading SAF-T invoicing XML files. A file that is opened, dropped or given as the
 * first command-line argument is loaded into a source memo and a processed memo. It can then be
 * read into four grids (customers, products, documents, payments) or shown as a document tree and
 * a DTD tree. Each heavy step runs on a worker thread through emFundo. emFundo blocks in a local
 * event loop while a timer copies the shared progress into the bar, with the file commands and
 * drops disabled. ficheiro_ holds the current file, and limparListas and limparArvores reset the
 * grids and trees.
 */
#include "interchange/formimportarsaft.h"

#include "core/app/tid.h"
#include "core/dialogs/barraprogresso.h"
#include "interchange/imports/janela_importacao.h"
#include "interchange/saftfaturacao/analisadorxml.h"
#include "interchange/saftfaturacao/leitorsaft.h"
#include "interchange/saftfaturacao/saftgrelhas.h"
#include "platform/ui/datagrid.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <atomic>

using namespace visorxml;

namespace {

// The item-data roles start at Qt::UserRole so they do not collide with Qt's own roles on the tree
// items.
enum Papel { PapelTexto = Qt::UserRole, PapelAtributos, PapelObjecto, PapelDetalhe };

// The memo is read-only, unwrapped and monospaced, so XML lines keep their layout.
QPlainTextEdit *memo(QWidget *pai)
{
    auto *m = new QPlainTextEdit(pai);
    m->setReadOnly(true);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont f(QStringLiteral("Monospace"));
    f.setStyleHint(QFont::TypeWriter);
    m->setFont(f);
    return m;
}

// Maps the image indexes of NoXml and DeclaracaoDtd to standard style icons. Indexes without a
// case, such as 2 or 8, get the computer icon.
QIcon icone(int imagem)
{
    const QStyle *s = QApplication::style();
    switch (imagem) {
    case 0:
        return s->standardIcon(QStyle::SP_FileIcon);
    case 1:
        return s->standardIcon(QStyle::SP_FileDialogDetailedView);
    case 3:
        return s->standardIcon(QStyle::SP_ArrowRight);
    case 4:
    case 5:
        return s->standardIcon(QStyle::SP_FileLinkIcon);
    case 6:
        return s->standardIcon(QStyle::SP_FileDialogContentsView);
    case 7:
        return s->standardIcon(QStyle::SP_MessageBoxInformation);
    case 9:
    case 10:
        return s->standardIcon(QStyle::SP_DirIcon);
    default:
        return s->standardIcon(QStyle::SP_ComputerIcon);
    }
}

// Builds the tree recursively. Items with no pai go at the top of arvore. Only nodes with
// temObjecto carry text and attributes for TrvDocChanging to show.
void juntarNos(QTreeWidgetItem *pai, QTreeWidget *arvore, const std::vector<NoXml> &nos)
{
    for (const NoXml &n : nos) {
        auto *item = pai ? new QTreeWidgetItem(pai) : new QTreeWidgetItem(arvore);
        item->setText(0, n.texto);
        item->setIcon(0, icone(n.imagem));
        if (n.temObjecto) {
            item->setData(0, PapelObjecto, true);
            item->setData(0, PapelTexto, n.objecto.Text);
            item->setData(0, PapelAtributos, n.objecto.Attributes);
        }
        juntarNos(item, arvore, n.filhos);
    }
}

// Builds a DTD item recursively, with each attribute becoming a child item. The detail is stored
// only when it is non-empty, so TrvDtdChange can test isValid().
QTreeWidgetItem *declaracao(QTreeWidgetItem *pai, const DeclaracaoDtd &d)
{
    auto *item = new QTreeWidgetItem(pai);
    item->setText(0, d.nome);
    item->setIcon(0, icone(d.imagem));
    if (!d.detalhe.isEmpty())
        item->setData(0, PapelDetalhe, d.detalhe);
    for (const DeclaracaoDtd &a : d.atributos)
        declaracao(item, a);
    return item;
}

// A job's progress as another thread reports it, for the window's bar to read.
class ProgressoPartilhado : public Progresso {
public:
    // The job name is ignored and terminar does nothing. Only the maximum and position are kept
    // for the timer to read.
    void iniciar(const QString &, qint64 maximo) override { maximo_ = maximo; }
    void posicionar(qint64 posicao) override { posicao_ = posicao; }
    void terminar() override {}
    qint64 maximo() const { return maximo_; }
    qint64 posicao() const { return posicao_; }

private:
    // The values are atomic because the worker writes them while the GUI thread's timer reads them
    // every 50 ms.
    std::atomic<qint64> maximo_{0}, posicao_{0};
};

} // namespace

// The parent is used as given, with no fall-back to the main window.
TFormImportarSaft::TFormImportarSaft(QWidget *parent)
    : QDialog(parent)
    , Paginas(new QTabWidget(this))
    , PaginasFicheiro(new QTabWidget(this))
    , MmoSource(memo(this))
    , MmoContents(memo(this))
    , PaginasDados(new QTabWidget(this))
    , LabelDados(new QLabel(this))
    , GridClientes(new DataGrid(this))
    , GridProdutos(new DataGrid(this))
    , GridDocumentos(new DataGrid(this))
    , GridPagamentos(new DataGrid(this))
    , PaginasArvore(new QTabWidget(this))
    , TrvDoc(new QTreeWidget(this))
    , ListaAtributos(new QTableWidget(0, 2, this))
    , MmoTexto(memo(this))
    , TrvDtd(new QTreeWidget(this))
    , MmoDtd(memo(this))
    , BarraLeitura(new QProgressBar(this))
{
    setObjectName(QStringLiteral("FormImportarSaft"));
    setWindowTitle(QStringLiteral("XML Reader"));
    setAcceptDrops(true);

    auto *barra = new QToolBar(this);
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A nonzero tag sends the action to ToolButtonClick. The returned actions let the open,
    // process and tree commands be disabled during background work.
    auto accao = [this, barra](const QString &texto, QStyle::StandardPixmap icone, int tag) {
        QAction *a = barra->addAction(style()->standardIcon(icone), texto);
        if (tag)
            connect(a, &QAction::triggered, this, [this, tag] { ToolButtonClick(tag); });
        return a;
    };
    AccaoAbrir = accao(QStringLiteral("Abrir"), QStyle::SP_DialogOpenButton, 1);
    AccaoProcessar = accao(QStringLiteral("Processar"), QStyle::SP_MediaPlay, 2);
    AccaoArvore = accao(QStringLiteral("Árvore"), QStyle::SP_FileDialogListView, 3);
    accao(QStringLiteral("DTD"), QStyle::SP_FileDialogInfoView, 0);
    accao(QStringLiteral("Instruções"), QStyle::SP_MessageBoxQuestion, 0);
    auto *firma = new QMenu(QStringLiteral("Firma 000"), this);
    firma->addAction(QStringLiteral("Mudar de Firma"));
    barra->addAction(firma->menuAction());
    barra->addSeparator();
    AccaoSair = accao(QStringLiteral("Sair"), QStyle::SP_DialogCloseButton, 99);

    PaginasFicheiro->addTab(MmoSource, QStringLiteral("Ficheiro original"));
    PaginasFicheiro->addTab(MmoContents, QStringLiteral("Ficheiro processado"));
    Paginas->addTab(PaginasFicheiro, QStringLiteral("Ficheiro SAFT"));

    auto *dados = new QWidget(this);
    auto *ld = new QVBoxLayout(dados);
    LabelDados->setWordWrap(true);
    ld->addWidget(LabelDados);
    ld->addWidget(PaginasDados, 1);
    // This grid order is the order of modelos_ and of the tabs. Index 2, the documents grid, is
    // the tab ToolButtonProcessar switches to.
    const std::array<DataGrid *, 4> grelhas{GridClientes, GridProdutos, GridDocumentos, GridPagamentos};
    modelos_ = saftfaturacao::MontarGrelhasSaft(grelhas, this);
    const char *titulos[4] = {"Customers", "Products", "SalesInvoices", "Payments"};
    for (int i = 0; i < 4; ++i) {
        modelos_[i]->setIdentificadoresDoFicheiro(true);
        PaginasDados->addTab(grelhas[i], QLatin1String(titulos[i]));
    }
    // Seven buckets: no services here.
    for (int b = saftfaturacao::incNOR_S; b <= saftfaturacao::incISE_S; ++b)
        GridDocumentos->view()->setColumnHidden(saftfaturacao::coluna::PrimeiroBalde + b, true);
    Paginas->addTab(dados, QStringLiteral("Dados a importar"));

    TrvDoc->setHeaderHidden(true);
    TrvDtd->setHeaderHidden(true);
    ListaAtributos->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
    ListaAtributos->horizontalHeader()->setStretchLastSection(true);
    ListaAtributos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *detalhes = new QSplitter(Qt::Vertical, this);
    auto *atributos = new QWidget(this);
    auto *la = new QVBoxLayout(atributos);
    la->setContentsMargins(0, 0, 0, 0);
    la->addWidget(new QLabel(QStringLiteral("Attributes"), atributos));
    la->addWidget(ListaAtributos);
    auto *texto = new QWidget(this);
    auto *lt = new QVBoxLayout(texto);
    lt->setContentsMargins(0, 0, 0, 0);
    lt->addWidget(new QLabel(QStringLiteral("Text Content"), texto));
    lt->addWidget(MmoTexto);
    detalhes->addWidget(atributos);
    detalhes->addWidget(texto);
    auto *doc = new QSplitter(this);
    doc->addWidget(TrvDoc);
    doc->addWidget(detalhes);
    PaginasArvore->addTab(doc, QStringLiteral("Árvore"));
    auto *dtd = new QSplitter(this);
    dtd->addWidget(TrvDtd);
    dtd->addWidget(MmoDtd);
    PaginasArvore->addTab(dtd, QStringLiteral("DTD"));
    Paginas->addTab(PaginasArvore, QStringLiteral("Árvore"));

    auto *l = new QVBoxLayout(this);
    l->setMenuBar(barra);
    l->addWidget(Paginas, 1);
    l->addWidget(BarraLeitura);
    BarraLeitura->hide();
    resize(960, 620);

    connect(TrvDoc, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) { TrvDocChanging(item); });
    connect(TrvDtd, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) { TrvDtdChange(item); });
    // The window starts with the models detached and the grids and label empty.
    limparListas();
}

QString TFormImportarSaft::FicheiroTrabalho() const
{
    // This is the work file handed to Carregar, named Contents.txt in the program folder. It is
    // empty when AppID is absent.
    return AppID ? QDir(AppID->ProgramDir).filePath(QStringLiteral("Contents.txt")) : QString();
}

void TFormImportarSaft::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Spontaneous shows, which come from the window system, skip FormShow. FormShow reloads the
    // command-line file on each non-spontaneous show.
    if (!e->spontaneous())
        FormShow();
}

void TFormImportarSaft::hideEvent(QHideEvent *e)
{
    QDialog::hideEvent(e);
    // Spontaneous hides also keep the trees. Only a hide made by the program clears them.
    if (!e->spontaneous())
        FormHide();
}

void TFormImportarSaft::FormShow()
{
    Paginas->setCurrentIndex(PagFicheiro);
    PaginasFicheiro->setCurrentIndex(0);
    const QStringList args = QCoreApplication::arguments();
    // The first argument is loaded only when it names an existing file.
    if (args.size() > 1 && QFileInfo(args.at(1)).isFile())
        CarregarFicheiro(args.at(1));
}

void TFormImportarSaft::FormHide()
{
    limparArvores();
}

void TFormImportarSaft::dragEnterEvent(QDragEnterEvent *e)
{
    // Any drag carrying URLs is accepted here. dropEvent then loads only a first URL that is a
    // local file.
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void TFormImportarSaft::dropEvent(QDropEvent *e)
{
    const QList<QUrl> urls = e->mimeData()->urls();
    if (!urls.isEmpty() && urls.first().isLocalFile()) {
        CarregarFicheiro(urls.first().toLocalFile());
        e->acceptProposedAction();
    }
}

void TFormImportarSaft::ToolButtonClick(int tag)
{
    switch (tag) {
    case 1: {
        Paginas->setCurrentIndex(PagFicheiro);
        // The file dialog starts in the current file's folder, or in the documents folder when no
        // file is loaded yet.
        const QString inicio = ficheiro_.isEmpty() ? (AppID ? AppID->DocumentsDir : QString()) : QFileInfo(ficheiro_).absolutePath();
        const QString f = EscolherFicheiro(this, QStringLiteral("XML Reader"), inicio,
                                           QStringLiteral("XML Files (*.xml);;DTD Files (*.dtd);;XSL Files (*.xsl);;All Files (*)"));
        if (f.isEmpty())
            return;
        CarregarFicheiro(f);
        // The grids are cleared after the new file loads, so they no longer show rows read from
        // the previous file.
        limparListas();
        break;
    }
    case 2:
        ToolButtonProcessar();
        break;
    case 3:
        Paginas->setCurrentIndex(PagArvore);
        MostrarArvore();
        break;
    case 99:
        reject();
        break;
    default:
        break;
    }
}

// Runs trabalho on a new thread and waits in a local event loop until it ends. It returns false
// only when the window was destroyed during the wait, and in that case no member is touched.
// PrepararAnalisador is called on the GUI thread before the worker starts.
bool TFormImportarSaft::emFundo(const std::function<void(Progresso *)> &trabalho)
{
    saftfaturacao::PrepararAnalisador();
    const QPointer<TFormImportarSaft> vivo(this);
    ProgressoPartilhado progresso;
    QEventLoop ciclo;
    // The lambda captures these locals by reference. This holds because the thread is waited for
    // and deleted before the function returns.
    QThread *fio = QThread::create([&] { trabalho(&progresso); });
    connect(fio, &QThread::finished, &ciclo, &QEventLoop::quit);
    QTimer relogio;
    relogio.setInterval(50);
    connect(&relogio, &QTimer::timeout, this, [&] {
        // EscalaBarra converts the 64-bit maximum and position into the int range that
        // QProgressBar takes.
        const EscalaBarra escala(progresso.maximo());
        BarraLeitura->setRange(0, escala.maximo());
        BarraLeitura->setValue(escala.valor(progresso.posicao()));
    });
    const QList<QAction *> comandos{AccaoAbrir, AccaoProcessar, AccaoArvore};
    for (QAction *a : comandos)
        a->setEnabled(false);
    setAcceptDrops(false);
    // A range of 0..0 shows a busy bar until the first timer tick sets a real range.
    BarraLeitura->setRange(0, 0);
    BarraLeitura->show();
    relogio.start();
    fio->start();
    // This loop keeps the window handling events until the thread's finished signal quits it.
    ciclo.exec();
    // wait() makes sure the thread has fully returned before it is deleted and its captured locals
    // go out of scope.
    fio->wait();
    delete fio;
    if (!vivo)
        return false;
    relogio.stop();
    BarraLeitura->hide();
    for (QAction *a : comandos)
        a->setEnabled(true);
    setAcceptDrops(true);
    return true;
}

void TFormImportarSaft::CarregarFicheiro(const QString &ficheiro)
{
    ficheiro_ = ficheiro;
    setWindowTitle(QStringLiteral("XML Reader - ") + ficheiro);
    limparArvores();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ConteudoXml c;
    const QString trabalho = FicheiroTrabalho();
    // On false the window no longer exists, so only the cursor is restored.
    if (!emFundo([&](Progresso *p) { c = Carregar(ficheiro, trabalho, p); })) {
        QApplication::restoreOverrideCursor();
        return;
    }
    MmoSource->setPlainText(c.original);
    // A load error is appended after the processed text, separated by a blank line.
    MmoContents->setPlainText(c.erro.isEmpty() ? c.processado : c.processado + QStringLiteral("\n\n") + c.erro);
    QApplication::restoreOverrideCursor();
    PaginasFicheiro->setCurrentIndex(1);
}

void TFormImportarSaft::AnalisarXml()
{
    // Reloads the current file. Nothing happens when no file is loaded.
    if (!ficheiro_.isEmpty())
        CarregarFicheiro(ficheiro_);
}

bool TFormImportarSaft::ToolButtonProcessar()
{
    // The grids are cleared even when no file is loaded, so a failed or empty run never leaves old
    // rows.
    limparListas();
    if (ficheiro_.isEmpty())
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    saftfaturacao::ResultadoLeitura r;
    // The worker reads a copy of the name, not the member that the GUI thread may change.
    const QString ficheiro = ficheiro_;
    const bool acabou = emFundo([&](Progresso *p) {
        saftfaturacao::SaftInvoicingReader leitor;
        leitor.setProgresso(p);
        r = leitor.lerFicheiro(ficheiro);
    });
    QApplication::restoreOverrideCursor();
    if (!acabou)
        return false;
    // When the read fails, its message goes into the label of the data tab and the grids stay
    // empty.
    if (!r.lido) {
        LabelDados->setText(r.erro);
        Paginas->setCurrentIndex(PagDados);
        return false;
    }
    // The models keep a pointer to listas_, so limparListas detaches them before listas_ is reset.
    listas_ = ListasDoVisor(r.listas);
    for (saftfaturacao::ModeloListaSaft *m : modelos_)
        m->setListas(&listas_);
    for (DataGrid *g : {GridClientes, GridProdutos, GridDocumentos, GridPagamentos})
        g->refresh();
    // The label shows at most ten notes. With 25 notes, the first 10 appear followed by "... (mais
    // 15 notas)".
    QStringList notas = r.listas.notas.mid(0, 10);
    if (r.listas.notas.size() > notas.size())
        notas << QStringLiteral("... (mais %1 notas)").arg(r.listas.notas.size() - notas.size());
    LabelDados->setText(notas.join(QLatin1Char('\n')));
    Paginas->setCurrentIndex(PagDados);
    // Tab 2 is SalesInvoices.
    PaginasDados->setCurrentIndex(2);
    return true;
}

void TFormImportarSaft::limparListas()
{
    for (saftfaturacao::ModeloListaSaft *m : modelos_)
        if (m)
            m->setListas(nullptr);
    listas_ = {};
    for (DataGrid *g : {GridClientes, GridProdutos, GridDocumentos, GridPagamentos})
        g->refresh();
    LabelDados->clear();
}

void TFormImportarSaft::limparArvores()
{
    TrvDoc->clear();
    TrvDtd->clear();
    MmoTexto->clear();
    MmoDtd->clear();
    ListaAtributos->setRowCount(0);
}

void TFormImportarSaft::MostrarArvore()
{
    limparArvores();
    if (ficheiro_.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Arvores a;
    const QString ficheiro = ficheiro_;
    if (!emFundo([&](Progresso *p) { a = LerArvores(ficheiro, 200000, p); })) {
        QApplication::restoreOverrideCursor();
        return;
    }
    // Updates are turned off while the possibly large tree is filled, then turned back on once.
    TrvDoc->setUpdatesEnabled(false);
    juntarNos(nullptr, TrvDoc, a.documento);
    TrvDoc->setUpdatesEnabled(true);
    // A read error is added as a warning item after whatever nodes were read before it.
    if (!a.erro.isEmpty()) {
        auto *erro = new QTreeWidgetItem(TrvDoc);
        erro->setText(0, a.erro);
        erro->setIcon(0, style()->standardIcon(QStyle::SP_MessageBoxWarning));
    }
    const QList<QPair<QString, const QList<DeclaracaoDtd> *>> grupos{
        {QStringLiteral("Elements"), &a.dtd.elementos},
        {QStringLiteral("Parameter Entities"), &a.dtd.entidadesParametro},
        {QStringLiteral("General Entities"), &a.dtd.entidadesGerais},
        {QStringLiteral("Notations"), &a.dtd.notacoes}};
    // The image indexes follow the group order: elements, parameter entities, general entities,
    // notations.
    const int imagens[] = {0, 5, 4, 10};
    int i = 0;
    for (const auto &[nome, lista] : grupos) {
        auto *grupo = new QTreeWidgetItem(TrvDtd);
        grupo->setText(0, nome);
        grupo->setIcon(0, icone(imagens[i++]));
        for (const DeclaracaoDtd &d : *lista)
            declaracao(grupo, d);
    }
    QApplication::restoreOverrideCursor();
}

void TFormImportarSaft::TrvDocChanging(QTreeWidgetItem *item)
{
    MmoTexto->clear();
    ListaAtributos->setRowCount(0);
    // Items without object data, and a null current item, leave both panels empty.
    if (!item || !item->data(0, PapelObjecto).toBool())
        return;
    MmoTexto->setPlainText(item->data(0, PapelTexto).toString());
    const QStringList atributos = item->data(0, PapelAtributos).toStringList();
    ListaAtributos->setRowCount(int(atributos.size()));
    for (int i = 0; i < atributos.size(); ++i) {
        // Each attribute is split at its first '='. So id=5 gives the name id and the value "5". A
        // string without '=' makes indexOf return -1, and the whole string then appears as both
        // the name and the quoted value.
        const int igual = atributos[i].indexOf(QLatin1Char('='));
        ListaAtributos->setItem(i, 0, new QTableWidgetItem(atributos[i].left(igual)));
        ListaAtributos->setItem(i, 1, new QTableWidgetItem(QLatin1Char('"') + atributos[i].mid(igual + 1) + QLatin1Char('"')));
    }
}

void TFormImportarSaft::TrvDtdChange(QTreeWidgetItem *item)
{
    MmoDtd->clear();
    // Only items that store a detail fill the memo, one detail line per text line. Other items
    // leave it cleared.
    if (item && item->data(0, PapelDetalhe).isValid())
        MmoDtd->setPlainText(item->data(0, PapelDetalhe).toStringList().join(QLatin1Char('\n')));
}
