// Map-line evaluation over real company-year files: the sample company's year against its own
// journal, and a previous year with hand-made totals through OpenAnoAnterior.
#include "core/data/abertura.h"
#include "core/data/dmfixture.h"
#include "reports/kit/valoresmapas.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

namespace {

// Amounts in units of 1/10000 of a euro, the scale Montante::unidades is compared in.
qint64 euros(double v) { return qRound64(v * 10000); }

// The journal's own answer for a list line of one code, computed without the chart's totals.
qint64 doDiario(const QString &tipo, int lista, const QString &codigo, int de, int ate)
{
    // The journal lines of the code's subtree: substr(MovCon, 1, length(?)) = ? matches every
    // account starting with the code, over periods de to ate; BETWEEN yields no rows when de >
    // ate.
    const QString linhas = QStringLiteral("FROM PLA_MOV WHERE substr(MovCon, 1, length(?)) = ? AND MovMes BETWEEN ? AND ?");
    const DbValues p{codigo, codigo, de, ate};
    // Odd lists (1, 3) take the debit side and even ones (2, 4) the credit side; lists 1 and 2 add
    // and lists 3 and 4 subtract.
    const bool ladoDebito = lista % 2 == 1;
    const int sinal = lista <= 2 ? 1 : -1;
    qint64 v = 0;
    // A sums only the debit lines or only the credit lines, with no netting.
    if (tipo == QLatin1String("A")) {
        v = DM->DatabaseFirma.selectValue(QStringLiteral("SELECT COALESCE(SUM(MovValor), 0) ") + linhas
                                              + (ladoDebito ? QStringLiteral(" AND MovDeb = 1") : QStringLiteral(" AND MovDeb = 0")),
                                          p).toInt64();
    } else {
        // Each line is signed, debits positive and credits negative. For R the lines are netted
        // per account with GROUP BY MovCon, then the debit side sums the positive balances and the
        // credit side the negated negative ones: an account with D 80 and C 100 in the range nets
        // to -20, adding 20 to the credit side and nothing to the debit side.
        const QString saldo = QStringLiteral("SELECT SUM(CASE WHEN MovDeb = 1 THEN MovValor ELSE -MovValor END) AS s ");
        if (tipo == QLatin1String("S"))
            v = DM->DatabaseFirma.selectValue(QStringLiteral("SELECT COALESCE(SUM(s), 0) FROM (") + saldo + linhas + QStringLiteral(")"), p)
                    .toInt64();
        else // "R": each movement account netted over the range, then split by its sign
            v = DM->DatabaseFirma.selectValue(QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM (").arg(ladoDebito ? "s" : "-s")
                                                  + saldo + linhas + QStringLiteral(" GROUP BY MovCon) WHERE s %1 0").arg(ladoDebito ? ">" : "<"),
                                              p).toInt64();
        // S on a credit list reads credits less debits, so the net sum is negated: a 70 debit
        // balance reads -70 there.
        if (tipo == QLatin1String("S") && !ladoDebito)
            v = -v;
    }
    // Lists 3 and 4 flip the result: S on a 70 debit balance gives -70 on list 3 and +70 on list
    // 4.
    return sinal * v;
}

// lista must be 1 to 4; the other three lists stay empty.
QStringList listas(int lista, const QString &texto)
{
    QStringList l{QString(), QString(), QString(), QString()};
    l[lista - 1] = texto;
    return l;
}

} // namespace

class TstGetValoresFirma : public QObject {
    Q_OBJECT
    std::unique_ptr<AmbienteDM> amb_;

private slots:
    // One program folder for the whole run: the evaluation only reads the charts.
    void initTestCase()
    {
        // AmbienteDM sets up the program folder, after which the global DM must exist.
        amb_ = std::make_unique<AmbienteDM>();
        QVERIFY(DM);
        // The current year is the sample company's, with its own journal and chart totals.
        QVERIFY(AbrirFirmaExemplo(*amb_));

        // The previous year: an empty chart with a few hand-made totals.
        const QString anterior = amb_->ficheiro(TDM::NomeFicheiroFirma(999, 2018));
        // The previous year starts as a copy of the template file, so its chart holds no amounts
        // until the postings below.
        QVERIFY(QFile::copy(amb_->ficheiro(TDM::ModeloFirma), anterior));
        // The copy is made owner-readable and writable so lancarNoPlano can write its totals.
        QFile::setPermissions(anterior, QFile::ReadOwner | QFile::WriteOwner);
        TDatabase db(anterior);
        db.open();
        // Totals written: 2112 D 100 and C 30 in period 1 (S +70); 2121 D 50 and 2122 C 20 in
        // period 2; 2123 D 80 in period 1 and C 100 in period 12; 2124 a credit of one unit in
        // period 0.
        lancarNoPlano(db, QStringLiteral("2112"), 1, euros(100), euros(30));
        lancarNoPlano(db, QStringLiteral("2121"), 2, euros(50), 0);
        lancarNoPlano(db, QStringLiteral("2122"), 2, 0, euros(20));
        lancarNoPlano(db, QStringLiteral("2123"), 1, euros(80), 0);
        lancarNoPlano(db, QStringLiteral("2123"), 12, 0, euros(100));
        lancarNoPlano(db, QStringLiteral("2124"), 0, 0, 1);
        // The database is closed before OpenAnoAnterior opens the same file as the previous year.
        db.close();
        // From here GetValoresAnoAnterior and ApuraRelativoAnoAnterior read this file's chart.
        QVERIFY(OpenAnoAnterior(SessaoFirma::Actual()));
    }
    // Clears the recorded question boxes before each test, so perguntas() holds only those the
    // test raised.
    void init() { modalseam::reset(); }
    void cleanupTestCase()
    {
        // The previous year's database, opened by OpenAnoAnterior, is closed before the
        // environment is destroyed.
        DM->DbNovoAno.close();
        amb_.reset();
    }

    // Every mode and list on codes of every level, against the sample company's journal.
    void anoCorrenteContraODiario_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("lista");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<int>("de");
        QTest::addColumn<int>("ate");
        // Three ranges: the whole year 0..14, the first half 1..6 and the last two periods 13..14.
        const QList<QPair<int, int>> intervalos{{0, 14}, {1, 6}, {13, 14}};
        // 12 codes × 3 types × 4 lists × 3 ranges give 432 rows, with group codes at several
        // levels and one six-digit account.
        for (const char *codigo : {"1", "12", "121", "2", "21", "211111", "22", "24", "6", "62", "7", "8"})
            for (const char *tipo : {"A", "S", "R"})
                for (int lista = 1; lista <= 4; ++lista)
                    for (const auto &[de, ate] : intervalos)
                        QTest::addRow("%s %s L%d %d-%d", tipo, codigo, lista, de, ate)
                            << QString::fromLatin1(tipo) << lista << QString::fromLatin1(codigo) << de << ate;
    }
    void anoCorrenteContraODiario()
    {
        QFETCH(QString, tipo);
        QFETCH(int, lista);
        QFETCH(QString, codigo);
        QFETCH(int, de);
        QFETCH(int, ate);
        const QStringList l = listas(lista, codigo);
        // The evaluator reads only the chart's per-period totals while doDiario sums journal
        // lines, so each row agrees only when the totals match the journal and the evaluator
        // applies type, side and sign as doDiario does.
        QCOMPARE(GetValores(tipo, de, ate, l[0], l[1], l[2], l[3]).unidades(), doDiario(tipo, lista, codigo, de, ate));
        // No error box may appear for a valid type.
        QVERIFY(perguntas().isEmpty());
    }

    void anoCorrenteValoresConhecidos()
    {
        // The opening entry puts 18 450,00 on the bank account.
        QCOMPARE(GetValores("A", 0, 0, "121", "", "", ""), Montante::fromUnidades(184500000));
        // The group 12 gives the same 18 450,00, so no other account under 12 has debits in period
        // 0.
        QCOMPARE(GetValores("A", 0, 0, "12", "", "", ""), Montante::fromUnidades(184500000));
        // The same lines on both years' charts give each year's own figures.
        QCOMPARE(GetValoresAnoAnterior("A", 0, 0, "121", "", "", ""), Montante());
        // The previous year's 2112 nets D 100 - C 30 = 70 in period 1, while the current year's
        // 2112 has nothing there.
        QCOMPARE(GetValoresAnoAnterior("S", 1, 1, "2112", "", "", "").unidades(), euros(70));
        QCOMPARE(GetValores("S", 1, 1, "2112", "", "", ""), Montante());
    }

    void anoAnterior_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("de");
        QTest::addColumn<int>("ate");
        QTest::addColumn<QStringList>("l");
        QTest::addColumn<qint64>("esperado");
        const QString c = QStringLiteral("2112");
        // Same sign pattern as on the in-memory chart: lists 1 and 4 give +70, lists 2 and 3 give
        // -70.
        QTest::newRow("S L1") << "S" << 1 << 1 << QStringList{c, "", "", ""} << euros(70);
        QTest::newRow("S L2") << "S" << 1 << 1 << QStringList{"", c, "", ""} << euros(-70);
        QTest::newRow("S L3") << "S" << 1 << 1 << QStringList{"", "", c, ""} << euros(-70);
        QTest::newRow("S L4") << "S" << 1 << 1 << QStringList{"", "", "", c} << euros(70);
        // Over the whole year 2112's debits on list 1 and credits on list 2 add: 100 + 30 = 130.
        QTest::newRow("A debitos e creditos") << "A" << 0 << 14 << QStringList{c, c, "", ""} << euros(130);
        // The one-unit credit of 2124 comes back as 1, not rounded to cents.
        QTest::newRow("A quatro casas") << "A" << 0 << 0 << QStringList{"", "2124", "", ""} << qint64(1);
        // 2112 +70, 2121 +50, 2122 -20, 2123 +80 - 100 = -20 and 2124 -0.0001 give 79.9999, the
        // sum written here.
        QTest::newRow("S grupo conta a subarvore") << "S" << 0 << 14 << QStringList{"2", "", "", ""} << euros(70 + 30 - 20 - 0.0001);
        // In period 2, 2121 (D 50) is the only debit balance under 212 and 2122 (C 20) the only
        // credit one.
        QTest::newRow("R grupo, lado devedor") << "R" << 2 << 2 << QStringList{"212", "", "", ""} << euros(50);
        QTest::newRow("R grupo, lado credor") << "R" << 2 << 2 << QStringList{"", "212", "", ""} << euros(20);
        // 2123 is in debit in January and in credit at the year's end: netted first.
        QTest::newRow("R ano inteiro so credor") << "R" << 0 << 14 << QStringList{"2123", "2123", "", ""} << euros(20);
        // In period 1 alone 2123 is 80 in debit.
        QTest::newRow("R janeiro devedor") << "R" << 1 << 1 << QStringList{"2123", "", "", ""} << euros(80);
        // Lists 3 and 4 subtract both sides: -50 - 20 = -70.
        QTest::newRow("R subtraido") << "R" << 2 << 2 << QStringList{"", "", "212", "212"} << euros(-70);
        QTest::newRow("comentario e linha vazia") << "S" << 1 << 1 << QStringList{"*2112\n\n2112", "", "", ""} << euros(70);
        // Debits of periods 1 and 2: 2112's 100 and 2121's 50.
        QTest::newRow("lista de editor Qt") << "A" << 1 << 2 << QStringList{"2112\n2121", "", "", ""} << euros(150);
        QTest::newRow("lista CR LF") << "A" << 1 << 2 << QStringList{"2112\r\n2121", "", "", ""} << euros(150);
        QTest::newRow("repetida conta duas vezes") << "A" << 1 << 1 << QStringList{"2112\n2112", "", "", ""} << euros(200);
        QTest::newRow("L1 e L3 anulam") << "S" << 0 << 14 << QStringList{c, "", c, ""} << euros(0);
        // 2119 is not in the chart, so the result is 0 and no box appears.
        QTest::newRow("codigo inexistente") << "S" << 0 << 14 << QStringList{"2119", "", "", ""} << euros(0);
        QTest::newRow("ultimo antes do primeiro") << "S" << 2 << 1 << QStringList{c, "", "", ""} << euros(0);
    }
    void anoAnterior()
    {
        QFETCH(QString, tipo);
        QFETCH(int, de);
        QFETCH(int, ate);
        QFETCH(QStringList, l);
        QFETCH(qint64, esperado);
        QCOMPARE(GetValoresAnoAnterior(tipo, de, ate, l[0], l[1], l[2], l[3]).unidades(), esperado);
        QVERIFY(perguntas().isEmpty());
    }

    void tipoErradoMostraACaixaDeErro()
    {
        // An unknown type over periods 1 to 3 gives zero and one box per period, three in all.
        QCOMPARE(GetValoresAnoAnterior("X", 1, 3, "2112", "", "", ""), Montante());
        QCOMPARE(perguntas().size(), 3);
        const modalseam::Question q = perguntas().first().question;
        QCOMPARE(q.kind, QStringLiteral("MsgDlg"));
        QCOMPARE(q.text, QStringLiteral("Erro no TIPO em \"GetValores\".      TIPO = \"X\""));
        modalseam::reset();
        // A reversed range reads no period and raises nothing.
        QCOMPARE(GetValores("X", 3, 1, "121", "", "", ""), Montante());
        QVERIFY(perguntas().isEmpty());

        // ApuraRelativo reads the account at the current chart's cursor, placed on 121 here.
        QVERIFY(DM->tbSelPlaGer->findKey(DbValue(QStringLiteral("121"))));
        QCOMPARE(ApuraRelativo("121", "SX"), Montante());
        QCOMPARE(perguntas().size(), 1);
        QCOMPARE(perguntas().first().question.text, QStringLiteral("Erro no TIPO em \"ApuraRelativo\".      TIPO = \"SX\""));
    }

    // ApuraRelativo on its own nets over the periods of the GetValores before it.
    void apuraRelativoUsaOsPeriodosDoGetValores()
    {
        // Empty lists evaluate nothing but leave periods 1..1 for the ApuraRelativoAnoAnterior
        // that follows, where 2123 is 80 in debit.
        GetValoresAnoAnterior("R", 1, 1, "", "", "", "");
        QVERIFY(DM->tbNovoPlaGer->findKey(DbValue(QStringLiteral("2123"))));
        QCOMPARE(ApuraRelativoAnoAnterior("2123", "SD").unidades(), euros(80));
        // Over 0..14 2123 nets to -20, so its debit side is zero and its credit side 20.
        GetValoresAnoAnterior("R", 0, 14, "", "", "", "");
        // The cursor is placed on 2123 again before each call.
        QVERIFY(DM->tbNovoPlaGer->findKey(DbValue(QStringLiteral("2123"))));
        QCOMPARE(ApuraRelativoAnoAnterior("2123", "SD"), Montante());
        QVERIFY(DM->tbNovoPlaGer->findKey(DbValue(QStringLiteral("2123"))));
        QCOMPARE(ApuraRelativoAnoAnterior("2123", "SC").unidades(), euros(20));
    }
};

QTEST_MAIN(TstGetValoresFirma)
#include "tst_getvaloresfirma.moc"
