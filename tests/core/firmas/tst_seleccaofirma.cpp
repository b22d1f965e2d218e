// The choice of company, year and period: context, captions, journal position, locks, the
// company-year files that cannot be opened, the period command and the status counts.
#include "core/firmas/seleccaofirma.h"
#include "support/janelaprincipal.h"
#include "platform/ui/rotuloreduzido.h"

#include "firmasfixture.h"
#include "holderprocess.h"
#include "core/data/actualizacoes.h"

#include <QAction>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

// Registers the effects struct so QSignalSpy can hold it and value<TEfeitosSeleccao>() can unpack
// it.
Q_DECLARE_METATYPE(TEfeitosSeleccao)

namespace {

const QString Ficheiro999 = QStringLiteral("UserDB/999/SNC_Firma999_2019.abs");

// Journal lines "mes:nint:diario" into a company-year file.
void lancar(const QString &ficheiro, const QStringList &linhas)
{
    TDatabase db(ficheiro);
    db.open();
    for (const QString &l : linhas) {
        // Each entry is "mes:nint" or "mes:nint:diario", and the journal defaults to 1 when the
        // third field is absent. So "3:2" writes MovMes 3, MovNint 2, MovDiario 1. Every line
        // posts 10000 as a debit to account 11 on day 1.
        const QStringList c = l.split(QLatin1Char(':'));
        db.execSQL(QStringLiteral("INSERT INTO PLA_MOV (MovCon, MovMes, MovDia, MovNint, MovDiario, MovDeb, MovValor) "
                                  "VALUES ('11', ?, 1, ?, ?, 1, 10000)"),
                   DbValues{c[0].toInt(), c[1].toInt(), c.value(2, QStringLiteral("1")).toInt()});
    }
    db.close();
}

} // namespace

// Runs each selection against a fresh environment; the main window is where the session, captions
// and actions are read back from.
class TestSeleccaoFirma : public QObject {
    Q_OBJECT

    std::unique_ptr<AmbienteFirmas> amb_;
    std::unique_ptr<TSeleccaoFirma> sel_;

    // 999/2019 period 1 open, as after a first selection.
    bool abrir999()
    {
        return amb_->destacar(999, 2019) && sel_->SeleccionarFirma(1, false);
    }

    // Still on 999/2019 and nothing of company 5 written.
    void verificarAnteriorAberto()
    {
        // Checks that DM, the journal cursor, the session and the company caption all still show
        // 999/2019, and that company 5 has period 0 in both lists.
        QVERIFY(DM->DatabaseFirma.connected());
        QCOMPARE(QFileInfo(DM->DatabaseFirma.fileName()).fileName(), QStringLiteral("SNC_Firma999_2019.abs"));
        QVERIFY(DM->tbPlaMov->active());
        QCOMPARE(JanelaPrincipal()->Sessao().FirmaNumero(), 999);
        QCOMPARE(JanelaPrincipal()->Sessao().Ano(), 2019);
        QVERIFY(JanelaPrincipal()->Sessao().Seleccionada());
        QCOMPARE(JanelaPrincipal()->botaoFirma->text(), QStringLiteral("Firma 999"));
        QCOMPARE(amb_->valor(QStringLiteral("SELECT FirMesCorr FROM Firmas WHERE FirNumero = 5")).toInt64(), 0);
        QCOMPARE(amb_->valor(QStringLiteral("SELECT FMes FROM FirmasControl WHERE FNumero = 5")).toInt64(), 0);
    }

private slots:
    // The meta-type is registered before any spy is created; the selection gets the main window's
    // session, a null second argument and the window itself.
    void init()
    {
        qRegisterMetaType<TEfeitosSeleccao>();
        amb_ = std::make_unique<AmbienteFirmas>();
        QVERIFY(amb_->ok);
        sel_ = std::make_unique<TSeleccaoFirma>(JanelaPrincipal()->Sessao(), nullptr, JanelaPrincipal());
    }
    void cleanup()
    {
        sel_.reset();
        amb_.reset();
    }

    void contextoELegendas()
    {
        // One emission per successful selection; the last emission always carries the effects of
        // the latest call.
        QSignalSpy efeitos(sel_.get(), &TSeleccaoFirma::seleccaoAplicada);
        QVERIFY(amb_->destacar(999, 2019));
        QVERIFY(sel_->SeleccionarFirma(2, false));
        QCOMPARE(JanelaPrincipal()->Sessao().FirmaNumero(), 999);
        QCOMPARE(JanelaPrincipal()->Sessao().FirmaNome(), QStringLiteral("Empresa de Demonstração, Lda"));
        QCOMPARE(JanelaPrincipal()->Sessao().FirmaContrib(), QStringLiteral("999.999.990"));
        QCOMPARE(JanelaPrincipal()->Sessao().Ano(), 2019);
        QCOMPARE(JanelaPrincipal()->Sessao().Mes(), 2);
        QCOMPARE(JanelaPrincipal()->Sessao().TipoTaxonomia(), QStringLiteral("M"));
        QVERIFY(JanelaPrincipal()->Sessao().Seleccionada());
        QCOMPARE(JanelaPrincipal()->botaoFirma->text(), QStringLiteral("Firma 999"));
        QCOMPARE(JanelaPrincipal()->botaoAno->text(), QStringLiteral("2019"));
        QCOMPARE(JanelaPrincipal()->botaoPeriodo->text(), QStringLiteral("Fevereiro"));
        QCOMPARE(JanelaPrincipal()->rotuloFirma->textoCompleto(), QStringLiteral("Empresa de Demonstração, Lda"));
        // Selecting period 2 checks the action tagged 1002 and leaves the one tagged 1001
        // unchecked.
        QVERIFY(JanelaPrincipal()->Accoes(1002).first()->isChecked());
        QVERIFY(!JanelaPrincipal()->Accoes(1001).first()->isChecked());
        // The chosen period is written to both lists: FirMesCorr in Firmas and FMes in
        // FirmasControl.
        QCOMPARE(amb_->valor(QStringLiteral("SELECT FirMesCorr FROM Firmas WHERE FirNumero = 999")).toInt64(), 2);
        QCOMPARE(amb_->valor(QStringLiteral("SELECT FMes FROM FirmasControl WHERE FNumero = 999")).toInt64(), 2);

        QCOMPARE(efeitos.count(), 1);
        const auto ef = efeitos.first().first().value<TEfeitosSeleccao>();
        QCOMPARE(ef.firma, 999);
        // For period 2 of 2019 the effects carry "/02/2019", day 28, diaMaximo 29 and 28 February
        // 2019 as the document date, with the file opened and at least one journal listed.
        QCOMPARE(ef.labelData, QStringLiteral("/02/2019"));
        QCOMPARE(ef.dia, 28);
        QCOMPARE(ef.diaMaximo, 29);
        QCOMPARE(ef.dataDocumento, QDate(2019, 2, 28));
        QVERIFY(ef.ficheiroAberto);
        QVERIFY(!ef.diarios.isEmpty());
        QVERIFY(!ef.bloqueado);

        // Adjustments and closing take the year's last day, the opening its first: the document
        // date always lies inside the company-year.
        QVERIFY(sel_->SeleccionarFirma(13, true));
        const auto ef13 = efeitos.last().first().value<TEfeitosSeleccao>();
        QCOMPARE(ef13.dia, 31);
        QCOMPARE(ef13.diaMaximo, 31);
        QCOMPARE(ef13.dataDocumento, QDate(2019, 12, 31));
        QVERIFY(!ef13.ficheiroAberto);
        QCOMPARE(JanelaPrincipal()->botaoPeriodo->text(), QStringLiteral("Regularizações"));
        QVERIFY(sel_->SeleccionarFirma(0, true));
        QCOMPARE(efeitos.last().first().value<TEfeitosSeleccao>().dataDocumento, QDate(2019, 1, 1));
        QVERIFY(sel_->SeleccionarFirma(14, true));
        QCOMPARE(efeitos.last().first().value<TEfeitosSeleccao>().dataDocumento, QDate(2019, 12, 31));
    }

    // Filtered on FAno = 1, the years table offers no company-year. The selection fails with a
    // single request to pick a company and a year, selects nothing, and leaves 999's FirMesCorr at
    // 1.
    void semLinhaDestacada()
    {
        DM->tbFirCtr->setFilter(QStringLiteral("FAno = 1"));
        DM->tbFirCtr->setFiltered(true);
        QVERIFY(!sel_->SeleccionarFirma(2, false));
        QCOMPARE(perguntas().size(), 1);
        QCOMPARE(perguntas().first().question.text, QStringLiteral("Seleccione uma firma e um ano."));
        QVERIFY(!JanelaPrincipal()->Sessao().Seleccionada());
        QCOMPARE(amb_->valor(QStringLiteral("SELECT FirMesCorr FROM Firmas WHERE FirNumero = 999")).toInt64(), 1);
    }

    // The journal cursor lands on the last line of the chosen period. With none there, it lands on
    // the last line before the period; with none before, on the first line after. Traced: period 3
    // over 1:1, 3:1, 3:2, 5:1 gives 3:2; over 1:1, 1:2, 5:1 gives 1:2; over 8:1, 9:1 gives 8:1.
    void posicaoNoDiario_data()
    {
        QTest::addColumn<QStringList>("linhas");   // "mes:nint"
        QTest::addColumn<int>("periodo");
        QTest::addColumn<QString>("esperada");     // "mes:nint", empty: no line
        QTest::newRow("linhas no periodo e depois") << QStringList{"1:1", "3:1", "3:2", "5:1"} << 3 << "3:2";
        QTest::newRow("nenhuma no periodo") << QStringList{"1:1", "1:2", "5:1"} << 3 << "1:2";
        QTest::newRow("nenhuma depois") << QStringList{"1:1", "2:7"} << 6 << "2:7";
        QTest::newRow("todas depois") << QStringList{"8:1", "9:1"} << 3 << "8:1";
        QTest::newRow("vazio") << QStringList{} << 3 << "";
    }
    // Registers 5/2020, fills its journal from the row, selects the row's period and reads the
    // line tbPlaMov is on.
    void posicaoNoDiario()
    {
        QFETCH(QStringList, linhas);
        QFETCH(int, periodo);
        QFETCH(QString, esperada);
        amb_->registar(5, 2020);
        lancar(amb_->criarFicheiro(5, 2020), linhas);
        QVERIFY(amb_->destacar(5, 2020));
        QVERIFY(sel_->SeleccionarFirma(periodo, false));
        TTable &mov = *DM->tbPlaMov;
        QVERIFY(mov.active());
        // With no lines at all, the cursor is still open, just empty.
        if (esperada.isEmpty()) {
            QVERIFY(mov.isEmpty());
            return;
        }
        QCOMPARE(QStringLiteral("%1:%2").arg(mov.fieldByName("MovMes").asInteger()).arg(mov.fieldByName("MovNint").asInteger()),
                 esperada);
    }

    // Every file that cannot be opened leaves the company-year that was open as it was.
    void ficheiroQueNaoAbre_data()
    {
        // Four ways the file can fail while 999/2019 is open: never created, registered as a
        // deleted year, 4096 bytes of 'x' in its place, or held exclusively by another connection.
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("mensagem");   // start of the message shown
        QTest::newRow("em falta") << "falta" << "Não foi possível encontrar a Base de Dados:";
        QTest::newRow("ano apagado") << "apagado" << "Esse ano foi apagado pelo utilizador.";
        QTest::newRow("lixo") << "lixo" << "Não foi possível abrir a base de dados da firma.";
        QTest::newRow("exclusivo noutro posto") << "exclusivo" << "Não foi possível abrir a base de dados da firma.";
    }
    // Opens 999/2019 first, breaks 5/2020 as the row says, then tries to select it and expects one
    // box, the old company-year intact and company 5 still listed.
    void ficheiroQueNaoAbre()
    {
        QFETCH(QString, caso);
        QFETCH(QString, mensagem);
        QVERIFY(abrir999());
        // The third argument is true only in the "apagado" row, whose expected message says the
        // year was deleted.
        amb_->registar(5, 2020, caso == "apagado");
        std::unique_ptr<TDatabase> outro;
        if (caso == "lixo") {
            QFile f(amb_->dm.ficheiro(TDM::NomeFicheiroFirma(5, 2020)));
            QDir().mkpath(QFileInfo(f).path());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
        } else if (caso == "exclusivo") {
            // A connection in this process opens the file with exclusive set and holds it, so the
            // selection's own opening is refused.
            outro = std::make_unique<TDatabase>(amb_->criarFicheiro(5, 2020));
            outro->setExclusive(true);
            outro->open();
        }
        modalseam::reset();
        // One scripted "no" for whichever box appears; the test then requires that exactly one box
        // was shown.
        modalseam::scriptAnswer(mrNo);
        QSignalSpy volta(sel_.get(), &TSeleccaoFirma::voltarAoInicio);
        QVERIFY(amb_->destacar(5, 2020));
        QVERIFY(!sel_->SeleccionarFirma(4, false));
        QCOMPARE(perguntas().size(), 1);
        QVERIFY2(perguntas().first().question.text.startsWith(mensagem), qPrintable(perguntas().first().question.text));
        verificarAnteriorAberto();
        // Only the missing file and the deleted year send the window back to the start; a file
        // that exists but cannot be opened does not.
        QCOMPARE(volta.count(), caso == "falta" || caso == "apagado" ? 1 : 0);
        // The rows of company 5 stay listed.
        QCOMPARE(amb_->valor(QStringLiteral("SELECT COUNT(*) FROM FirmasControl WHERE FNumero = 5")).toInt64(), 1);
    }

    void ficheiroEmFaltaSimApagaDaLista_data()
    {
        QTest::addColumn<int>("resposta");
        QTest::addColumn<int>("anos");      // years of company 5 left
        QTest::addColumn<int>("firmas");    // rows of company 5 left
        QTest::newRow("sim, unico ano") << int(mrYes) << 0 << 0;
        QTest::newRow("nao") << int(mrNo) << 1 << 1;
    }
    // For a registered year with no file, "yes" removes its FirmasControl row and, since this is
    // company 5's only year, its Firmas row too. "No" keeps both, and company 999 is untouched
    // either way.
    void ficheiroEmFaltaSimApagaDaLista()
    {
        QFETCH(int, resposta);
        QFETCH(int, anos);
        QFETCH(int, firmas);
        amb_->registar(5, 2020);
        modalseam::scriptAnswer(resposta);
        QVERIFY(amb_->destacar(5, 2020));
        QVERIFY(!sel_->SeleccionarFirma(0, false));
        QCOMPARE(amb_->valor(QStringLiteral("SELECT COUNT(*) FROM FirmasControl WHERE FNumero = 5")).toInt64(), anos);
        QCOMPARE(amb_->valor(QStringLiteral("SELECT COUNT(*) FROM Firmas WHERE FirNumero = 5")).toInt64(), firmas);
        QCOMPARE(amb_->valor(QStringLiteral("SELECT COUNT(*) FROM Firmas WHERE FirNumero = 999")).toInt64(), 1);
    }

    // FBLANO locks any period, the opening included; FBL13 locks period 13 only, not 12 or 14.
    void bloqueios_data()
    {
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<int>("periodo");
        QTest::addColumn<bool>("bloqueado");
        QTest::newRow("ano bloqueia todos") << "FBLANO" << 5 << true;
        QTest::newRow("ano bloqueia abertura") << "FBLANO" << 0 << true;
        QTest::newRow("FBL13 no 13") << "FBL13" << 13 << true;
        QTest::newRow("FBL13 no 12") << "FBL13" << 12 << false;
        QTest::newRow("FBL13 no 14") << "FBL13" << 14 << false;
    }
    // Sets one lock column, selects the row's period, and checks that Bloqueado() and the emitted
    // effects agree with the row.
    void bloqueios()
    {
        QFETCH(QString, coluna);
        QFETCH(int, periodo);
        QFETCH(bool, bloqueado);
        // Sets the lock column for company 999 directly in the common database; refresh makes the
        // years table see it before the selection.
        DM->DatabaseComum.execSQL(QStringLiteral("UPDATE FirmasControl SET %1 = 1 WHERE FNumero = 999").arg(coluna));
        DM->tbFirCtr->refresh();
        QSignalSpy efeitos(sel_.get(), &TSeleccaoFirma::seleccaoAplicada);
        QVERIFY(amb_->destacar(999, 2019));
        QVERIFY(sel_->SeleccionarFirma(periodo, false));
        QCOMPARE(sel_->Bloqueado(), bloqueado);
        QCOMPARE(efeitos.last().first().value<TEfeitosSeleccao>().bloqueado, bloqueado);
    }

    void bloqueioGravadoNosDados()
    {
        QVERIFY(amb_->destacar(999, 2019));
        QVERIFY(sel_->SeleccionarFirma(2, false));
        QVERIFY(!sel_->Bloqueado());
        QSignalSpy bloqueio(sel_.get(), &TSeleccaoFirma::bloqueioMudou);
        // Locks period 2 on the current year row and saves with GravarDados(1). The open period
        // becomes locked, and bloqueioMudou fires once carrying true.
        DM->tbFirCtr->edit();
        DM->tbFirCtr->fieldByName("FBL02").setAsBoolean(true);
        sel_->GravarDados(1);
        QVERIFY(sel_->Bloqueado());
        QCOMPARE(bloqueio.count(), 1);
        QCOMPARE(bloqueio.first().first().toBool(), true);
        // Another period's lock leaves the open one free.
        DM->tbFirCtr->edit();
        DM->tbFirCtr->fieldByName("FBL02").setAsBoolean(false);
        DM->tbFirCtr->fieldByName("FBL05").setAsBoolean(true);
        // With the lock moved to FBL05, period 2 is free again.
        sel_->GravarDados(1);
        QVERIFY(!sel_->Bloqueado());
    }

    // Period commands use tags 1000 plus the period, as traced here: 1007 moves to 7 and 1014 to
    // 14. Tags 1015 and 999, and any tag while another company is highlighted, are refused,
    // leaving period 1.
    void mudarMes_data()
    {
        QTest::addColumn<int>("destacada");
        QTest::addColumn<int>("tag");
        QTest::addColumn<bool>("feito");
        QTest::addColumn<int>("mes");
        QTest::newRow("mesma firma") << 999 << 1007 << true << 7;
        QTest::newRow("encerramento") << 999 << 1014 << true << 14;
        QTest::newRow("outra firma destacada") << 5 << 1007 << false << 1;
        QTest::newRow("1015") << 999 << 1015 << false << 1;
        QTest::newRow("999") << 999 << 999 << false << 1;
    }
    // Opens 999/2019, highlights the row's company, runs the command and checks the session's
    // period, FMes of 999 and the open file.
    void mudarMes()
    {
        QFETCH(int, destacada);
        QFETCH(int, tag);
        QFETCH(bool, feito);
        QFETCH(int, mes);
        amb_->registar(5, 2020);
        amb_->criarFicheiro(5, 2020);
        QVERIFY(abrir999());
        // Highlights 999/2019 or 5/2020 without selecting it; the open file stays 999's whatever
        // is highlighted.
        QVERIFY(amb_->destacar(destacada, destacada == 999 ? 2019 : 2020));
        QCOMPARE(sel_->MudarMes(tag), feito);
        QCOMPARE(JanelaPrincipal()->Sessao().Mes(), mes);
        QCOMPARE(JanelaPrincipal()->Sessao().FirmaNumero(), 999);
        // The new period is also stored in 999's FMes, and no other company-year file gets opened.
        QCOMPARE(amb_->valor(QStringLiteral("SELECT FMes FROM FirmasControl WHERE FNumero = 999")).toInt64(), mes);
        QCOMPARE(QFileInfo(DM->DatabaseFirma.fileName()).fileName(), QStringLiteral("SNC_Firma999_2019.abs"));
    }

    // After the login the period group shows the period of the session's company; a company the
    // list does not have shows the opening, not the period of the first row.
    void periodoAoAbrirAComum_data()
    {
        QTest::addColumn<int>("firma");
        QTest::addColumn<int>("periodo");
        QTest::newRow("listada") << 999 << 4;
        QTest::newRow("ausente") << 998 << 0;
        QTest::newRow("nenhuma") << -1 << 0;
    }
    // Period 4 is written to both lists for 999. A listed company then shows 4, while 998 or -1
    // show 0 rather than the first row's period.
    void periodoAoAbrirAComum()
    {
        QFETCH(int, firma);
        QFETCH(int, periodo);
        DM->DatabaseComum.execSQL(QStringLiteral("UPDATE Firmas SET FirMesCorr = 4 WHERE FirNumero = 999"));
        DM->DatabaseComum.execSQL(QStringLiteral("UPDATE FirmasControl SET FMes = 4 WHERE FNumero = 999"));
        JanelaPrincipal()->Sessao().Lembrar(firma, 2019);
        // All tables are closed and the common tables reopened, so the period group is set on
        // opening and the spy catches it.
        CloseAllTables();
        QSignalSpy periodos(sel_.get(), &TSeleccaoFirma::periodoMudou);
        QVERIFY(OpenComunTables(SessaoFirma::Actual()));
        QVERIFY(!periodos.isEmpty());
        QCOMPARE(periodos.last().first().toInt(), periodo);
    }

    // A year whose upgrade only drops indexes opens while another workstation holds it; the
    // indexes go at the next opening that has the file alone. A step that changes the tables still
    // needs the file alone.
    void anoEmUsoNoutroPosto_data()
    {
        // Build stamps written into PLA_Control; the row decides whether the remaining upgrade can
        // run while another process holds the file.
        QTest::addColumn<int>("carimbo");
        QTest::addColumn<bool>("abre");
        QTest::newRow("só índices a apagar") << 20190515 << true;
        QTest::newRow("também colunas") << 20171001 << false;
    }
    // Creates four indexes and a stamp in 5/2020, tries to open it while a second process holds
    // it, then opens it alone and expects the upgrade done.
    void anoEmUsoNoutroPosto()
    {
        QFETCH(int, carimbo);
        QFETCH(bool, abre);
        QVERIFY(abrir999());
        amb_->registar(5, 2020);
        const QString f = amb_->criarFicheiro(5, 2020);
        // The four indexes created below. estado returns the file's build stamp and how many of
        // them exist, for example "20190515 4" while nothing has been upgraded.
        const QStringList indices{"PLA_MOV_ixMovMes", "PLA_MOV_ixMovDiario", "PLA_MOV_ixConciliado", "PLA_MOV_ixMovFullNIF"};
        const auto estado = [&f, &indices] {
            TDatabase db(f);
            db.open();
            const qint64 n = db.selectValue(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name IN ('%1')")
                                                .arg(indices.join(QStringLiteral("', '"))))
                                 .toInt64();
            const QString r = QStringLiteral("%1 %2").arg(BuildFirma(db)).arg(n);
            db.close();
            return r;
        };
        {
            TDatabase db(f);
            db.open();
            db.execSQL(QStringLiteral("CREATE INDEX PLA_MOV_ixMovMes ON PLA_MOV (MovMes); "
                                      "CREATE INDEX PLA_MOV_ixMovDiario ON PLA_MOV (MovDiario); "
                                      "CREATE INDEX PLA_MOV_ixConciliado ON PLA_MOV (MovBanConciliado); "
                                      "CREATE INDEX PLA_MOV_ixMovFullNIF ON PLA_MOV (MovFullNIF COLLATE UNOCASE)"));
            db.execSQL(QStringLiteral("UPDATE PLA_Control SET PlaCtrFileBuild = ?"), DbValues{carimbo});
            db.close();
        }
        modalseam::reset();
        // One mrOk for the refusal box in the row that cannot open; the row that opens asks
        // nothing.
        modalseam::scriptAnswer(mrOk);
        {
            // Held by a second process for this block only, and released at the closing brace.
            HolderProcess outro(f, false);
            QVERIFY(outro.opened());
            QVERIFY(amb_->destacar(5, 2020));
            QCOMPARE(sel_->SeleccionarFirma(1, false), abre);
            QCOMPARE(perguntas().size(), abre ? 0 : 1);
            if (abre) {
                QCOMPARE(JanelaPrincipal()->Sessao().FirmaNumero(), 5);
                QVERIFY(DM->tbPlaMov->active());
                QVERIFY(!DM->DatabaseFirma.exclusive());
                // Opened shared while held, with the file untouched: the stamp as written and all
                // four indexes still there.
                QCOMPARE(estado(), QStringLiteral("%1 4").arg(carimbo));
            } else {
                verificarAnteriorAberto();
            }
        }
        // Alone: upgraded at this opening.
        QVERIFY(abrir999());
        QVERIFY(amb_->destacar(5, 2020));
        QVERIFY(sel_->SeleccionarFirma(1, false));
        // The opening without another holder finishes the upgrade: the current stamp, and none of
        // the four indexes left.
        QCOMPARE(estado(), QStringLiteral("%1 0").arg(BuildFirmaActual));
    }

    // The years grid's colours: looked up once per list, again after the list changes.
    void estadoDosFicheiros()
    {
        // Three years of company 5: 2020 with its file, 2021 registered with the third argument
        // true, and 2022 without a file. EstadoFicheiro returns 0, 1 and 2 for them.
        amb_->registar(5, 2020);
        amb_->registar(5, 2021, true);
        amb_->registar(5, 2022);
        const QString f = amb_->criarFicheiro(5, 2020);
        QCOMPARE(sel_->EstadoFicheiro(5, 2020, false), 0);
        QCOMPARE(sel_->EstadoFicheiro(5, 2021, true), 1);
        QCOMPARE(sel_->EstadoFicheiro(5, 2022, false), 2);
        QVERIFY(QFile::remove(f));
        // After 2020's file is removed the call still returns 0; only after the years table is
        // refreshed does it return 2.
        QCOMPARE(sel_->EstadoFicheiro(5, 2020, false), 0);
        DM->tbFirCtr->refresh();
        QCOMPARE(sel_->EstadoFicheiro(5, 2020, false), 2);
    }

    // Fills 5/2020 with five lines and checks the per-period counts of lines (21) and of documents
    // (22).
    void contagens()
    {
        amb_->registar(5, 2020);
        // Document 1 of period 1 is in journals 1 and 2: two documents.
        lancar(amb_->criarFicheiro(5, 2020), {"1:1:1", "1:1:1", "1:1:2", "1:2:1", "3:1:1"});
        QVERIFY(amb_->destacar(5, 2020));
        QVERIFY(sel_->SeleccionarFirma(1, false));
        // Traced from the five lines: period 1 has four lines and three documents (nint 1 in
        // journals 1 and 2, nint 2 in journal 1), and period 3 has one of each.
        const QList<TContagemPeriodo> linhas{{1, 4}, {3, 1}};
        const QList<TContagemPeriodo> documentos{{1, 3}, {3, 1}};
        QCOMPARE(sel_->Executar(21), linhas);
        QCOMPARE(sel_->Executar(22), documentos);
        // A second call with 22 returns the same counts.
        QCOMPARE(sel_->Executar(22), documentos);
        // After the last call, the status query's Totais reads 3, period 1's document count.
        QCOMPARE(sel_->QueryStatus()->fieldByName(QStringLiteral("Totais")).asInteger(), 3);
    }
};

// Generates the main function that runs every private slot of this class as a test.
QTEST_MAIN(TestSeleccaoFirma)
#include "tst_seleccaofirma.moc"
