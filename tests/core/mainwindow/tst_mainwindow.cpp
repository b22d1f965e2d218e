/*
 * Drives the main window, TForm1, over a temporary program folder with recording frames and
 * windows. init gives every test a new folder, an AppID and a desktop handler that records
 * requests instead of acting. criar then builds APP, DM and the window, registers the subsystems'
 * commands and swaps every frame and window listed in Frames and Janelas for ones that append to
 * gLog. Tests run commands by tag through ExecutarOpcao, the side panel's radio groups or menu
 * actions. They compare gLog, the page shown, the modal questions and the settings file; cleanup
 * deletes the window, DM, APP and AppID in that order.
 */
#include "bookkeeping/comandoscontabilidade.h"
#include "support/janelaprincipal.h"
#include "core/app/registo.h"
#include "core/app/tapp.h"
#include "core/app/tid.h"
#include "core/data/tdm.h"
#include "core/mainwindow/tform1.h"
#include "interchange/comandosinterligacao.h"
#include "platform/sys/desktopseam.h"
#include "platform/sys/modalseam.h"
#include "platform/ui/mnemonicas.h"
#include "platform/ui/outlookbar.h"
#include "platform/ui/radiomenu.h"
#include "reports/comandosmapas.h"

#include "support/testsupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <QSet>

#include <algorithm>
#include <memory>

namespace {

// Each fake frame call appends "name:what", and each fake window appends its name with the main
// window's page, panel and toolbar state. Tests compare the whole list in order, so extra calls
// fail too.
QStringList gLog;

// A frame that writes down what the main window asks of it.
class FakeFrame : public TFramePagina {
public:
    // The label is parented to pai, so the page's widget tree owns it. Widget returns it
    // unchanged.
    FakeFrame(const QString &nome, QWidget *pai) : nome_(nome), w_(new QLabel(nome, pai)) {}
    QWidget *Widget() override { return w_; }
    void SetTab(int tab) override
    {
        // The base implementation still runs before the call is logged, so whatever the base keeps
        // about the tab stays as for a real frame.
        TFramePagina::SetTab(tab);
        gLog << nome_ + ":tab " + QString::number(tab);
    }
    // The focus target is logged as its number. Each command's expected log names the one it
    // should set.
    void Focar(Foco f) override { gLog << nome_ + ":foco " + QString::number(f); }
    // Month commands pass their own tag, for example option 1000 logs "FrameFirmas:mes 1000".
    void MudarMes(int tag) override { gLog << nome_ + ":mes " + QString::number(tag); }
    void LocalizarErros() override { gLog << nome_ + ":erros"; }
    void SetPaginaNotebook(Notebook n, int p) override
    {
        gLog << nome_ + ":notebook " + QString::number(n) + " " + QString::number(p);
    }
    void EsconderModelos() override { gLog << nome_ + ":modelos"; }
    void LimparUtilizador() override { gLog << nome_ + ":limpar"; }
    // The colour is logged as QColor::name(), lowercase "#rrggbb", followed by whether icons are
    // used.
    void AplicarTema(const QColor &fixas, bool icones) override
    {
        gLog << nome_ + ":tema " + fixas.name() + (icones ? " icones" : " sem icones");
    }
    // Logged as "entrou" when the main window tells the frame its page was shown. Commands that
    // switch to a page log it before their tab.
    void PaginaMostrada() override { gLog << nome_ + ":entrou"; }

private:
    QString nome_;
    QLabel *w_;
};

// The frame factory names criar replaces with fakes. Any frame name not listed here gets no fake.
const QStringList Frames{"FrameLogin", "FrameFirmas", "FrameLancamentos", "FramePlanos", "FrameTabelas", "FrameBancos"};

// Every window name criar re-registers with a logger. A window left out of this list would not be
// opened when fakes are on.
const QStringList Janelas{
    "FormFimDeAnoNovo", "FormFimDeAnoTransferencias811", "FormFimDeAnoTransferencias818", "FormFimDeAnoSaldos",
    "FormMapaTeste", "fmBackupsTBX", "FormIndexar", "FormTabUsers", "FormMapaBalancetes", "FormMapaExtractos",
    "FormMapaDiarios", "FormMapaIvaMes", "FormMapaBalCon", "FormMapaFluxos", "FormMapaDemFun", "FormMapaDemNat",
    "FormMapaExploracao", "FormMapaIvaAno", "FormMapaBalA04", "FormMapaDemA03", "FormMapaDemI05",
    "FormMapaRecapitulativo", "FormExportarSaft", "FormImportarDumtaviro", "FormExportarDefir", "FormExportarATD",
    "FormExportarMov", "FormImportarMov", "FormImportarMovAP", "FormImportarSaftPT", "FormImportarEFatura",
    "AcessoRemoto", "FormMapasMargensLIB"};

// Flattens the modal questions, in the order asked, into "kind|caption|text" for one comparison.
QStringList perguntas()
{
    QStringList r;
    for (const modalseam::Asked &a : modalseam::asked())
        r << a.question.kind + "|" + a.question.caption + "|" + a.question.text;
    return r;
}

} // namespace

class TstMainWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempProgramFolder> prog_;
    // One temporary directory serves as the local root, the temp path and the documents folder.
    std::unique_ptr<QTemporaryDir> local_;
    // Every desktop request the window made since init, in order.
    QList<desktopseam::Request> pedidos_;
    // When set, the desktop handler reports failure, so a test can check the message shown when a
    // program cannot start.
    bool desktopFalha_ = false;

    void criarAppID()
    {
        // Points every folder AppID uses into the temporary directories, so no test reads or
        // writes the real ones.
        TIDEnvironment e;
        e.programDir = prog_->path();
        e.localRoot = local_->path();
        e.tempPath = local_->path();
        e.documentsDir = local_->path();
        // Returns the same drive type for any path, so the result does not depend on the machine's
        // drives.
        e.driveTypeProbe = [](const QString &) { return 3; };
        // The version string given here is the one the network status item shows in
        // startsOnTheLoginPageWithoutMenus.
        AppID = new TID("Calvinor", 20230215, "8.9.53", e);
    }

    // The window as at start-up, with fakes for every frame and window (or none).
    // The subsystems' commands, as the program registers them before its main window.
    static void registarComandos()
    {
        // Empties the command table before the subsystems register, so a test's earlier
        // registrations never linger.
        Comandos().Limpar();
        RegistarComandosContabilidade();
        RegistarComandosMapas();
        RegistarComandosInterligacao();
    }

    // `menus`: made, as the login makes them; else the window as start-up leaves it.
    void criar(bool fakes = true, bool registar = true, bool menus = true)
    {
        // Clears the registry before anything registers, so each test starts with only what criar
        // or the test adds.
        Registo().Limpar();
        // With registar false, a test can fill the command table itself beforehand and criar keeps
        // it.
        if (registar)
            registarComandos();
        if (fakes)
            for (const QString &f : Frames)
                Registo().RegistarFrame(f, [f](QWidget *pai, TForm1 &) { return new FakeFrame(f, pai); });
        // Built in this order, and deleted in reverse by cleanup.
        APP = new TAPP();
        DM = new TDM();
        new TForm1();
        // The commands registered their windows with them, the main window's own included: the
        // stand-ins take their places, or none is there.
        if (!fakes)
            Registo().Limpar();
        if (fakes) {
            for (const QString &j : Janelas)
                Registo().RegistarJanela(j, [j](QWidget *) {
                    // Where the window finds the main window while it is open.
                    gLog << j + QString(" pagina %1 painel %2 barra %3")
                                    .arg(JanelaPrincipal()->PaginaActual())
                                    .arg(JanelaPrincipal()->MAIN_DockPanel->isHidden() ? "oculto" : "visivel")
                                    .arg(JanelaPrincipal()->MAIN_TOOLBAR->isHidden() ? "oculta" : "visivel");
                    // Returned as the window's result.
                    return 1;
                });
        }
        // Builds the menus, toolbar and side panel as the login does. With menus false they stay
        // unmade, as start-up leaves them.
        if (menus)
            JanelaPrincipal()->ConstruirMenus();
        // A fixed size, so checks that depend on layout give the same result on any screen.
        JanelaPrincipal()->resize(1280, 800);
    }

    // After a selection: company 12, year 2024, menus shown, every page's frame made (as after a
    // visit to each), on the charts page.
    void seleccionar()
    {
        SessaoFirma::Firma firma;
        firma.numero = 12;
        firma.nome = "Firma de Exemplo, Lda.";
        // Selecting through the window's own session, which SessaoFirma::Actual() also returns.
        JanelaPrincipal()->Sessao().Seleccionar(firma, 2024, 3);
        JanelaPrincipal()->MostrarMenus();
        // Makes every page's frame now, so later commands only switch pages and their logs hold no
        // creation calls.
        for (int p = TForm1::PagLogin; p <= TForm1::PagBancos; ++p)
            JanelaPrincipal()->Frame(p);
        JanelaPrincipal()->SetPagina(TForm1::PagPlanos);
        // Clears the creation calls, so each test's log starts at its own command.
        gLog.clear();
    }

    QString ini(const QString &sec, const QString &key)
    {
        // Opens the file afresh on each call, so it sees what the window wrote. The default
        // "<nada>" marks a missing key.
        OrvaneIni f(prog_->filePath("Calvinor.ini"));
        return f.ReadString(sec, key, "<nada>");
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName("tst_mainwindow");
    }

    void init()
    {
        // A new program folder and local directory for each test, so settings written by one never
        // reach the next.
        prog_ = std::make_unique<testsupport::TempProgramFolder>();
        local_ = std::make_unique<QTemporaryDir>();
        criarAppID();
        modalseam::reset();
        pedidos_.clear();
        desktopFalha_ = false;
        // Records each request and answers success unless desktopFalha_ is set.
        desktopseam::setHandler([this](const desktopseam::Request &r) {
            pedidos_ << r;
            return !desktopFalha_;
        });
        gLog.clear();
    }

    void cleanup()
    {
        // The window is deleted before DM and APP, which it uses. The globals are nulled so
        // nothing later reaches deleted objects.
        delete JanelaPrincipal();
        delete DM;
        DM = nullptr;
        delete APP;
        delete AppID;
        AppID = nullptr;
        Registo().Limpar();
        desktopseam::setHandler({});
        modalseam::reset();
    }

    // The first size fits the screen: a 1024x768 screen showed a 1200-wide window, its right side lost.
    void firstSizeFitsTheScreen_data()
    {
        // livre is the space the screen leaves free; esperado is the first size the window should
        // take.
        QTest::addColumn<QSize>("livre");
        QTest::addColumn<QSize>("esperado");
        QTest::newRow("1024x768") << QSize(1024, 768) << QSize(1024, 768);
        QTest::newRow("1024x740, a panel below") << QSize(1024, 740) << QSize(1024, 740);
        // The rows show the rule: the width is the free width capped at 1400 and the height the
        // free height capped at 860. 1280x1024 thus gives 1280x860, and 1920x1080 gives 1400x860.
        QTest::newRow("1280x1024") << QSize(1280, 1024) << QSize(1280, 860);
        QTest::newRow("1920x1080") << QSize(1920, 1080) << QSize(1400, 860);
        // Below the minimum the minimum wins: 800x600 gives 990x700, even though it exceeds the
        // free space.
        QTest::newRow("smaller than the minimum") << QSize(800, 600) << QSize(990, 700);
    }
    void firstSizeFitsTheScreen()
    {
        QFETCH(QSize, livre);
        QFETCH(QSize, esperado);
        // The second argument is the minimum size. The same 990x700 is the window's minimum with
        // every bar shown, as viewOptions checks.
        QCOMPARE(TForm1::TamanhoInicial(livre, QSize(990, 700)), esperado);
    }

    void startsOnTheLoginPageWithoutMenus()
    {
        criar(true, true, false);
        // Neither the menus, the toolbar nor the side panel are made before they are needed.
        QVERIFY(!JanelaPrincipal()->MenuPrincipal && !JanelaPrincipal()->barraIcones && !JanelaPrincipal()->MAIN_DockPanel);
        // Before the menus exist, no action carries command 10.
        QVERIFY(JanelaPrincipal()->Accoes(10).isEmpty());
        JanelaPrincipal()->ConstruirMenus();
        QVERIFY(JanelaPrincipal()->MenuPrincipal && JanelaPrincipal()->barraIcones && JanelaPrincipal()->MAIN_DockPanel);
        QCOMPARE(JanelaPrincipal()->PaginaActual(), int(TForm1::PagLogin));
        // The login page shows no toolbar, side panel or side-menu status item, and LastPage
        // starts at -1.
        QVERIFY(JanelaPrincipal()->MAIN_TOOLBAR->isHidden());
        QVERIFY(JanelaPrincipal()->MAIN_DockPanel->isHidden());
        QVERIFY(JanelaPrincipal()->estadoMenuLateral->isHidden());
        QCOMPARE(JanelaPrincipal()->LastPage, -1);
        // The network status item joins the program name, the version given to AppID and the
        // network mode.
        QCOMPARE(JanelaPrincipal()->estadoRede->text(), QString("Calvinor 8.9.53 - Rede"));
        QCOMPARE(JanelaPrincipal()->windowTitle(), QString("Contabilidade Calvinor - Sistema de Normalização Contabilística"));
        // The developer menu stays hidden outside developer mode.
        QVERIFY(JanelaPrincipal()->menuProgramador->menuAction()->isVisible() == false);
        // Only the login page's frame is made.
        QVERIFY(JanelaPrincipal()->FrameFeito(TForm1::PagLogin));
        for (int p = TForm1::PagFirmas; p <= TForm1::PagBancos; ++p)
            QVERIFY2(!JanelaPrincipal()->FrameFeito(p), qPrintable(QString::number(p)));
        // The settings of the context are written with their defaults, then read.
        QCOMPARE(ini("Lançamentos", "Reflexões nas contrapartidas."), QString("1"));
        QCOMPARE(ini("Lançamentos", "Limpar conta automaticamente."), QString("0"));
        QCOMPARE(ini("Plano Geral", "Tamanho máximo intermédias..."), QString("10"));
        QCOMPARE(ini("Sistema e Interface", "Ultima firma seleccionada...."), QString("-1"));
        // The window's session is the one every reader reaches.
        QCOMPARE(&SessaoFirma::Actual(), &JanelaPrincipal()->Sessao());
    }

    // The menus made after the view options and the skin were applied show them: the ticks, the
    // toolbar and the theme as last applied, the developer's menu only in developer mode.
    void menusMadeLaterShowWhatWasApplied()
    {
        criar(true, true, false);
        // Both options are off before the menus exist, so the menus must pick them up when they
        // are made later.
        AppID->ShowToolbar = false;
        AppID->ShowSideMenu = false;
        JanelaPrincipal()->SetVerOptions();
        JanelaPrincipal()->MudarTemaManual(99);
        // Without the toolbar and side menu the minimum shrinks from 990x700 to 796x655.
        // viewOptions shows each part: 796 without the side menu, 655 without the toolbar.
        QCOMPARE(JanelaPrincipal()->minimumSize(), QSize(796, 655));
        JanelaPrincipal()->ConstruirMenus();
        QVERIFY(!JanelaPrincipal()->VerBarrasFerramentas->isChecked());
        QVERIFY(JanelaPrincipal()->barraIcones->isHidden());
        QVERIFY(!JanelaPrincipal()->VerMenuLateral->isChecked());
        QVERIFY(JanelaPrincipal()->VerAbasSuperiores->isChecked());
        QVERIFY(JanelaPrincipal()->MAIN_DockPanel->isHidden());
        // Theme 99 draws the side bar with a gradient. themeMenuAppliesTheSkin shows theme 0
        // drawing it flat.
        QCOMPARE(JanelaPrincipal()->MAIN_Outlook->drawingStyle(), OutlookBar::Gradient);
        QStringList marcados;
        for (QAction *a : JanelaPrincipal()->MenuTemas->actions())
            if (a->isChecked())
                marcados << mnemonicas::Sem(a->text());
        // Only the theme last applied is ticked, and for 99 that is the item that turns themes
        // off.
        QCOMPARE(marcados, QStringList{"Desactivar Temas"});
        QVERIFY(!JanelaPrincipal()->menuProgramador->menuAction()->isVisible());
    }

    // A page's frame is made the first time the page is shown, once, and told what the frames
    // made before it were: no tab chosen, the tables page without its model tabs, the skin's
    // colours, the tab strip as the options left it.
    void aPageIsMadeWhenFirstShown()
    {
        criar();
        // Tabs are turned off before the tables frame exists, so the new frame must be told so
        // when it is made.
        AppID->ShowTabs = false;
        JanelaPrincipal()->SetVerOptions();
        gLog.clear();
        JanelaPrincipal()->SetPagina(TForm1::PagTabelas);
        TFramePagina *f = JanelaPrincipal()->FrameFeito(TForm1::PagTabelas);
        QVERIFY(f);
        // Built from AppID's current skin, so the expectation holds whichever skin is active.
        // Icons are used unless the skin is "Default".
        const QString tema = QStringLiteral("FrameTabelas:tema %1 %2")
                                 .arg(AppID->ColorGridFixed.name(), AppID->SkinName != "Default" ? "icones" : "sem icones");
        // A new frame is told, in order: no tab (0), hide the model tabs, then the skin's colours.
        QCOMPARE(gLog, QStringList({"FrameTabelas:tab 0", "FrameTabelas:modelos", tema}));
        QVERIFY(!f->AbasVisiveis());
        // A second request returns the same frame rather than making another.
        QCOMPARE(JanelaPrincipal()->Frame(TForm1::PagTabelas), f);
        QVERIFY(!JanelaPrincipal()->FrameFeito(TForm1::PagPlanos));
    }

    void everyTag_data()
    {
        QTest::addColumn<int>("tag");
        // Radio items are chosen as the user does, through the group, instead of calling the tag
        // directly.
        QTest::addColumn<int>("item");  // >= 0: the item chosen in the tag's radio group
        QTest::addColumn<int>("pagina");
        QTest::addColumn<QStringList>("log");

        // A window opened from the charts page, where seleccionar leaves the window, with the side
        // panel and toolbar both visible.
        const QString p3 = "pagina 3 painel visivel barra visivel";
        auto regressoFirmas = [](const QString &j) {
            // Year-end windows open on page 7 with the side panel hidden. Afterwards the companies
            // frame is put on tab 1 and focus 1.
            return QStringList{j + " pagina 7 painel oculto barra visivel", "FrameFirmas:tab 1", "FrameFirmas:foco 1"};
        };
        // The window opens on page 7 with the panel hidden, and afterwards the page it was opened
        // from comes back. The rows expect page 3.
        auto regressoAnterior = [](const QString &j) { return QStringList{j + " pagina 7 painel oculto barra visivel"}; };

        // Tag 10 alone focuses the companies (foco 1), while item 1 of its group focuses the years
        // (foco 2).
        QTest::newRow("10 companies") << 10 << -1 << 1 << QStringList{"FrameFirmas:tab 1", "FrameFirmas:foco 1"};
        QTest::newRow("10 years") << 10 << 1 << 1 << QStringList{"FrameFirmas:tab 1", "FrameFirmas:foco 2"};
        // The chart commands log the same tab twice.
        QTest::newRow("11") << 11 << -1 << 3 << QStringList{"FramePlanos:tab 1", "FramePlanos:tab 1"};
        QTest::newRow("12") << 12 << -1 << 3 << QStringList{"FramePlanos:tab 2", "FramePlanos:tab 2"};
        QTest::newRow("13") << 13 << -1 << 3 << QStringList{"FramePlanos:tab 3", "FramePlanos:tab 3"};
        // Switching to the journal page logs "entrou" first, then each tab and focus the command
        // sets.
        QTest::newRow("41") << 41 << -1 << 2
                            << QStringList{"FrameLancamentos:entrou", "FrameLancamentos:tab 1", "FrameLancamentos:foco 3",
                                           "FrameLancamentos:tab 1", "FrameLancamentos:foco 4"};
        QTest::newRow("42") << 42 << -1 << 2
                            << QStringList{"FrameLancamentos:entrou", "FrameLancamentos:tab 2", "FrameLancamentos:tab 2"};
        QTest::newRow("51 new year") << 51 << -1 << 1 << regressoFirmas("FormFimDeAnoNovo");
        QTest::newRow("52") << 52 << -1 << 1 << regressoFirmas("FormFimDeAnoTransferencias811");
        QTest::newRow("53") << 53 << -1 << 1 << regressoFirmas("FormFimDeAnoTransferencias818");
        QTest::newRow("61") << 61 << -1 << 9 << QStringList{"FrameBancos:entrou", "FrameBancos:tab 1", "FrameBancos:foco 5"};
        QTest::newRow("87") << 87 << -1 << 3 << QStringList{"FormMapaTeste " + p3};
        // Tag 88 moves to page 8 and logs nothing.
        QTest::newRow("88") << 88 << -1 << 8 << QStringList{};
        // The backups window opens on page 7 with the panel visible, and the charts page is back
        // afterwards.
        QTest::newRow("91") << 91 << -1 << 3 << QStringList{"fmBackupsTBX pagina 7 painel visivel barra visivel"};
        QTest::newRow("92") << 92 << -1 << 3 << regressoAnterior("FormIndexar");
        QTest::newRow("97") << 97 << -1 << 3 << regressoAnterior("FormTabUsers");
        QTest::newRow("111 0") << 111 << 0 << 2
                               << QStringList{"FrameLancamentos:entrou", "FrameLancamentos:tab 1", "FrameLancamentos:foco 4"};
        QTest::newRow("111 1") << 111 << 1 << 2
                               << QStringList{"FrameLancamentos:entrou", "FrameLancamentos:tab 1", "FrameLancamentos:erros"};
        QTest::newRow("111 3") << 111 << 3 << 2 << QStringList{"FrameLancamentos:entrou", "FrameLancamentos:tab 2"};
        QTest::newRow("112 2") << 112 << 2 << 3 << QStringList{"FramePlanos:tab 3"};
        QTest::newRow("113 0") << 113 << 0 << 4 << QStringList{"FrameTabelas:tab 1"};
        QTest::newRow("113 2") << 113 << 2 << 4 << QStringList{"FrameTabelas:tab 9"};
        QTest::newRow("121 2") << 121 << 2 << 4 << QStringList{"FrameTabelas:tab 3"};
        QTest::newRow("121 3") << 121 << 3 << 4 << QStringList{"FrameTabelas:tab 9"};
        QTest::newRow("122 1") << 122 << 1 << 4 << QStringList{"FrameTabelas:tab 5"};
        // Some tables also set a page of the frame's notebooks: item 4 of group 122 gives tab 7
        // and notebook 0, page 1.
        QTest::newRow("122 4") << 122 << 4 << 4 << QStringList{"FrameTabelas:tab 7", "FrameTabelas:notebook 0 1"};
        QTest::newRow("123 3") << 123 << 3 << 4 << QStringList{"FrameTabelas:tab 8", "FrameTabelas:notebook 1 3"};
        QTest::newRow("131 2") << 131 << 2 << 3 << QStringList{"FormMapaDiarios " + p3};
        QTest::newRow("132 0") << 132 << 0 << 3 << QStringList{"FormMapaIvaMes " + p3};
        QTest::newRow("132 5") << 132 << 5 << 3 << QStringList{"FormMapaExploracao " + p3};
        QTest::newRow("133 4") << 133 << 4 << 3 << QStringList{"FormMapaRecapitulativo " + p3};
        QTest::newRow("141 0") << 141 << 0 << 3 << QStringList{"fmBackupsTBX pagina 7 painel visivel barra visivel"};
        QTest::newRow("141 1") << 141 << 1 << 3 << regressoAnterior("FormIndexar");
        QTest::newRow("141 2") << 141 << 2 << 2
                               << QStringList{"FrameLancamentos:entrou", "FrameLancamentos:tab 1", "FrameLancamentos:erros"};
        QTest::newRow("142 2") << 142 << 2 << 3 << regressoAnterior("FormTabUsers");
        QTest::newRow("143 1") << 143 << 1 << 3 << QStringList{"FormExportarDefir " + p3};
        QTest::newRow("144 2") << 144 << 2 << 3 << QStringList{"FormImportarDumtaviro " + p3};
        // Going back to login clears the login frame's user before setting its focus.
        QTest::newRow("198") << 198 << -1 << 0 << QStringList{"FrameLogin:limpar", "FrameLogin:foco 6"};
        QTest::newRow("199") << 199 << -1 << 0 << QStringList{"FrameLogin:foco 7"};
        // Month tags pass straight through to the companies frame as MudarMes(tag), and the page
        // shown stays as it was.
        QTest::newRow("1000") << 1000 << -1 << 3 << QStringList{"FrameFirmas:mes 1000"};
        QTest::newRow("1014") << 1014 << -1 << 3 << QStringList{"FrameFirmas:mes 1014"};
        // Tags in the 2000s choose a tab of the tables frame; 2008 and 2011 also set a notebook
        // page.
        QTest::newRow("2002") << 2002 << -1 << 4 << QStringList{"FrameTabelas:tab 2"};
        QTest::newRow("2014") << 2014 << -1 << 4 << QStringList{"FrameTabelas:tab 9"};
        QTest::newRow("2008") << 2008 << -1 << 4 << QStringList{"FrameTabelas:tab 7", "FrameTabelas:notebook 0 1"};
        QTest::newRow("2011") << 2011 << -1 << 4 << QStringList{"FrameTabelas:tab 8", "FrameTabelas:notebook 1 2"};
        const QStringList mapas{"FormMapaBalancetes", "FormMapaExtractos", "FormMapaDiarios", "FormMapaIvaMes",
                                "FormMapaBalCon", "FormMapaFluxos", "FormMapaDemFun", "FormMapaDemNat",
                                "FormMapaExploracao", "FormMapaIvaAno", "FormMapaBalA04", "FormMapaDemA03",
                                "FormMapaDemI05", "FormMapaRecapitulativo"};
        // Tags 5001 to 5014 open the reports in this list's order, each from the charts page.
        for (int i = 0; i < mapas.size(); ++i)
            QTest::newRow(qPrintable(QString::number(5001 + i))) << 5001 + i << -1 << 3 << QStringList{mapas[i] + " " + p3};
        const QStringList inter{"FormExportarSaft", "FormImportarDumtaviro", "FormExportarDefir",
                                "FormExportarATD", "FormExportarMov", "FormImportarMov",
                                "FormImportarMovAP", "FormImportarSaftPT", "FormImportarEFatura"};
        // Tags 9801 to 9809 open the interchange windows in this list's order, each returning to
        // the page it came from.
        for (int i = 0; i < inter.size(); ++i)
            QTest::newRow(qPrintable(QString::number(9801 + i))) << 9801 + i << -1 << 3 << regressoAnterior(inter[i]);
    }

    void everyTag()
    {
        QFETCH(int, tag);
        QFETCH(int, item);
        QFETCH(int, pagina);
        QFETCH(QStringList, log);
        criar();
        seleccionar();
        // A row with an item chooses it in the tag's group; otherwise the tag runs as a command.
        if (item >= 0)
            JanelaPrincipal()->GrupoDoTag(tag)->setItemIndex(item);
        else
            JanelaPrincipal()->ExecutarOpcao(tag);
        QCOMPARE(gLog, log);
        QCOMPARE(JanelaPrincipal()->PaginaActual(), pagina);
        QVERIFY2(modalseam::asked().isEmpty(), qPrintable(perguntas().join("\n")));
        // Nothing stays marked in the groups that act as one-shot menus.
        for (int t : {131, 132, 133, 141, 142, 143, 144})
            QCOMPARE(JanelaPrincipal()->GrupoDoTag(t)->itemIndex(), -1);
        // Commands that return to the companies page hide the toolbar, and so do the two that go
        // to the login page.
        const bool voltaFirmas = tag == 10 || (tag >= 51 && tag <= 54);
        QCOMPARE(JanelaPrincipal()->MAIN_TOOLBAR->isHidden(), voltaFirmas || tag == 198 || tag == 199);
        if (voltaFirmas) {
            // Returning to companies remembers the charts page in LastPage and leaves the
            // companies group unmarked.
            QCOMPARE(JanelaPrincipal()->LastPage, int(TForm1::PagPlanos));
            QCOMPARE(JanelaPrincipal()->grupoFirmas->itemIndex(), -1);
        }
    }

    void groupsClearEachOther()
    {
        criar();
        seleccionar();
        // Command 11 marks item 0 of the charts group and opens the side bar's first button.
        JanelaPrincipal()->ExecutarOpcao(11);
        QCOMPARE(JanelaPrincipal()->MAIN_Outlook->currentIndex(), 0);
        QCOMPARE(JanelaPrincipal()->grupoPlanos->itemIndex(), 0);
        JanelaPrincipal()->ExecutarOpcao(41);
        QCOMPARE(JanelaPrincipal()->grupoLancamentos->itemIndex(), 0);
        // Marking the journal group clears the charts group: across groups, only one item stays
        // marked.
        QCOMPARE(JanelaPrincipal()->grupoPlanos->itemIndex(), -1);
        // The outlook bar goes back to the page of the marked group.
        JanelaPrincipal()->SetPagina(TForm1::PagMapas);
        JanelaPrincipal()->MAIN_Outlook->button(0)->click();
        QCOMPARE(JanelaPrincipal()->PaginaActual(), int(TForm1::PagLancamentos));
        // With no group marked, the first button goes to the blank page instead.
        JanelaPrincipal()->grupoLancamentos->clearChoice();
        JanelaPrincipal()->MAIN_Outlook->button(0)->click();
        QCOMPARE(JanelaPrincipal()->PaginaActual(), int(TForm1::PagClean));
        JanelaPrincipal()->MAIN_Outlook->button(2)->click();
        QCOMPARE(JanelaPrincipal()->PaginaActual(), int(TForm1::PagMapas));
        // The third button shows the reports page, its caption and notebook page 2.
        QCOMPARE(JanelaPrincipal()->MAIN_DockCaption->text(), QString("Mapas"));
        QCOMPARE(JanelaPrincipal()->MAIN_Notebook->currentIndex(), 2);
    }

    void companyYearCommandsWaitForASelection_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("item");
        // Tags run as commands, one from each area that needs a company and year.
        for (int t : {11, 41, 51, 54, 61, 92, 1003, 5001, 9801})
            QTest::newRow(qPrintable(QString::number(t))) << t << -1;
        QTest::newRow("journal group") << 111 << 1;
        QTest::newRow("reports group") << 131 << 0;
        QTest::newRow("maintenance item") << 141 << 1;
        QTest::newRow("exports group") << 143 << 0;
        QTest::newRow("taxonomies item") << 121 << 3;
    }

    void companyYearCommandsWaitForASelection()
    {
        QFETCH(int, tag);
        QFETCH(int, item);
        criar();
        // After the login, before any company is chosen: the side panel shows from the status bar.
        JanelaPrincipal()->MostrarMenus();
        JanelaPrincipal()->SetPagina(TForm1::PagFirmas);
        // After two runs of 194 the side panel is visible, so the refusal is checked with it in
        // view.
        JanelaPrincipal()->ExecutarOpcao(194);
        JanelaPrincipal()->ExecutarOpcao(194);
        QVERIFY(!JanelaPrincipal()->MAIN_DockPanel->isHidden());
        gLog.clear();
        if (item >= 0)
            JanelaPrincipal()->GrupoDoTag(tag)->setItemIndex(item);
        else
            JanelaPrincipal()->ExecutarOpcao(tag);
        // Exactly one warning, and no frame or window was asked for anything.
        QCOMPARE(perguntas(), QStringList{"MsgDlg|Aviso|Seleccione primeiro a firma e o ano de trabalho."});
        QCOMPARE(gLog, QStringList{});
        QCOMPARE(JanelaPrincipal()->PaginaActual(), int(TForm1::PagFirmas));
        // A refused radio item does not stay marked.
        if (item >= 0)
            QCOMPARE(JanelaPrincipal()->GrupoDoTag(tag)->itemIndex(), -1);
    }

    // Every menu item, toolbar button and side-panel item reaches a command registered once, and
    // every command on a company-year refuses before a selection and does nothing else.
    void theCommandTableIsWhole()
    {
        criar();
        // No subsystem took an id already registered by another.
        QCOMPARE(Comandos().Conflitos(), QList<int>{});
        const QList<int> ids = Comandos().Ids();
        // The set is as large as the list only when no id repeats.
        QCOMPARE(QSet<int>(ids.begin(), ids.end()).size(), ids.size());
        QList<QAction *> accoes = JanelaPrincipal()->TodasAsAccoes();
        accoes << JanelaPrincipal()->barraIcones->actions();
        int vistas = 0;
        for (QAction *a : accoes) {
            // Separators and actions without a tag, such as submenu headers, run no command.
            if (a->isSeparator() || !a->property("tag").isValid())
                continue;
            ++vistas;
            QVERIFY2(Comandos().Procurar(a->property("tag").toInt()), qPrintable(a->text()));
        }
        // A lower bound, so a missing menu cannot pass the loop by leaving it empty.
        QVERIFY(vistas > 60);
        for (const Entrada &e : Comandos().TodasAsEntradas())
            QVERIFY2(Comandos().Procurar(e.id), qPrintable(e.lugar + " " + QString::number(e.id)));
        const QList<RadioMenu *> grupos = JanelaPrincipal()->MAIN_Notebook->findChildren<RadioMenu *>();
        // Fourteen radio groups on the side panel, each bound to a registered command.
        QCOMPARE(grupos.size(), 14);
        for (RadioMenu *g : grupos) {
            const int tag = g->property("tag").toInt();
            QVERIFY2(Comandos().Procurar(tag), qPrintable(g->title()));
            const QList<ItemPainel> itens = Comandos().Itens(tag);
            // Each group's items follow the registered items: the same count, the same texts in
            // order, and every id resolves.
            QCOMPARE(g->count(), itens.size());
            for (int i = 0; i < itens.size(); ++i) {
                QCOMPARE(g->itemText(i), itens[i].texto);
                QVERIFY2(Comandos().Procurar(itens[i].id), qPrintable(itens[i].texto));
            }
        }

        // After the login but before a selection, where every command that needs a company and
        // year must refuse.
        JanelaPrincipal()->MostrarMenus();
        JanelaPrincipal()->SetPagina(TForm1::PagFirmas);
        const QStringList recusa{"MsgDlg|Aviso|Seleccione primeiro a firma e o ano de trabalho."};
        int recusados = 0;
        for (int id : ids) {
            if (!Comandos().Procurar(id)->exigeFirma)
                continue;
            ++recusados;
            modalseam::reset();
            gLog.clear();
            JanelaPrincipal()->ExecutarOpcao(id);
            // Each such command shows exactly the one refusal and touches no frame or window.
            QVERIFY2(perguntas() == recusa, qPrintable(QString::number(id) + ": " + perguntas().join("; ")));
            QVERIFY2(gLog.isEmpty(), qPrintable(QString::number(id) + ": " + gLog.join("; ")));
            QCOMPARE(JanelaPrincipal()->PaginaActual(), int(TForm1::PagFirmas));
        }
        // A lower bound, so a table whose commands lost the flag cannot pass trivially.
        QVERIFY(recusados > 40);
        // The side panel's items on the company-year, each chosen as the user does.
        for (RadioMenu *g : grupos) {
            const int tag = g->property("tag").toInt();
            const QList<ItemPainel> itens = Comandos().Itens(tag);
            for (int i = 0; i < itens.size(); ++i) {
                const Comando *c = Comandos().Procurar(itens[i].id);
                // An item with its own id opens its own command. Items that share the group's tag
                // are judged by the group command's exigeFirmaSe, run on the window, or else by
                // its plain flag.
                const bool grupoDeJanelas = itens[i].id != tag;
                // Shows the item first, so exigeFirmaSe judges with that item current. clearChoice
                // then leaves nothing marked before the real choice.
                g->showItem(i);
                const bool exige = grupoDeJanelas ? c->exigeFirma
                                                  : (Comandos().Procurar(tag)->exigeFirmaSe
                                                         ? Comandos().Procurar(tag)->exigeFirmaSe(*JanelaPrincipal())
                                                         : Comandos().Procurar(tag)->exigeFirma);
                g->clearChoice();
                if (!exige)
                    continue;
                modalseam::reset();
                gLog.clear();
                // Chosen as the user chooses: the refusal must come and the item must end
                // unmarked.
                g->setItemIndex(i);
                QVERIFY2(perguntas() == recusa, qPrintable(g->itemText(i)));
                QVERIFY2(gLog.isEmpty(), qPrintable(g->itemText(i)));
                QCOMPARE(g->itemIndex(), -1);
                QCOMPARE(JanelaPrincipal()->PaginaActual(), int(TForm1::PagFirmas));
            }
        }
    }

    // A subsystem may not take an id another one registered: the first stays.
    void aTakenIdIsRefused()
    {
        criar();
        // A second subsystem trying the id of the first report, with its own window.
        Comando outro;
        outro.id = 5001;
        outro.caption = "Outro mapa";
        outro.janela = "FormOutroMapa";
        // Registration returns false and records the conflict. The first command keeps its window
        // and the menu keeps its 14 entries.
        QVERIFY(!Comandos().Registar("outro", outro, "&Mapas"));
        QCOMPARE(Comandos().Conflitos(), QList<int>{5001});
        QCOMPARE(Comandos().Procurar(5001)->janela, QString("FormMapaBalancetes"));
        QVERIFY(Comandos().Entradas("&Mapas").size() == 14);
        // The same subsystem registering again replaces its own, without doubling its places.
        RegistarComandosMapas();
        QCOMPARE(Comandos().Entradas("&Mapas").size(), 14);
        QCOMPARE(Comandos().Itens(131).size(), 3);
    }

    // A new report is one registration: its menu item, its side-panel item and its window follow.
    void aNewReportIsOneRegistration()
    {
        // Filled before criar, whose registar false then keeps it.
        registarComandos();
        Comando c;
        c.id = 5015;
        c.caption = "Mapa &Novo";
        c.icone = "document-print";
        c.exigeFirma = true;
        c.janela = "FormMapaNovo";
        QVERIFY(Comandos().Registar("novos", c, "&Mapas"));
        // The item goes into group 133, the group the annual-declaration items fill.
        Comandos().RegistarItem("novos", {.grupo = 133, .texto = "Mapa Novo", .id = 5015});
        criar(true, false);
        // FormMapaNovo is not in Janelas, so its logger is registered here, after criar.
        Registo().RegistarJanela("FormMapaNovo", [](QWidget *) {
            gLog << QString("FormMapaNovo pagina %1").arg(JanelaPrincipal()->PaginaActual());
            return 1;
        });
        seleccionar();
        QList<QAction *> menu;
        for (QAction *a : JanelaPrincipal()->MenuPrincipal->actions())
            if (a->text() == "&Mapas")
                menu = a->menu()->actions();
        QVERIFY(std::any_of(menu.begin(), menu.end(), [](QAction *a) { return a->text() == "Mapa &Novo"; }));
        // The new item becomes the sixth and last in the group.
        QCOMPARE(JanelaPrincipal()->grupoDeclaracoesAnuais->count(), 6);
        QCOMPARE(JanelaPrincipal()->grupoDeclaracoesAnuais->itemText(5), QString("Mapa Novo"));
        // Choosing it opens the window from the charts page and leaves the item unmarked.
        JanelaPrincipal()->grupoDeclaracoesAnuais->setItemIndex(5);
        QCOMPARE(gLog, QStringList{"FormMapaNovo pagina 3"});
        QCOMPARE(JanelaPrincipal()->grupoDeclaracoesAnuais->itemIndex(), -1);
        // The menu action for 5015 opens the same window a second time.
        JanelaPrincipal()->Accoes(5015).value(0)->trigger();
        QCOMPARE(gLog, QStringList({"FormMapaNovo pagina 3", "FormMapaNovo pagina 3"}));
    }

    void tablesAndCompaniesNeedNoSelection()
    {
        criar();
        JanelaPrincipal()->MostrarMenus();
        // Tag 2001 opens the tables page with no company chosen and without any message.
        JanelaPrincipal()->ExecutarOpcao(2001);
        QCOMPARE(JanelaPrincipal()->PaginaActual(), int(TForm1::PagTabelas));
        QVERIFY(modalseam::asked().isEmpty());
    }

    void unknownAndMissingOptions_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<bool>("fakes");
        QTest::addColumn<QString>("caption");
        // Tags 93 and 4242 are unknown, so their message's caption names the tag.
        QTest::newRow("configurar programa") << 93 << true << "Opção: 93";
        QTest::newRow("unused tag") << 4242 << true << "Opção: 4242";
        // With fakes off, these commands exist but find no window, and give the same message.
        QTest::newRow("report not there yet") << 5003 << false << "Opção: 5003";
        QTest::newRow("backups not there yet") << 91 << false << "Opção: 91";
        QTest::newRow("year end not there yet") << 52 << false << "Opção: 52";
    }

    void unknownAndMissingOptions()
    {
        QFETCH(int, tag);
        QFETCH(bool, fakes);
        QFETCH(QString, caption);
        criar(fakes);
        seleccionar();
        JanelaPrincipal()->ExecutarOpcao(tag);
        QCOMPARE(perguntas(), QStringList{"MsgDlg|" + caption + "|Opção não disponível"});
        QCOMPARE(JanelaPrincipal()->PaginaActual(), int(TForm1::PagPlanos));  // nothing else changed
        // The panel and toolbar seleccionar showed stay as they were.
        QVERIFY(!JanelaPrincipal()->MAIN_DockPanel->isHidden());
        QVERIFY(!JanelaPrincipal()->MAIN_TOOLBAR->isHidden());
    }

    void aboutBeforeLoginOnlyBeeps()
    {
        criar();
        // Before the menus exist, about only beeps through the desktop and asks nothing.
        JanelaPrincipal()->MenuAjuda(81);
        QCOMPARE(pedidos_.size(), 1);
        QCOMPARE(pedidos_[0].kind, desktopseam::Request::Beep);
        QVERIFY(modalseam::asked().isEmpty());
        JanelaPrincipal()->MostrarMenus();
        JanelaPrincipal()->MenuAjuda(81);
        // After the menus, it shows the about window and makes no further desktop request.
        QCOMPARE(modalseam::asked().size(), 1);
        QCOMPARE(modalseam::asked()[0].question.kind, QString("FormAbout"));
        QCOMPARE(pedidos_.size(), 1);
        QCOMPARE(JanelaPrincipal()->PaginaActual(), int(TForm1::PagLogin));  // back where it was
        // An unknown help tag shows a message whose caption names the tag.
        JanelaPrincipal()->MenuAjuda(77);
        QCOMPARE(modalseam::asked().last().question.caption, QString("Tag: 77"));
    }

    void yearEndLooksAtNextYearsFile_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<bool>("existe");
        QTest::addColumn<QString>("janela");
        QTest::addColumn<QString>("aviso");
        // Opening a new year goes ahead only while the next year's file is missing. The balance
        // transfer of tag 54 goes ahead only once it exists; the other two cases warn.
        QTest::newRow("51 without 2025") << 51 << false << "FormFimDeAnoNovo" << "";
        QTest::newRow("51 with 2025") << 51 << true << ""
                                      << "ANO JÁ EXISTENTE|<b>O ano 2025 desta firma já está aberto</b>.";
        QTest::newRow("54 without 2025") << 54 << false << ""
                                         << "ANO NÃO EXISTENTE|<b>O ano de 2025 desta firma ainda não foi aberto</b>.";
        QTest::newRow("54 with 2025") << 54 << true << "FormFimDeAnoSaldos" << "";
    }

    void yearEndLooksAtNextYearsFile()
    {
        QFETCH(int, tag);
        QFETCH(bool, existe);
        QFETCH(QString, janela);
        QFETCH(QString, aviso);
        criar();
        seleccionar();
        // Company 12's files for 2024 and (maybe) 2025.
        QDir(prog_->path()).mkpath("UserDB/012");
        for (int ano : {2024, 2025}) {
            // The next year's file is made only in the rows where it should exist.
            if (ano == 2025 && !existe)
                continue;
            QFile f(prog_->filePath(TDM::NomeFicheiroFirma(12, ano)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        JanelaPrincipal()->ExecutarOpcao(tag);
        if (janela.isEmpty()) {
            QCOMPARE(gLog, QStringList{});
            QCOMPARE(modalseam::asked().size(), 1);
            const modalseam::Question q = modalseam::asked()[0].question;
            QCOMPARE(q.kind, QString("FormAvisoRed"));
            // The caption and the first line of the text, joined by "|".
            QCOMPARE(q.caption + "|" + q.text.section('\n', 0, 0), aviso);
            QCOMPARE(q.details.value("rotuloRodape").toString(), QString());
            // The warning's text has exactly three lines, and no footer label is set.
            QCOMPARE(q.text.count('\n'), 2);
            QCOMPARE(JanelaPrincipal()->PaginaActual(), int(TForm1::PagPlanos));
        } else {
            QVERIFY(modalseam::asked().isEmpty());
            // The first word of the first log line is the window opened. The companies page is
            // current afterwards.
            QCOMPARE(gLog.value(0).section(' ', 0, 0), janela);
            QCOMPARE(JanelaPrincipal()->PaginaActual(), int(TForm1::PagFirmas));
        }
    }

    void findErrorsTwiceRunsTwice()
    {
        criar();
        seleccionar();
        JanelaPrincipal()->show();
        // Opens the journal group, whose item 1 runs the error search.
        JanelaPrincipal()->MAIN_Outlook->button(0)->click();
        QRadioButton *item = JanelaPrincipal()->grupoLancamentos->item(1);
        QCOMPARE(item->text(), QString("&2. Localizar Erros"));
        gLog.clear();
        QTest::mouseClick(item, Qt::LeftButton);
        // A second click on the item already checked runs the search again, and the item stays
        // checked.
        QTest::mouseClick(item, Qt::LeftButton);
        QCOMPARE(gLog.count("FrameLancamentos:erros"), 2);
        QVERIFY(item->isChecked());
    }

    void viewOptions()
    {
        criar();
        seleccionar();
        // With every bar shown, the minimum is 990x700.
        QCOMPARE(JanelaPrincipal()->minimumWidth(), 990);
        QCOMPARE(JanelaPrincipal()->minimumHeight(), 700);

        // Turning the side menu off also checks the status bar's side-menu item, lowers the
        // minimum width to 796 and saves "0".
        JanelaPrincipal()->ExecutarOpcao(941);  // side menu off
        QVERIFY(JanelaPrincipal()->MAIN_DockPanel->isHidden());
        QVERIFY(!JanelaPrincipal()->VerMenuLateral->isChecked());
        QVERIFY(JanelaPrincipal()->estadoMenuLateral->isChecked());
        QCOMPARE(JanelaPrincipal()->minimumWidth(), 796);
        QCOMPARE(ini("Sistema e Interface", "Mostrar menu lateral........."), QString("0"));

        // Turning the toolbar off lowers the minimum height to 655 and saves "0".
        JanelaPrincipal()->ExecutarOpcao(942);  // toolbar off
        QVERIFY(JanelaPrincipal()->barraIcones->isHidden());
        QCOMPARE(JanelaPrincipal()->minimumHeight(), 655);
        QCOMPARE(ini("Sistema e Interface", "Mostrar barra de ferramentas."), QString("0"));

        // Tabs off while the side menu is off: the side menu comes back.
        JanelaPrincipal()->ExecutarOpcao(943);
        QVERIFY(!AppID->ShowTabs);
        QVERIFY(AppID->ShowSideMenu);
        QVERIFY(!JanelaPrincipal()->MAIN_DockPanel->isHidden());
        QCOMPARE(JanelaPrincipal()->minimumWidth(), 990);
        QVERIFY(!JanelaPrincipal()->Frame(TForm1::PagFirmas)->AbasVisiveis());
        // All three keys are saved, also the one forced.
        QCOMPARE(ini("Sistema e Interface", "Mostrar abas nas janelas....."), QString("0"));
        QCOMPARE(ini("Sistema e Interface", "Mostrar menu lateral........."), QString("1"));

        // And the side menu off with the tabs off turns the tabs back on.
        JanelaPrincipal()->ExecutarOpcao(941);
        QVERIFY(AppID->ShowTabs);
        QVERIFY(JanelaPrincipal()->Frame(TForm1::PagLancamentos)->AbasVisiveis());
        QVERIFY(JanelaPrincipal()->VerAbasSuperiores->isChecked());
        QCOMPARE(JanelaPrincipal()->minimumWidth(), 796);
        QCOMPARE(ini("Sistema e Interface", "Mostrar abas nas janelas....."), QString("1"));

        // Option 944 turns all three options back on and restores the 990x700 minimum. On this
        // page it hides the side panel and MAIN_TOOLBAR while showing the icon bar.
        JanelaPrincipal()->ExecutarOpcao(944);
        QVERIFY(AppID->ShowSideMenu && AppID->ShowTabs && AppID->ShowToolbar);
        QVERIFY(JanelaPrincipal()->MAIN_DockPanel->isHidden());
        QVERIFY(JanelaPrincipal()->MAIN_TOOLBAR->isHidden());
        QVERIFY(!JanelaPrincipal()->barraIcones->isHidden());
        QCOMPARE(JanelaPrincipal()->minimumSize(), QSize(990, 700));
        QCOMPARE(ini("Sistema e Interface", "Mostrar barra de ferramentas."), QString("1"));
    }

    void startsWithTheOptionsOfTheSettings()
    {
        {
            // In its own scope, so the settings object is gone before the new AppID reads the
            // file.
            OrvaneIni f(prog_->filePath("Calvinor.ini"));
            f.WriteBool("Sistema e Interface", "Mostrar barra de ferramentas", false);
            f.WriteBool("Sistema e Interface", "Mostrar menu lateral", false);
        }
        // AppID is rebuilt so it reads the options just written.
        delete AppID;
        criarAppID();
        criar();
        // Both bars off from the start gives the 796x655 minimum, as in viewOptions.
        QCOMPARE(JanelaPrincipal()->minimumSize(), QSize(796, 655));
        QVERIFY(JanelaPrincipal()->barraIcones->isHidden());
        JanelaPrincipal()->MostrarMenus();
        QVERIFY(JanelaPrincipal()->MAIN_DockPanel->isHidden());  // the option says no side panel
    }

    void splitterCapsTheSidePanel_data()
    {
        QTest::addColumn<int>("largura");
        QTest::addColumn<int>("fica");
        // On release the panel is capped at 175: 300 and 176 become 175, while 175 and 150 stay.
        QTest::newRow("300") << 300 << 175;
        QTest::newRow("176") << 176 << 175;
        QTest::newRow("175") << 175 << 175;
        QTest::newRow("150") << 150 << 150;
    }

    void splitterCapsTheSidePanel()
    {
        QFETCH(int, largura);
        QFETCH(int, fica);
        criar();
        seleccionar();
        JanelaPrincipal()->show();
        QVERIFY(QTest::qWaitForWindowExposed(JanelaPrincipal()));
        JanelaPrincipal()->SetLarguraPainel(largura);
        // Until the handle is released, the width stays as set.
        QCOMPARE(JanelaPrincipal()->LarguraPainel(), largura);
        QWidget *pega = JanelaPrincipal()->MAIN_SPLITTER->handle(1);
        // A release on the splitter handle is what applies the cap.
        QTest::mouseRelease(pega, Qt::LeftButton, {}, QPoint(1, 10));
        QCOMPARE(JanelaPrincipal()->LarguraPainel(), fica);
    }

    void closeWritesTheLastCompanyOnlyWhenChanged()
    {
        criar();
        // -1 means no company has been chosen yet.
        QCOMPARE(JanelaPrincipal()->Sessao().FirmaNumero(), -1);
        seleccionar();  // company 12, year 2024
        JanelaPrincipal()->show();
        // Closing after a selection writes the company number and the year.
        JanelaPrincipal()->close();
        QCOMPARE(ini("Sistema e Interface", "Ultima firma seleccionada...."), QString("12"));
        QCOMPARE(ini("Sistema e Interface", "Ultimo ano seleccionado......"), QString("2024"));
        delete JanelaPrincipal();
        // The next start reads them; closing unchanged writes nothing (the file would come back).
        new TForm1();
        QCOMPARE(JanelaPrincipal()->Sessao().FirmaNumero(), 12);
        QCOMPARE(JanelaPrincipal()->Sessao().Ano(), 2024);
        // With the file gone, closing unchanged must not write, so the file stays absent.
        QVERIFY(QFile::remove(prog_->filePath("Calvinor.ini")));
        JanelaPrincipal()->show();
        JanelaPrincipal()->close();
        QVERIFY(!QFile::exists(prog_->filePath("Calvinor.ini")));
        // Remembering another year counts as a change, so this close writes it.
        JanelaPrincipal()->Sessao().Lembrar(12, 2025);
        JanelaPrincipal()->show();
        JanelaPrincipal()->close();
        QCOMPARE(ini("Sistema e Interface", "Ultimo ano seleccionado......"), QString("2025"));
    }

    void helpWebAndCalculator_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("alvo");
        QTest::newRow("61") << 61 << int(desktopseam::Request::Url) << "https://www.portaldasfinancas.gov.pt";
        QTest::newRow("62") << 62 << int(desktopseam::Request::Url) << "https://www.occ.pt";
        QTest::newRow("63") << 63 << int(desktopseam::Request::Url) << "https://www.seg-social.pt";
        QTest::newRow("64") << 64 << int(desktopseam::Request::Url) << "https://diariodarepublica.pt";
        QTest::newRow("11") << 11 << int(desktopseam::Request::Help) << "Apresentacao";
        QTest::newRow("55") << 55 << int(desktopseam::Request::Help) << "Instrucoes";
        QTest::newRow("56") << 56 << int(desktopseam::Request::Help) << "Manual";
        QTest::newRow("71") << 71 << int(desktopseam::Request::Help) << "Suporte";
    }

    void helpWebAndCalculator()
    {
        QFETCH(int, tag);
        QFETCH(int, kind);
        QFETCH(QString, alvo);
        criar();
        JanelaPrincipal()->MenuAjuda(tag);
        QCOMPARE(pedidos_.size(), 1);
        QCOMPARE(int(pedidos_[0].kind), kind);
        // Help requests go to the help file with a topic. Web requests carry only the address.
        if (kind == desktopseam::Request::Help) {
            QCOMPARE(pedidos_[0].target, AppID->HelpFile);
            QCOMPARE(pedidos_[0].topic, alvo);
            // The topic is an anchor of the shipped help.
            QFile f(AppID->HelpFile);
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(AppID->HelpFile));
            // The topic must exist as an id anchor in the shipped help file.
            QVERIFY(f.readAll().contains(QString("id=\"%1\"").arg(alvo).toUtf8()));
        } else {
            QCOMPARE(pedidos_[0].target, alvo);
        }
        QVERIFY(modalseam::asked().isEmpty());
    }

    void calculator()
    {
        criar();
        // With no setting, command 98 asks the desktop to start a default program with no
        // arguments.
        JanelaPrincipal()->ExecutarOpcao(98);
        QCOMPARE(pedidos_.size(), 1);
        QCOMPARE(pedidos_[0].kind, desktopseam::Request::Program);
        QCOMPARE(pedidos_[0].target, QString("gnome-calculator"));
        // A configured command line is split at spaces into a program and its arguments.
        AppID->Ini->WriteString("Programa", "Calculadora", "galculator --modo basico");
        // When starting fails, one message quotes the whole configured command line.
        desktopFalha_ = true;
        JanelaPrincipal()->ExecutarOpcao(98);
        QCOMPARE(pedidos_[1].target, QString("galculator"));
        QCOMPARE(pedidos_[1].args, QStringList({"--modo", "basico"}));
        QCOMPARE(modalseam::asked().size(), 1);
        QVERIFY(modalseam::asked()[0].question.text.startsWith("Não foi possível iniciar a calculadora (galculator --modo basico)."));
    }

    void menusCarryEveryCaption()
    {
        criar();
        // Each caption with the letter it was given, or with the one the menu gave it.
        QStringList textos, semLetra;
        const QList<QAction *> menus = JanelaPrincipal()->MenuPrincipal->actions();
        // Walks the menus depth first, keeping each caption both as it stands and without its
        // letter.
        std::function<void(const QList<QAction *> &)> juntar = [&](const QList<QAction *> &l) {
            for (QAction *a : l) {
                textos << a->text();
                semLetra << mnemonicas::Sem(a->text());
                if (a->menu())
                    juntar(a->menu()->actions());
            }
        };
        juntar(menus);
        // A caption that gives its own letter must appear exactly. One without a letter is
        // compared with its letter removed, since the menu may add one.
        for (const char *c : {"Gestão de &Firmas", "Mudar o Ano de trabalho", "Plano &Geral", "Plano &Analítico",
                              "Plano &C. Custo", "Lançamentos &Normais", "Lançamentos &Automatizados", "Fim de ano",
                              "Abertura do novo &Ano", "Transferências da classe 6 e 7 para a 811",
                              "Transferências das contas 811 a 817 para a 818",
                              "Transferência de &Saldos para o ano seguinte", "Conciliação bancária",
                              "Có&pias de Segurança", "&Manutenção de ficheiros", "Configurar chaves de acesso",
                              "Calculadora", "&Sair", "Menu lateral", "Barras de ferramentas", "Abas superiores",
                              "Tipos de &Movimentos", "IVA &Anual - Anexo L", "Recapitulativos - Anexos O e P",
                              "&Configurar programa", "Exportar para o ATD", "Importar movimentos (AP)",
                              "&Instruções do programa", "Instruções ON-LINE", "Instruções em formato PDF",
                              "Portal das Finanças", "C. T. O. C.", "Segurança Social", "Diários da República",
                              "Procurar Actualização", "Suporte remoto on-line", "Suporte e Erros",
                              "&Acerca do Calvinor ...", "Configurar mapas", "Estilo Azul (normal)", "Configurar margens"})
            QVERIFY2(mnemonicas::Letra(QString::fromUtf8(c)).isNull() ? semLetra.contains(QString::fromUtf8(c))
                                                                    : textos.contains(QString::fromUtf8(c)),
                     c);
        // Every menu command shows an icon.
        for (QAction *a : JanelaPrincipal()->TodasAsAccoes())
            QVERIFY2(!a->icon().isNull() || a->property("tag").toInt() >= 1000, qPrintable(a->text()));
        // The theme menu lists the shown themes only.
        QStringList temas;
        // Separators are left out; only the themes shown in the menu count.
        for (QAction *a : JanelaPrincipal()->MenuTemas->actions())
            if (!a->isSeparator())
                temas << mnemonicas::Sem(a->text());
        QCOMPARE(temas, QStringList({"Alumínio", "Areia", "Leopardo", "Cinzento Claro", "Office 2003", "Office 2007 Azul",
                                     "Office 2007 Preto", "Office 2007 Prata", "Fendrovalia (normal)", "Desactivar Temas"}));
    }

    // Each menu and toolbar submenu in its order, "-" for a separator (captions compared without
    // their Alt letters, which the menus give where a caption has none).
    void menusKeepTheirOrder()
    {
        criar();
        // One string per action, with separators as "-" and captions without their letters.
        const auto textos = [](QMenu *m) {
            QStringList l;
            for (QAction *a : m->actions())
                l << (a->isSeparator() ? QString("-") : mnemonicas::Sem(a->text()));
            return l;
        };
        const auto sem = [](QStringList l) {
            for (QString &t : l)
                t = mnemonicas::Sem(t);
            return l;
        };
        QHash<QString, QStringList> menus;
        // The top-level menus, keyed by their caption without its letter.
        for (QAction *a : JanelaPrincipal()->MenuPrincipal->actions())
            menus.insert(mnemonicas::Sem(a->text()), textos(a->menu()));
        QCOMPARE(menus.value("Firmas"), sem({"Gestão de &Firmas", "Mudar o Ano de trabalho", "-", "Có&pias de Segurança",
                                                      "&Manutenção de ficheiros", "Configurar chaves de acesso",
                                                      "&Configurar programa", "-", "&Sair"}));
        QCOMPARE(menus.value("Lançamentos"),
                 sem({"Lançamentos &Normais", "Lançamentos &Automatizados", "-", "Conciliação bancária"}));
        QCOMPARE(menus.value("Tabelas").count("-"), 2);
        QCOMPARE(menus.value("Tabelas").indexOf("IVA Periódico"), 5);
        QCOMPARE(menus.value("Mapas"),
                 sem({"Balancetes", "Extractos de Contas", "Diários de Movimentos", "-", "IVA Periódico", "Balanço",
                              "Fluxos de Caixa", "Demonstração por Funções", "Demonstração por Naturezas",
                              "Mapa de Exploração", "-", "IVA Anual - Anexo L", "Balanço - Anexo A",
                              "Demonstração - Anexo A", "Demonstração - Anexo I", "Recapitulativos - O e P", "-",
                              "Configurar mapas"}));
        QCOMPARE(menus.value("Fim de ano"),
                 sem({"Abertura do novo &Ano", "-", "Transferências da classe 6 e 7 para a 811",
                              "Transferências das contas 811 a 817 para a 818", "-",
                              "Transferência de &Saldos para o ano seguinte"}));
        QCOMPARE(menus.value("Exportar/Importar"),
                 sem({"Exportar para o SAF-T PT", "Importar do Dumerai / Taviro", "Exportar para o DEFIR",
                              "Exportar para o ATD", "Exportar movimentos para Calvinor", "-",
                              "Importar movimentos do Calvinor", "Importar movimentos (AP)", "Importar do SAFT-PT",
                              "Importar do E-Fatura"}));
        QCOMPARE(menus.value("Ver"), sem({"Menu lateral", "Barras de ferramentas", "Abas superiores", "Ecrã inteiro",
                                                   "-", "Temas", "-", "Calculadora"}));
        QCOMPARE(menus.value("Programador"), sem({"Mapa de exemplo", "Página de modelos", "Janela do programador"}));
        QCOMPARE(textos(JanelaPrincipal()->botaoFirma->menu()), QStringList{"Mudar de Firma"});
        QCOMPARE(textos(JanelaPrincipal()->botaoAno->menu()), QStringList{"Mudar de Ano"});
        const QStringList periodos = textos(JanelaPrincipal()->botaoPeriodo->menu());
        // The period menu holds 17 entries, with separators at positions 1 and 14.
        QCOMPARE(periodos.size(), 17);
        QCOMPARE(periodos.value(1), QString("-"));
        QCOMPARE(periodos.value(14), QString("-"));
        // The toolbar: short texts, the command's caption as the hint, without its mnemonic marks.
        QStringList botoes;
        // Only tagged actions, each as its short text "|" its hint.
        for (QAction *a : JanelaPrincipal()->barraIcones->actions())
            if (a->property("tag").isValid())
                botoes << a->text() + "|" + a->toolTip();
        QCOMPARE(botoes, QStringList({"Lançamentos|Lançamentos Normais", "Plano|Plano Geral", "Balancetes|Balancetes",
                                      "Cópias|Cópias de Segurança", "Calculadora|Calculadora", "Sair|Sair"}));
        // Choosing the year from the toolbar marks the companies group's year item.
        JanelaPrincipal()->botaoAno->menu()->actions().value(0)->trigger();
        QCOMPARE(gLog.mid(gLog.size() - 2), sem({"FrameFirmas:tab 1", "FrameFirmas:foco 2"}));
    }

    void themeMenuAppliesTheSkin()
    {
        criar();
        // Makes the companies frame first, so the theme change has a frame to reach.
        JanelaPrincipal()->FrameFirmas();   // a page shown before
        gLog.clear();
        JanelaPrincipal()->MudarTemaManual(99);
        // Theme 99 selects the "Default" skin, draws flat-coloured fixed cells without icons and
        // uses a gradient side bar, and is saved to the settings.
        QCOMPARE(AppID->SkinName, QString("Default"));
        QCOMPARE(BGR(AppID->ColorGridFixed), 0xFBFBFBu);
        QVERIFY(gLog.contains("FrameFirmas:tema #fbfbfb sem icones"));
        QCOMPARE(JanelaPrincipal()->MAIN_Outlook->drawingStyle(), OutlookBar::Gradient);
        QCOMPARE(ini("Sistema e Interface", "Tema activo.................."), QString("99"));
        gLog.clear();
        // Theme 0 selects the "Aluminum" skin with icons and a flat side bar.
        JanelaPrincipal()->MudarTemaManual(0);
        QCOMPARE(AppID->SkinName, QString("Aluminum"));
        QVERIFY(gLog.contains("FrameFirmas:tema #eeeeee icones"));
        QCOMPARE(JanelaPrincipal()->MAIN_Outlook->drawingStyle(), OutlookBar::Flat);
        // Only theme 0's item is ticked.
        for (QAction *a : JanelaPrincipal()->MenuTemas->actions())
            QCOMPARE(a->isChecked(), a->data().toInt() == 0 && !a->isSeparator());
    }

    // The shell after a selection, in each theme of the menu.
    void screens()
    {
        // Without fakes, so the shell shows its own frames in the images.
        criar(false);
        seleccionar();
        // Fixed texts, so the images do not depend on the session's data.
        JanelaPrincipal()->botaoFirma->setText("012 - Firma de Exemplo, Lda.");
        JanelaPrincipal()->botaoAno->setText("2024");
        JanelaPrincipal()->botaoPeriodo->setText("Março");
        JanelaPrincipal()->estadoUtilizador->setText("SUPERVISOR - Posto 1");
        JanelaPrincipal()->ExecutarOpcao(10);  // the companies page...
        JanelaPrincipal()->MostrarMenus();     // ...and the menus, as the selection leaves them
        JanelaPrincipal()->resize(1280, 800);
        JanelaPrincipal()->show();
        QVERIFY(QTest::qWaitForWindowExposed(JanelaPrincipal()));
        // Images always go to the screens folder beside the program folder, and also to
        // CALVINOR_TEST_OUT when that is set.
        QStringList pastas{QDir(QStringLiteral(CALV_PROGRAM_DIR) + "/../screens").absolutePath()};
        const QString saida = qEnvironmentVariable("CALVINOR_TEST_OUT");
        if (!saida.isEmpty())
            pastas << QDir(saida).filePath("tst_mainwindow");
        for (const QString &p : pastas)
            QVERIFY(QDir().mkpath(p));
        // Only the themes the menu shows are drawn.
        for (const TAPP::TTema &t : TAPP::Temas()) {
            if (!t.mostrado)
                continue;
            JanelaPrincipal()->MudarTemaManual(t.tag);
            QCOMPARE(AppID->Tema, t.tag);
            QApplication::processEvents();
            // No item of the side panel is cut, in any of its groups.
            for (int g = 0; g < JanelaPrincipal()->MAIN_Notebook->count(); ++g) {
                JanelaPrincipal()->MAIN_Notebook->setCurrentIndex(g);
                QApplication::processEvents();
                const int largura = JanelaPrincipal()->MAIN_Notebook->width();
                for (RadioMenu *m : JanelaPrincipal()->MAIN_Notebook->widget(g)->findChildren<RadioMenu *>()) {
                    QVERIFY2(m->mapTo(JanelaPrincipal()->MAIN_Notebook, QPoint(m->width(), 0)).x() <= largura, qPrintable(m->title()));
                    for (int i = 0; i < m->count(); ++i)
                        QVERIFY2(m->item(i)->width() >= m->item(i)->sizeHint().width(), qPrintable(m->itemText(i)));
                }
            }
            JanelaPrincipal()->MAIN_Notebook->setCurrentIndex(0);
            QApplication::processEvents();
            // The grab must match the 1280x800 window. It is saved once per folder, named by the
            // theme's tag.
            const QImage img = JanelaPrincipal()->grab().toImage();
            QCOMPARE(img.size(), QSize(1280, 800));
            for (const QString &p : pastas)
                QVERIFY(img.save(QDir(p).filePath(QString("form1-%1.png").arg(t.tag))));
        }
    }
};

QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
