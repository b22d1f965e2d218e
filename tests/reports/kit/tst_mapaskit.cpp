// Preparing and showing a report window's report: margins, style sheets, the program and company
// variables, the developer switches, and the faults that must stop a report from showing.
#include "kitfixture.h"

#include "core/app/msgdlg.h"
#include "platform/report/datasetrowsource.h"
#include "platform/report/reportengine.h"

#include <QFile>
#include <QTest>

using namespace report;

namespace {

// On failure it only warns and returns the empty result, so the test fails later on the page
// contents rather than here.
PreparedReport preparar(Report &r)
{
    PreparedReport out;
    QString erro;
    if (!prepareReport(r, out, &erro))
        qWarning("prepareReport: %s", qPrintable(erro));
    return out;
}

// Names come out in order and include category entries, whose names begin with a space.
QStringList nomesDasVariaveis(const Report &r)
{
    QStringList nomes;
    for (const ReportVariables::Entry &e : r.variables.entries())
        nomes << e.name;
    return nomes;
}

} // namespace

class TstMapasKit : public QObject {
    Q_OBJECT
    std::unique_ptr<AmbienteKit> amb_;

private slots:
    void init()
    {
        amb_ = std::make_unique<AmbienteKit>();
        QVERIFY(amb_->abriu);
        // A fixed working date makes the "Data 31/12/2019" text on the page predictable.
        AppID->DataTrabalho = QDateTime(QDate(2019, 12, 31), QTime(10, 0));
        // The name holds an ampersand and an apostrophe, which exercise the quoting of text
        // variables and their display on the page.
        NomearFirma(QStringLiteral("Sá & Filhos d'Ouro, Lda"), QStringLiteral("123.456.789"));
    }
    void cleanup() { amb_.reset(); }

    // The template's own variables are gone; the kit's come in order, texts as quoted literals.
    void variaveisDoProgramaEDaFirma()
    {
        AppID->ReportStyle = 3;
        // Limits the chart selection to account 121 so that the report fits on one page.
        DM->tbSelPlaGer->setRange({QStringLiteral("121")}, {QStringLiteral("121")});
        QVERIFY(PrepararMapa(amb_->mapa, SessaoFirma::Actual(), modeloTeste("kit_modelo.fr3")));
        QCOMPARE(nomesDasVariaveis(amb_->mapa.relatorio),
                 (QStringList{" Variáveis do Programa", "Pasta do utilizador", "Pasta do sistema", "Data de Trabalho",
                              "Estilo do Mapa", " Firma", "FirmaNome", "FirmaNumero", "FirmaContrib"}));
        const ReportVariables &v = amb_->mapa.relatorio.variables;
        // Texts are wrapped in single quotes and an inner apostrophe is doubled, so d'Ouro becomes
        // d''Ouro.
        QCOMPARE(v.value("FirmaNome").toString(), QStringLiteral("'Sá & Filhos d''Ouro, Lda'"));
        QCOMPARE(v.value("FirmaNumero").toString(), QStringLiteral("'999'"));
        QCOMPARE(v.value("Estilo do Mapa"), QVariant(3));
        // Category entries such as " Firma" carry no value.
        QVERIFY(!v.value(" Firma").isValid());

        const PreparedReport out = preparar(amb_->mapa.relatorio);
        QCOMPARE(out.pageCount(), 1);
        const QStringList textos = out.pageTexts(0);
        // On the prepared page the quoting is gone and the name shows as typed.
        QVERIFY2(textos.contains("Firma: Sá & Filhos d'Ouro, Lda"), qPrintable(textos.join(" | ")));
        QVERIFY(textos.contains("Nº 999 NIF 123.456.789"));
        QVERIFY(textos.contains("Data 31/12/2019"));
        QVERIFY(textos.contains("Estilo 3"));
        QVERIFY(textos.contains(AppID->SystemDir));
    }

    // The chart cursor reaches the template under its aliases, its money exact.
    void datasetsDoModuloComAliases()
    {
        // The range from 12 to 121 brings in both group 12 and account 121, which is why the
        // amount shows up twice below.
        DM->tbSelPlaGer->setRange({QStringLiteral("12")}, {QStringLiteral("121")});
        QVERIFY(PrepararMapa(amb_->mapa, SessaoFirma::Actual(), modeloTeste("kit_modelo.fr3")));
        const auto nomes = [this] {
            QStringList n;
            for (int i = 0; i < amb_->mapa.relatorio.datasets.count(); ++i)
                n << amb_->mapa.relatorio.datasets.name(i);
            return n;
        };
        const QStringList partilhados{"frxMapas",     "frxPlaGer",    "frxPlaAna",   "frxPlaCus",
                                      "frxSelPlaGer", "frxSelPlaAna", "frxSelPlaCus"};
        QCOMPARE(nomes(), partilhados);
        // What the window added for its last print is not kept for the next.
        amb_->mapa.relatorio.datasets.add("frxDaJanela", std::make_shared<DataSetRowSource>(DM->tbPlaMov));
        QVERIFY(PrepararMapa(amb_->mapa, SessaoFirma::Actual(), modeloTeste("kit_modelo.fr3")));
        QCOMPARE(nomes(), partilhados);
        const PreparedReport out = preparar(amb_->mapa.relatorio);
        const QStringList textos = out.pageTexts(0);
        QVERIFY2(textos.contains("121"), qPrintable(textos.join(" | ")));
        QVERIFY(textos.contains("Banco Exemplo - conta à ordem"));
        const QList<PreparedReport::Hit> valores = out.find(QStringLiteral("18.450,00"));
        QCOMPARE(valores.size(), 2); // the account and its group
        const PageItem &item = out.pages[0].items[size_t(valores.first().item)];
        QCOMPARE(item.value.kind(), Value::Kind::Money);
        // Money is kept in units of 1/10000: 18.450,00 × 10000 = 184500000.
        QCOMPARE(item.value.asMoney(), Montante::fromUnidades(184500000));
    }

    void margens_data()
    {
        QTest::addColumn<QList<int>>("definidas"); // sup, esq, dir, inf
        QTest::addColumn<QList<double>>("pagina");  // top, left, right, bottom of "Page1"
        // A setting of exactly 10 keeps the template's own margin for that side (7, 12, 9, 11).
        // Any other value replaces it, 0 included. For example, only top 15 gives 15, 12, 9, 11.
        QTest::newRow("todas a 10: as do modelo") << QList<int>{10, 10, 10, 10} << QList<double>{7, 12, 9, 11};
        QTest::newRow("so a superior") << QList<int>{15, 10, 10, 10} << QList<double>{15, 12, 9, 11};
        QTest::newRow("so a esquerda") << QList<int>{10, 20, 10, 10} << QList<double>{7, 20, 9, 11};
        QTest::newRow("todas diferentes") << QList<int>{0, 5, 20, 50} << QList<double>{0, 5, 20, 50};
    }
    void margens()
    {
        QFETCH(QList<int>, definidas);
        QFETCH(QList<double>, pagina);
        AppID->MargemSup = definidas[0];
        AppID->MargemEsq = definidas[1];
        AppID->MargemDir = definidas[2];
        AppID->MargemInf = definidas[3];
        QVERIFY(PrepararMapa(amb_->mapa, SessaoFirma::Actual(), modeloTeste("kit_modelo.fr3")));
        const ReportPage *p = amb_->mapa.relatorio.page("Page1");
        QVERIFY(p);
        QCOMPARE(QList<double>({p->topMargin, p->leftMargin, p->rightMargin, p->bottomMargin}), pagina);
        // On the page: the title's first text sits at the top-left corner inside the margins.
        const PreparedReport out = preparar(amb_->mapa.relatorio);
        const PageItem *nome = out.findItem(0, "Firma: Sá & Filhos d'Ouro, Lda");
        QVERIFY(nome);
        // The title's first text starts exactly at the page's left and top margins, so the page
        // rect follows the margins applied.
        QCOMPARE(nome->rect.left(), pagina[1]);
        QCOMPARE(nome->rect.top(), pagina[0]);
    }

    void margensNaoPedidas()
    {
        AppID->MargemSup = 30;
        // With aplicarMargens off, MargemSup 30 is ignored and the template's top of 7 stays,
        // while duasPassagens turns on twoPasses. The plain call that follows applies 30 and
        // clears twoPasses, so no option is carried over from one call to the next.
        QVERIFY(PrepararMapa(amb_->mapa, SessaoFirma::Actual(), modeloTeste("kit_modelo.fr3"), {.duasPassagens = true, .aplicarMargens = false}));
        QCOMPARE(amb_->mapa.relatorio.page("Page1")->topMargin, 7.0);
        QVERIFY(amb_->mapa.relatorio.twoPasses);
        QVERIFY(PrepararMapa(amb_->mapa, SessaoFirma::Actual(), modeloTeste("kit_modelo.fr3")));
        QCOMPARE(amb_->mapa.relatorio.page("Page1")->topMargin, 30.0);
        QVERIFY(!amb_->mapa.relatorio.twoPasses);
    }

    void estilos_data()
    {
        QTest::addColumn<int>("estilo");
        QTest::addColumn<QString>("folha"); // empty: the template keeps its own
        // Styles 0 and 1 share the blue sheet. Values outside 0–4, such as 5 and -1, load no
        // sheet, and the template keeps its "Cabecalho" and "SoDoModelo" styles, the header drawn
        // red at 14.
        QTest::newRow("0 azul") << 0 << "Estilo Azul.fs3";
        QTest::newRow("1 azul") << 1 << "Estilo Azul.fs3";
        QTest::newRow("2 cinzento") << 2 << "Estilo Cinzento.fs3";
        QTest::newRow("3 mono") << 3 << "Estilo Mono.fs3";
        QTest::newRow("4 vivo") << 4 << "Estilo Vivo.fs3";
        QTest::newRow("5 nenhum") << 5 << "";
        QTest::newRow("-1 nenhum") << -1 << "";
    }
    void estilos()
    {
        QFETCH(int, estilo);
        QFETCH(QString, folha);
        AppID->ReportStyle = estilo;
        QVERIFY(PrepararMapa(amb_->mapa, SessaoFirma::Actual(), modeloTeste("kit_modelo.fr3")));
        QStringList nomes;
        for (const Style &s : amb_->mapa.relatorio.styles.styles)
            nomes << s.name;
        const PreparedReport out = preparar(amb_->mapa.relatorio);
        const PageItem *nome = out.findItem(0, "Firma: Sá & Filhos d'Ouro, Lda");
        QVERIFY(nome);
        const ItemStyle &visto = out.style(nome->style);
        if (folha.isEmpty()) {
            QCOMPARE(nomes, (QStringList{"Cabecalho", "SoDoModelo"}));
            QCOMPARE(visto.color, QColor("#FF0000"));
            QCOMPARE(visto.size, 14.0);
            return;
        }
        StyleSheet esperada;
        // The expected sheet is read from the program folder's Styles folder, the same file the
        // kit is expected to apply.
        QVERIFY(esperada.load(amb_->ficheiro("System/Reports/Styles/" + folha), nullptr));
        QStringList nomesEsperados;
        for (const Style &s : esperada.styles)
            nomesEsperados << s.name;
        QCOMPARE(nomes, nomesEsperados);
        // A loaded sheet replaces the template's styles as a whole, so the template-only style is
        // gone.
        QVERIFY(!nomes.contains("SoDoModelo"));
        const Style *cab = esperada.find("Cabecalho");
        QVERIFY(cab);
        QCOMPARE(visto.color, cab->color);
        QCOMPARE(visto.fill, cab->fill);
        QCOMPARE(visto.size, cab->font.size);
    }

    // A relative template path is taken from the program folder, whatever the current folder.
    void caminhoRelativoAPastaDoPrograma()
    {
        QVERIFY(QFile::copy(modeloTeste("kit_modelo.fr3"), amb_->ficheiro("System/Reports/KitTeste.fr3")));
        // Moving the current folder away proves that the relative path is resolved against the
        // program folder and not the current one.
        QDir::setCurrent(QDir::tempPath());
        QVERIFY(PrepararMapa(amb_->mapa, SessaoFirma::Actual(), "System/Reports/KitTeste.fr3"));
        QCOMPARE(amb_->mapa.relatorio.title, QStringLiteral("Modelo do kit"));
    }

    void modeloEmFaltaNaoMostraNada()
    {
        QVERIFY(!PrepararMapa(amb_->mapa, SessaoFirma::Actual(), amb_->ficheiro("System/Reports/NaoExiste.fr3")));
        // A missing template leaves no pages behind.
        QVERIFY(amb_->mapa.relatorio.pages.isEmpty());
        QVERIFY(perguntas().isEmpty()); // CheckFileExists told the user before
    }

    void falhas_data()
    {
        QTest::addColumn<QString>("modelo");
        QTest::addColumn<int>("margemSup");
        QTest::addColumn<int>("estilo");
        QTest::addColumn<bool>("estragarFolha");
        QTest::addColumn<QString>("mensagem");
        // Each row must end in exactly one error message containing the given text. Rows choose
        // the template, the top margin and the style, and may damage the sheet file.
        QTest::newRow("modelo danificado") << "kit_danificado.fr3" << 10 << 1 << false << "Não foi possível ler o modelo do mapa.";
        // The missing "Page1" only fails here because the top margin is 15. With the default 10,
        // semPage1SemMargensServe shows the same template working.
        QTest::newRow("sem Page1 com margem") << "kit_sem_page1.fr3" << 15 << 1 << false << "não tem a página \"Page1\"";
        // Style 4's sheet is cut short to unfinished XML, so it cannot be read.
        QTest::newRow("folha de estilos ilegivel") << "kit_modelo.fr3" << 10 << 4 << true << "folha de estilos";
        // Style 2's sheet file is deleted before preparing.
        QTest::newRow("folha de estilos em falta") << "kit_modelo.fr3" << 15 << 2 << false << "folha de estilos";
    }
    void falhas()
    {
        QFETCH(QString, modelo);
        QFETCH(int, margemSup);
        QFETCH(int, estilo);
        QFETCH(bool, estragarFolha);
        QFETCH(QString, mensagem);
        AppID->MargemSup = margemSup;
        AppID->ReportStyle = estilo;
        // The sheet's file name comes from FicheiroEstiloMapa, looked up in the program folder's
        // Styles folder.
        const QString folha = amb_->ficheiro("System/Reports/Styles/" + QFileInfo(FicheiroEstiloMapa(estilo)).fileName());
        if (estragarFolha) {
            QFile f(folha);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("<styles><style name=");
        } else if (QTest::currentDataTag() == QLatin1String("folha de estilos em falta")) {
            QVERIFY(QFile::remove(folha));
        }
        QVERIFY(!PrepararMapa(amb_->mapa, SessaoFirma::Actual(), modeloTeste(modelo)));
        QCOMPARE(perguntas().size(), 1);
        QVERIFY2(perguntas().first().question.text.contains(mensagem), qPrintable(perguntas().first().question.text));
        QCOMPARE(perguntas().first().question.details.value("type").toInt(), int(mtError));
        // Nothing half prepared is left to show.
        QVERIFY(amb_->mapa.relatorio.pages.isEmpty());
        // The variables are cleared too, not only the pages.
        QCOMPARE(amb_->mapa.relatorio.variables.count(), 0);
        bool mostrou = false;
        // The preview stub records only whether it was handed any page. Showing after a failed
        // prepare must not show one.
        VisorMapas.preview = [&](Report &, const PreparedReport &p, const TOpcoesVisor &) { mostrou = p.pageCount() > 0; };
        MostrarMapa(amb_->mapa);
        QVERIFY(!mostrou);
    }

    // Without margins to apply, a template without "Page1" is used as it is.
    void semPage1SemMargensServe()
    {
        QVERIFY(PrepararMapa(amb_->mapa, SessaoFirma::Actual(), modeloTeste("kit_sem_page1.fr3")));
        QVERIFY(preparar(amb_->mapa.relatorio).pageTexts(0).contains("Firma: Sá & Filhos d'Ouro, Lda"));
    }

    void mostrarMapaAbreAPreVisualizacao()
    {
        QVERIFY(PrepararMapa(amb_->mapa, SessaoFirma::Actual(), modeloTeste("kit_modelo.fr3")));
        // Variables added by the window after preparing must reach the preview.
        amb_->mapa.relatorio.variables.addCategory(" Opções deste mapa");
        amb_->mapa.relatorio.variables.set("Titulo", "'Balancete'");
        int vezes = 0;
        TOpcoesVisor opcoes;
        QStringList textos;
        VisorMapas.preview = [&](Report &, const PreparedReport &p, const TOpcoesVisor &o) {
            ++vezes;
            opcoes = o;
            textos = p.pageTexts(0);
            // The stub moves the current folder. The last check expects MostrarMapa to put it back
            // to the program folder afterwards.
            QDir::setCurrent(QDir::tempPath()); // a file dialog of the preview moved it
        };
        // A designer call adds 100, so a count of exactly 1 proves that only the preview ran.
        VisorMapas.designer = [&](Report &, const TOpcoesVisor &) { vezes += 100; };
        QVERIFY(MostrarMapa(amb_->mapa));
        QCOMPARE(vezes, 1);
        QVERIFY(textos.contains("Nº 999 NIF 123.456.789"));
        QCOMPARE(opcoes.pastaExportacao, AppID->DocumentsDir);
        QCOMPARE(opcoes.exportacao.creator, QStringLiteral("Fendrovalia"));
        QVERIFY(!opcoes.designerPodeAbrirFicheiros);
        QCOMPARE(QDir::current().canonicalPath(), QDir(AppID->ProgramDir).canonicalPath());
    }

    // Without a stand-in, the engine's own preview and designer open (answered here by the seam).
    void janelasDoMotor()
    {
        DM->tbSelPlaGer->setRange({QStringLiteral("121")}, {QStringLiteral("121")});
        QVERIFY(PrepararMapa(amb_->mapa, SessaoFirma::Actual(), modeloTeste("kit_modelo.fr3")));
        // With no preview hook set, the engine's own preview opens. The modal seam answers it and
        // records it as one question of kind "ReportPreview".
        QVERIFY(MostrarMapa(amb_->mapa));
        QCOMPARE(perguntas().size(), 1);
        QCOMPARE(perguntas().first().question.kind, QStringLiteral("ReportPreview"));
        QCOMPARE(amb_->mapa.preparado.pageCount(), 1);

        // Clears the recorded questions so that the second show is counted alone.
        modalseam::reset();
        AppID->Develop = true;
        InterruptoresMapas.SetEditarMapa(true);
        QVERIFY(PrepararMapa(amb_->mapa, SessaoFirma::Actual(), modeloTeste("kit_modelo.fr3")));
        QVERIFY(MostrarMapa(amb_->mapa));
        QCOMPARE(perguntas().size(), 1);
        QCOMPARE(perguntas().first().question.kind, QStringLiteral("ReportDesigner"));
        // The designer is opened on the template's path.
        QCOMPARE(perguntas().first().question.text, modeloTeste("kit_modelo.fr3"));
    }

    void editarMapaSoEmModoDevelop()
    {
        InterruptoresMapas.SetEditarMapa(true);
        // Outside developer mode the edit switch reads false even after being set, and a missing
        // template then makes preparing fail.
        QVERIFY(!InterruptoresMapas.EditarMapa());
        QVERIFY(!PrepararMapa(amb_->mapa, SessaoFirma::Actual(), amb_->ficheiro("System/Reports/Novo.fr3")));

        AppID->Develop = true;
        QVERIFY(InterruptoresMapas.EditarMapa());
        // The two switches exclude each other: setting one clears the other.
        InterruptoresMapas.SetMostrarResultados(true);
        QVERIFY(!InterruptoresMapas.EditarMapa());
        InterruptoresMapas.SetEditarMapa(true);
        QVERIFY(!InterruptoresMapas.MostrarResultados());
    }

    // The designer opens on an empty report, to create the missing template; no margins.
    void editarMapaComModeloEmFalta()
    {
        AppID->Develop = true;
        // This margin must be ignored in designer mode, which is why the existing template below
        // keeps its top of 7.
        AppID->MargemSup = 20;
        InterruptoresMapas.SetEditarMapa(true);
        // Succeeds on a missing file because the designer is switched on. The report stays empty,
        // but the variables are already set.
        QVERIFY(PrepararMapa(amb_->mapa, SessaoFirma::Actual(), amb_->ficheiro("System/Reports/Novo.fr3")));
        QVERIFY(amb_->mapa.relatorio.pages.isEmpty());
        QVERIFY(amb_->mapa.relatorio.variables.contains("FirmaNome"));
        bool designer = false, preview = false;
        // The designer must receive the very report object the kit prepared, not a copy.
        VisorMapas.designer = [&](Report &r, const TOpcoesVisor &) { designer = &r == &amb_->mapa.relatorio; };
        VisorMapas.preview = [&](Report &, const PreparedReport &, const TOpcoesVisor &) { preview = true; };
        QVERIFY(MostrarMapa(amb_->mapa));
        QVERIFY(designer);
        QVERIFY(!preview);

        // An existing template opens in the designer as it is, without the margins.
        QVERIFY(PrepararMapa(amb_->mapa, SessaoFirma::Actual(), modeloTeste("kit_modelo.fr3")));
        QCOMPARE(amb_->mapa.relatorio.page("Page1")->topMargin, 7.0);
    }

    void mostrarResultadosEmVezDoMapa()
    {
        AppID->Develop = true;
        QWidget grelha;
        grelha.resize(300, 200);
        TDataSet *ligada = nullptr;
        QString sql;
        GrelhaTesteMapas.janela = &grelha;
        GrelhaTesteMapas.ligarGrelha = [&](TDataSet *ds) { ligada = ds; };
        GrelhaTesteMapas.mostrarSQL = [&](const QString &s) { sql = s; };
        // The query is opened beforehand. The check further down expects it still open and handed
        // to the grid.
        DM->QueryMapas->setSQL("SELECT PlaCon AS Conta FROM PLA_GER WHERE PlaCon = '121'");
        DM->QueryMapas->open();
        amb_->mapa.relatorio.title = "anterior";

        InterruptoresMapas.SetMostrarResultados(true);
        // With the results switch on, preparing returns false and loads nothing, so the title set
        // before stays unchanged. The grid window is shown instead.
        QVERIFY(!PrepararMapa(amb_->mapa, SessaoFirma::Actual(), modeloTeste("kit_modelo.fr3")));
        QCOMPARE(amb_->mapa.relatorio.title, QStringLiteral("anterior")); // nothing loaded
        QCOMPARE(amb_->mapa.relatorio.variables.count(), 0);
        QVERIFY(grelha.isVisible());
        QCOMPARE(grelha.windowTitle(), QStringLiteral("(Sem nome especificado)"));
        // The grid window is placed at 1,1 and given a width of 1278.
        QCOMPARE(grelha.geometry().topLeft(), QPoint(1, 1));
        QCOMPARE(grelha.width(), 1278);
        QCOMPARE(ligada, static_cast<TDataSet *>(DM->QueryMapas));
        QCOMPARE(sql, DM->QueryMapas->sql());
        QVERIFY(DM->QueryMapas->active());

        // Outside developer mode the switch is ignored and the grid stays as it is.
        grelha.hide();
        // With developer mode off, neither the direct call nor the still-set switch shows the
        // grid, and preparing succeeds as usual.
        AppID->Develop = false;
        MostrarResultadosMapa("outro");
        QVERIFY(!grelha.isVisible());
        QVERIFY(PrepararMapa(amb_->mapa, SessaoFirma::Actual(), modeloTeste("kit_modelo.fr3")));
    }
};

QTEST_MAIN(TstMapasKit)
#include "tst_mapaskit.moc"
