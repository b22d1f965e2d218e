/*
 * Tests TAPP's look and feel: choosing skins, their colours, and the report-style menu. Each test
 * gets a fresh program folder and local folder from init. It then calls criar, which may seed
 * Calvinor.ini and then builds the global AppID and APP. Results are read back from AppID's
 * fields, from the ini file on disk, from the application palette and stylesheet, and from the
 * style menu's actions. CoresDoSkin and TSkinVista are also checked on their own, without an
 * application. cleanup deletes both globals and clears Registo, so no registered switch or window
 * reaches the next test.
 */
#include "core/app/orvaneini.h"
#include "core/app/registo.h"
#include "core/app/tapp.h"
#include "core/app/tid.h"
#include "platform/sys/modalseam.h"

#include "support/testsupport.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <memory>

class TstLookAndFeel : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempProgramFolder> prog_;
    // Serves as both the local root and the temp path of the TID environment, so nothing is
    // written outside the temporary folders.
    std::unique_ptr<QTemporaryDir> local_;

    // An empty argument writes no Calvinor.ini, so the app starts from its defaults. It must run
    // after init, because it uses prog_ and local_.
    void criar(const QByteArray &ini = QByteArray())
    {
        if (!ini.isEmpty()) {
            QFile f(prog_->filePath("Calvinor.ini"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(ini);
        }
        TIDEnvironment e;
        e.programDir = prog_->path();
        e.localRoot = local_->path();
        e.tempPath = local_->path();
        // Every path reports the same drive type, so results don't depend on the disks of the
        // machine running the test.
        e.driveTypeProbe = [](const QString &) { return 3; };
        AppID = new TID("Calvinor", 20230215, "8.9.53", e);
        APP = new TAPP();
    }

    // Reads the stored theme with a fresh OrvaneIni straight from disk. The "<nada>" default shows
    // when the key was never written, which keeps "not written" apart from any written value.
    QString tema()
    {
        OrvaneIni f(prog_->filePath("Calvinor.ini"));
        return f.ReadString("Sistema e Interface", "Tema activo", "<nada>");
    }

private slots:
    void init()
    {
        prog_ = std::make_unique<testsupport::TempProgramFolder>();
        local_ = std::make_unique<QTemporaryDir>();
        // Registrations from an earlier test's switches or windows would otherwise still answer
        // the style menu here.
        Registo().Limpar();
        modalseam::reset();
    }

    void cleanup()
    {
        // APP is deleted before AppID, the reverse of the order criar builds them.
        delete APP;
        delete AppID;
        AppID = nullptr;
        Registo().Limpar();
    }

    // Each theme's tag is its own index into the skin list. The no-theme tag has no slot in that
    // list, so it is skipped.
    void skinsInTheirOrder()
    {
        criar();
        const QStringList s = APP->Skins();
        QCOMPARE(s.size(), 14);
        for (const TAPP::TTema &t : TAPP::Temas())
            if (t.tag != TAPP::SemTema)
                QCOMPARE(s[t.tag], t.skin);
    }

    // Each row gives the stored theme, the theme passed to SetSkin, the theme expected in
    // AppID->Tema, and the text expected in the ini. For example, 50 lies past the last index (13)
    // and isn't 99, so it becomes 13 and "13" is written. 99 is kept as it is, and 6 is a listed
    // index and is kept.
    void indexesNamingNoThemeBecome13_data()
    {
        QTest::addColumn<int>("guardado");
        QTest::addColumn<int>("pedido");
        QTest::addColumn<int>("aplicado");
        QTest::addColumn<QString>("escrito");
        // The stored 250 is read back unchanged (see the first QCOMPARE below); only SetSkin maps
        // it to 13.
        QTest::newRow("250 in the settings") << 250 << 250 << 13 << "13";
        QTest::newRow("50") << 5 << 50 << 13 << "13";
        QTest::newRow("14") << 5 << 14 << 13 << "13";
        QTest::newRow("-1") << 5 << -1 << 13 << "13";
        QTest::newRow("99 none") << 5 << 99 << 99 << "99";
        QTest::newRow("a shown one") << 13 << 6 << 6 << "6";
    }

    void indexesNamingNoThemeBecome13()
    {
        QFETCH(int, guardado);
        QFETCH(int, pedido);
        QFETCH(int, aplicado);
        QFETCH(QString, escrito);
        criar("[Sistema e Interface]\nTema activo..................=" + QByteArray::number(guardado) + "\n");
        QCOMPARE(AppID->Tema, guardado);
        APP->SetSkin(pedido);
        QCOMPARE(AppID->Tema, aplicado);
        QCOMPARE(tema(), escrito);
        // Theme 99 names the "Default" skin; any other applied theme takes its name from the skin
        // list.
        QCOMPARE(AppID->SkinName, aplicado == 99 ? QString("Default") : APP->Skins()[aplicado]);
    }

    // The settings file is removed after start-up. Asking again for the stored theme 8 must not
    // create it again, but SkinName is still filled in.
    void theSameThemeWritesNothing()
    {
        criar("[Sistema e Interface]\nTema activo..................=8\n");
        QVERIFY(QFile::remove(prog_->filePath("Calvinor.ini")));
        APP->SetSkin(8);
        QVERIFY(!QFile::exists(prog_->filePath("Calvinor.ini")));
        QCOMPARE(AppID->SkinName, QString("Office 2003"));
    }

    // The first four columns are inputs to CoresDoSkin, and the rest are the expected outputs. The
    // pair rows for Leopard and Xito show that a channel is clamped instead of overflowing.
    void colourTable_data()
    {
        QTest::addColumn<QString>("skin");
        QTest::addColumn<uint>("borda");
        QTest::addColumn<uint>("corpo1");
        QTest::addColumn<uint>("corpo2");
        QTest::addColumn<uint>("skinCor");
        QTest::addColumn<uint>("panel");
        QTest::addColumn<uint>("panel2");
        QTest::addColumn<uint>("page");
        QTest::addColumn<uint>("fixed");
        // Values are BGR, as the settings keep them. The page of unlisted skins stays 0x123456.
        QTest::newRow("Default") << "Default" << 0xA0A0A0u << 0xF0F0F0u << 0xE0E0E0u
                                 << 0xD0D0D0u << 0xFBFBFBu << 0xD0D0D0u << 0xF2F2F4u << 0xFBFBFBu;
        QTest::newRow("Aluminum") << "Aluminum" << 0x7A7A7Au << 0xE0E0E0u << 0xC4C4C4u
                                  << 0x7A7A7Au << 0xE0E0E0u << 0x7A7A7Au << 0xD0D0D0u << 0xEEEEEEu;
        QTest::newRow("Leopard") << "Leopard" << 0x8A8A8Au << 0xE6E6E6u << 0xCFCFCFu
                                 << 0x8A8A8Au << 0xEEEEEEu << 0xCECECEu << 0xEEEEEEu << 0xFCFCFCu;
        QTest::newRow("Leopard saturates") << "Leopard" << 0x8A8A8Au << 0xFAF0FCu << 0x101010u
                                           << 0x8A8A8Au << 0xFFF8FFu << 0xDFD8DFu << 0xFFF8FFu << 0xFFF8FFu;
        QTest::newRow("Xito") << "Xito" << 0xA8A8A8u << 0xF4F4F4u << 0xE2E2E2u
                              << 0x787878u << 0xF4F4F4u << 0x787878u << 0xE4E4E4u << 0xF4F4F4u;
        QTest::newRow("Xito saturates") << "Xito" << 0x20A010u << 0xF4F4F4u << 0xE2E2E2u
                                        << 0x007000u << 0xF4F4F4u << 0x007000u << 0xE4E4E4u << 0xF4F4F4u;
        // Adding 0x30 to each 0xE0 channel of the border stops at 0xFF per channel, so the skin
        // colour is 0xFFFFFF and no byte spills into its neighbour.
        QTest::newRow("Fendrovalia carries no channel") << "Fendrovalia" << 0xE0E0E0u << 0xF3E3D8u << 0xE0C6B0u
                                                        << 0xFFFFFFu << 0xF6EBE7u << 0xE0C6B0u << 0xF6EBE7u << 0xF6EBE7u;
        QTest::newRow("Human") << "Human" << 0x5A7C9Au << 0xD5E4EEu << 0xB9CEDDu
                               << 0xB8C2CAu << 0xD5E4EEu << 0xB8C2CAu << 0xC5D4DEu << 0xE3F2FCu;
        QTest::newRow("Office 2007 Silver") << "Office 2007 Silver" << 0x8E8A86u << 0xF2EEEBu << 0xDAD4CFu
                                            << 0x8E8A86u << 0xFEFAF7u << 0xDAD4CFu << 0xFEFAF7u << 0xFEFAF7u;
        QTest::newRow("Vista Blue") << "Vista Blue" << 0x754804u << 0xE4DAC9u << 0xD2BEA4u
                                    << 0xA57834u << 0xF0E5E1u << 0xD2BEA4u << 0xF0E5E1u << 0xFEF3EFu;
        QTest::newRow("unlisted keeps the page") << "Athen" << 0x8F6B4Au << 0xF3E9E1u << 0xDCC8B8u
                                                 << 0x8F6B4Au << 0xF3E9E1u << 0xDCC8B8u << 0x123456u << 0xF3E9E1u;
        // The grid threshold compares the whole value.
        QTest::newRow("threshold on the whole value") << "Athen" << 0u << 0xF0F0F0u << 0u
                                                      << 0u << 0xF0F0F0u << 0u << 0x123456u << 0xFEFEFEu;
        // 0xF0F0F0 is lifted to 0xFEFEFE in the fixed grid colour, while 0xF0F0F1, one above it,
        // passes through unchanged.
        QTest::newRow("just at the threshold") << "Athen" << 0u << 0xF0F0F1u << 0u
                                               << 0u << 0xF0F0F1u << 0u << 0x123456u << 0xF0F0F1u;
    }

    void colourTable()
    {
        QFETCH(QString, skin);
        QFETCH(uint, borda);
        QFETCH(uint, corpo1);
        QFETCH(uint, corpo2);
        TCoresSkin anterior;
        // The previous page is set to a marked value, so each row shows whether a skin replaces
        // the page colour or keeps it.
        anterior.ColorPage = CorBGR(0x123456);
        const TCoresSkin c = CoresDoSkin(skin, CorBGR(borda), CorBGR(corpo1), CorBGR(corpo2), anterior);
        QTEST(uint(BGR(c.ColorSkin)), "skinCor");
        QTEST(uint(BGR(c.ColorPanel)), "panel");
        QTEST(uint(BGR(c.ColorSidePanel)), "panel2");
        QTEST(uint(BGR(c.ColorPage)), "page");
        QTEST(uint(BGR(c.ColorGridFixed)), "fixed");
    }

    // The expected page and fixed colours match the Default and Aluminum rows of colourTable, so
    // SetSkin puts the same colours into AppID.
    void appliedSkinsFillAppID_data()
    {
        QTest::addColumn<int>("tema");
        QTest::addColumn<uint>("page");
        QTest::addColumn<uint>("fixed");
        QTest::newRow("Default") << 99 << 0xF2F2F4u << 0xFBFBFBu;
        QTest::newRow("Aluminum") << 0 << 0xD0D0D0u << 0xEEEEEEu;
    }

    void appliedSkinsFillAppID()
    {
        QFETCH(int, tema);
        criar();
        APP->SetSkin(tema);
        QTEST(uint(BGR(AppID->ColorPage)), "page");
        QTEST(uint(BGR(AppID->ColorGridFixed)), "fixed");
        // The page colour must reach both the application stylesheet and the palette's Window
        // role.
        QVERIFY(qApp->styleSheet().contains(AppID->ColorPage.name()));
        QCOMPARE(QApplication::palette().color(QPalette::Window), AppID->ColorPage);
    }

    // A file named after the skin in System/Data overrides its built-in colours: Borda feeds the
    // skin colour, and Corpo1 becomes the first body colour of the Dock element.
    void theSkinFileOverridesTheBuiltInTheme()
    {
        QDir().mkpath(prog_->filePath("System/Data"));
        OrvaneIni skn(prog_->filePath("System/Data/Fendrovalia.skn"));
        skn.WriteString("Skin", "Borda", "0xE0E0E0");
        skn.WriteString("Skin", "Corpo1", "0x112233");
        criar();
        APP->SetSkin(13);
        QCOMPARE(AppID->SkinName, QString("Fendrovalia"));
        QCOMPARE(BGR(AppID->ColorSkin), 0xFFFFFFu);  // 0xE0 + 0x30 on each channel, no carry
        QCOMPARE(APP->SkinActual()->Opcao(TSkin::Dock, TSkin::Normal).corpo.value(0), 0x112233u);
        // An unreadable file leaves the built-in colours.
        delete APP;
        // With the file gone, a new TAPP falls back to the built-in Fendrovalia colours.
        QFile::remove(prog_->filePath("System/Data/Fendrovalia.skn"));
        APP = new TAPP();
        APP->SetSkin(13);
        QCOMPARE(BGR(AppID->ColorSkin), 0xBC8A58u);
    }

    // Built directly, without AppID or APP. FillOptions is called before any Opcao lookup.
    void vistaBlueOptions()
    {
        TSkinVista v;
        v.FillOptions();
        QCOMPARE(v.Face, 0xD9CAC4u);
        const TEstiloElemento dock = v.Opcao(TSkin::Dock, TSkin::Normal);
        QCOMPARE(dock.corpo, QList<quint32>({0xE4DAC9, 0xD2BEA4}));
        QCOMPARE(dock.borda, QList<quint32>({0x754804, 0xBFA67F}));
        const TEstiloElemento barra = v.Opcao(TSkin::Toolbar, TSkin::Normal);
        QCOMPARE(barra.corpo, QList<quint32>({0xBFA67F, 0xAA904A, 0x754804, 0x9C7539}));
        QCOMPARE(barra.texto, 0xFFFFFFu);
        // A pressed menu item carries no text colour of its own.
        QCOMPARE(v.Opcao(TSkin::Menu, TSkin::Premido).texto, CorNenhuma);
    }

    void reportStylePopup()
    {
        criar();
        bool editar = false, resultados = false;
        int margens = 0;
        // Each switch is registered with a getter and a setter over a local flag. The window entry
        // counts how many times it is opened.
        Registo().RegistarInterruptor("EditarMapa", {[&] { return editar; }, [&](bool v) { editar = v; }});
        Registo().RegistarInterruptor("MostrarResultados", {[&] { return resultados; }, [&](bool v) { resultados = v; }});
        Registo().RegistarJanela("FormMapasMargensLIB", [&](QWidget *) { return ++margens; });
        QVERIFY(APP->ItemEstilo(1)->isChecked());  // style 0 reads as 1

        // Triggering a style sets ReportStyle, moves the single tick to it, and writes it under
        // "Mapas" in the ini.
        APP->ItemEstilo(3)->trigger();
        QCOMPARE(AppID->ReportStyle, 3);
        QVERIFY(APP->ItemEstilo(3)->isChecked() && !APP->ItemEstilo(1)->isChecked());
        QCOMPARE(OrvaneIni(prog_->filePath("Calvinor.ini")).ReadInteger("Mapas", "Estilo dos mapas (cores)", -1), 3);

        // The main menu's copies follow the same handler and show the same tick.
        QMenu copia;
        // A copy's action at index i stands for style i+1. Index 2 carries the tick of style 3,
        // and triggering index 3 selects style 4.
        APP->AdicionarItensEstilo(&copia);
        QCOMPARE(copia.actions()[2]->text(), QString("Estilo Monocromático"));
        QVERIFY(copia.actions()[2]->isChecked());
        copia.actions()[3]->trigger();
        QCOMPARE(AppID->ReportStyle, 4);
        QVERIFY(APP->ItemEstilo(4)->isChecked());

        // Item 21 opens the window registered as FormMapasMargensLIB.
        APP->ItemEstilo(21)->trigger();
        QCOMPARE(margens, 1);

        // Items 11 and 12 toggle EditarMapa and MostrarResultados. Switching 12 on turns 11 off,
        // and choosing 12 again turns it off.
        APP->PopupReportStylesOnClick(11);
        QVERIFY(editar && !resultados);
        APP->PopupReportStylesOnClick(12);
        QVERIFY(!editar && resultados);
        APP->PopupReportStylesOnClick(12);
        QVERIFY(!editar && !resultados);

        // Without developer mode the switches never show.
        emit APP->menuEstilos->aboutToShow();
        QVERIFY(!APP->ItemEstilo(11)->isVisible());
        QVERIFY(!APP->ItemEstilo(12)->isVisible());
    }

    void developerSwitchesShowInDeveloperMode()
    {
        // Developer mode comes from the [Programa] section.
        criar("[Programa]\nModo de programador..........=1\n");
        // Visibility is only updated when the menu is about to show, so the switches are still
        // hidden before that signal.
        QVERIFY(!APP->ItemEstilo(11)->isVisible());
        emit APP->menuEstilos->aboutToShow();
        QVERIFY(APP->ItemEstilo(11)->isVisible());
        QVERIFY(APP->ItemEstilo(12)->isVisible());
    }
};

QTEST_MAIN(TstLookAndFeel)
#include "tst_lookandfeel.moc"
