// The maintenance tab's chain as one table through the modal seam: who may, which boxes are
// asked and answered, whether the exclusive hold is had, and what then ran on 999/2019.
#include "core/firmas/menumanutencao.h"
#include "support/janelaprincipal.h"

#include "core/app/orvaneini.h"
#include "core/app/registo.h"

#include "bookkeeping/posting/reconstrucao_acumulados.h"
#include "core/firmas/anotransportado.h"
#include "core/firmas/seleccaofirma.h"
#include "core/manutencao/manutencaomovimentos.h"

#include "firmasfixture.h"
#include "support/holderprocess.h"

#include <QTest>

using Desfecho = MenuManutencao::Desfecho;
// Registers the outcome enum with Qt's meta-type system, which QTest::addColumn<Desfecho> and
// QFETCH need in order to store and read it in the data tables.
Q_DECLARE_METATYPE(Desfecho)

class TstMenuManutencao : public QObject {
    Q_OBJECT

    std::unique_ptr<AmbienteFirmas> amb_;
    // Built anew in init for every row and dropped in cleanup before the environment, in the
    // reverse order of creation.
    std::unique_ptr<TSeleccaoFirma> sel_;

    // Path of the 999/2019 company-year file inside the environment's data folder; the journal
    // counts, the lock-file check and the connection probes below all go through it.
    QString ficheiro() const { return amb_->dm.ficheiro(TDM::NomeFicheiroFirma(999, 2019)); }
    // Counts PLA_MOV rows through a connection of its own, so the result does not depend on
    // whether DM still has the file open. The condition is appended raw after WHERE, and the
    // default "1 = 1" counts every row.
    qint64 linhas(const QString &onde = QStringLiteral("1 = 1"))
    {
        TDatabase db(ficheiro());
        db.open();
        const qint64 n = db.selectValue(QStringLiteral("SELECT count(*) FROM PLA_MOV WHERE ") + onde).toInt64();
        db.close();
        return n;
    }

private slots:
    // Each row starts from a fresh environment and selection. The rebuild hook is set to call
    // ReconstruirNotando and return only its linhasComErro; tests that wrap the hook start from
    // this one.
    void init()
    {
        amb_ = std::make_unique<AmbienteFirmas>();
        QVERIFY(amb_->ok);
        sel_ = std::make_unique<TSeleccaoFirma>(JanelaPrincipal()->Sessao());
        ReconstrucaoDaManutencao = [](TDatabase &db, int maxIntermedias, Progresso *limpeza, Progresso *integracao,
                                      const ErroDeLinha &erro) {
            return ReconstruirNotando(db, maxIntermedias, limpeza, integracao, erro).linhasComErro;
        };
    }
    void cleanup()
    {
        // The hook is emptied first, so a wrapper installed by one test, such as the one that
        // records the cap, never reaches the next row.
        ReconstrucaoDaManutencao = {};
        sel_.reset();
        amb_.reset();
    }

    // Each row lists the scripted answers in the order the boxes appear, and every row has exactly
    // as many answers as expected boxes, because cadeia also requires that no answer is left over.
    // The rows fix the order per tag: for 10 and 20 the other workstation is met right after the
    // warning, before the safe-delete box. For 30 the safe-delete box comes first, and a third box
    // follows the run.
    void cadeia_data()
    {
        QTest::addColumn<bool>("selecciona");
        QTest::addColumn<bool>("supervisor");
        QTest::addColumn<int>("tag");
        QTest::addColumn<QVariantList>("respostas");
        QTest::addColumn<bool>("outroPosto");
        QTest::addColumn<Desfecho>("desfecho");
        QTest::addColumn<QStringList>("perguntas");
        // Kinds recorded by the modal seam: the red warning, the safe-delete form and a plain
        // message box.
        const QString aviso = "FormAvisoRed", segura = "FormApagarItemSeguro", caixa = "MsgDlg";
        QTest::newRow("selecção falha") << false << true << 20 << QVariantList{1} << false << Desfecho::SemSeleccao
                                        << QStringList{caixa};
        // Without supervisor rights every tag, 40 and 50 included, stops after the warning with
        // Restrito, so a single answer is enough.
        for (int tag : {10, 20, 30, 40, 50})
            QTest::newRow(qPrintable(QStringLiteral("não supervisor, %1").arg(tag)))
                << true << false << tag << QVariantList{1} << false << Desfecho::Restrito << QStringList{aviso};
        QTest::newRow("aviso abortado") << true << true << 20 << QVariantList{7} << false << Desfecho::NaoConfirmado
                                        << QStringList{aviso};
        QTest::newRow("caixa segura recusada, 10") << true << true << 10 << QVariantList{6, 7} << false
                                                   << Desfecho::NaoConfirmado << QStringList{aviso, segura};
        QTest::newRow("caixa segura recusada, 30") << true << true << 30 << QVariantList{6, 7} << false
                                                   << Desfecho::NaoConfirmado << QStringList{aviso, segura};
        QTest::newRow("10 com outro posto") << true << true << 10 << QVariantList{6, 1} << true << Desfecho::Recusado
                                            << QStringList{aviso, caixa};
        QTest::newRow("20 com outro posto") << true << true << 20 << QVariantList{6, 1} << true << Desfecho::Recusado
                                            << QStringList{aviso, caixa};
        QTest::newRow("30 com outro posto") << true << true << 30 << QVariantList{6, 6, 1} << true << Desfecho::Recusado
                                            << QStringList{aviso, segura, caixa};
        // Tag 40 with no window registered under its name ends as Indisponivel after a message
        // box; janelasSobUsoExclusivo registers that window and gets it shown.
        QTest::newRow("40 sem a janela") << true << true << 40 << QVariantList{6, 1} << false << Desfecho::Indisponivel
                                         << QStringList{aviso, caixa};
        QTest::newRow("10 confirmado") << true << true << 10 << QVariantList{6, 6} << false << Desfecho::Executado
                                       << QStringList{aviso, segura};
        QTest::newRow("20 confirmado") << true << true << 20 << QVariantList{6, 6} << false << Desfecho::Executado
                                       << QStringList{aviso, segura};
        QTest::newRow("30, a firma fica") << true << true << 30 << QVariantList{6, 6, 7} << false << Desfecho::Executado
                                          << QStringList{aviso, segura, caixa};
        QTest::newRow("30, a firma sai") << true << true << 30 << QVariantList{6, 6, 6} << false << Desfecho::Executado
                                         << QStringList{aviso, segura, caixa};
    }
    // Runs one row: selects 999/2019 period 1, optionally has a second process hold the file,
    // scripts the answers and runs the menu. It then checks the outcome, the boxes asked, and the
    // state of the journal, the company lists and DM.
    void cadeia()
    {
        QFETCH(bool, selecciona);
        QFETCH(bool, supervisor);
        QFETCH(int, tag);
        QFETCH(QVariantList, respostas);
        QFETCH(bool, outroPosto);
        QFETCH(Desfecho, desfecho);
        QFETCH(QStringList, perguntas);
        // Global flag the menu reads to tell supervisors from other users; every row sets it, so
        // no row inherits the previous row's value.
        AppID->IsSupervisor = supervisor;
        QVERIFY(amb_->destacar(999, 2019) && sel_->SeleccionarFirma(1, false));
        const qint64 todas = linhas();
        const qint64 doMes = linhas(QStringLiteral("MovMes = 1"));
        // The sample journal must have lines both in period 1 and outside it. Otherwise tag 10,
        // which keeps todas - doMes, could not be told apart from doing nothing or from tag 20
        // emptying the year.
        QVERIFY(todas > doMes && doMes > 0);
        std::unique_ptr<HolderProcess> outro;
        // A separate process opens the same file and keeps it open, as another workstation would,
        // so the exclusive hold the menu asks for is refused.
        if (outroPosto) {
            outro = std::make_unique<HolderProcess>(ficheiro(), false);
            QVERIFY(outro->opened());
        }
        // Clears the questions recorded and the answers scripted by an earlier row before this
        // row's answers are queued in order.
        modalseam::reset();
        for (const QVariant &r : respostas)
            modalseam::scriptAnswer(r);

        // The last argument is the selector the menu calls afterwards; returning the row's flag
        // decides whether DM reopens the company-year.
        QCOMPARE(MenuManutencao::executar(tag, SessaoFirma::Actual(), MaxIntermediasPadrao, [&] { return selecciona; }), desfecho);
        QStringList pedidas;
        for (const modalseam::Asked &a : modalseam::asked())
            pedidas << a.question.kind;
        QCOMPARE(pedidas, perguntas);
        // Zero pending answers proves that no expected box was skipped.
        QCOMPARE(modalseam::pendingAnswers(), 0);
        // The other process lets go of the file here, so the checks below see it with no second
        // holder.
        outro.reset();

        const bool executado = desfecho == Desfecho::Executado;
        // A completed tag 30 removes the file and its .lck, closes DM's connection and drops the
        // selection. The last answer then decides whether company 999 leaves both lists or stays
        // there with FApagada set to 1.
        if (tag == 30 && executado) {
            QVERIFY(!QFileInfo::exists(ficheiro()));
            QVERIFY(!QFileInfo::exists(ficheiro() + QStringLiteral(".lck")));
            QVERIFY(!DM->DatabaseFirma.connected());
            QVERIFY(!JanelaPrincipal()->Sessao().Seleccionada());
            // In the "a firma sai" row the last answer is 6 and counts here as mrYes; in "a firma
            // fica" it is 7, and the rows stay.
            const bool sai = respostas.last().toInt() == mrYes;
            QCOMPARE(amb_->valor(QStringLiteral("SELECT count(*) FROM Firmas WHERE FirNumero = 999")).toInt64(), qint64(sai ? 0 : 1));
            QCOMPARE(amb_->valor(QStringLiteral("SELECT count(*) FROM FirmasControl WHERE FNumero = 999")).toInt64(),
                     qint64(sai ? 0 : 1));
            if (!sai)
                QCOMPARE(amb_->valor(QStringLiteral("SELECT FApagada FROM FirmasControl WHERE FNumero = 999")).toInt64(), qint64(1));
            // Nothing below applies, because the file it inspects is gone.
            return;
        }
        // Every other outcome leaves the file in place and the year unmarked; coalesce makes a
        // NULL FApagada read as 0.
        QVERIFY(QFileInfo::exists(ficheiro()));
        QCOMPARE(amb_->valor(QStringLiteral("SELECT coalesce(FApagada, 0) FROM FirmasControl WHERE FNumero = 999")).toInt64(),
                 qint64(0));
        // Worked example: with 40 lines, 12 of them in period 1, a completed tag 10 leaves 28 and
        // a completed tag 20 leaves 0. Any outcome other than Executado leaves all 40.
        const qint64 esperadas = !executado ? todas : tag == 10 ? todas - doMes : tag == 20 ? 0 : todas;
        QCOMPARE(linhas(), esperadas);
        if (selecciona) {
            // Open shared again, with its cursors, whatever happened.
            QVERIFY(DM->DatabaseFirma.connected() && !DM->DatabaseFirma.exclusive());
            QVERIFY(DM->tbPlaMov->active());
        }
        // Emptying the year must also leave no PLA_GER row with a nonzero PLADEB1 or PLACRE1, read
        // through DM's reopened connection.
        if (executado && tag == 20)
            QCOMPARE(DM->DatabaseFirma.selectValue(QStringLiteral("SELECT count(*) FROM PLA_GER WHERE PLADEB1 <> 0 OR PLACRE1 <> 0"))
                         .toInt64(),
                     qint64(0));
    }

    // Emptying a period or the year of a year whose balances were carried forward asks first;
    // a "no" leaves the journal whole.
    void anoTransportadoPerguntaPrimeiro_data()
    {
        // The tag, and the answer given to the question about balances already carried forward.
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("resposta");
        for (int tag : {10, 20}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, não").arg(tag))) << tag << int(mrNo);
            QTest::newRow(qPrintable(QStringLiteral("%1, sim").arg(tag))) << tag << int(mrYes);
        }
    }
    // Makes the year look carried forward: copies the 2019 file to the next year's name and
    // replaces that copy's journal with one line described as the opening. After that,
    // SaldosTransportados must report true for 2019.
    void anoTransportadoPerguntaPrimeiro()
    {
        QFETCH(int, tag);
        QFETCH(int, resposta);
        AppID->IsSupervisor = true;
        const QString seguinte = anotransportado::FicheiroAnoSeguinte(ficheiro());
        QVERIFY(QFile::copy(ficheiro(), seguinte));
        {
            TDatabase db(seguinte);
            db.open();
            // The copy keeps none of 2019's lines, so the opening line inserted next is the whole
            // journal of the following year.
            db.execSQL(QStringLiteral("DELETE FROM PLA_MOV"), DbValues{});
            db.execSQL(QStringLiteral("INSERT INTO PLA_MOV (MovCon, MovMes, MovDia, MovDiario, MovNint, MovDes, MovDesCod, "
                                      "MovDeb, MovValor, MovTipo, MovErro) VALUES ('111', 0, 1, 1, 1, ?, 0, 1, 10000, '1', 0)"),
                       DbValues{anotransportado::DescricaoAbertura()});
            db.close();
        }
        QVERIFY(anotransportado::SaldosTransportados(ficheiro()));
        anotransportado::Esquecer(SessaoFirma::Actual());
        QVERIFY(amb_->destacar(999, 2019) && sel_->SeleccionarFirma(1, false));
        const qint64 todas = linhas();
        const qint64 doMes = linhas(QStringLiteral("MovMes = 1"));
        modalseam::reset();
        // Two answers for the warning and the safe-delete box, then the row's answer to the
        // carried-forward question, which the check below finds as the last box asked.
        for (int r : {6, 6, resposta})
            modalseam::scriptAnswer(r);
        QCOMPARE(MenuManutencao::executar(tag, SessaoFirma::Actual(), MaxIntermediasPadrao, [] { return true; }),
                 resposta == mrYes ? Desfecho::Executado : Desfecho::NaoConfirmado);
        QCOMPARE(modalseam::pendingAnswers(), 0);
        QVERIFY(modalseam::asked().last().question.text.startsWith(QStringLiteral("Os saldos deste ano já foram transportados para 2020")));
        // Same arithmetic as cadeia: a "no" keeps every line, while a "yes" removes period 1 only
        // for tag 10 and every line for tag 20.
        QCOMPARE(linhas(), resposta != mrYes ? todas : tag == 10 ? todas - doMes : 0);
        anotransportado::Esquecer(SessaoFirma::Actual());
    }

    // The two windows open only under the hold, which another workstation's refuses; while a
    // window is up no other connection gets into the file, and once it closes one does.
    void janelasSobUsoExclusivo_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<bool>("outroPosto");
        for (int tag : {40, 50}) {
            QTest::newRow(qPrintable(QStringLiteral("%1").arg(tag))) << tag << false;
            QTest::newRow(qPrintable(QStringLiteral("%1 com outro posto").arg(tag))) << tag << true;
        }
    }
    // Registers a window under the tag's name. When shown, it counts itself, probes whether a
    // second connection can read the file, and answers mrOk.
    void janelasSobUsoExclusivo()
    {
        QFETCH(int, tag);
        QFETCH(bool, outroPosto);
        AppID->IsSupervisor = true;
        QVERIFY(amb_->destacar(999, 2019) && sel_->SeleccionarFirma(1, false));
        // Opens a separate connection and reads PLA_MOV. An EDatabaseError at opening or reading
        // means the file is held exclusively, and the probe returns false.
        const auto entra = [this] {
            try {
                TDatabase outro(ficheiro());
                outro.open();
                outro.selectValue(QStringLiteral("SELECT count(*) FROM PLA_MOV"));
                return true;
            } catch (const EDatabaseError &) {
                return false;
            }
        };
        int mostrada = 0;
        bool entrou = true;
        const QString janela = tag == 40 ? QStringLiteral("FormManuMoverRenumerar") : QStringLiteral("FormManuApagarMov");
        Registo().RegistarJanela(janela, [&](QWidget *) {
            ++mostrada;
            entrou = entra();
            return int(mrOk);
        });
        std::unique_ptr<HolderProcess> outro;
        if (outroPosto) {
            outro = std::make_unique<HolderProcess>(ficheiro(), false);
            QVERIFY(outro->opened());
        }
        modalseam::reset();
        // Tags 40 and 50 ask only the warning; the extra answer is for the message box that
        // reports the other workstation.
        modalseam::scriptAnswer(6);
        if (outroPosto)
            modalseam::scriptAnswer(1);
        QCOMPARE(MenuManutencao::executar(tag, SessaoFirma::Actual(), MaxIntermediasPadrao, [] { return true; }), outroPosto ? Desfecho::Recusado : Desfecho::Executado);
        QStringList pedidas;
        for (const modalseam::Asked &a : modalseam::asked())
            pedidas << a.question.kind;
        QCOMPARE(pedidas, outroPosto ? QStringList({"FormAvisoRed", "MsgDlg"}) : QStringList({"FormAvisoRed"}));
        // A refused hold never shows the window. An accepted one shows it once, and during that
        // showing the probe was kept out.
        QCOMPARE(mostrada, outroPosto ? 0 : 1);
        if (!outroPosto)
            QVERIFY(!entrou);
        outro.reset();
        // Afterwards DM is back on the file in shared mode with the journal cursor open, and a
        // fresh connection gets in again.
        QVERIFY(DM->DatabaseFirma.connected() && !DM->DatabaseFirma.exclusive() && DM->tbPlaMov->active());
        QVERIFY(entra());
    }

    // A delete the file refuses, or a rebuild one account refuses: the error box says nothing
    // changed, and so it is: journal and totals as before, the file open shared again.
    void falhaNadaAltera_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("gatilho");
        // Aborts every delete from PLA_MOV, so the emptying step itself fails.
        const QString apagar = "CREATE TRIGGER recusa BEFORE DELETE ON PLA_MOV BEGIN SELECT RAISE(ABORT, 'linha presa'); END";
        // Lets the deletes through but aborts the update of account 111's PLA_GER row, so the
        // failure comes later, during the rebuild.
        const QString conta = "CREATE TRIGGER recusa BEFORE UPDATE ON PLA_GER WHEN NEW.PlaCon = '111' "
                              "BEGIN SELECT RAISE(ABORT, 'conta presa'); END";
        QTest::newRow("10, o apagar falha") << 10 << apagar;
        QTest::newRow("10, a reconstrução falha") << 10 << conta;
        QTest::newRow("20, o apagar falha") << 20 << apagar;
        QTest::newRow("20, a reconstrução falha") << 20 << conta;
    }
    // Installs the trigger in the file, runs the tag with both confirmations and answers the error
    // box. It then compares a fingerprint of journal and totals taken before and after.
    void falhaNadaAltera()
    {
        QFETCH(int, tag);
        QFETCH(QString, gatilho);
        AppID->IsSupervisor = true;
        QVERIFY(amb_->destacar(999, 2019) && sel_->SeleccionarFirma(1, false));
        sqlNoFicheiro(ficheiro(), gatilho);
        // Fingerprint: line count and sum of MovValor, plus each account with its PLADEB0, PLADEB1
        // and PLACRE1. Any removed line or changed total alters the string.
        const auto estado = [this] {
            TDatabase db(ficheiro());
            db.open();
            const QString r = db.selectValue(QStringLiteral("SELECT count(*) || '/' || sum(MovValor) FROM PLA_MOV")).toString() + " "
                + db.selectValue(QStringLiteral("SELECT group_concat(PlaCon || ':' || PLADEB0 || ':' || PLADEB1 || ':' || PLACRE1) "
                                                "FROM PLA_GER"))
                      .toString();
            db.close();
            return r;
        };
        const QString antes = estado();
        modalseam::reset();
        for (int r : {6, 6, 1})
            modalseam::scriptAnswer(r);
        QCOMPARE(MenuManutencao::executar(tag, SessaoFirma::Actual(), MaxIntermediasPadrao, [] { return true; }), Desfecho::Falhou);
        const QList<modalseam::Asked> pedidas = modalseam::asked();
        // Warning, safe-delete box and error box: three boxes in all.
        QCOMPARE(pedidas.size(), 3);
        QCOMPARE(pedidas.last().question.kind, QStringLiteral("MsgDlg"));
        QVERIFY2(pedidas.last().question.text.startsWith(QStringLiteral(
                     "Não foi possível concluir a operação. Nada foi alterado.\r\n\r\nMensagem de erro:\r\n\r\n")),
                 qPrintable(pedidas.last().question.text));
        // Both triggers' messages end in " presa", so this proves the trigger's own text reaches
        // the box.
        QVERIFY(pedidas.last().question.text.contains(QStringLiteral(" presa")));
        QVERIFY(DM->DatabaseFirma.connected() && !DM->DatabaseFirma.exclusive() && DM->tbPlaMov->active());
        // In the rebuild case, equal fingerprints mean the deletes that had succeeded were undone
        // along with the failed update.
        QCOMPARE(estado(), antes);
    }

    // Tag 10 shows its two jobs; at every step of them no other connection gets into the file.
    void progressoSobUsoExclusivo()
    {
        AppID->IsSupervisor = true;
        QVERIFY(amb_->destacar(999, 2019) && sel_->SeleccionarFirma(1, false));
        // Progress display that, at each position, tries to open a second connection to the file
        // and counts the attempts that succeed; the base class records the positions and writes to
        // the shared log.
        struct Sonda : MostradorDeTeste {
            using MostradorDeTeste::MostradorDeTeste;
            QString ficheiro;
            int entradas = 0;
            void posicionar(qint64 p) override
            {
                MostradorDeTeste::posicionar(p);
                try {
                    TDatabase outro(ficheiro);
                    outro.open();
                    ++entradas;
                } catch (const EDatabaseError &) {
                }
            }
        };
        QStringList diario;
        Sonda job1(QStringLiteral("job1"), &diario), job2(QStringLiteral("job2"), &diario);
        job1.ficheiro = job2.ficheiro = ficheiro();
        // The menu reports through these two slots: job1 takes processo and job2 takes
        // segundaBarra.
        MostradoresDados.processo = &job1;
        MostradoresDados.segundaBarra = &job2;
        modalseam::reset();
        modalseam::scriptAnswer(int(mrYes));
        modalseam::scriptAnswer(int(mrYes));
        QCOMPARE(MenuManutencao::executar(10, SessaoFirma::Actual(), MaxIntermediasPadrao, [] { return true; }), Desfecho::Executado);
        // Cleared right after the call, because both slots point at probes living on this stack
        // frame.
        MostradoresDados = {};
        // The log shows segundaBarra starting first with the delete-and-repost job, then processo
        // with the clearing of the charts' totals.
        QCOMPARE(diario.first(), QStringLiteral("job2 iniciar Apagar movimentos e reintegrar os restantes 1"));
        QCOMPARE(diario.at(1), QStringLiteral("job1 iniciar Limpar os acumulados dos planos de contas 1"));
        QVERIFY2(!job1.posicoes.isEmpty() && !job2.posicoes.isEmpty(), qPrintable(diario.join(QLatin1Char(0x7c)) + QString::number(job1.posicoes.size()) + "/" + QString::number(job2.posicoes.size())));
        // No probe got in at any position, so the file stayed exclusive through every step of both
        // jobs.
        QCOMPARE(job1.entradas + job2.entradas, 0);
        // The same probe gets in once the operation is over.
        job1.posicionar(0);
        // Once the operation has ended, the same probe opens the file; so the zero above came from
        // the hold, not from a probe that could never get in.
        QCOMPARE(job1.entradas, 1);
    }

    // The re-post after emptying the period walks with the cap its caller was handed, not with one
    // read again from the settings.
    void reintegracaoComOLimiteDado()
    {
        AppID->IsSupervisor = true;
        QVERIFY(amb_->destacar(999, 2019) && sel_->SeleccionarFirma(1, false));
        // Writes a cap of 3 into the settings, so a value read again from there would differ from
        // the 7 passed below.
        AppID->Ini->WriteInteger(QStringLiteral("Plano Geral"), QStringLiteral("Tamanho máximo intermédias..."), 3);
        // Static, so the hook below can append to it without capturing it; cleared so that each
        // run starts empty.
        static QList<int> limites;
        limites.clear();
        // Wraps the hook set in init, recording each cap received before delegating to it.
        const ReconstruirComLimite anterior = ReconstrucaoDaManutencao;
        ReconstrucaoDaManutencao = [anterior](TDatabase &db, int maxIntermedias, Progresso *limpeza, Progresso *integracao,
                                              const ErroDeLinha &erro) {
            limites << maxIntermedias;
            return anterior(db, maxIntermedias, limpeza, integracao, erro);
        };
        modalseam::reset();
        modalseam::scriptAnswer(int(mrYes));
        modalseam::scriptAnswer(int(mrYes));
        QCOMPARE(MenuManutencao::executar(10, SessaoFirma::Actual(), 7, [] { return true; }), Desfecho::Executado);
        // Exactly one rebuild ran, and it used the 7 handed to executar rather than the 3 in the
        // settings.
        QCOMPARE(limites, QList<int>{7});
    }
};

// Generates the main function that runs every private slot of this class as a test.
QTEST_MAIN(TstMenuManutencao)
#include "tst_menumanutencao.moc"
