/*
 * Runs the two-tab backups dialog: one tab archives the current company-year or the companies
 * list, the other restores one of them from an archive. The constructor builds both pages with one
 * shared builder and connects every radio group and drive list to RadioChange, which recomputes
 * nomes_ and the file name each page shows. Each showing goes through FormShow, which reads the
 * highlighted company and year, refills the drive lists, resets the pages and opens the first page
 * allowed. Copiar and Repor check the choices again, run the trabalhocopias work with the controls
 * locked, and close the dialog with mrOk when it succeeds.
 */
#include "core/backups/janelacopias.h"
#include "platform/sys/dialogosficheiro.h"

#include "core/app/janelas.h"
#include "core/app/msgdlg.h"
#include "core/app/tid.h"
#include "core/backups/trabalhocopias.h"
#include "core/data/tdm.h"
#include "core/dialogs/barraprogresso.h"
#include "core/dialogs/dialogoslib.h"
#include "platform/sys/modalseam.h"
#include "platform/ui/radiomenu.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using Ficheiros = CopiasSeguranca::Ficheiros;

// The item's index in each "what" group is cast straight to Ficheiros, so this order has to follow
// that enum's values.
const QStringList ItensFicheiros{QStringLiteral("Firma e Ano actual"), QStringLiteral("Lista de Firmas")};

QString produto()
{
    // Falls back to an empty title when there is no application identity.
    return AppID ? AppID->ProductName : QString();
}

void caixa(const QString &texto, TMsgDlgType tipo)
{
    // Always a single OK button, titled with the product name.
    MsgDlg(texto, tipo, mbOK, produto());
}

QGroupBox *moldura(const QString &titulo, QWidget *dentro, QWidget *pai)
{
    // The group box takes ownership of the layout and of `dentro` once it is added.
    auto *g = new QGroupBox(titulo, pai);
    auto *l = new QVBoxLayout(g);
    l->addWidget(dentro);
    return g;
}

// "descrição|máscara|..." as a file dialog takes it.
QString filtroQt(const QString &filtro)
{
    // Takes the items two at a time and drops a trailing odd one, because the loop needs i+1 in
    // range: "A|*.x|B|*" becomes "A (*.x);;B (*)".
    const QStringList p = filtro.split(QLatin1Char('|'));
    QStringList r;
    for (int i = 0; i + 1 < p.size(); i += 2)
        r << QStringLiteral("%1 (%2)").arg(p[i], p[i + 1]);
    return r.join(QStringLiteral(";;"));
}

// While a copy or restore runs its buttons and the other page are out of reach; they come back
// however the work ends.
struct Ocupado {
    // The constructor disables and the destructor re-enables, so callers open it in an inner
    // block; it then ends before any result message appears.
    std::function<void(bool)> activar;
    explicit Ocupado(std::function<void(bool)> a) : activar(std::move(a)) { activar(false); }
    ~Ocupado() { activar(true); }
};

} // namespace

JanelaCopias::JanelaCopias(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmBackupsTBX"));
    auto *raiz = new QVBoxLayout(this);
    LabelCabecalho = new QLabel(this);
    LabelCabecalho->setAutoFillBackground(true);
    LabelCabecalho->setMargin(8);
    QFont f = LabelCabecalho->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.25);
    LabelCabecalho->setFont(f);
    raiz->addWidget(LabelCabecalho);
    paginas = new QTabWidget(this);
    // The pages are built before any connect, because the builder writes the member pointers that
    // the connects below use.
    PaginaCopiar = criarPaginaCopiar();
    PaginaRepor = criarPaginaRepor();
    paginas->addTab(PaginaCopiar, QStringLiteral("&Fazer cópias"));
    paginas->addTab(PaginaRepor, QStringLiteral("&Repor cópias"));
    raiz->addWidget(paginas);
    // Adding the first tab already emits currentChanged; while the dialog is hidden this is
    // ignored, and FormShow resets the page itself.
    connect(paginas, &QTabWidget::currentChanged, this, [this] {
        if (isVisible())
            mudouPagina();
    });
    // Any change of radio choice or drive recomputes nomes_, so the shown file name always follows
    // the current choices.
    for (RadioMenu *g : {RadioGroupCopyWhat, RadioGroupCopyTo, RadioGroupRestoreWhat, RadioGroupRestoreFrom})
        connect(g, &RadioMenu::chosen, this, &JanelaCopias::RadioChange);
    for (QComboBox *c : {ComboBoxCopiarDrive, ComboBoxReporDrive})
        connect(c, &QComboBox::currentIndexChanged, this, &JanelaCopias::RadioChange);
    connect(btnCopiar, &QPushButton::clicked, this, &JanelaCopias::Copiar);
    connect(btnRepor, &QPushButton::clicked, this, &JanelaCopias::Repor);
    connect(btnSairCopiar, &QPushButton::clicked, this, &JanelaCopias::Sair);
    connect(btnSairRepor, &QPushButton::clicked, this, &JanelaCopias::Sair);
    resize(620, 380);
}

namespace {

// One page: what to take, from or to where (with its drive list), the file it names, the bar and
// the two buttons.
struct Pagina {
    // Each field refers to one of the dialog's own pointer members, so criarPagina fills those
    // members directly rather than returning them.
    RadioMenu *&ficheiros;
    RadioMenu *&lugar;
    QComboBox *&unidade;
    QLabel *&etiqueta;
    QProgressBar *&barra;
    QPushButton *&accao;
    QPushButton *&sair;
};

// Puts the two radio groups side by side with equal stretch and the drive list under the place
// group. Below them go the selectable file label in a titled box, a 0..100 bar, and the action and
// Sair buttons on the right.
QWidget *criarPagina(const Pagina &p, const QString &tituloFicheiros, const QString &tituloLugar,
                     const QStringList &lugares, const QString &tituloEtiqueta, const QString &textoAccao)
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    auto *cima = new QHBoxLayout;
    p.ficheiros = new RadioMenu(tituloFicheiros, w);
    p.ficheiros->addItems(ItensFicheiros);
    p.lugar = new RadioMenu(tituloLugar, w);
    p.lugar->addItems(lugares);
    p.unidade = new QComboBox(w);
    auto *lugar = new QVBoxLayout;
    lugar->addWidget(p.lugar);
    lugar->addWidget(p.unidade);
    cima->addWidget(p.ficheiros, 1);
    cima->addLayout(lugar, 1);
    l->addLayout(cima);
    p.etiqueta = new QLabel(w);
    p.etiqueta->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->addWidget(moldura(tituloEtiqueta, p.etiqueta, w));
    p.barra = new QProgressBar(w);
    p.barra->setRange(0, 100);
    l->addWidget(p.barra);
    l->addStretch();
    auto *botoes = new QHBoxLayout;
    p.accao = new QPushButton(textoAccao, w);
    p.sair = new QPushButton(QStringLiteral("&Sair"), w);
    botoes->addStretch();
    botoes->addWidget(p.accao);
    botoes->addWidget(p.sair);
    l->addLayout(botoes);
    return w;
}

} // namespace

QWidget *JanelaCopias::criarPaginaCopiar()
{
    // Place index 0 is the local disk and 1 is the drive from the list; RadioChange, Copiar and
    // Repor test these numbers.
    QWidget *p = criarPagina({RadioGroupCopyWhat, RadioGroupCopyTo, ComboBoxCopiarDrive, LabelBakupCurFile,
                              barraCopia, btnCopiar, btnSairCopiar},
                             QStringLiteral(" Ficheiros a copiar "), QStringLiteral(" Destino da cópia "),
                             {QStringLiteral("Copiar para o disco &Local"), QStringLiteral("Copiar para a &Unidade")},
                             QStringLiteral(" Ficheiro de destino da cópia "), QStringLiteral("&Copiar"));
    // Only this page fills its background, so the panel colour that FormShow sets shows on the
    // copy page alone.
    p->setAutoFillBackground(true);
    return p;
}

QWidget *JanelaCopias::criarPaginaRepor()
{
    // The restore page adds place index 2, which makes Repor ask for the archive through a file
    // dialog.
    return criarPagina({RadioGroupRestoreWhat, RadioGroupRestoreFrom, ComboBoxReporDrive, LabelRestoreCurFile,
                        barraReposicao, btnRepor, btnSairRepor},
                       QStringLiteral(" Ficheiros a repor "), QStringLiteral(" Origem da cópia "),
                       {QStringLiteral("Repor do disco &Local"), QStringLiteral("Repor da &Unidade"),
                        QStringLiteral("Escolher &Manualmente")},
                       QStringLiteral(" Nome do ficheiro a repor "), QStringLiteral("Rep&or"));
}

void JanelaCopias::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Runs on every showing, so each opening starts again from the data module's current row.
    FormShow();
}

void JanelaCopias::FormShow()
{
    dialogos::centrar(this, dialogos::janelaPrincipal());
    if (AppID) {
        QPalette pal = PaginaCopiar->palette();
        pal.setColor(QPalette::Window, AppID->ColorPanel);
        PaginaCopiar->setPalette(pal);
    }
    setWindowTitle(produto() + QStringLiteral(" - Seguranças"));
    // Stays 0/0 when there is no data module, the companies table is closed or it has no rows.
    firma_ = 0;
    ano_ = 0;
    if (DM && DM->tbFirmas->active() && !DM->tbFirmas->isEmpty()) {
        firma_ = DM->tbFirmas->fieldByName(QStringLiteral("FirNumero")).asInteger();
        ano_ = DM->tbFirmas->fieldByName(QStringLiteral("FirAnoCorr")).asInteger();
    }
    const QStringList unidades = trabalhocopias::Unidades();
    for (QComboBox *c : {ComboBoxCopiarDrive, ComboBoxReporDrive}) {
        // Signals are blocked so the clear and refill do not call RadioChange on a half-filled
        // list. With no drives the index stays at -1, and raizEscolhida then returns empty.
        const QSignalBlocker calado(c);
        c->clear();
        c->addItems(unidades);
        c->setCurrentIndex(unidades.isEmpty() ? -1 : 0);
    }
    LabelBakupCurFile->clear();
    LabelRestoreCurFile->clear();
    barraCopia->setValue(0);
    barraReposicao->setValue(0);
    // No place is chosen on opening, so Copiar and Repor refuse until the user picks one.
    RadioGroupCopyTo->clearChoice();
    RadioGroupRestoreFrom->clearChoice();
    RadioGroupCopyWhat->setItemIndex(0);
    RadioGroupRestoreWhat->setItemIndex(0);
    paginas->setTabVisible(paginas->indexOf(PaginaCopiar), CopiarVisivel);
    paginas->setTabVisible(paginas->indexOf(PaginaRepor), ReporVisivel);
    // When copying is not allowed the restore page opens instead.
    QWidget *pagina = CopiarVisivel ? PaginaCopiar : PaginaRepor;
    // Selecting the tab that is already current emits no currentChanged, so the page is reset
    // directly in that case.
    if (paginas->currentWidget() == pagina)
        mudouPagina();
    else
        paginas->setCurrentWidget(pagina);
}

void JanelaCopias::mudouPagina()
{
    // Clears both pages, not just the one entered, so nothing from the page just left is still
    // shown when the user returns to it.
    LabelBakupCurFile->clear();
    LabelRestoreCurFile->clear();
    barraCopia->setValue(0);
    barraReposicao->setValue(0);
    const bool copiar = paginas->currentWidget() == PaginaCopiar;
    LabelCabecalho->setText(copiar ? QStringLiteral("Fazer cópias de segurança") : QStringLiteral("Repor cópias de segurança"));
    QPalette pal = LabelCabecalho->palette();
    pal.setColor(QPalette::Window, copiar ? QColor(0xA6, 0xCA, 0xF0) : QColor(0xFF, 0x80, 0x80));
    LabelCabecalho->setPalette(pal);
    (copiar ? RadioGroupCopyTo : RadioGroupRestoreFrom)->clearChoice();
    (copiar ? RadioGroupCopyWhat : RadioGroupRestoreWhat)->setItemIndex(0);
    (copiar ? btnSairCopiar : btnSairRepor)->setFocus();
    RadioChange();
}

QString JanelaCopias::raizEscolhida(QComboBox *lista) const
{
    // An empty string stands for "no drive", both when the list is empty and when nothing is
    // selected.
    return lista->currentIndex() >= 0 ? lista->currentText() : QString();
}

void JanelaCopias::RadioChange()
{
    // Names are dated with the application's working date when there is one, otherwise with today.
    const QDate dia = AppID ? AppID->DataTrabalho.date() : QDate::currentDate();
    if (paginas->currentWidget() == PaginaCopiar) {
        const int destino = RadioGroupCopyTo->itemIndex();
        // The drive list can be used only while "drive" (index 1) is the chosen destination.
        ComboBoxCopiarDrive->setEnabled(destino == 1);
        // nomes_ keeps its previous value until both groups have a choice; Copiar checks this case
        // again itself.
        if (destino < 0 || RadioGroupCopyWhat->itemIndex() < 0)
            return;
        // A drive root is passed only for destination 1; an empty root gives the local names.
        nomes_ = CopiasSeguranca::nomes(Ficheiros(RadioGroupCopyWhat->itemIndex()), firma_, ano_, dia,
                                        destino == 1 ? raizEscolhida(ComboBoxCopiarDrive) : QString());
        // With "drive" chosen but no drive available, the label stays blank instead of showing a
        // path on no drive.
        LabelBakupCurFile->setText(destino == 1 && raizEscolhida(ComboBoxCopiarDrive).isEmpty()
                                       ? QString()
                                       : QDir::toNativeSeparators(DM ? DM->Caminho(nomes_.arquivo()) : nomes_.arquivo()));
    } else {
        const int origem = RadioGroupRestoreFrom->itemIndex();
        ComboBoxReporDrive->setEnabled(origem == 1);
        if (origem < 0 || RadioGroupRestoreWhat->itemIndex() < 0)
            return;
        nomes_ = CopiasSeguranca::nomes(Ficheiros(RadioGroupRestoreWhat->itemIndex()), firma_, ano_, dia,
                                        origem == 1 ? raizEscolhida(ComboBoxReporDrive) : QString());
        // The restore page shows the database file that will be replaced, not the archive it comes
        // from.
        LabelRestoreCurFile->setText(nomes_.ficheiro);
    }
}

void JanelaCopias::activar(bool activo)
{
    for (QPushButton *b : {btnCopiar, btnSairCopiar, btnRepor, btnSairRepor})
        b->setEnabled(activo);
    // Only the other page's tab is disabled, so the running page stays visible along with its bar.
    const int outra = paginas->indexOf(paginas->currentWidget() == PaginaCopiar ? PaginaRepor : PaginaCopiar);
    paginas->setTabEnabled(outra, activo);
}

void JanelaCopias::Copiar()
{
    // Recomputed first so that nomes_ matches exactly the choices being checked below.
    RadioChange();
    const int destino = RadioGroupCopyTo->itemIndex();
    // A drive destination with an empty drive list counts as no destination.
    if (destino < 0 || RadioGroupCopyWhat->itemIndex() < 0 || (destino == 1 && raizEscolhida(ComboBoxCopiarDrive).isEmpty())) {
        caixa(QStringLiteral("Por favor seleccione o \"Destino da cópia\" e os \"Ficheiros a copiar\"."), mtError);
        return;
    }
    const Ficheiros qual = Ficheiros(RadioGroupCopyWhat->itemIndex());
    const QString origem = DM->Caminho(nomes_.origem());
    // The database file must exist before anything is closed or archived.
    if (!QFileInfo(origem).isFile()) {
        caixa(QStringLiteral("Não foi possível encontrar o ficheiro:\r\n") + QDir::toNativeSeparators(origem), mtError);
        return;
    }
    trabalhocopias::ResultadoCopia r;
    {
        Ocupado ocupado([this](bool a) { activar(a); });
        TBarraProgresso barra(barraCopia);
        r = trabalhocopias::Copiar(Janelas::De(this).Sessao(), nomes_, qual, firma_, ano_, &barra);
    }
    if (!r.ok) {
        caixa(QStringLiteral("A cópia de segurança não foi feita.\r\n\r\n") + r.mensagem, mtError);
        return;
    }
    LabelBakupCurFile->clear();
    QString texto = QStringLiteral("Cópia de segurança completa.");
    // A failed dated duplicate does not fail the copy; it only adds a note to the success message.
    if (!r.duplicado)
        texto += QStringLiteral("\r\n\r\nNão foi possível criar o duplicado datado:\r\n")
                 + QDir::toNativeSeparators(DM->Caminho(nomes_.datado()));
    caixa(texto, mtInformation);
    // Success closes the dialog; a failure returns early and leaves it open for another try.
    done(mrOk);
}

QString JanelaCopias::escolherArquivo()
{
    // nomes_ holds the local names of the choice: its dated folder and "SNC_FirmaNNN_YYYY".
    QString filtro;
    // The companies list has a single pattern; company-year copies get three, from narrowest to
    // widest.
    if (RadioGroupRestoreWhat->itemIndex() == int(Ficheiros::ListaFirmas)) {
        filtro = QStringLiteral("Cópias do ficheiro de Firmas|SNC_DbFirmas-*|Todos os Ficheiros|*.*");
    } else {
        // From "SNC_FirmaNNN_YYYY", chopped(4) leaves "SNC_FirmaNNN_", so the patterns are
        // "SNC_FirmaNNN_YYYY-*" for this year and "SNC_FirmaNNN_*" for every year of the company.
        const QString firmaAno = QFileInfo(nomes_.ficheiro).completeBaseName();
        filtro = QStringLiteral("Cópias desta Firma/Ano|") + firmaAno + QStringLiteral("-*|Cópias desta Firma|")
                 + firmaAno.chopped(4) + QStringLiteral("*|Cópias de todas as Firmas|SNC_Firma*|Todos os Ficheiros|*.*");
    }
    QString pasta = DM->Caminho(nomes_.pastaDatada);
    // Starts in the dated folder when it exists, otherwise in the general Backups folder.
    if (!QFileInfo(pasta).isDir())
        pasta = DM->Caminho(QStringLiteral("Backups"));
    const QString titulo = QStringLiteral("Seleccione a cópia a repor");
    // The question keeps the filter in its raw "|" form, while the dialog itself gets the Qt form
    // from filtroQt; an empty result means the user cancelled.
    const modalseam::Question q{QStringLiteral("FileOpen"), titulo, pasta,
                                {{QStringLiteral("filter"), filtro}, {QStringLiteral("defaultSuffix"), QStringLiteral("abs")}}};
    return dialogosficheiro::escolher(this, q, dialogosficheiro::Modo::Abrir, filtroQt(filtro), QStringLiteral("abs"));
}

void JanelaCopias::Repor()
{
    RadioChange();
    const int origem = RadioGroupRestoreFrom->itemIndex();
    if (origem < 0 || RadioGroupRestoreWhat->itemIndex() < 0 || (origem == 1 && raizEscolhida(ComboBoxReporDrive).isEmpty())) {
        caixa(QStringLiteral("Por favor seleccione a \"Origem da cópia\" e os \"Ficheiros a repor\"."), mtError);
        return;
    }
    QString arquivo;
    // Origin 2 asks for the archive; origins 0 and 1 use the archive named by nomes_ for the local
    // disk or the chosen drive.
    if (origem == 2) {
        arquivo = escolherArquivo();
        // A cancelled file dialog returns quietly, with no error box.
        if (arquivo.isEmpty())
            return;
    } else {
        arquivo = DM->Caminho(nomes_.arquivo());
    }
    if (!QFileInfo(arquivo).isFile()) {
        caixa(QStringLiteral("O ficheiro ") + QDir::toNativeSeparators(arquivo) + QStringLiteral(" não foi encontrado"), mtError);
        return;
    }
    // The default answer is No, so an accidental Enter does not overwrite the databases.
    if (MsgDlgDefault(QStringLiteral("          ---------- ATENÇÃO ----------\r\n\r\n"
                                     "A reposição de cópias irá substituir os ficheiros \r\n"
                                     "existentes pelos que se encontram na cópia de \r\n"
                                     "segurança.\r\n\r\nConfirma a operação ?"),
                      mtWarning, mbYesNo, QStringLiteral("Reposição de Cópias"), mbNo)
        != mrYes)
        return;
    CopiasSeguranca::Resultado r;
    {
        Ocupado ocupado([this](bool a) { activar(a); });
        TBarraProgresso barra(barraReposicao);
        // Questions asked during the work, such as the large-file check, are shown with this
        // dialog as their parent.
        AvisosEcra avisos(this);
        r = trabalhocopias::Repor(Janelas::De(this).Sessao(), arquivo, nomes_, &barra, avisos);
    }
    if (!r.ok) {
        caixa(r.mensagem, mtError);
        return;
    }
    LabelRestoreCurFile->clear();
    caixa(QStringLiteral("Reposição de cópias completa."), mtInformation);
    done(mrOk);
}

void JanelaCopias::Sair()
{
    // Goes through done, so leaving also resets the page flags.
    done(mrCancel);
}

void JanelaCopias::done(int r)
{
    // The flags are reset on every close, whatever the result, so any restriction a caller sets
    // lasts for one showing only.
    CopiarVisivel = true;
    ReporVisivel = true;
    QDialog::done(r);
}
