// What the journal page shows of the grid's line and its document, and how the page moves the
// grid: the labels and the document's balance, the search by internal number and the line a
// posted document leaves the grid on.
#include "bookkeeping/journal/documentocorrente.h"
#include "bookkeeping/journal/gravacaolancamentos.h"
#include "bookkeeping/journal/vistadiario.h"
#include "bookkeeping/posting/verificacao_documentos.h"
#include "core/data/dmfixture.h"
#include "core/data/sessaofirma.h"

#include <QSignalSpy>
#include <QTest>

class TstJournalDocumento : public QObject {
    Q_OBJECT
    std::unique_ptr<AmbienteDM> amb_;

    // The page's labels over the grid's cursor, as if the page were on screen.
    static std::unique_ptr<DocumentoCorrente> documento(int ano)
    {
        SessaoFirma::Actual().Lembrar(-1, ano);
        auto d = std::make_unique<DocumentoCorrente>(*DM->tbPlaMov, DM->DatabaseFirma, DM->DatabaseComum, SessaoFirma::Actual());
        d->paginaVisivel = [] { return true; };
        return d;
    }

private slots:
    void init()
    {
        amb_ = std::make_unique<AmbienteDM>();
        QVERIFY(DM);
        QVERIFY(OpenAllTables(SessaoFirma::Actual()));
    }
    void cleanup() { amb_.reset(); }

    void etiquetasDoDiario()
    {
        DM->DatabaseFirma.execSQL(QStringLiteral(
            "INSERT INTO PLA_MOV (MovCon, MovMes, MovDia, MovDiario, MovNint, MovDeb, MovValor, MovDataDoc, MovPais, MovContrib) "
            "VALUES ('11', 1, 3, 10, 5, 1, 1005000, '2023-01-02', 'PT', '501234567');"
            "INSERT INTO PLA_MOV (MovCon, MovMes, MovDia, MovDiario, MovNint, MovDeb, MovValor) "
            "VALUES ('12', 1, 3, 10, 5, 0, 602500);"
            "INSERT INTO PLA_MOV (MovCon, MovMes, MovDia, MovDiario, MovNint, MovDeb, MovValor) "
            "VALUES ('11', 2, 9, 10, 6, 1, 100);"
            "INSERT INTO PLA_MOV (MovCon, MovMes, MovDia, MovDiario, MovNint, MovDeb, MovValor) "
            "VALUES ('12', 2, 9, 10, 6, 0, 100);"));
        DM->tbPlaMov->refresh();
        const auto doc = documento(2023);
        QSignalSpy etiquetas(doc.get(), &DocumentoCorrente::mudou);
        DM->tbPlaMov->first();
        QVERIFY(!etiquetas.isEmpty());
        InformacaoDocumento l = doc->Informacao();
        QCOMPARE(l.data, QStringLiteral("Data: 03/01/2023"));
        QCOMPARE(l.totais, QStringLiteral("Em 03/01/2023"));
        QCOMPARE(l.documento, QStringLiteral("02/01/2023 PT 501234567"));
        QCOMPARE(l.diario, QStringLiteral("Vendas"));
        QCOMPARE(l.totDebitos, Montante::fromUnidades(1005000));
        QCOMPARE(l.totCreditos, Montante::fromUnidades(602500));
        QCOMPARE(l.porLancar, Montante::fromUnidades(602500 - 1005000));
        QVERIFY(l.desequilibrado);

        DM->tbPlaMov->next();
        QCOMPARE(doc->Informacao().documento, QStringLiteral("---"));
        DM->tbPlaMov->next();
        l = doc->Informacao();
        QCOMPARE(l.data, QStringLiteral("Data: 09/02/2023"));
        QVERIFY(l.documentoMudou);
        QVERIFY(l.porLancar.isZero());
        QVERIFY(!l.desequilibrado);
    }

    // The red "Por Lançar", the amount the "/" key posts and the document check read one
    // balance: lines without a general account (analytic-only or notes) are left out of all three.
    void saldoDoDocumento_data()
    {
        QTest::addColumn<QString>("linhas");   // account:analytic:D|C:cents, comma-separated
        QTest::addColumn<qint64>("porLancar");  // cents
        QTest::newRow("equilibrado") << "11::D:10000,12::C:10000" << qint64(0);
        QTest::newRow("falta crédito") << "11::D:10000,12::C:6000" << qint64(-4000);
        QTest::newRow("falta débito") << "11::D:2500,12::C:10000" << qint64(7500);
        QTest::newRow("analítica só, a débito") << "11::D:10000,12::C:10000,:911:D:3000" << qint64(0);
        QTest::newRow("analítica só, desequilibrado") << "11::D:10000,:911:C:4000" << qint64(-10000);
        QTest::newRow("só analíticas") << ":911:D:3000,:912:C:500" << qint64(0);
        QTest::newRow("geral com analítica") << "11:911:D:10000,12::C:6000" << qint64(-4000);
    }
    void saldoDoDocumento()
    {
        QFETCH(QString, linhas);
        QFETCH(qint64, porLancar);
        for (const QString &l : linhas.split(u',')) {
            const QStringList c = l.split(u':');
            DM->DatabaseFirma.execSQL(QStringLiteral("INSERT INTO PLA_MOV (MovCon, MovAna, MovMes, MovDia, MovDiario, "
                                                     "MovNint, MovDeb, MovValor) VALUES (?, ?, 1, 3, 10, 7, ?, ?)"),
                                      DbValues{c[0], c[1], c[2] == u"D", c[3].toLongLong() * 100});
        }
        DM->tbPlaMov->refresh();
        const auto doc = documento(2023);
        DM->tbPlaMov->first();
        const InformacaoDocumento l = doc->Informacao();
        const Montante esperado = Montante::fromUnidades(porLancar * 100);
        QCOMPARE(l.porLancar, esperado);
        QCOMPARE(l.totCreditos - l.totDebitos, esperado);
        GravacaoLancamentos gravacao(DM->DatabaseFirma, DM->DatabaseComum, SessaoFirma::Actual(), 10);
        QCOMPARE(gravacao.PorLancar(1, 7), esperado);
        const bool certo = VerificacaoDocumentos(DM->DatabaseFirma).verificarDocumento(1, 7);
        QCOMPARE(certo, porLancar == 0);
        QCOMPARE(!l.desequilibrado, certo);
    }

    // Why a document is wrong, in the page's words, by the document check's rules: lines without
    // a general account take no part; a mark the lines no longer explain says how to clear it.
    void porqueErrado_data()
    {
        QTest::addColumn<QString>("linhas");   // account:analytic:day:journal:D|C:cents, comma-separated
        QTest::addColumn<bool>("marcado");
        QTest::addColumn<QString>("erro");
        const QString errado = QStringLiteral("Documento errado: ");
        QTest::newRow("certo") << "11::3:10:D:100,12::3:10:C:100" << false << "";
        QTest::newRow("não salda") << "11::3:10:D:100,12::3:10:C:60" << false << errado + "não salda.";
        QTest::newRow("dias") << "11::3:10:D:100,12::4:10:C:100" << false << errado + "linhas com dias diferentes.";
        QTest::newRow("diários") << "11::3:10:D:100,12::3:20:C:100" << false << errado + "linhas com diários diferentes.";
        QTest::newRow("tudo") << "11::3:10:D:100,12::4:20:C:60" << true
                              << errado + "não salda; linhas com dias diferentes; linhas com diários diferentes.";
        QTest::newRow("analítica só, noutro dia") << "11::3:10:D:100,12::3:10:C:100,:911:5:20:D:7" << false << "";
        QTest::newRow("marca antiga") << "11::3:10:D:100,12::3:10:C:100" << true
                                      << "Marcado como errado numa verificação anterior, já está certo: «Localizar» actualiza as marcas.";
    }
    void porqueErrado()
    {
        QFETCH(QString, linhas);
        QFETCH(bool, marcado);
        QFETCH(QString, erro);
        for (const QString &l : linhas.split(u',')) {
            const QStringList c = l.split(u':');
            DM->DatabaseFirma.execSQL(QStringLiteral("INSERT INTO PLA_MOV (MovCon, MovAna, MovMes, MovDia, MovDiario, "
                                                     "MovNint, MovDeb, MovValor, MovErro) VALUES (?, ?, 1, ?, ?, 7, ?, ?, ?)"),
                                      DbValues{c[0], c[1], c[2].toInt(), c[3].toInt(), c[4] == u"D", c[5].toLongLong() * 10000, marcado});
        }
        DM->tbPlaMov->refresh();
        const auto doc = documento(2023);
        QVERIFY(DM->tbPlaMov->locate("MovMes;MovNint", {1, qint64(7)}));
        doc->ActualizarDocumento();
        QCOMPARE(doc->Informacao().erro, erro);
        // The check agrees, and once it has marked the lines the reason is theirs alone.
        const bool certo = VerificacaoDocumentos(DM->DatabaseFirma).verificarDocumento(1, 7);
        QCOMPARE(certo, erro.isEmpty() || !erro.startsWith(QStringLiteral("Documento errado")));
        DM->tbPlaMov->refresh();
        QVERIFY(DM->tbPlaMov->locate("MovMes;MovNint", {1, qint64(7)}));
        doc->ActualizarDocumento();
        QCOMPARE(doc->Informacao().erro.isEmpty(), certo);
    }

    // The periods without a month of their own, and a day past its month's end, still read as a
    // real date of the year: never "01/00/2026" or "31/14/2025".
    void dataDoPainelSempreReal_data()
    {
        QTest::addColumn<int>("mes");
        QTest::addColumn<int>("dia");
        QTest::addColumn<QString>("data");
        QTest::newRow("abertura") << 0 << 1 << "Data: 01/01/2026";
        QTest::newRow("abertura, dia 31") << 0 << 31 << "Data: 01/01/2026";
        QTest::newRow("regularizacoes") << 13 << 31 << "Data: 31/12/2026";
        QTest::newRow("encerramento") << 14 << 31 << "Data: 31/12/2026";
        QTest::newRow("periodo 15") << 15 << 31 << "Data: 31/12/2026";
        QTest::newRow("31 de fevereiro") << 2 << 31 << "Data: 28/02/2026";
        QTest::newRow("dia 0") << 3 << 0 << "Data: 01/03/2026";
    }
    void dataDoPainelSempreReal()
    {
        QFETCH(int, mes);
        QFETCH(int, dia);
        QFETCH(QString, data);
        DM->DatabaseFirma.execSQL(QStringLiteral("INSERT INTO PLA_MOV (MovCon, MovMes, MovDia, MovDiario, MovNint, MovDeb, MovValor) "
                                                 "VALUES ('11', ?, ?, 10, 5, 1, 100)"),
                                  DbValues{mes, dia});
        DM->tbPlaMov->refresh();
        const auto doc = documento(2026);
        DM->tbPlaMov->first();
        doc->ActualizarLinha();
        QCOMPARE(doc->Informacao().data, data);
        QCOMPARE(doc->Informacao().totais, QStringLiteral("Em ") + data.mid(6));
    }

    // The number search: the number's first line in the grid's order; a missing number lands on
    // the first line of the next number up (lowest period first), and past the last it stays.
    void procurarNumero_data()
    {
        QTest::addColumn<qint64>("numero");
        QTest::addColumn<bool>("encontrado");
        QTest::addColumn<QString>("linha");   // period/number of the line it rests on
        QTest::newRow("existe") << qint64(5) << true << "1/5";
        QTest::newRow("o seguinte, do periodo mais baixo") << qint64(6) << false << "3/8";
        QTest::newRow("outro seguinte") << qint64(9) << true << "1/9";
        QTest::newRow("depois do ultimo") << qint64(10) << false << "2/5";
    }
    void procurarNumero()
    {
        QFETCH(qint64, numero);
        QFETCH(bool, encontrado);
        // Period 4 before period 3 in the file: the next number's order is not the file's.
        for (auto [mes, nint] : {std::pair{1, 5}, {2, 5}, {4, 8}, {3, 8}, {1, 9}})
            DM->DatabaseFirma.execSQL(QStringLiteral("INSERT INTO PLA_MOV (MovCon, MovMes, MovDia, MovDiario, MovNint, "
                                                     "MovDeb, MovValor) VALUES ('11', ?, 1, 10, ?, 1, 100)"),
                                      DbValues{mes, qint64(nint)});
        TTable &t = *DM->tbPlaMov;
        t.refresh();
        QVERIFY(t.locate("MovMes;MovNint", {2, qint64(5)}));
        VistaDiario vista(t, DM->DatabaseFirma);
        QCOMPARE(vista.Procurar(numero), encontrado);
        QTEST(QStringLiteral("%1/%2").arg(t.fieldByName("MovMes").asInteger()).arg(t.fieldByName("MovNint").asLargeInt()), "linha");
    }

    // After a line is posted the grid reads the file again and rests on the document's last line,
    // written behind the cursor's back.
    void posicionarNoDocumento()
    {
        const auto inserir = [] {
            DM->DatabaseFirma.execSQL(QStringLiteral("INSERT INTO PLA_MOV (MovCon, MovMes, MovDia, MovDiario, MovNint, "
                                                     "MovDeb, MovValor) VALUES ('11', 3, 1, 10, 8, 1, 100)"));
            return DM->DatabaseFirma.selectValue(QStringLiteral("SELECT MAX(MovId) FROM PLA_MOV")).toInt64();
        };
        inserir();
        DM->DatabaseFirma.execSQL(QStringLiteral("INSERT INTO PLA_MOV (MovCon, MovMes, MovDia, MovDiario, MovNint, "
                                                 "MovDeb, MovValor) VALUES ('11', 4, 1, 10, 9, 1, 100)"));
        TTable &t = *DM->tbPlaMov;
        t.refresh();
        t.first();
        const qint64 ultima = inserir();
        VistaDiario(t, DM->DatabaseFirma).PosicionarNoDocumento(3, 8);
        QCOMPARE(t.rowId(), ultima);
    }
};

QTEST_MAIN(TstJournalDocumento)
#include "tst_journal_documento.moc"
