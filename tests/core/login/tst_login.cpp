// The login page and the users window over a real program folder: who gets in, what the main
// window shows afterwards, and that the users table always keeps a supervisor.
#include "core/app/janelas.h"
#include "support/janelaprincipal.h"
#include "core/app/registo.h"
#include "core/app/tapp.h"
#include "core/data/abertura.h"
#include "core/data/actualizacoes.h"
#include "core/login/sessao.h"
#include "core/login/tformtabusers.h"
#include "core/login/tframelogin.h"
#include "core/mainwindow/tform1.h"
#include "platform/ui/datacheckbox.h"
#include "platform/ui/dataedit.h"
#include "platform/ui/datagrid.h"
#include "platform/sys/desktopseam.h"
#include "platform/ui/dateedit.h"

#include "core/data/dmfixture.h"
#include "support/holderprocess.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

// Registers TResultadoLogin as a metatype so that addColumn<TResultadoLogin> and QFETCH can carry
// it as a data column of the entrar rows.
Q_DECLARE_METATYPE(TResultadoLogin)

namespace {

// Each call the main window makes on the companies frame, appended in order as "tab N" or
// "supervisor 0/1". init, entrarComo and some tests clear it, and the tests compare the whole
// list, so any extra or reordered call shows up.
QStringList gFirmas;

// The companies frame as far as the login concerns it.
class FrameFirmasDeTeste : public TFramePagina {
public:
    // The label is parented to pai, so Qt's parent deletes it with the page. Widget hands back
    // this same label every time.
    explicit FrameFirmasDeTeste(QWidget *pai) : w_(new QLabel(QStringLiteral("Firmas"), pai)) {}
    QWidget *Widget() override { return w_; }
    // Records the tab the main window chose. The first login is expected to log "tab 0" and then
    // "tab 1".
    void SetTab(int tab) override { gFirmas << QStringLiteral("tab %1").arg(tab); }
    // The bool is formatted as 0 or 1, as the expected strings "supervisor 0" and "supervisor 1"
    // show.
    void SetDireitosSupervisor(bool s) override { gFirmas << QStringLiteral("supervisor %1").arg(s); }

private:
    QLabel *w_;
};

// "nome|chave|supervisor", written as the users window writes them.
void juntarUtilizadores(const QString &ficheiro, const QStringList &linhas)
{
    // An empty list returns before the file is opened, so rows that add nobody never touch the
    // common file.
    if (linhas.isEmpty())
        return;
    // Opens its own TDatabase on the file path, separate from DM's connection, and closes it again
    // before the test goes on.
    TDatabase db(ficheiro);
    db.open();
    for (const QString &l : linhas) {
        // Each line needs all three fields. p[0] is the name, p[1] the plain key and p[2] the
        // supervisor flag, where only "1" counts as true.
        const QStringList p = l.split(QLatin1Char('|'));
        // The key goes in as what chaves::Guardar returns, not as typed. The login then compares
        // against that stored form, which is also what AppID->UserKey is checked against later.
        db.execSQL(QStringLiteral("INSERT INTO Utilizadores (uNome, uChave, uIsSupervisor) VALUES (?, ?, ?)"),
                   DbValues{p[0], DbValue(chaves::Guardar(p[1])), DbValue(p[2] == QLatin1String("1"))});
    }
    db.close();
}

// Flattens every recorded modal question, in the order asked, into "kind|caption|text". A leading
// space in a caption, as in " Início de Sessão", is kept and must match.
QStringList caixas()
{
    QStringList r;
    for (const modalseam::Asked &a : modalseam::asked())
        r << a.question.kind + QLatin1Char('|') + a.question.caption + QLatin1Char('|') + a.question.text;
    return r;
}

int contarUtilizadores()
{
    // Counts through DM's common database, the same one the users window edits. This lets a test
    // see whether a save or delete really reached the table.
    return int(DM->DatabaseComum.selectValue(QStringLiteral("SELECT count(*) FROM Utilizadores")).toInt64());
}

} // namespace

// Each test gets a fresh data environment and main window from init. cleanup takes them down
// again: windows first, then APP, the registry and last the environment.
class TstLogin : public QObject {
    Q_OBJECT

    // The main window's users window, as command 97 opens it.
    template <class T>
    static T &janela()
    {
        // The window is looked up through the main window each time it is used, rather than held
        // by the test.
        return Janelas::De(JanelaPrincipal()).Obter<T>();
    }

    // Owns the data module for one test. cleanup resets it only after the main window and APP are
    // deleted.
    std::unique_ptr<AmbienteDM> amb_;

    // Is null if the login frame is not a TFrameLogin. criarJanelas registers the real one, so
    // after init it is set.
    TFrameLogin *frame() const { return dynamic_cast<TFrameLogin *>(JanelaPrincipal()->FrameLogin()); }
    // Path of the common database file inside this test's environment. juntarUtilizadores,
    // sqlNoFicheiro and HolderProcess all work on it.
    QString comum() const { return amb_->ficheiro(TDM::FicheiroComum); }

    // The main window as the start-up makes it, with the real login frame.
    void criarJanelas()
    {
        // Clears earlier registrations, so these two frames are the only ones the new main window
        // can make.
        Registo().Limpar();
        // The login page gets the real frame, bound to the main window it will act on.
        Registo().RegistarFrame(QStringLiteral("FrameLogin"), [](QWidget *pai, TForm1 &janela) { return new TFrameLogin(pai, &janela); });
        // The companies page gets the recording frame, so a test can check what the login asks of
        // that page without building it.
        Registo().RegistarFrame(QStringLiteral("FrameFirmas"), [](QWidget *pai, TForm1 &) { return new FrameFirmasDeTeste(pai); });
        // APP exists before the main window is built. cleanup deletes it after the window.
        APP = new TAPP();
        // Not stored here: JanelaPrincipal() reaches the window afterwards, and cleanup deletes it
        // through that.
        new TForm1();
    }

    void entrarComo(const QString &nome, const QString &chave)
    {
        // A failing QCOMPARE returns only from this helper, so the calling test carries on. Its
        // later checks then show the wrong state.
        QCOMPARE(frame()->Entrar(nome, chave), TResultadoLogin::Entrou);
        // Drops the messages and frame calls of this login, so the test's own assertions count
        // only what follows.
        modalseam::reset();
        gFirmas.clear();
    }

    // The users window open as its command opens it, without waiting for it to close.
    void abrirUtilizadores()
    {
        // show() rather than exec(), so control comes back to the test at once while the window
        // stays open.
        janela<TFormTabUsers>().show();
        // Opening the window leaves the users table browsing. Every button test starts from that
        // state.
        QCOMPARE(DM->tbUsers->state(), TDataSetState::Browse);
    }

    // Moves the users table's current record onto the user. As the tests use it, "JOANA" finds
    // "Joana", so case does not matter. Later checks on recNo and fields read that current record.
    bool localizar(const QString &nome) { return DM->tbUsers->findKey(DbValue(nome)); }

private slots:
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("tst_login")); }

    void init()
    {
        // A new environment for each test, so users added by one row of data never reach the next.
        amb_ = std::make_unique<AmbienteDM>();
        // The rest of init and every test dereference DM, so stop here if the environment made
        // none.
        QVERIFY(DM);
        criarJanelas();
        gFirmas.clear();
    }

    void cleanup()
    {
        // Removes any upgrade hook a test installed, as actualizacaoFalhada does, so it cannot
        // fire in the next test's login.
        ActualizacaoAntesDoPassoParaTestes({});
        // The window goes before APP, and both before the environment that owns the data they use.
        delete JanelaPrincipal();
        delete APP;
        Registo().Limpar();
        amb_.reset();
    }

    void entrar_data()
    {
        QTest::addColumn<QStringList>("outros");      // users added to the template's two
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("chave");
        QTest::addColumn<TResultadoLogin>("resultado");
        QTest::addColumn<QString>("utilizador");      // uNome as stored, when in
        QTest::addColumn<QString>("estado");          // the status bar's user item, when in
        QTest::addColumn<QString>("caixa");           // the one message, when refused
        QTest::addColumn<QString>("foco");

        const QString naoExiste = QStringLiteral("MsgDlg| Início de Sessão|Esse Utilizador não existe.");
        const QString errada = QStringLiteral("MsgDlg| Início de Sessão|A Chave de Acesso está errada.");
        // Empty name and key enter as the template's NORMAL user. A status ending in " *" marks a
        // supervisor, which entrar checks against AppID->IsSupervisor.
        QTest::newRow("nome e chave vazios: NORMAL")
            << QStringList() << "" << "" << TResultadoLogin::Entrou << "NORMAL" << "U:1 P:1" << "" << "";
        // Names are matched whatever their case. The name reported is the stored one,
        // "SUPERVISOR".
        QTest::newRow("supervisor em minúsculas")
            << QStringList() << "supervisor" << "supervisor" << TResultadoLogin::Entrou << "SUPERVISOR" << "U:2 P:1 *" << "" << "";
        QTest::newRow("utilizador desconhecido")
            << QStringList() << "Ninguém" << "" << TResultadoLogin::UtilizadorInexistente << "" << "" << naoExiste
            << "campoUtilizador";
        // A wrong key refuses with the key message and leaves focus on the key field, not the
        // name.
        QTest::newRow("chave errada")
            << QStringList() << "SUPERVISOR" << "NORMAL" << TResultadoLogin::ChaveErrada << "" << "" << errada << "campoChave";
        // An empty key is not a free pass for a user who has a key.
        QTest::newRow("chave vazia de quem a tem")
            << QStringList() << "SUPERVISOR" << "" << TResultadoLogin::ChaveErrada << "" << "" << errada << "campoChave";
        // The key comparison ignores case: "segredo" as stored, "SEGREDO" as typed.
        QTest::newRow("chave guardada em minúsculas, escrita em maiúsculas")
            << QStringList{"Ana|segredo|0"} << "ana" << "SEGREDO" << TResultadoLogin::Entrou << "Ana" << "U:1 P:1" << "" << "";
        // All 20 characters are compared: a difference only in the last one still refuses.
        QTest::newRow("20 caracteres, diferente no último")
            << QStringList{"Rui|ABCDEFGHIJKLMNOPQRST|1"} << "Rui" << "ABCDEFGHIJKLMNOPQRSU" << TResultadoLogin::ChaveErrada
            << "" << "" << errada << "campoChave";
        QTest::newRow("20 caracteres iguais")
            << QStringList{"Rui|ABCDEFGHIJKLMNOPQRST|1"} << "rui" << "ABCDEFGHIJKLMNOPQRST" << TResultadoLogin::Entrou << "Rui"
            << "U:2 P:1 *" << "" << "";
        // Case is ignored beyond ASCII too: "INÊS" finds "Inês", and the key with ç and ã matches
        // as typed.
        QTest::newRow("chave com cedilha e til")
            << QStringList{"Inês|maçã|0"} << "INÊS" << "maçã" << TResultadoLogin::Entrou << "Inês" << "U:1 P:1" << "" << "";
        // A typed key that is only the beginning of the stored one is refused.
        QTest::newRow("chave curta não é prefixo da guardada")
            << QStringList{"Ana|segredo|0"} << "Ana" << "SEGRED" << TResultadoLogin::ChaveErrada << "" << "" << errada
            << "campoChave";
    }

    void entrar()
    {
        QFETCH(QStringList, outros);
        QFETCH(QString, nome);
        QFETCH(QString, chave);
        QFETCH(TResultadoLogin, resultado);
        QFETCH(QString, utilizador);
        QFETCH(QString, estado);
        QFETCH(QString, caixa);
        QFETCH(QString, foco);
        // Extra users are written straight into the common file before the window opens it.
        juntarUtilizadores(comum(), outros);
        JanelaPrincipal()->show();
        // Sets a working date on the login page. The test then expects it in AppID->DataTrabalho
        // and, as day/month/year, in the status bar.
        frame()->campoDataTrabalho->setDate(QDate(2025, 3, 14));
        // Status text before the attempt. A refused login must leave it exactly as it was.
        const QString estadoAntes = JanelaPrincipal()->estadoUtilizador->text();

        QCOMPARE(frame()->Entrar(nome, chave), resultado);

        if (resultado == TResultadoLogin::Entrou) {
            // QVERIFY2 prints any messages that were asked, which shows why an expected entry
            // failed.
            QVERIFY2(caixas().isEmpty(), qPrintable(caixas().join("\n")));
            QCOMPARE(AppID->UserName, utilizador);
            QCOMPARE(AppID->Posto, 1);
            QCOMPARE(AppID->IsSupervisor, estado.endsWith(" *"));
            QCOMPARE(AppID->DataTrabalho.date(), QDate(2025, 3, 14));
            // Moves the users table to the logged-in user, so UserRecNo and UserKey can be
            // compared with that very row.
            QVERIFY(localizar(utilizador));
            QCOMPARE(AppID->UserRecNo, DM->tbUsers->recNo());
            // The session keeps the stored key bytes, the form chaves::Guardar wrote, not the
            // typed text.
            QCOMPARE(AppID->UserKey, DM->tbUsers->fieldByName("uChave").asBytes());
            QCOMPARE(JanelaPrincipal()->estadoUtilizador->text(), estado);
            // Tooltip format: "Utilizador = <name>", a line break, then "Posto # 1 = " and the
            // computer name.
            QCOMPARE(JanelaPrincipal()->estadoUtilizador->toolTip(),
                     "Utilizador = " + utilizador + "\nPosto # 1 = " + AppID->ComputerName);
            QCOMPARE(JanelaPrincipal()->estadoData->text(), QString("14/03/2025"));
            QVERIFY(!JanelaPrincipal()->estadoMenuLateral->isHidden());
            // The first login goes on to the companies page, made then (on no tab), with the
            // common tables open.
            QCOMPARE(JanelaPrincipal()->PaginaActual(), int(TForm1::PagFirmas));
            QVERIFY(DM->tbFirmas->active());
            QCOMPARE(gFirmas, QStringList({"tab 0", "tab 1", QStringLiteral("supervisor %1").arg(AppID->IsSupervisor)}));
        } else {
            // Exactly one message, and it must be the row's expected one.
            QCOMPARE(caixas(), QStringList{caixa});
            QCOMPARE(AppID->UserName, QString());
            QVERIFY(!AppID->IsSupervisor);
            // Posto 0 means no workstation number was given, unlike the 1 of every entry.
            QCOMPARE(AppID->Posto, 0);
            QCOMPARE(JanelaPrincipal()->estadoUtilizador->text(), estadoAntes);
            QCOMPARE(JanelaPrincipal()->PaginaActual(), int(TForm1::PagLogin));
            // LastPage keeps the -1 the window starts with, so no page was left behind.
            QCOMPARE(JanelaPrincipal()->LastPage, -1);
            QVERIFY(gFirmas.isEmpty());
            // Focus goes to the field to correct: campoUtilizador for an unknown name, campoChave
            // for a wrong key.
            QCOMPARE(JanelaPrincipal()->focusWidget() ? JanelaPrincipal()->focusWidget()->objectName() : QString(), foco);
        }
    }

    // Another workstation holds the common file for itself: nobody gets in, nothing stays
    // connected, and once it lets go the login works.
    void comumEmUsoExclusivo()
    {
        {
            // The second argument asks for the file to be held exclusively. The block's end
            // destroys the holder and releases the file.
            HolderProcess outro(comum(), true);
            QVERIFY(outro.opened());
            // The first login sees the file held and stops with AcessoRestricto.
            QCOMPARE(frame()->Entrar("SUPERVISOR", "SUPERVISOR"), TResultadoLogin::AcessoRestricto);
            QCOMPARE(modalseam::asked().size(), 1);
            QCOMPARE(modalseam::asked().first().question.caption, QString(" Acesso restricto"));
            // Only the opening of the message is fixed; what follows the blank line is not
            // checked.
            QVERIFY(modalseam::asked().first().question.text.startsWith(
                "Está outro utilizador a usar o programa em \"modo exclusivo\".\r\n\r\n"));
            // A refused login leaves neither database connected, so nothing keeps a handle on the
            // files.
            QVERIFY(!DM->DatabaseComum.connected());
            QVERIFY(!DM->DatabaseFirma.connected());
            QCOMPARE(AppID->UserName, QString());
            QCOMPARE(JanelaPrincipal()->PaginaActual(), int(TForm1::PagLogin));
        }
        // Clears the refusal message, so the check that follows sees only what the second login
        // asks.
        modalseam::reset();
        QCOMPARE(frame()->Entrar("SUPERVISOR", "SUPERVISOR"), TResultadoLogin::Entrou);
        QVERIFY(caixas().isEmpty());
    }

    // The upgrade of an older common file fails: its message, and the user is not logged in
    // (the page, the login fields and the status bar stay as they were).
    void actualizacaoFalhada()
    {
        // Marks the common file as an older build, so the next login must upgrade it.
        sqlNoFicheiro(comum(), "UPDATE CONTROL SET Build = 20180101");
        // The hook runs before each upgrade step. Throwing a database error on its first call
        // makes the upgrade fail before any step.
        ActualizacaoAntesDoPassoParaTestes([](const QString &) { throw EDatabaseError(dbeOther, "disco cheio"); });
        const QString estadoAntes = JanelaPrincipal()->estadoUtilizador->text();

        // A failed upgrade gives ComunFalhou, shows one message and leaves the common database
        // disconnected.
        QCOMPARE(frame()->Entrar("SUPERVISOR", "SUPERVISOR"), TResultadoLogin::ComunFalhou);
        QCOMPARE(modalseam::asked().size(), 1);
        QVERIFY(modalseam::asked().first().question.text.startsWith("Não foi possível actualizar a base de dados comum"));
        QVERIFY(!DM->DatabaseComum.connected());
        QCOMPARE(AppID->UserName, QString());
        QVERIFY(!AppID->IsSupervisor);
        QCOMPARE(JanelaPrincipal()->estadoUtilizador->text(), estadoAntes);
        QCOMPARE(JanelaPrincipal()->PaginaActual(), int(TForm1::PagLogin));
        QVERIFY(gFirmas.isEmpty());

        // With the hook removed, the same file upgrades fully on the next login. That proves the
        // failure left it in a state that can still be upgraded.
        ActualizacaoAntesDoPassoParaTestes({});
        modalseam::reset();
        QCOMPARE(frame()->Entrar("SUPERVISOR", "SUPERVISOR"), TResultadoLogin::Entrou);
        // After that login the common file reports the current build.
        QCOMPARE(BuildComum(DM->DatabaseComum), BuildComumActual);
    }

    // A change of user comes back to the page that was open, with the new user's rights.
    void novaEntradaVoltaAPagina()
    {
        JanelaPrincipal()->show();
        entrarComo("SUPERVISOR", "SUPERVISOR");
        // Shows the menus as a completed login leaves them, before a page is chosen.
        JanelaPrincipal()->MostrarMenus();
        JanelaPrincipal()->SetPagina(TForm1::PagPlanos);
        // Option 198 returns to the login page with both fields empty, as checked next.
        JanelaPrincipal()->ExecutarOpcao(198);
        QCOMPARE(JanelaPrincipal()->PaginaActual(), int(TForm1::PagLogin));
        QCOMPARE(frame()->campoUtilizador->text(), QString());
        QCOMPARE(frame()->campoChave->text(), QString());

        // Lowercase "normal" with an empty key enters as NORMAL.
        QCOMPARE(frame()->Entrar("normal", ""), TResultadoLogin::Entrou);
        // The page open at logout comes back, and the toolbar is shown with it.
        QCOMPARE(JanelaPrincipal()->PaginaActual(), int(TForm1::PagPlanos));
        QVERIFY(!JanelaPrincipal()->MAIN_TOOLBAR->isHidden());
        QCOMPARE(JanelaPrincipal()->estadoUtilizador->text(), QString("U:1 P:1"));
        QVERIFY(!AppID->IsSupervisor);
        // The existing companies frame is only told the new rights, with no tab this time.
        QCOMPARE(gFirmas, QStringList{"supervisor 0"});

        // Back from the companies page: that page again, its menus as they were.
        JanelaPrincipal()->ExecutarOpcao(10);
        // Logging out from the companies page, so the next login must return there.
        JanelaPrincipal()->ExecutarOpcao(198);
        gFirmas.clear();
        QCOMPARE(frame()->Entrar("SUPERVISOR", "SUPERVISOR"), TResultadoLogin::Entrou);
        QCOMPARE(JanelaPrincipal()->PaginaActual(), int(TForm1::PagFirmas));
        // The companies page is shown without the toolbar, as it was before the logout.
        QVERIFY(JanelaPrincipal()->MAIN_TOOLBAR->isHidden());
        QCOMPARE(gFirmas, QStringList{"supervisor 1"});
    }

    // The frame's own menu: help topics, and the view options put back to their defaults.
    void opcoesDoMenu()
    {
        QList<desktopseam::Request> pedidos;
        // Records each desktop request and reports success, so no help viewer is started.
        desktopseam::setHandler([&pedidos](const desktopseam::Request &r) {
            pedidos << r;
            return true;
        });
        // Options 91 and 92 each ask for one help topic, in that order.
        frame()->SeleccionarOpcao(91);
        frame()->SeleccionarOpcao(92);
        // Removes the handler, so later tests do not record into this local list.
        desktopseam::setHandler({});
        QCOMPARE(pedidos.size(), 2);
        QCOMPARE(pedidos[0].topic, QString("Apresentacao"));
        QCOMPARE(pedidos[1].topic, QString("Entrar_no_programa"));

        // Turns all three view options off and shows the toolbar, so option 901 has something to
        // put back.
        AppID->ShowSideMenu = AppID->ShowToolbar = AppID->ShowTabs = false;
        JanelaPrincipal()->MAIN_TOOLBAR->show();
        frame()->SeleccionarOpcao(901);
        QVERIFY(AppID->ShowSideMenu && AppID->ShowToolbar && AppID->ShowTabs);
        // Reads the settings file in the environment's folder. The keys are padded with dots
        // exactly as the program writes them.
        OrvaneIni ini(amb_->ficheiro("Calvinor.ini"));
        for (const char *k : {"Mostrar menu lateral.........", "Mostrar barra de ferramentas.", "Mostrar abas nas janelas....."})
            QCOMPARE(ini.ReadString("Sistema e Interface", k, "?"), QString("1"));
        // After the defaults are put back, the toolbar is hidden on the login page.
        QVERIFY(JanelaPrincipal()->MAIN_TOOLBAR->isHidden());
        QVERIFY(!JanelaPrincipal()->MAIN_DockPanel || JanelaPrincipal()->MAIN_DockPanel->isHidden());   // made at the login

        // The theme options work from the login page and change AppID->Tema at once: 999 gives 99
        // and 913 gives 13.
        frame()->SeleccionarOpcao(999);
        QCOMPARE(AppID->Tema, 99);
        frame()->SeleccionarOpcao(913);
        QCOMPARE(AppID->Tema, 13);
    }

    void chaveEmMaiusculasAoEscrever()
    {
        // Typed lowercase, the key field shows uppercase as the keys arrive.
        QTest::keyClicks(frame()->campoChave, "abc");
        QCOMPARE(frame()->campoChave->text(), QString("ABC"));
    }

    // --- users

    void novoUtilizadorComCedilhaEntra()
    {
        entrarComo("SUPERVISOR", "SUPERVISOR");
        abrirUtilizadores();
        // Insert puts the users table into insert state, with the edit fields open.
        janela<TFormTabUsers>().BtnInserir->click();
        QCOMPARE(DM->tbUsers->state(), TDataSetState::Insert);
        // The name is typed key by key, so the field's per-key handling runs as it does for a
        // user.
        QTest::keyClicks(janela<TFormTabUsers>().EditNome, "Joana");
        janela<TFormTabUsers>().EditChave->setText(QString("caçar"));
        janela<TFormTabUsers>().btnGravar->click();
        // The save must succeed without any message, despite the ç in the key.
        QVERIFY2(caixas().isEmpty(), qPrintable(caixas().join("\n")));
        QCOMPARE(DM->tbUsers->state(), TDataSetState::Browse);
        QVERIFY(!janela<TFormTabUsers>().btnGravar->isEnabled());
        // After saving, the key field is cleared and the save button turns off.
        QCOMPARE(janela<TFormTabUsers>().EditChave->text(), QString());
        // Found in uppercase although typed as "Joana", since lookups ignore case.
        QVERIFY(localizar("JOANA"));
        // A new user is not a supervisor unless the box is ticked.
        QVERIFY(!DM->tbUsers->fieldByName("uIsSupervisor").asBoolean());

        // Amending shows the key as typed.
        janela<TFormTabUsers>().BtnEmendar->click();
        QCOMPARE(janela<TFormTabUsers>().EditChave->text(), QString("caçar"));
        // Cancelling the amend leaves the saved row untouched.
        janela<TFormTabUsers>().btnCancelar->click();

        JanelaPrincipal()->ExecutarOpcao(198);
        // Both the name and the key are given in a different case, with Ç for ç, and the login
        // still succeeds.
        QCOMPARE(frame()->Entrar("joana", "CAÇAR"), TResultadoLogin::Entrou);
        QCOMPARE(AppID->UserName, QString("Joana"));
    }

    void chaveQueNaoCabeFicaEmEdicao()
    {
        entrarComo("SUPERVISOR", "SUPERVISOR");
        abrirUtilizadores();
        // Moves the table to NORMAL, so Amend edits that user.
        localizar("NORMAL");
        janela<TFormTabUsers>().BtnEmendar->click();
        const QString longa = QString("ççççççççççç");   // 11 characters, 22 bytes
        janela<TFormTabUsers>().EditChave->setText(longa);
        // The save is refused with one message, and the row stays in edit with the long key still
        // in its field.
        janela<TFormTabUsers>().btnGravar->click();
        QCOMPARE(modalseam::asked().size(), 1);
        QCOMPARE(DM->tbUsers->state(), TDataSetState::Edit);
        QCOMPARE(janela<TFormTabUsers>().EditChave->text(), longa);
        // Cancel drops the refused key and returns the table to browsing.
        janela<TFormTabUsers>().btnCancelar->click();
        QCOMPARE(DM->tbUsers->state(), TDataSetState::Browse);
        JanelaPrincipal()->ExecutarOpcao(198);
        // NORMAL still enters with an empty key, so the refused key was never written.
        QCOMPARE(frame()->Entrar("NORMAL", ""), TResultadoLogin::Entrou);
    }

    // A repeated name (in any case) is refused by the data module's message; the row stays in
    // insert with what was typed, and a corrected name then goes in.
    void nomeRepetidoFicaEmEdicao()
    {
        entrarComo("SUPERVISOR", "SUPERVISOR");
        abrirUtilizadores();
        // Row count before the attempt, to prove the refused insert wrote nothing.
        const int antes = contarUtilizadores();
        janela<TFormTabUsers>().BtnInserir->click();
        // "normal" differs only in case from the template's NORMAL, and is refused as a repeat.
        QTest::keyClicks(janela<TFormTabUsers>().EditNome, "normal");
        janela<TFormTabUsers>().EditChave->setText("x");
        janela<TFormTabUsers>().btnGravar->click();
        QCOMPARE(modalseam::asked().size(), 1);
        QCOMPARE(modalseam::asked().first().question.caption, QString(" Erro: Código repetido"));
        QCOMPARE(DM->tbUsers->state(), TDataSetState::Insert);
        QCOMPARE(janela<TFormTabUsers>().EditNome->text(), QString("normal"));
        QCOMPARE(janela<TFormTabUsers>().EditChave->text(), QString("x"));
        // The save button stays enabled and focus goes back to the name, ready for a correction.
        QVERIFY(janela<TFormTabUsers>().btnGravar->isEnabled());
        QCOMPARE(janela<TFormTabUsers>().focusWidget(), static_cast<QWidget *>(janela<TFormTabUsers>().EditNome));
        QCOMPARE(contarUtilizadores(), antes);

        // Selects the old name, so the typed keys replace it rather than append to it.
        janela<TFormTabUsers>().EditNome->selectAll();
        QTest::keyClicks(janela<TFormTabUsers>().EditNome, "Nuno");
        janela<TFormTabUsers>().btnGravar->click();
        QCOMPARE(DM->tbUsers->state(), TDataSetState::Browse);
        // The corrected name goes in: one more row than before.
        QCOMPARE(contarUtilizadores(), antes + 1);
    }

    void nomeEmBrancoRecusado()
    {
        entrarComo("SUPERVISOR", "SUPERVISOR");
        abrirUtilizadores();
        const int antes = contarUtilizadores();
        janela<TFormTabUsers>().BtnInserir->click();
        // A name of spaces only counts as blank.
        QTest::keyClicks(janela<TFormTabUsers>().EditNome, "   ");
        janela<TFormTabUsers>().btnGravar->click();
        QCOMPARE(modalseam::asked().size(), 1);
        // The refusal keeps the row in insert until the user cancels.
        QCOMPARE(DM->tbUsers->state(), TDataSetState::Insert);
        janela<TFormTabUsers>().btnCancelar->click();
        QCOMPARE(contarUtilizadores(), antes);
    }

    void protegidosEmQualquerCaixa_data()
    {
        // The case in which the protected names are stored before the delete is tried.
        QTest::addColumn<QString>("guardado");
        QTest::newRow("Supervisor") << "Supervisor";
        QTest::newRow("normal") << "normal";
        QTest::newRow("NORMAL") << "NORMAL";
    }

    void protegidosEmQualquerCaixa()
    {
        QFETCH(QString, guardado);
        // Rewrites the matching template user, found whatever its case, to this row's case.
        // Protection must then not depend on how the name is stored.
        sqlNoFicheiro(comum(), "UPDATE Utilizadores SET uNome = '" + guardado + "' WHERE upper(uNome) = upper('" + guardado + "')");
        // Adds a separate supervisor to log in with, so the row being deleted is not the current
        // user's own.
        juntarUtilizadores(comum(), {"Chefe|x|1"});
        // The key was stored as "x" and is typed as "X", and still matches.
        entrarComo("chefe", "X");
        abrirUtilizadores();
        const int antes = contarUtilizadores();
        QVERIFY(localizar(guardado));
        janela<TFormTabUsers>().BtnApagar->click();
        const auto p = modalseam::asked();
        QCOMPARE(p.size(), 1);
        // Protected rows get a warning window, not the delete question, and nothing is deleted.
        QCOMPARE(p.first().question.kind, QString("FormAvisoRed"));
        QCOMPARE(p.first().question.caption, QString("Registo protegido"));
        QCOMPARE(contarUtilizadores(), antes);
    }

    void apagarPerguntaPrimeiro_data()
    {
        QTest::addColumn<int>("resposta");
        QTest::addColumn<int>("ficam");
        // The template's two users plus Rui make 3. The scripted answer 7 keeps all 3, while 6
        // deletes Rui and leaves 2.
        QTest::newRow("7 não apaga") << 7 << 3;
        QTest::newRow("6 apaga") << 6 << 2;
    }

    void apagarPerguntaPrimeiro()
    {
        QFETCH(int, resposta);
        QFETCH(int, ficam);
        juntarUtilizadores(comum(), {"Rui|r|0"});
        entrarComo("SUPERVISOR", "SUPERVISOR");
        abrirUtilizadores();
        QVERIFY(localizar("Rui"));
        // The scripted answer goes to the next question, which is the delete confirmation.
        modalseam::scriptAnswer(resposta);
        janela<TFormTabUsers>().BtnApagar->click();
        const auto p = modalseam::asked();
        QCOMPARE(p.size(), 1);
        QCOMPARE(p.first().question.kind, QString("FormApagarItem"));
        QCOMPARE(p.first().question.caption, QString("Deseja apagar este utilizador ?"));
        // The question's text names the user about to go.
        QCOMPARE(p.first().question.text, QString("Utilizador: Rui"));
        QCOMPARE(contarUtilizadores(), ficam);
        // Rui can still be found only in the row that kept him.
        QCOMPARE(localizar("Rui"), ficam == 3);
    }

    // Nobody may take away the last supervisor right, by unticking it or by deleting its user.
    void ultimoSupervisor()
    {
        // The expected warning comes from the same constant the user management code uses, read as
        // UTF-8.
        const QString msg = QString::fromUtf8(TGestaoUtilizadores::MsgSemSupervisor);
        entrarComo("SUPERVISOR", "SUPERVISOR");
        abrirUtilizadores();
        QVERIFY(localizar("SUPERVISOR"));
        janela<TFormTabUsers>().BtnEmendar->click();
        // Unticking the box changes the record's field at once, before any save.
        janela<TFormTabUsers>().CheckBoxSuper->click();
        QVERIFY(!DM->tbUsers->fieldByName("uIsSupervisor").asBoolean());
        janela<TFormTabUsers>().btnGravar->click();
        // The save is refused with the one warning, and the row stays in edit.
        QCOMPARE(caixas(), QStringList{"MsgDlg|Aviso|" + msg});
        QCOMPARE(DM->tbUsers->state(), TDataSetState::Edit);
        janela<TFormTabUsers>().btnCancelar->click();
        // After cancel, SUPERVISOR still has the supervisor right.
        QVERIFY(localizar("SUPERVISOR"));
        QVERIFY(DM->tbUsers->fieldByName("uIsSupervisor").asBoolean());

        // With a second supervisor the first may lose the right; the second is then the last.
        modalseam::reset();
        // Adds "Chefe" as a second supervisor, without a key.
        janela<TFormTabUsers>().BtnInserir->click();
        QTest::keyClicks(janela<TFormTabUsers>().EditNome, "Chefe");
        janela<TFormTabUsers>().CheckBoxSuper->click();
        janela<TFormTabUsers>().btnGravar->click();
        // With Chefe saved, SUPERVISOR may now lose the right without any message.
        QVERIFY(localizar("SUPERVISOR"));
        janela<TFormTabUsers>().BtnEmendar->click();
        janela<TFormTabUsers>().CheckBoxSuper->click();
        janela<TFormTabUsers>().btnGravar->click();
        QVERIFY2(caixas().isEmpty(), qPrintable(caixas().join("\n")));
        QVERIFY(localizar("Chefe"));
        // Were the delete asked, it would be confirmed.
        modalseam::setResponder([](const modalseam::Question &q) -> std::optional<QVariant> {
            if (q.kind == QLatin1String("FormApagarItem"))
                return QVariant(int(mrYes));
            return std::nullopt;
        });
        janela<TFormTabUsers>().BtnApagar->click();
        // Deleting Chefe, now the only supervisor, gives the same warning and keeps the user.
        QCOMPARE(caixas(), QStringList{"MsgDlg|Aviso|" + msg});
        QVERIFY(localizar("Chefe"));
    }

    void naoSupervisorSoVeALista()
    {
        entrarComo("NORMAL", "");
        abrirUtilizadores();
        // For a non-supervisor, every control that could change a user is disabled.
        for (QWidget *w : std::initializer_list<QWidget *>{janela<TFormTabUsers>().BtnInserir, janela<TFormTabUsers>().BtnEmendar,
                                                          janela<TFormTabUsers>().BtnApagar, janela<TFormTabUsers>().EditNome,
                                                          janela<TFormTabUsers>().EditChave, janela<TFormTabUsers>().CheckBoxSuper})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        // The list itself stays usable for browsing, and the exit button works.
        QVERIFY(janela<TFormTabUsers>().grelhaUtilizadores->isEnabled());
        QVERIFY(!janela<TFormTabUsers>().btnGravar->isEnabled());
        QVERIFY(janela<TFormTabUsers>().btnSair->isEnabled());
    }

    void fecharCancelaEdicao()
    {
        entrarComo("SUPERVISOR", "SUPERVISOR");
        abrirUtilizadores();
        const int antes = contarUtilizadores();
        janela<TFormTabUsers>().BtnInserir->click();
        QTest::keyClicks(janela<TFormTabUsers>().EditNome, "Meio");
        // Exit during an insert cancels it: the table goes back to browsing, nothing is written
        // and the window's result is mrCancel.
        janela<TFormTabUsers>().btnSair->click();
        QCOMPARE(DM->tbUsers->state(), TDataSetState::Browse);
        QCOMPARE(contarUtilizadores(), antes);
        QCOMPARE(janela<TFormTabUsers>().result(), int(mrCancel));
    }
};

QTEST_MAIN(TstLogin)
#include "tst_login.moc"
