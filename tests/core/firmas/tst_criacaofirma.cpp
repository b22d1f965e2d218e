// Creating a company or a further year: the new file by country and chart option, the rows, and
// every refusal or failure leaving nothing behind.
#include "core/firmas/criacaofirma.h"
#include "support/janelaprincipal.h"
#include "core/firmas/seleccaofirma.h"

#include "core/data/copiaficheiro.h"
#include "core/data/mostradores.h"
#include "core/dialogs/formaprocessar.h"
#include "firmasfixture.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>

namespace {

// This opens a separate connection on the file, reads one integer and closes. Checks therefore see
// what is on disk, apart from the databases the DM holds open.
qint64 contar(const QString &ficheiro, const QString &sql)
{
    TDatabase db(ficheiro);
    db.open();
    const qint64 n = db.selectValue(sql).toInt64();
    db.close();
    return n;
}

QStringList colunas(const QString &ficheiro, const QString &tabela)
{
    TDatabase db(ficheiro);
    db.open();
    QStringList r;
    TQuery q(&db);
    q.setSQL(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(tabela));
    q.open();
    for (q.first(); !q.eof(); q.next())
        r << q.field(0).asString();
    q.close();
    db.close();
    return r;
}

// Accounts of PLA_GER with any period total other than zero.
QString comTotais()
{
    // Periods 0 to 15 give 16 debit and 16 credit columns joined by OR, as in PLADEB0 <> 0 OR
    // PLACRE0 <> 0 OR … OR PLACRE15 <> 0. A count of 0 means every account has all 32 totals at
    // zero.
    QStringList t;
    for (int p = 0; p <= 15; ++p)
        t << QStringLiteral("PLADEB%1 <> 0 OR PLACRE%1 <> 0").arg(p);
    return QStringLiteral("SELECT COUNT(*) FROM PLA_GER WHERE ") + t.join(QStringLiteral(" OR "));
}

// Records what it is told and answers the questions as set.
struct AvisosGravados : Avisos {
    // resposta answers both Confirmar and Prosseguir. Every notice and every question is appended
    // to ditos, so a test can count them and read them in order.
    bool resposta = false;
    QList<Aviso> ditos;
    void Avisar(const Aviso &a) override { ditos << a; }
    bool Confirmar(const Aviso &a, bool) override
    {
        ditos << a;
        return resposta;
    }
    bool Prosseguir(const Aviso &a) override { return Confirmar(a, false); }
};

} // namespace

// init builds a fresh AmbienteFirmas before each test and cleanup destroys it, so every case
// starts from the same folder and the same common tables.
class TestCriacaoFirma : public QObject {
    Q_OBJECT

    std::unique_ptr<AmbienteFirmas> amb_;

    // ficheiro and modelo resolve paths inside the fixture's folder. linhas reads one integer from
    // the common database.
    QString ficheiro(int firma, int ano) const { return amb_->dm.ficheiro(TDM::NomeFicheiroFirma(firma, ano)); }
    QString modelo() const { return amb_->dm.ficheiro(TDM::ModeloFirma); }
    qint64 linhas(const QString &sql) { return amb_->valor(sql).toInt64(); }

private slots:
    void init()
    {
        amb_ = std::make_unique<AmbienteFirmas>();
        QVERIFY(amb_->ok);
        // The falha case sets this hook to 1000, which makes Gravar return Falhou. The value -1 is
        // restored both here and in cleanup, so no other case inherits it.
        CopiaFalharAposBytesParaTestes(-1);
    }
    void cleanup()
    {
        CopiaFalharAposBytesParaTestes(-1);
        amb_.reset();
    }

    void criar_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<int>("numero");
        QTest::addColumn<int>("ano");
        QTest::addColumn<int>("pais");
        QTest::addColumn<int>("plano");
        QTest::addColumn<int>("copiaFirma");
        QTest::addColumn<int>("resultado");
        QTest::addColumn<bool>("ficheiroNoFim");
        QTest::addColumn<int>("anosNoFim");   // FirmasControl rows of the number
        // caso selects the setup and the checks below. pais 0, 1 and 2 go with the pt, mz and ao
        // rows. The last three columns are the expected result, whether the company-year file
        // exists at the end, and how many FirmasControl rows the number has.
        QTest::newRow("Portugal/0") << "pt" << 1 << 2025 << 0 << 0 << 999 << int(TCriacaoFirma::Criada) << true << 1;
        QTest::newRow("Moçambique/0") << "mz" << 2 << 2025 << 1 << 0 << 999 << int(TCriacaoFirma::Criada) << true << 1;
        QTest::newRow("Angola/1") << "ao" << 3 << 2025 << 2 << 1 << 999 << int(TCriacaoFirma::Criada) << true << 1;
        // Plan 2 copies from copiaFirma's file for year 2019, since criar fixes copiaAno at 2019.
        // With 998 no such file exists, so the result is FonteEmFalta, with no file and no rows.
        QTest::newRow("opcao 2 de 999/2019") << "copia" << 4 << 2025 << 0 << 2 << 999 << int(TCriacaoFirma::Criada) << true << 1;
        QTest::newRow("origem em falta") << "semorigem" << 4 << 2025 << 0 << 2 << 998 << int(TCriacaoFirma::FonteEmFalta) << false << 0;
        // Company 999 already has 2019 open. Asking for 2020 adds a second FirmasControl row,
        // while asking for 2019 again gives AnoJaAberto and keeps its single row.
        QTest::newRow("novo ano de firma existente") << "novoano" << 999 << 2020 << 0 << 0 << 999 << int(TCriacaoFirma::Criada) << true << 2;
        QTest::newRow("ficheiro existente aproveitado") << "existente" << 7 << 2025 << 1 << 1 << 999 << int(TCriacaoFirma::Criada) << true << 1;
        // Company 5 is registered with 2020 marked as deleted. Creating that year again leaves one
        // row, and the check below expects FApagada to read 0.
        QTest::newRow("ano apagado reaberto") << "apagado" << 5 << 2020 << 0 << 0 << 999 << int(TCriacaoFirma::Criada) << true << 1;
        QTest::newRow("ano ja aberto") << "aberto" << 999 << 2019 << 0 << 0 << 999 << int(TCriacaoFirma::AnoJaAberto) << true << 1;
        QTest::newRow("copia falha") << "falha" << 6 << 2025 << 0 << 0 << 999 << int(TCriacaoFirma::Falhou) << false << 0;
    }
    void criar()
    {
        QFETCH(QString, caso);
        QFETCH(int, numero);
        QFETCH(int, ano);
        QFETCH(int, pais);
        QFETCH(int, plano);
        QFETCH(int, copiaFirma);
        QFETCH(int, resultado);
        QFETCH(bool, ficheiroNoFim);
        QFETCH(int, anosNoFim);

        // The company-year the user works in, open all along.
        TSeleccaoFirma sel(JanelaPrincipal()->Sessao());
        // destacar places the rows on 999/2019, and SeleccionarFirma opens that company-year as
        // the current one for the whole test.
        QVERIFY(amb_->destacar(999, 2019));
        QVERIFY(sel.SeleccionarFirma(3, false));

        QByteArray hashAntes;
        // existente puts a marker account into a copy of the template and hashes it. The final
        // check then proves Gravar reused the file byte for byte.
        if (caso == "existente") {
            const QString f = amb_->criarFicheiro(7, 2025);
            sqlNoFicheiro(f, QStringLiteral("INSERT INTO PLA_GER (PlaTip, PlaCon, PlaDes) VALUES ('M', '9999999', 'marca')"));
            hashAntes = hashFicheiro(f);
        } else if (caso == "apagado") {
            amb_->registar(5, 2020, true);
        } else if (caso == "novoano") {
            // Another company highlighted: the typed number decides.
            amb_->registar(5, 2020);
            QVERIFY(amb_->destacar(5, 2020));
        } else if (caso == "falha") {
            // falha makes the copy fail after 1000 bytes. Gravar must return Falhou, and no
            // partial file may remain.
            CopiaFalharAposBytesParaTestes(1000);
        }
        const QString nome999 = amb_->valor(QStringLiteral("SELECT FirNome FROM Firmas WHERE FirNumero = 999")).toString();
        const qint64 firmasAntes = linhas(QStringLiteral("SELECT COUNT(*) FROM Firmas"));

        const bool existia = TCriacaoFirma::PrepararDetalhes(numero);
        // PrepararDetalhes reports whether the number already has a Firmas row. Only 999 and the
        // deleted company 5 do.
        QCOMPARE(existia, numero == 999 || caso == "apagado");
        if (!existia) {
            // The name and tax number are typed into tbFirmas as the window would. The row stays
            // in Insert state until Gravar posts it, and the failure cases check that it is still
            // pending.
            DM->tbFirmas->fieldByName("FirNome").setAsString(QStringLiteral("Firma Nova %1, Lda").arg(numero));
            DM->tbFirmas->fieldByName("FirContrib").setAsString(QStringLiteral("500000000"));
        }
        TDadosFirmaNova d;
        d.numero = numero;
        d.ano = ano;
        d.pais = pais;
        d.plano = plano;
        d.copiaFirma = copiaFirma;
        d.copiaAno = 2019;
        TCriacaoFirma c;
        QCOMPARE(int(c.Gravar(d)), resultado);

        const QString f = ficheiro(numero, ano);
        QCOMPARE(QFileInfo::exists(f), ficheiroNoFim);
        // Whatever the outcome, no sibling file with the .nova suffix may be left behind.
        QVERIFY(!QFileInfo::exists(f + QStringLiteral(".nova")));
        QCOMPARE(linhas(QStringLiteral("SELECT COUNT(*) FROM FirmasControl WHERE FNumero = %1").arg(numero)), qint64(anosNoFim));
        // The open company-year was never touched.
        QCOMPARE(QFileInfo(DM->DatabaseFirma.fileName()).fileName(), QStringLiteral("SNC_Firma999_2019.abs"));
        QVERIFY(DM->DatabaseFirma.connected());
        QCOMPARE(JanelaPrincipal()->Sessao().FirmaNumero(), 999);
        QCOMPARE(JanelaPrincipal()->Sessao().Ano(), 2019);
        QCOMPARE(amb_->valor(QStringLiteral("SELECT FirNome FROM Firmas WHERE FirNumero = 999")).toString(), nome999);

        if (resultado == TCriacaoFirma::Criada) {
            // FMes + 10 * FApagada folds two checks into one value. It is 0 only when the month is
            // 0 and the year is not marked deleted; a reopened year still marked deleted would
            // read 10.
            QCOMPARE(linhas(QStringLiteral("SELECT FMes + 10 * COALESCE(FApagada, 0) FROM FirmasControl WHERE FNumero = %1 AND FAno = %2")
                                .arg(numero)
                                .arg(ano)),
                     qint64(0));
            // The tax number lands in the year's row. Company 999 keeps its own, expected to be
            // 999999990, and new companies get the 500000000 typed above.
            const qint64 contrib = numero == 999 ? 999999990 : 500000000;
            QCOMPARE(linhas(QStringLiteral("SELECT FContrib FROM FirmasControl WHERE FNumero = %1 AND FAno = %2").arg(numero).arg(ano)),
                     contrib);
            // Browse state shows the pending row was posted.
            QVERIFY(DM->tbFirmas->state() == TDataSetState::Browse);
        } else {
            // On any refusal or failure, Firmas has the same number of rows as before Gravar.
            QCOMPARE(linhas(QStringLiteral("SELECT COUNT(*) FROM Firmas")), firmasAntes);
        }

        const QString todas = QStringLiteral("SELECT COUNT(*) FROM PLA_GER");
        if (caso == "pt") {
            // Portugal with plan 0: the new PLA_GER has exactly the template's rows.
            QCOMPARE(contar(f, todas), contar(modelo(), todas));
            QVERIFY(contar(f, todas) > 0);
            QCOMPARE(amb_->valor(QStringLiteral("SELECT FirNome FROM Firmas WHERE FirNumero = 1")).toString(),
                     QStringLiteral("Firma Nova 1, Lda"));
        } else if (caso == "mz") {
            // For Mozambique, PLA_GER has as many rows as the template's PLA_GER_MZ. PLA_GER_PT
            // holds the template's PLA_GER rows and has its index. PLA_GER's columns still match
            // the template's.
            QCOMPARE(contar(f, todas), contar(modelo(), QStringLiteral("SELECT COUNT(*) FROM PLA_GER_MZ")));
            QCOMPARE(contar(f, QStringLiteral("SELECT COUNT(*) FROM PLA_GER_PT")), contar(modelo(), todas));
            QCOMPARE(colunas(f, "PLA_GER"), colunas(modelo(), "PLA_GER"));
            QCOMPARE(contar(f, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'PLA_GER_PT_ixPlaCon'")), 1);
        } else if (caso == "ao") {
            // For Angola with plan 1, only account types C and R remain, with as many R rows as
            // the template's PLA_GER_AO has. PLA_ANA and PLA_CUS are copied in full.
            QVERIFY(contar(f, todas) > 0);
            QCOMPARE(contar(f, QStringLiteral("SELECT COUNT(*) FROM PLA_GER WHERE PlaTip NOT IN ('C', 'R')")), 0);
            QCOMPARE(contar(f, QStringLiteral("SELECT COUNT(*) FROM PLA_GER WHERE PlaTip = 'R'")),
                     contar(modelo(), QStringLiteral("SELECT COUNT(*) FROM PLA_GER_AO WHERE PlaTip = 'R'")));
            for (const char *t : {"PLA_ANA", "PLA_CUS"}) {
                const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t));
                QCOMPARE(contar(f, sql), contar(modelo(), sql));
            }
            // The new file opens as a company-year.
            QVERIFY(amb_->destacar(3, 2025));
            // The new file is opened through the normal selection, which proves it works as a
            // company-year.
            QVERIFY(sel.SeleccionarFirma(0, false));
            QCOMPARE(JanelaPrincipal()->Sessao().FirmaNumero(), 3);
        } else if (caso == "copia") {
            const QString origem = ficheiro(999, 2019);
            QVERIFY(contar(origem, comTotais()) > 0);   // the source has totals to leave behind
            QCOMPARE(contar(f, todas), contar(origem, todas));
            // Copy option 2 keeps every account of 999/2019 but zeroes all 32 period totals, and
            // the schema matches the template's rather than the source's.
            QCOMPARE(contar(f, comTotais()), 0);
            QCOMPARE(colunas(f, "PLA_GER"), colunas(modelo(), "PLA_GER"));
        } else if (caso == "semorigem" || caso == "falha") {
            // Failures leave the typed row pending in Insert and no lock file beside the .nova
            // name.
            QVERIFY(DM->tbFirmas->state() == TDataSetState::Insert);
            QCOMPARE(DM->tbFirmas->fieldByName("FirNome").asString(), QStringLiteral("Firma Nova %1, Lda").arg(numero));
            QVERIFY(!QFileInfo::exists(f + QStringLiteral(".nova.lck")));
        } else if (caso == "existente") {
            QCOMPARE(hashFicheiro(f), hashAntes);
            // The last recorded question tells the user a file was already on disk.
            QVERIFY(perguntas().last().question.text.startsWith(QStringLiteral("Já existe um ficheiro no disco")));
        } else if (caso == "novoano") {
            // Highlighting company 5 made no difference: the typed number 999 got the new year.
            // Company 5 still has one row, and 999's current year stays 2019.
            QCOMPARE(linhas(QStringLiteral("SELECT COUNT(*) FROM FirmasControl WHERE FNumero = 5")), 1);
            QCOMPARE(linhas(QStringLiteral("SELECT FirAnoCorr FROM Firmas WHERE FirNumero = 999")), 2019);
        } else if (caso == "aberto") {
            // AnoJaAberto reaches the user through the seam under this caption.
            QCOMPARE(perguntas().last().question.caption, QStringLiteral(" ERRO NA ABERTURA DA FIRMA"));
        }
    }

    // The rows refused (another workstation writing the common file): a new file goes, a file
    // that was there before stays as it was.
    void linhasRecusadas_data()
    {
        QTest::addColumn<bool>("ficheiroAntes");
        QTest::newRow("ficheiro novo") << false;
        QTest::newRow("ficheiro aproveitado") << true;
    }
    void linhasRecusadas()
    {
        QFETCH(bool, ficheiroAntes);
        const QString f = ficheiro(8, 2025);
        QByteArray hashAntes;
        if (ficheiroAntes)
            hashAntes = hashFicheiro(amb_->criarFicheiro(8, 2025));
        QVERIFY(!TCriacaoFirma::PrepararDetalhes(8));
        DM->tbFirmas->fieldByName("FirNome").setAsString(QStringLiteral("Firma Oito"));
        // The busy timeout is cut to 50 ms, so writes blocked by the other connection fail quickly
        // instead of waiting.
        DM->DatabaseComum.setBusyTimeout(50);
        TDatabase outro(amb_->dm.ficheiro(TDM::FicheiroComum));
        outro.open();
        // An UPDATE inside an open transaction on a second connection holds SQLite's write lock on
        // the common file until the rollback below.
        outro.startTransaction();
        outro.execSQL(QStringLiteral("UPDATE Firmas SET FirMesCorr = FirMesCorr WHERE FirNumero = 999"), DbValues{});
        TDadosFirmaNova d;
        d.numero = 8;
        d.ano = 2025;
        TCriacaoFirma c;
        // While the lock is held, Gravar fails. A file it made is removed, a file already there
        // keeps its hash, and no rows for company 8 remain.
        QCOMPARE(int(c.Gravar(d)), int(TCriacaoFirma::Falhou));
        outro.rollback();
        outro.close();
        QCOMPARE(QFileInfo::exists(f), ficheiroAntes);
        if (ficheiroAntes)
            QCOMPARE(hashFicheiro(f), hashAntes);
        QCOMPARE(linhas(QStringLiteral("SELECT COUNT(*) FROM Firmas WHERE FirNumero = 8")), 0);
        QCOMPARE(linhas(QStringLiteral("SELECT COUNT(*) FROM FirmasControl WHERE FNumero = 8")), 0);
        QVERIFY(DM->tbFirmas->state() == TDataSetState::Insert);
        QCOMPARE(DM->tbFirmas->fieldByName("FirNome").asString(), QStringLiteral("Firma Oito"));
        // What was typed is still there to try again.
        QCOMPARE(int(c.Gravar(d)), int(TCriacaoFirma::Criada));
        // The name posted on the retry is the one typed before the first attempt.
        QCOMPARE(amb_->valor(QStringLiteral("SELECT FirNome FROM Firmas WHERE FirNumero = 8")).toString(), QStringLiteral("Firma Oito"));
    }

    // Option 1 on the two-bar progress window: job 1 counts the accounts examined, the
    // compaction drives job 2 to its end; the window closes and the switch goes back.
    void opcao1MostraOProgresso()
    {
        // The window is owned here. The global MostradoresDados pointers are cleared before it is
        // destroyed, so nothing is left pointing at its bars.
        auto janela = std::make_unique<TFormAProcessar>();
        janela->Pausa = 0;
        // Subscribed as the composition root subscribes it.
        MostradoresDados.processo = janela->Barra(1);
        MostradoresDados.segundaBarra = janela->Barra(2);
        QStringList textos;
        int maximo1 = 0;
        QList<int> passos2;
        // The texts are captured at bar 1's first nonzero value, while the job runs. The maximum
        // is taken on every change.
        connect(janela->barraTarefa, &QProgressBar::valueChanged, this, [&](int v) {
            if (v > 0 && textos.isEmpty())
                textos << janela->rotuloTarefa->text() << janela->rotuloSubtarefa->text();
            maximo1 = janela->barraTarefa->maximum();
        });
        connect(janela->barraSubtarefa, &QProgressBar::valueChanged, this, [&](int v) { passos2 << v; });
        QVERIFY(!TCriacaoFirma::PrepararDetalhes(9));
        TDadosFirmaNova d;
        d.numero = 9;
        d.ano = 2025;
        d.plano = 1;
        TCriacaoFirma c;
        const TCriacaoFirma::Resultado r = c.Gravar(d);
        // Visibility is read right after Gravar and before teardown: by then the window must
        // already be closed.
        const bool visivel = janela->isVisible();
        MostradoresDados.processo = nullptr;
        MostradoresDados.segundaBarra = nullptr;
        janela.reset();
        QCOMPARE(int(r), int(TCriacaoFirma::Criada));
        QCOMPARE(textos, (QStringList{QStringLiteral("Preparação do novo Plano de Contas - Passo 1"),
                                      QStringLiteral("Preparação do novo Plano de Contas - Passo 2")}));
        // Job 1's maximum equals the template's PLA_GER row count, one step per account examined.
        QCOMPARE(qint64(maximo1), contar(modelo(), QStringLiteral("SELECT COUNT(*) FROM PLA_GER")));
        QVERIFY(!passos2.isEmpty());
        QCOMPARE(passos2.last(), 100);
        QVERIFY(!visivel);
        QVERIFY(!DM->CompactToProcessar);
    }

    // A new company's tax number goes through the accounts' rule: a Portuguese number with a wrong
    // check digit is kept only when the user says so; declined, nothing is created and what was
    // typed stays to be mended.
    void contribuinteDaFirma_data()
    {
        QTest::addColumn<QString>("contrib");
        QTest::addColumn<QString>("pais");
        QTest::addColumn<int>("resposta");   // 0: nothing may be asked
        QTest::addColumn<int>("resultado");
        // A wrong check digit is asked about both for PT and with no country set. ES skips the
        // question, 509999999 passes without one, and eight digits is asked about like a wrong
        // digit.
        QTest::newRow("digito errado, recusado") << "509999992" << "PT" << int(mrNo) << int(TCriacaoFirma::ContribuinteRecusado);
        QTest::newRow("digito errado, sem pais") << "509999992" << "" << int(mrNo) << int(TCriacaoFirma::ContribuinteRecusado);
        QTest::newRow("digito errado, mantido") << "509999992" << "PT" << int(mrYes) << int(TCriacaoFirma::Criada);
        QTest::newRow("valido") << "509999999" << "PT" << 0 << int(TCriacaoFirma::Criada);
        QTest::newRow("de outro pais") << "509999992" << "ES" << 0 << int(TCriacaoFirma::Criada);
        QTest::newRow("oito digitos") << "50999999" << "PT" << int(mrNo) << int(TCriacaoFirma::ContribuinteRecusado);
    }
    void contribuinteDaFirma()
    {
        QFETCH(QString, contrib);
        QFETCH(QString, pais);
        QFETCH(int, resposta);
        QFETCH(int, resultado);
        modalseam::reset();
        // A script is loaded only when a question is expected. pendingAnswers at 0 afterwards
        // shows it was consumed, and perguntas must be empty otherwise.
        if (resposta)
            modalseam::scriptAnswer(resposta);
        QVERIFY(!TCriacaoFirma::PrepararDetalhes(12));
        DM->tbFirmas->fieldByName("FirNome").setAsString(QStringLiteral("Firma Doze"));
        DM->tbFirmas->fieldByName("FirContrib").setAsString(contrib);
        if (!pais.isEmpty())
            DM->tbFirmas->fieldByName("FirPais").setAsString(pais);
        TDadosFirmaNova d;
        d.numero = 12;
        d.ano = 2025;
        TCriacaoFirma c;
        QCOMPARE(int(c.Gravar(d)), resultado);
        QCOMPARE(modalseam::pendingAnswers(), 0);
        QCOMPARE(perguntas().size(), resposta ? 1 : 0);
        if (resposta) {
            QCOMPARE(perguntas().first().question.caption, QStringLiteral("Contribuinte inválido"));
            QVERIFY(perguntas().first().question.text.startsWith(QStringLiteral("Esse Número de Contribuinte é inválido para Portugal.")));
        }
        const bool criada = resultado == int(TCriacaoFirma::Criada);
        QCOMPARE(QFileInfo::exists(ficheiro(12, 2025)), criada);
        QCOMPARE(linhas(QStringLiteral("SELECT COUNT(*) FROM FirmasControl WHERE FNumero = 12")), criada ? 1 : 0);
        if (criada) {
            QCOMPARE(amb_->valor(QStringLiteral("SELECT FirContrib FROM Firmas WHERE FirNumero = 12")).toString(), contrib);
        } else {
            // Declined: company 12 gets no Firmas row, and the typed tax number is still in the
            // pending Insert row.
            QCOMPARE(linhas(QStringLiteral("SELECT COUNT(*) FROM Firmas WHERE FirNumero = 12")), 0);
            QVERIFY(DM->tbFirmas->state() == TDataSetState::Insert);
            QCOMPARE(DM->tbFirmas->fieldByName("FirContrib").asString(), contrib);
        }
    }

    // The creation window's boxes go through the Avisos it hands in: none reaches the screen.
    void avisosDaJanela()
    {
        modalseam::reset();
        // The recorder stands in for the screen. It answers false to the first question and true
        // from then on.
        AvisosGravados avisos;
        // Each SaidaNumero call on an existing number records one question: false gives Voltar and
        // true gives Seguir. SaidaAno on an open year records an Erro notice, so ditos ends with
        // three entries.
        QCOMPARE(int(TCriacaoFirma::SaidaNumero(999, avisos)), int(TCriacaoFirma::Voltar));
        avisos.resposta = true;
        QCOMPARE(int(TCriacaoFirma::SaidaNumero(999, avisos)), int(TCriacaoFirma::Seguir));
        QCOMPARE(int(TCriacaoFirma::SaidaAno(999, 2019, avisos)), int(TCriacaoFirma::Voltar));
        QCOMPARE(avisos.ditos.size(), 3);
        QVERIFY(avisos.ditos[0].texto.contains(QStringLiteral("já existe com esse número.")));
        QCOMPARE(int(avisos.ditos[2].tipo), int(Aviso::Erro));
        QVERIFY(avisos.ditos[2].texto.endsWith(QStringLiteral("já existe com esse número e já tem esse ano aberto.")));

        QVERIFY(TCriacaoFirma::PrepararDetalhes(999));
        TDadosFirmaNova d;
        d.numero = 999;
        d.ano = 2019;
        // Gravar, given the recorder, reports AnoJaAberto through it. modalseam::asked stays
        // empty, so no box went through the seam.
        TCriacaoFirma c(avisos);
        QCOMPARE(int(c.Gravar(d)), int(TCriacaoFirma::AnoJaAberto));
        QCOMPARE(avisos.ditos.last().texto, QStringLiteral("Já existe uma firma com esse número e ano."));
        QCOMPARE(avisos.ditos.last().titulo, QStringLiteral(" ERRO NA ABERTURA DA FIRMA"));
        QVERIFY(modalseam::asked().isEmpty());
    }

    void saidas_data()
    {
        QTest::addColumn<int>("numero");
        QTest::addColumn<int>("ano");       // -1: only the number is left
        QTest::addColumn<int>("resposta");  // to the existing-company question
        QTest::addColumn<int>("saida");
        // Number 0 gives Fechar, year 0 gives ReactivarNumero, and 1980 gives Voltar. An already
        // open year is also refused with Voltar, and a new year gives Seguir.
        QTest::newRow("numero 0 fecha") << 0 << -1 << 0 << int(TCriacaoFirma::Fechar);
        QTest::newRow("numero novo") << 12 << -1 << 0 << int(TCriacaoFirma::Seguir);
        QTest::newRow("numero existente, nao") << 999 << -1 << int(mrNo) << int(TCriacaoFirma::Voltar);
        QTest::newRow("numero existente, sim") << 999 << -1 << int(mrYes) << int(TCriacaoFirma::Seguir);
        QTest::newRow("ano 0") << 12 << 0 << 0 << int(TCriacaoFirma::ReactivarNumero);
        QTest::newRow("ano 1980") << 12 << 1980 << 0 << int(TCriacaoFirma::Voltar);
        QTest::newRow("ano ja aberto") << 999 << 2019 << 0 << int(TCriacaoFirma::Voltar);
        QTest::newRow("ano novo") << 999 << 2020 << 0 << int(TCriacaoFirma::Seguir);
    }
    void saidas()
    {
        QFETCH(int, numero);
        QFETCH(int, ano);
        QFETCH(int, resposta);
        QFETCH(int, saida);
        // A script is loaded only for the existing-number rows, where the question whose text is
        // checked below is asked.
        if (resposta)
            modalseam::scriptAnswer(resposta);
        // A year of -1 tests the number step alone; any other value tests the year step for that
        // number.
        const auto r = ano < 0 ? TCriacaoFirma::SaidaNumero(numero) : TCriacaoFirma::SaidaAno(numero, ano);
        QCOMPARE(int(r), saida);
        if (resposta)
            QVERIFY(perguntas().first().question.text.contains(QStringLiteral("já existe com esse número.")));
    }
};

// QTEST_MAIN supplies main and runs init before and cleanup after each test slot and each data
// row.
QTEST_MAIN(TestCriacaoFirma)
#include "tst_criacaofirma.moc"
