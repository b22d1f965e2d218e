/*
 * Checks the map evaluator's GetValores and ApuraRelativo against a small chart held in memory,
 * with no database. PlanoMemoria serves the evaluator through the PlanoMapas interface: a std::map
 * keeps accounts in code order, findKey places a cursor on one code and next walks forward from
 * it, so a group's subtree is read as a run of consecutive codes. lancar posts each amount into
 * the account and every existing prefix, so group totals equal the sum of their descendants. init
 * rebuilds the chart before each test, modos runs the table of types, period ranges and four
 * lists, and tipoErrado checks the error callback on unknown types.
 */
#include "reports/mapas/getvalores.h"

#include <QTest>
#include <array>
#include <map>

namespace {

// One account: its type code and its debit and credit totals per period, in units of 1/10000
// (euros(70) is 700000); there are 16 slots, of which the tests use periods 0 to 14.
struct Conta {
    QString tipo;
    std::array<qint64, 16> deb{};
    std::array<qint64, 16> cre{};
};

// A chart in code order, as the map evaluation walks it.
class PlanoMemoria : public PlanoMapas {
public:
    std::map<QString, Conta> contas;
    // The cursor starts at end, so conta() answers an empty string until findKey succeeds; contas
    // must stay declared before pos, as this initialiser calls contas.end().
    std::map<QString, Conta>::const_iterator pos = contas.end();

    // A missing code leaves the cursor at end, which also makes a following next() return false.
    bool findKey(const QString &c) override { pos = contas.find(c); return pos != contas.end(); }
    // Walks in QString order: from "2111" it goes to "2112", "2113", then "22", and past "622" to
    // end.
    bool next() override { if (pos != contas.end()) ++pos; return pos != contas.end(); }
    QString conta() const override { return pos == contas.end() ? QString() : pos->first; }
    // tipo, debito and credito dereference the cursor without checking it, so they may only be
    // called after findKey or next has returned true.
    QString tipo() const override { return pos->second.tipo; }
    Montante debito(int n) const override { return Montante::fromUnidades(pos->second.deb[n]); }
    Montante credito(int n) const override { return Montante::fromUnidades(pos->second.cre[n]); }

    // Posts into the account and every existing shorter prefix, as the posting engine keeps them.
    void lancar(const QString &c, int periodo, double debito, double credito)
    {
        // Every account whose code is a prefix of c, c included, receives the amount:
        // lancar("2111", ...) adds to "2", "21", "211" and "2111". A code not yet in the chart is
        // not created, so accounts must exist before posting.
        for (auto &[codigo, conta] : contas)
            if (c.startsWith(codigo)) {
                // Rounds to whole units: 5.5555 becomes 55555 and 100.00 becomes 1000000.
                conta.deb[periodo] += qRound64(debito * 10000);
                conta.cre[periodo] += qRound64(credito * 10000);
            }
    }
};

qint64 euros(double v) { return qRound64(v * 10000); }

} // namespace

class TstGetValores : public QObject {
    Q_OBJECT
    PlanoMemoria plano;
    QStringList erros;

private slots:
    void init()
    {
        // Clearing both members before each row keeps it from adding onto the previous row's
        // postings and errors.
        plano.contas.clear();
        erros.clear();
        for (const auto &[c, t] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"2", "C"}, {"21", "R"}, {"211", "I"}, {"2111", "M"}, {"2112", "M"}, {"2113", "M"},
                 {"22", "R"}, {"221", "M"}, {"6", "C"}, {"62", "R"}, {"622", "M"}})
            plano.contas[QString::fromLatin1(c)].tipo = QString::fromLatin1(t);
        // After these postings 2111 holds D 100 and C 30 in period 1; 2112 holds C 20 in period 1
        // and D 50 in period 2; 2113 is even in period 1; 221 holds C 5.5555 in period 0; the
        // groups hold the sums.
        plano.lancar("2111", 1, 100.00, 30.00);
        plano.lancar("2112", 1, 0, 20.00);
        plano.lancar("2112", 2, 50.00, 0);
        plano.lancar("2113", 1, 10.00, 10.00);
        plano.lancar("221", 0, 0, 5.5555);
    }

    void modos_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("de");
        QTest::addColumn<int>("ate");
        QTest::addColumn<QStringList>("listas");
        QTest::addColumn<qint64>("esperado");
        const QString c = QStringLiteral("2111");
        // The rows fix the four lists' signs for S on 2111's debit balance of 70: lists 1 and 4
        // give +70, lists 2 and 3 give -70.
        QTest::newRow("S L1") << "S" << 1 << 1 << QStringList{c, "", "", ""} << euros(70);
        QTest::newRow("S L2") << "S" << 1 << 1 << QStringList{"", c, "", ""} << euros(-70);
        QTest::newRow("S L3") << "S" << 1 << 1 << QStringList{"", "", c, ""} << euros(-70);
        QTest::newRow("S L4") << "S" << 1 << 1 << QStringList{"", "", "", c} << euros(70);
        // A adds debits on list 1 and credits on list 2: 100 + 30 = 130; lists 3 and 4 subtract
        // the same sum.
        QTest::newRow("A L1 L2") << "A" << 1 << 1 << QStringList{c, c, "", ""} << euros(130);
        QTest::newRow("A L3 L4") << "A" << 1 << 1 << QStringList{"", "", c, c} << euros(-130);
        // Over periods 0 to 14 the group 21 nets D 160 less C 60, the same as 2111 +70, 2112 +30
        // and 2113 0: 100.
        QTest::newRow("S grupo soma a subarvore") << "S" << 0 << 14 << QStringList{"21", "", "", ""} << euros(100);
        // 2111 +70 debit; 2112 -20 in p1 and +50 in p2 -> over 1..2 nets to +30 debit; 2113 even.
        QTest::newRow("R SD") << "R" << 1 << 2 << QStringList{"211", "", "", ""} << euros(100);
        // Over periods 1 and 2 no account under 211 ends in credit, since 2112's -20 and +50 net
        // to +30, so the credit list gives 0.
        QTest::newRow("R SC") << "R" << 1 << 2 << QStringList{"", "211", "", ""} << euros(0);
        // In period 1 alone 2112 is 20 in credit, so the credit list gives 20 and the debit list
        // only 2111's 70.
        QTest::newRow("R SC so p1") << "R" << 1 << 1 << QStringList{"", "211", "", ""} << euros(20);
        QTest::newRow("R SD so p1") << "R" << 1 << 1 << QStringList{"211", "", "", ""} << euros(70);
        // Lists 3 and 4 subtract the debit side (70) and the credit side (20): -70 - 20 = -90.
        QTest::newRow("R subtraido") << "R" << 1 << 1 << QStringList{"", "", "211", "211"} << euros(-90);
        // Under 2 only 221 (C 5.5555) ends the year in credit, since 2112 nets to debit, so list 2
        // gives 5.5555.
        QTest::newRow("R parte do prefixo") << "R" << 0 << 14 << QStringList{"", "2", "", ""} << euros(5.5555);
        // The line starting with * and the empty line are skipped, leaving 2111 counted once.
        QTest::newRow("comentario e vazio") << "S" << 1 << 1 << QStringList{"*2111\n\n2111", "", "", ""} << euros(70);
        // CR LF and a lone CR both end a code: debits in period 1 are 100 + 0 + 10 = 110.
        QTest::newRow("CR LF e CR") << "A" << 1 << 1 << QStringList{"2111\r\n2112\r2113", "", "", ""} << euros(110);
        // " 2111" with its leading space names no account and adds nothing.
        QTest::newRow("espacos nao se aparam") << "A" << 1 << 1 << QStringList{" 2111", "", "", ""} << euros(0);
        QTest::newRow("repetida conta duas vezes") << "A" << 1 << 1 << QStringList{"2111\n2111", "", "", ""} << euros(200);
        // List 3 subtracts exactly what list 1 adds.
        QTest::newRow("L1 e L3 anulam") << "S" << 0 << 14 << QStringList{"2111", "", "2111", ""} << euros(0);
        // A missing code gives 0 and, as modos checks, no error message.
        QTest::newRow("conta inexistente") << "S" << 1 << 1 << QStringList{"9999", "", "", ""} << euros(0);
        // With the first period after the last, no period is read and the result is 0.
        QTest::newRow("ultimo antes do primeiro") << "S" << 2 << 1 << QStringList{"2111", "", "", ""} << euros(0);
        // 221's credit in period 0 comes back as exactly 55555 units, keeping all four decimals.
        QTest::newRow("quatro casas exactas") << "A" << 0 << 0 << QStringList{"", "221", "", ""} << qint64(55555);
    }
    void modos()
    {
        QFETCH(QString, tipo);
        QFETCH(int, de);
        QFETCH(int, ate);
        QFETCH(QStringList, listas);
        QFETCH(qint64, esperado);
        // The callback collects each error text in erros instead of showing a box, so tests can
        // count them.
        AvaliadorMapas a(plano, [this](const QString &t) { erros << t; });
        QCOMPARE(a.GetValores(tipo, de, ate, listas[0], listas[1], listas[2], listas[3]).unidades(), esperado);
        QVERIFY(erros.isEmpty());
    }

    void tipoErrado()
    {
        AvaliadorMapas a(plano, [this](const QString &t) { erros << t; });
        // An unknown type over periods 1 to 2 gives 0 and one message per period, two in all.
        QCOMPARE(a.GetValores("X", 1, 2, "2111", "", "", "").unidades(), 0);
        QCOMPARE(erros.size(), 2); // one box per period
        QCOMPARE(erros.first(), QStringLiteral("Erro no TIPO em \"GetValores\".      TIPO = \"X\""));
        erros.clear();
        // A reversed range visits no period, so no message is raised.
        QCOMPARE(a.GetValores("X", 2, 1, "2111", "", "", "").unidades(), 0);
        QVERIFY(erros.isEmpty());
        // ApuraRelativo reads the account under the cursor, so findKey places it first.
        QVERIFY(plano.findKey("2111"));
        QCOMPARE(a.ApuraRelativo("2111", "XX", 1, 1).unidades(), 0);
        QCOMPARE(erros, QStringList{"Erro no TIPO em \"ApuraRelativo\".      TIPO = \"XX\""});
    }
};

QTEST_GUILESS_MAIN(TstGetValores)
#include "tst_getvalores.moc"
