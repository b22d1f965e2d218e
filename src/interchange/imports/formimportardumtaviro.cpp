/*
 * A four-page wizard that integrates the customer and document files of the commercial-management
 * program into the open company-year's journal. The first two pages edit the accounts,
 * descriptions, prefixes and digit count held in ContasDumtaviro. FormShow loads these from the
 * ini file, and btnImportarClick writes them back only after a successful run. The third page
 * picks the journal, the first internal number and the folder; the two file names follow from the
 * company's taxpayer number, the session year and month, and the date option. Importing reads both
 * files, hashes them, asks about documents outside the year, builds a plan with DumtaviroPlanner
 * and runs it through CorrerImportacao, writing notes on the last page.
 */
#include "interchange/imports/formimportardumtaviro.h"

#include "core/app/janelas.h"
#include "core/app/msgdlg.h"
#include "core/app/orvaneini.h"
#include "core/app/tid.h"
#include "core/data/sessaofirma.h"
#include "core/data/tdm.h"
#include "core/dialogs/barraprogresso.h"
#include "interchange/imports/execucao_importacao.h"
#include "interchange/imports/resumo_ficheiro.h"
#include "interchange/imports/tabela_dbf.h"
#include "interchange/janelasinterligacao.h"
#include "platform/sys/desktopseam.h"
#include "platform/ui/notesmemo.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace importacao;

namespace {

// Each pair becomes one labelled row of the box, in list order. Adding a widget to the layout
// places it inside the box.
QGroupBox *grupo(const QString &titulo, const QList<QPair<QString, QWidget *>> &campos, QWidget *pai)
{
    auto *g = new QGroupBox(titulo, pai);
    auto *l = new QFormLayout(g);
    for (const auto &c : campos)
        l->addRow(c.first, c.second);
    return g;
}

} // namespace

// The account and description edits are created in the body through small factories. Account
// fields are EditConta; description fields are plain edits capped at 20 characters.
TFormImportarDumtaviro::TFormImportarDumtaviro(QWidget *parent)
    : TJanelaImportacao(parent)
    , Paginas(new QTabWidget(this))
    , SpinEditPadLeft(new QSpinBox(this))
    , ComboBoxDiario(new QComboBox(this))
    , SpinEditNint(new QSpinBox(this))
    , CheckBoxSNC(new QCheckBox(QStringLiteral("Importar da pasta Temp do Calvinor"), this))
    , EditPasta(new QLineEdit(this))
    , CheckBoxDataIncluida(new QCheckBox(QStringLiteral("Data incluída no nome dos ficheiros"), this))
    , LabelFicheiroClientes(new QLabel(this))
    , LabelFicheiroDocumentos(new QLabel(this))
    , MemoNotas(new NotesMemo(this))
    , barraProgresso(new QProgressBar(this))
    , btnImportar(new QPushButton(QStringLiteral("&Importar"), this))
    , btnSair(new QPushButton(QStringLiteral("&Sair"), this))
    , btnImprimir(new QPushButton(QStringLiteral("Imprimir &Notas"), this))
    , btnConcluir(new QPushButton(QStringLiteral("&Concluir"), this))
{
    setObjectName(QStringLiteral("FormImportarDumtaviro"));
    setWindowTitle(QStringLiteral(" Integração de movimentos ..."));
    auto conta = [this] { return new EditConta(this); };
    auto texto = [this] {
        auto *e = new QLineEdit(this);
        e->setMaxLength(20);
        return e;
    };
    EditIvaRed = conta(), EditIvaInt = conta(), EditIvaNor = conta(), EditIvaDev = conta();
    EditVenRed = conta(), EditVenInt = conta(), EditVenNor = conta(), EditVenIse = conta(), EditVenCEE = conta(),
    EditVenOut = conta();
    EditDevRed = conta(), EditDevInt = conta(), EditDevNor = conta(), EditDevIse = conta();
    EditDesFat = texto(), EditDesVD = texto(), EditDesVB = texto(), EditDesRec = texto(), EditDesNC = texto();
    EditPreFat = conta(), EditPreVD = conta(), EditPreRec = conta(), EditPreNC = conta(), EditPreCEE = conta(),
    EditPreOut = conta();
    EditGenVD = conta(), EditGenVB = conta(), EditGenRec = conta();
    // These four are still filled by mostrarContas and read back by Contas. What the ini holds for
    // them is therefore written back unchanged, even though the user never sees it.
    for (QWidget *w : {static_cast<QWidget *>(EditVenCEE), static_cast<QWidget *>(EditVenOut),
                       static_cast<QWidget *>(EditPreCEE), static_cast<QWidget *>(EditPreOut)})
        w->hide();   // stored only

    // The buttons of a page: help, then next or run, then exit.
    auto rodape = [this](QWidget *pagina, QPushButton *accao, QPushButton *sair) {
        // Every page gets its own help button opening the same topic. A null action or exit button
        // is simply left out of the row.
        auto *l = new QHBoxLayout;
        auto *ajuda = new QPushButton(QStringLiteral("Aj&uda"), pagina);
        connect(ajuda, &QPushButton::clicked, this, [] {
            if (AppID)
                desktopseam::openHelp(AppID->HelpFile, QStringLiteral("Importar_Dumtaviro"));
        });
        l->addWidget(ajuda);
        l->addStretch(1);
        for (QPushButton *b : {accao, sair})
            if (b) {
                b->setAutoDefault(false);
                l->addWidget(b);
            }
        return l;
    };
    // Each page's exit button is collected in botoesSair_ so the import can hand all of them to
    // Correr together with btnImportar.
    auto sair = [this](QWidget *pai, const QString &texto) {
        auto *b = new QPushButton(texto, pai);
        botoesSair_ << b;
        connect(b, &QPushButton::clicked, this, [this] { done(mrCancel); });
        return b;
    };
    // "Seguinte" jumps to a fixed page index captured by value, not to the page after the current
    // one.
    auto seguinte = [this](QWidget *pai, int proxima) {
        auto *b = new QPushButton(QStringLiteral("Se&guinte"), pai);
        connect(b, &QPushButton::clicked, this, [this, proxima] { Paginas->setCurrentIndex(proxima); });
        return b;
    };

    // Contas a usar
    auto *contas = new QWidget(this);
    auto *lc = new QVBoxLayout(contas);
    auto *grupos = new QHBoxLayout;
    grupos->addWidget(grupo(QStringLiteral(" Contas de IVA "), {{QStringLiteral("Reduzido"), EditIvaRed},
                                                               {QStringLiteral("Intermédio"), EditIvaInt},
                                                               {QStringLiteral("Normal"), EditIvaNor},
                                                               {QStringLiteral("Devoluções"), EditIvaDev}},
                            contas));
    grupos->addWidget(grupo(QStringLiteral(" Contas de Vendas "), {{QStringLiteral("Reduzido"), EditVenRed},
                                                                  {QStringLiteral("Intermédio"), EditVenInt},
                                                                  {QStringLiteral("Normal"), EditVenNor},
                                                                  {QStringLiteral("Isento"), EditVenIse}},
                            contas));
    grupos->addWidget(grupo(QStringLiteral(" Devoluções de Vendas "), {{QStringLiteral("Reduzido"), EditDevRed},
                                                                      {QStringLiteral("Intermédio"), EditDevInt},
                                                                      {QStringLiteral("Normal"), EditDevNor},
                                                                      {QStringLiteral("Isento"), EditDevIse}},
                            contas));
    lc->addLayout(grupos);
    lc->addStretch(1);
    lc->addLayout(rodape(contas, seguinte(contas, PagDocumentos), sair(contas, QStringLiteral("&Sair"))));
    Paginas->addTab(contas, QStringLiteral("Contas a usar"));

    // Configuração dos documentos
    auto *docs = new QWidget(this);
    auto *ld = new QVBoxLayout(docs);
    auto *g = new QGridLayout;
    const QStringList tipos{QStringLiteral("Facturas"), QStringLiteral("Facturas-Recibo"), QStringLiteral("Facturas Simplificadas"),
                            QStringLiteral("Recibos"), QStringLiteral("Notas de Crédito")};
    const QList<QLineEdit *> descritivos{EditDesFat, EditDesVD, EditDesVB, EditDesRec, EditDesNC};
    // The three lists run parallel to tipos, one entry per row. A nullptr marks a cell with no
    // field: simplified invoices have no prefix, and invoices have no cash account.
    const QList<QWidget *> prefixos{EditPreFat, EditPreVD, nullptr, EditPreRec, EditPreNC};
    // EditGenVD appears in both the invoice-receipt row and the credit-note row. The check below
    // keeps the one widget placed only once, in the invoice-receipt row.
    const QList<QWidget *> genericas{nullptr, EditGenVD, EditGenVB, EditGenRec, EditGenVD};
    g->addWidget(new QLabel(QStringLiteral("Descritivo"), docs), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Prefixo da Conta"), docs), 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Conta Genérica"), docs), 0, 3);
    for (int i = 0; i < tipos.size(); ++i) {
        g->addWidget(new QLabel(tipos[i], docs), i + 1, 0);
        g->addWidget(descritivos[i], i + 1, 1);
        if (prefixos[i])
            g->addWidget(prefixos[i], i + 1, 2);
        // The credit notes share the invoice-receipts' cash account.
        if (genericas[i] && i != 4)
            g->addWidget(genericas[i], i + 1, 3);
    }
    // The minimum number of digits runs from 0 to 9 for the customer account.
    SpinEditPadLeft->setRange(0, 9);
    auto *exemplo = new QLabel(docs);
    // The example is redrawn on each change and once right away, so the label is filled before the
    // first change. It uses the same NomeConta call the account names rely on, with no prefix and
    // customer "123".
    auto mostrarExemplo = [this, exemplo] {
        const int n = SpinEditPadLeft->value();
        exemplo->setText(QStringLiteral("Exemplo:  O cliente 123 passa a %1 (%2 dígitos)")
                             .arg(NomeConta(QString(), QStringLiteral("123"), n))
                             .arg(n));
    };
    connect(SpinEditPadLeft, &QSpinBox::valueChanged, this, mostrarExemplo);
    mostrarExemplo();
    ld->addLayout(g);
    auto *fd = new QFormLayout;
    fd->addRow(QStringLiteral("Nº mínimo de dígitos para a conta do cliente"), SpinEditPadLeft);
    fd->addRow(exemplo);
    ld->addLayout(fd);
    ld->addStretch(1);
    ld->addLayout(rodape(docs, seguinte(docs, PagImportar), sair(docs, QStringLiteral("&Sair"))));
    Paginas->addTab(docs, QStringLiteral("Configuração dos documentos"));

    // Importar movimentos
    auto *imp = new QWidget(this);
    auto *li = new QVBoxLayout(imp);
    // The spin starts at 0, and btnImportarClick refuses 0. A first number must be entered before
    // each import in a newly built window.
    SpinEditNint->setRange(0, 99999999);
    auto *fi = new QFormLayout;
    fi->addRow(QStringLiteral("Diário para os movimentos a criar"), ComboBoxDiario);
    fi->addRow(QStringLiteral("Número Interno do primeiro documento a criar"), SpinEditNint);
    li->addLayout(fi);
    auto *nomes = new QGroupBox(QStringLiteral(" Nome dos ficheiros a importar "), imp);
    auto *ln = new QFormLayout(nomes);
    ln->addRow(CheckBoxSNC);
    ln->addRow(QStringLiteral("Pasta:"), EditPasta);
    ln->addRow(CheckBoxDataIncluida);
    ln->addRow(QStringLiteral("Clientes:"), LabelFicheiroClientes);
    ln->addRow(QStringLiteral("Documentos:"), LabelFicheiroDocumentos);
    li->addWidget(nomes);
    li->addStretch(1);
    li->addLayout(rodape(imp, btnImportar, btnSair));
    // The third page's exit button joins the collected ones, so it is also locked while an import
    // runs.
    botoesSair_ << btnSair;
    Paginas->addTab(imp, QStringLiteral("Importar movimentos"));
    // The folder picker sits inside the folder field as a trailing icon.
    auto *escolher = EditPasta->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    escolher->setToolTip(QStringLiteral("Escolher a pasta"));
    connect(escolher, &QAction::triggered, this, [this] { EditPastaButtonClick(); });
    connect(CheckBoxSNC, &QCheckBox::clicked, this, [this] { CheckBoxSNCClick(); });
    connect(CheckBoxDataIncluida, &QCheckBox::clicked, this, [this] { CheckBoxDataIncluidaClick(); });
    connect(btnImportar, &QPushButton::clicked, this, [this] { btnImportarClick(); });
    connect(btnSair, &QPushButton::clicked, this, [this] { done(mrCancel); });

    // Notas
    auto *notas = new QWidget(this);
    auto *lt = new QVBoxLayout(notas);
    lt->addWidget(new QLabel(QStringLiteral("Notas sobre a importação"), notas));
    lt->addWidget(MemoNotas, 1);
    lt->addWidget(barraProgresso);
    lt->addLayout(rodape(notas, btnImprimir, btnConcluir));
    // "Concluir" closes like an exit button, so it is locked with the others during a run.
    botoesSair_ << btnConcluir;
    connect(btnImprimir, &QPushButton::clicked, this, [this] { MemoNotas->print(this); });
    connect(btnConcluir, &QPushButton::clicked, this, [this] { done(mrCancel); });
    Paginas->addTab(notas, QStringLiteral("Notas"));

    auto *principal = new QVBoxLayout(this);
    principal->addWidget(TituloJanela(QStringLiteral("Importação de Movimentos da Gestão Comercial"), this));
    principal->addWidget(Paginas, 1);
    // The date option starts checked. FormShow then recomputes the file names from it.
    CheckBoxDataIncluida->setChecked(true);
    resize(820, 520);

    // Obsolete keys are removed from the ini once per construction, before FormShow reads the
    // accounts.
    if (AppID && AppID->Ini)
        ContasDumtaviro::ApagarChavesObsoletas(*AppID->Ini);
}

void TFormImportarDumtaviro::FormShow()
{
    // Each showing starts again on the accounts page with empty notes. It reloads the journals and
    // the stored accounts, so edits not yet saved by an import are lost.
    Paginas->setCurrentIndex(PagContas);
    MemoNotas->clear();
    MemoNotas->setTitle(QStringLiteral("Notas sobre a importação de movimentos"));
    PreencherDiarios(ComboBoxDiario);
    ContasDumtaviro c;
    c.ler(*AppID->Ini, AppID->DocumentsDir);
    mostrarContas(c);
    // The journal is not stored: "Vendas" at every showing, else the first.
    const int diario = ComboBoxDiario->findText(QStringLiteral("Vendas"));
    ComboBoxDiario->setCurrentIndex(diario < 0 ? 0 : diario);
    // With the temp folder chosen, the field shows the temp folder rather than the stored one.
    CheckBoxSNC->setChecked(c.pastaTemp);
    EditPasta->setText(c.pastaTemp ? AppID->TempDir : c.pasta);
    barraProgresso->setValue(0);
    // The name labels are refreshed here because the session's company, year or month may differ
    // from the last showing.
    CheckBoxDataIncluidaClick();
}

void TFormImportarDumtaviro::CheckBoxSNCClick()
{
    // Unchecking restores the stored "Pasta de origem", defaulting to the documents folder.
    // Whatever was typed in the field is dropped.
    EditPasta->setText(CheckBoxSNC->isChecked()
                           ? AppID->TempDir
                           : AppID->Ini->ReadString(SeccaoDumtaviro, QStringLiteral("Pasta de origem"), AppID->DocumentsDir));
}

void TFormImportarDumtaviro::EditPastaButtonClick()
{
    // A cancelled choice comes back empty and changes nothing. A chosen folder unchecks the temp
    // option so the box and the field agree.
    const QString p = EscolherPasta(this, EditPasta->text());
    if (p.isEmpty())
        return;
    CheckBoxSNC->setChecked(false);
    EditPasta->setText(p);
}

void TFormImportarDumtaviro::CheckBoxDataIncluidaClick()
{
    const SessaoFirma &sessao = Janelas::De(this).Sessao();
    const QString contrib = sessao.FirmaContrib();
    const bool data = CheckBoxDataIncluida->isChecked();
    // The two names differ only in the last argument: true for the customers' file, false for the
    // documents'.
    LabelFicheiroClientes->setText(NomeFicheiroDumtaviro(contrib, data, sessao.Ano(), sessao.Mes(), true));
    LabelFicheiroDocumentos->setText(NomeFicheiroDumtaviro(contrib, data, sessao.Ano(), sessao.Mes(), false));
}

void TFormImportarDumtaviro::mostrarContas(const ContasDumtaviro &c)
{
    // One pair per edit, hidden ones included, so every field of ContasDumtaviro reaches the form.
    const QList<QPair<QLineEdit *, QString>> campos{
        {EditIvaRed, c.ivaRed}, {EditIvaInt, c.ivaInt}, {EditIvaNor, c.ivaNor}, {EditIvaDev, c.ivaDev},
        {EditVenRed, c.venRed}, {EditVenInt, c.venInt}, {EditVenNor, c.venNor}, {EditVenIse, c.venIse},
        {EditVenCEE, c.venCEE}, {EditVenOut, c.venOut}, {EditDevRed, c.devRed}, {EditDevInt, c.devInt},
        {EditDevNor, c.devNor}, {EditDevIse, c.devIse}, {EditDesFat, c.desFat}, {EditDesVD, c.desFR},
        {EditDesVB, c.desFS},   {EditDesRec, c.desRec}, {EditDesNC, c.desNC},   {EditPreFat, c.preFat},
        {EditPreVD, c.preVD},   {EditPreRec, c.preRec}, {EditPreNC, c.preNC},   {EditPreCEE, c.preCEE},
        {EditPreOut, c.preOut}, {EditGenVD, c.genVD},   {EditGenVB, c.genVB},   {EditGenRec, c.genRec}};
    for (const auto &[e, v] : campos)
        e->setText(v);
    SpinEditPadLeft->setValue(c.digitos);
}

ContasDumtaviro TFormImportarDumtaviro::Contas() const
{
    ContasDumtaviro c;
    // Account-like fields are trimmed. The descriptions below are kept exactly as typed, spaces
    // included.
    auto t = [](const QLineEdit *e) { return e->text().trimmed(); };
    c.ivaRed = t(EditIvaRed), c.ivaInt = t(EditIvaInt), c.ivaNor = t(EditIvaNor), c.ivaDev = t(EditIvaDev);
    c.venRed = t(EditVenRed), c.venInt = t(EditVenInt), c.venNor = t(EditVenNor), c.venIse = t(EditVenIse);
    c.venCEE = t(EditVenCEE), c.venOut = t(EditVenOut);
    c.devRed = t(EditDevRed), c.devInt = t(EditDevInt), c.devNor = t(EditDevNor), c.devIse = t(EditDevIse);
    c.desFat = EditDesFat->text(), c.desFR = EditDesVD->text(), c.desFS = EditDesVB->text();
    c.desRec = EditDesRec->text(), c.desNC = EditDesNC->text();
    c.preFat = t(EditPreFat), c.preVD = t(EditPreVD), c.preRec = t(EditPreRec), c.preNC = t(EditPreNC);
    c.preCEE = t(EditPreCEE), c.preOut = t(EditPreOut);
    c.genVD = t(EditGenVD), c.genVB = t(EditGenVB), c.genRec = t(EditGenRec);
    c.digitos = SpinEditPadLeft->value();
    c.pastaTemp = CheckBoxSNC->isChecked();
    // The temp folder is not stored as the chosen one.
    c.pasta = c.pastaTemp && AppID ? AppID->Ini->ReadString(SeccaoDumtaviro, QStringLiteral("Pasta de origem"), AppID->DocumentsDir)
                                   : EditPasta->text();
    return c;
}

QString TFormImportarDumtaviro::CaminhoClientes() const
{
    // Both paths are only used to name the files in the not-found message.
    return QDir(EditPasta->text()).filePath(LabelFicheiroClientes->text());
}

QString TFormImportarDumtaviro::CaminhoDocumentos() const
{
    return QDir(EditPasta->text()).filePath(LabelFicheiroDocumentos->text());
}

void TFormImportarDumtaviro::recusar(const QString &texto)
{
    // The notes are left holding just the refusal, and the same text is shown in a warning box.
    MemoNotas->clear();
    MemoNotas->addLine(texto);
    AvisoImportacao(texto, this);
}

bool TFormImportarDumtaviro::btnImportarClick()
{
    // A zero first number stops the import before any file is looked at.
    if (SpinEditNint->value() == 0) {
        AvisoImportacao(QStringLiteral("Por favor introduza o número interno para o primeiro lançamento"), this);
        return false;
    }
    const QString clientes = FicheiroNaPasta(EditPasta->text(), LabelFicheiroClientes->text());
    const QString documentos = FicheiroNaPasta(EditPasta->text(), LabelFicheiroDocumentos->text());
    // An empty result from either lookup means that file was not found, and nothing is read.
    if (clientes.isEmpty() || documentos.isEmpty()) {
        AvisoImportacao(QStringLiteral("Um ou mais ficheiros a importar não foram encontrados: \r\n\r\n") + CaminhoClientes()
                            + QStringLiteral("\r\n") + CaminhoDocumentos(),
                        this);
        return false;
    }
    // The notes page is shown before reading, so the progress bar and the notes it holds are
    // visible during the run.
    Paginas->setCurrentIndex(PagNotas);
    // Correr is given btnImportar and every collected exit button for as long as this method runs.
    Correr correr(this, QList<QWidget *>{btnImportar} + QList<QWidget *>(botoesSair_.begin(), botoesSair_.end()));
    SessaoFirma &sessao = Janelas::De(this).Sessao();
    const Resultado<LeituraDumtaviro> lidos = LerDumtaviro(clientes, documentos);
    if (!lidos) {
        recusar(lidos.erro().texto);
        return false;
    }
    const QList<DocumentoDumtaviro> &docs = lidos->documentos;
    // The hash of each file that opens is appended in the order customers then documents; a file
    // that fails to open adds nothing. The hash of this concatenation goes into the plan.
    QByteArray bytes;
    for (const QString &f : {clientes, documentos}) {
        QFile ficheiro(f);
        if (ficheiro.open(QIODevice::ReadOnly))
            bytes += Sha256(ficheiro.readAll());
    }
    const ForaDoAno fora = DumtaviroPlanner::DocumentosForaDoAno(docs, sessao.Ano());
    // Documents dated outside the session year are only integrated after a yes. No is the default,
    // and it stops the import with nothing changed.
    if (fora.documentos > 0) {
        const QString formato = QStringLiteral("dd-MM-yyyy");
        const QString pergunta = QStringLiteral("%1 documentos não são de %2 (de %3 a %4). Integrar nos períodos do seu mês?")
                                     .arg(fora.documentos)
                                     .arg(sessao.Ano())
                                     .arg(fora.primeira.toString(formato), fora.ultima.toString(formato));
        if (MsgDlgDefault(pergunta, mtConfirmation, mbYesNo, QString(), mbNo, this) != mrYes)
            return false;
    }
    // The accounts are read now, but they are saved to the ini only after the run succeeds. A
    // refused or failed run leaves the stored settings as they were.
    const ContasDumtaviro contas = Contas();
    OpcoesDumtaviro o;
    // The journal comes from the item's data, not its displayed text.
    o.diario = ComboBoxDiario->currentData().toInt();
    o.primeiroNumero = SpinEditNint->value();
    const PlanoImportacao plano = DumtaviroPlanner(contas, o).IntegrarMovimentos(docs, lidos->clientes, Sha256(bytes));
    TBarraProgresso barra(barraProgresso);
    if (!CorrerImportacao(plano, sessao, Janelas::De(this).Opcoes().maxIntermedias, MemoNotas, this, &barra))
        return false;
    // The bar is filled at the end whatever count the run reached.
    barraProgresso->setValue(barraProgresso->maximum());
    contas.gravar(*AppID->Ini);
    return true;
}
