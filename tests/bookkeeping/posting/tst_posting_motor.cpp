// The posting engine on a real company-year database: who receives a line, what is opened,
// what is refused and with which words.
#include "base_dados_teste.h"
#include "bookkeeping/posting/consultas_plano.h"
#include "core/data/opcoeslancamentos.h"
#include "core/app/orvaneini.h"
#include "bookkeeping/posting/motor_lancamentos.h"
#include "bookkeeping/posting/somas_periodo.h"

#include <QTest>
#include <limits>

using teste::BaseDados;

namespace {

// Description that automatically opened non-movement accounts must carry; `integrar` expects it on
// every opened account whose kind is not "M", while opened "M" accounts take the text passed to
// `IntegrarMovimento`.
const QString kAberto = QStringLiteral("* ABERTO AUTOMATICAMENTE *");

// The parse result is dereferenced without a check, so every literal given here must be one
// `Montante::parse` accepts; both "2.5" and "2,5" appear among the cases.
LinhaMovimento linha(const QString &con, const QString &ana, const QString &cus, int mes, bool deb, const char *valor)
{
    return {con, ana, cus, mes, deb, *Montante::parse(QString::fromLatin1(valor))};
}

// "G 2=1234567; A 91=-5": the slot (period, side) of the line in each named account; every
// other slot of every chart must be zero.
void verificarTotais(BaseDados &b, const QString &esperado, int periodo, bool debito)
{
    // Collects "letter code=value" for every state line of every chart that holds the line's slot,
    // to be compared as a set with the expected string.
    QStringList obtido;
    for (Plano p : TodosPlanos) {
        const QChar letra = p == Plano::Geral ? 'G' : p == Plano::Analitico ? 'A' : 'C';
        for (const QString &linhaEstado : b.estado(p)) {
            // A state line starts with the account code, and what follows its ':' lists that
            // account's stored slots, so the code is the first space-separated word.
            const QString codigo = linhaEstado.section(' ', 0, 0);
            // The leading space and trailing '=' make the match fall on a whole slot name and not
            // inside a longer one.
            const QString alvo = QStringLiteral(" %1=").arg(nomeSlot(p, debito, periodo));
            const int i = linhaEstado.indexOf(alvo);
            const QString resto = linhaEstado.section(':', 1).trimmed();
            if (i >= 0)
                obtido << QStringLiteral("%1 %2=%3").arg(letra).arg(codigo, linhaEstado.mid(i + alvo.size()).section(' ', 0, 0));
            // Anything after the colon must be exactly the one target slot; a second '=' means
            // some other slot of this account is non-zero, which fails the test and shows the
            // offending state line.
            QVERIFY2(resto.isEmpty() || (i >= 0 && resto.count('=') == 1), qPrintable(linhaEstado));
        }
    }
    // Both lists are trimmed and sorted, so the order of accounts in the expected string does not
    // matter; an empty expected string demands that no account in any chart holds the slot.
    QStringList e;
    for (const QString &s : esperado.split(';', Qt::SkipEmptyParts))
        e << s.trimmed();
    e.sort();
    obtido.sort();
    QCOMPARE(obtido, e);
}

} // namespace

class TstPostingMotor : public QObject {
    Q_OBJECT
private slots:
    // The parent drops the last character, but a code longer than N is first cut to N:
    // "211111111123" with N=10 gives "2111111111"; empty and one-character codes have no parent.
    void GetContaPai_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("pai");
        QTest::newRow("vazio") << "" << 10 << "";
        QTest::newRow("1 caracter") << "2" << 10 << "";
        QTest::newRow("2 caracteres") << "21" << 10 << "2";
        QTest::newRow("igual a N") << "2111111111" << 10 << "211111111";
        QTest::newRow("maior que N") << "211111111123" << 10 << "2111111111";
        QTest::newRow("N=3") << "211111" << 3 << "211";
    }
    void GetContaPai()
    {
        QFETCH(QString, codigo);
        QFETCH(int, n);
        QFETCH(QString, pai);
        QCOMPARE(::GetContaPai(codigo, n), pai);
    }

    // Only whole numbers from 3 to 15 are taken; a missing key, 2, 16 or text all fall back to 10.
    void maxIntermediasDoFicheiro_data()
    {
        QTest::addColumn<QString>("conteudo");
        QTest::addColumn<int>("esperado");
        QTest::newRow("sem a chave") << "[Plano Geral]\n" << 10;
        QTest::newRow("12") << "[Plano Geral]\nTamanho máximo intermédias...=12\n" << 12;
        QTest::newRow("limite 3") << "[Plano Geral]\nTamanho máximo intermédias...=3\n" << 3;
        QTest::newRow("limite 15") << "[Plano Geral]\nTamanho máximo intermédias...=15\n" << 15;
        QTest::newRow("2 vale 10") << "[Plano Geral]\nTamanho máximo intermédias...=2\n" << 10;
        QTest::newRow("16 vale 10") << "[Plano Geral]\nTamanho máximo intermédias...=16\n" << 10;
        QTest::newRow("texto vale 10") << "[Plano Geral]\nTamanho máximo intermédias...=doze\n" << 10;
    }
    void maxIntermediasDoFicheiro()
    {
        QFETCH(QString, conteudo);
        QFETCH(int, esperado);
        // The file is written as UTF-8 because the key contains 'á'; the temporary directory and
        // the file go away when the test ends.
        QTemporaryDir dir;
        const QString nome = dir.filePath("Calvinor.ini");
        QFile f(nome);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(conteudo.toUtf8());
        f.close();
        OrvaneIni ini(nome);
        QCOMPARE(OpcoesLancamentos::LerMaxIntermedias(ini), esperado);
    }

    void integrar_data()
    {
        QTest::addColumn<QString>("contas");
        QTest::addColumn<int>("maxInt");
        QTest::addColumn<QString>("con");
        QTest::addColumn<QString>("ana");
        QTest::addColumn<QString>("cus");
        QTest::addColumn<int>("mes");
        QTest::addColumn<bool>("deb");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("totais");   // see verificarTotais
        QTest::addColumn<QString>("abertas");  // "G 21 R; G 21111111 M"
        QTest::addColumn<QStringList>("eventos");
        QTest::addColumn<QString>("campo");    // the line's column of the last event's account

        const QString base = "G 2 C; G 21 R; G 211 I; G 2111 I; G 21111111 M; G 22 R; G 221 M;"
                             "A 9 C; A 91 R; A 911 M; A 92 R; A 921 I; C 0 C; C 01 R; C 011 M; C 012 I";
        // "10" becomes 100000 units, four decimal places, and reaches the account and each of its
        // four ascendants.
        QTest::newRow("todos os ascendentes") << base << 10 << "21111111" << "" << "" << 3 << true << "10"
            << "G 2=100000; G 21=100000; G 211=100000; G 2111=100000; G 21111111=100000" << "" << QStringList() << "";
        // A comma is read as the decimal point: "2,5" is 25000 units, and all three charts take
        // the credit in period 0.
        QTest::newRow("crédito, três planos") << base << 10 << "221" << "911" << "011" << 0 << false << "2,5"
            << "G 2=25000; G 22=25000; G 221=25000; A 9=25000; A 91=25000; A 911=25000; C 0=25000; C 01=25000; C 011=25000"
            << "" << QStringList() << "";
        QTest::newRow("123.4567 exacto") << base << 10 << "221" << "" << "" << 15 << true << "123.4567"
            << "G 2=1234567; G 22=1234567; G 221=1234567" << "" << QStringList() << "";
        QTest::newRow("só centro de custo") << base << 10 << "" << "" << "011" << 5 << true << "1"
            << "C 0=10000; C 01=10000; C 011=10000" << "" << QStringList() << "";
        // The absent two-character prefix "23" is opened as kind R and takes the totals, but the
        // opening is still reported as an event, so the result is an error on `MovCon` even though
        // the line was posted.
        QTest::newRow("prefixo de 2 em falta") << "G 2 C; G 231 I; G 23111111 M" << 10 << "23111111" << "" << "" << 1 << true << "7"
            << "G 2=70000; G 23=70000; G 231=70000; G 23111111=70000" << "G 23 R"
            << QStringList{"23 -> Conta aberta automaticamente"} << "MovCon";
        // Only the named account is opened; intermediate codes such as "241" or "24111" are not
        // created, and the totals go to the ascendants that exist.
        QTest::newRow("conta em falta, intermédias não criadas") << "G 2 C; G 24 R; G 2411 I" << 10 << "24111111" << "" << "" << 2 << false << "3"
            << "G 2=30000; G 24=30000; G 2411=30000; G 24111111=30000" << "G 24111111 M"
            << QStringList{"24111111 -> Conta aberta automaticamente"} << "MovCon";
        // Opening runs from the account up: "251" as M first, then prefix "25" as R, and the last
        // event is the one returned.
        QTest::newRow("conta e prefixo em falta") << "G 2 C" << 10 << "251" << "" << "" << 2 << true << "1"
            << "G 2=10000; G 25=10000; G 251=10000" << "G 251 M; G 25 R"
            << QStringList{"251 -> Conta aberta automaticamente", "25 -> Conta aberta automaticamente"} << "MovCon";
        // A refused general account blocks only its own chart; the analytic "911" and its
        // ascendants are still posted.
        QTest::newRow("conta de tipo I recusada") << base << 10 << "211" << "911" << "" << 1 << true << "1"
            << "A 9=10000; A 91=10000; A 911=10000" << "" << QStringList{"211 -> A conta não é de movimento"} << "MovCon";
        QTest::newRow("analítica recusada, as outras lançadas") << base << 10 << "221" << "921" << "011" << 1 << true << "1"
            << "G 2=10000; G 22=10000; G 221=10000; C 0=10000; C 01=10000; C 011=10000" << ""
            << QStringList{"921 -> A conta analítica não é de movimento"} << "MovAna";
        QTest::newRow("centro de custo recusado") << base << 10 << "" << "" << "012" << 1 << true << "1"
            << "" << "" << QStringList{"012 -> O Centro de Custo não é de movimento"} << "MovCus";
        QTest::newRow("ascendente M saltado") << "G 2 C; G 26 R; G 261 M; G 2611 M; G 26111 I; G 261111 M" << 10 << "261111" << "" << "" << 4 << true << "2"
            << "G 2=20000; G 26=20000; G 26111=20000; G 261111=20000" << "" << QStringList() << "";
        // With N=10, the 11-character "27111111111" lies beyond the cut and is skipped, while the
        // 10-character "2711111111" is posted.
        QTest::newRow("corte em MaxIntermedias") << "G 2 C; G 27 R; G 2711111111 I; G 27111111111 I; G 271111111111 M" << 10
            << "271111111111" << "" << "" << 6 << true << "1"
            << "G 2=10000; G 27=10000; G 2711111111=10000; G 271111111111=10000" << "" << QStringList() << "";
        // With N=4, "28111" (5 characters) is skipped although it exists and is of kind I.
        QTest::newRow("corte com N=4") << "G 2 C; G 28 R; G 281 I; G 2811 I; G 28111 I; G 281111 M" << 4
            << "281111" << "" << "" << 6 << true << "1"
            << "G 2=10000; G 28=10000; G 281=10000; G 2811=10000; G 281111=10000" << "" << QStringList() << "";
        // N=40 is treated as 10, so the outcome matches the "corte em MaxIntermedias" row.
        QTest::newRow("N fora de 3..15 vale 10") << "G 2 C; G 27 R; G 2711111111 I; G 27111111111 I; G 271111111111 M" << 40
            << "271111111111" << "" << "" << 6 << true << "1"
            << "G 2=10000; G 27=10000; G 2711111111=10000; G 271111111111=10000" << "" << QStringList() << "";
        // When accounts are opened in two charts, all four events are logged in order and the
        // returned error is the last one, from the cost centre, hence `MovCus`.
        QTest::newRow("abertas em dois planos: fica a última") << base << 10 << "29111" << "" << "0999" << 1 << true << "1"
            << "G 2=10000; G 29=10000; G 29111=10000; C 0=10000; C 09=10000; C 0999=10000" << "G 29111 M; G 29 R; C 0999 M; C 09 R"
            << QStringList{"29111 -> Conta aberta automaticamente", "29 -> Conta aberta automaticamente",
                           "0999 -> Centro de Custo aberto automaticamente", "09 -> Centro de Custo aberto automaticamente"} << "MovCus";
        QTest::newRow("analítica aberta") << base << 10 << "" << "9333" << "" << 1 << true << "1"
            << "A 9=10000; A 93=10000; A 9333=10000" << "A 9333 M; A 93 R"
            << QStringList{"9333 -> Conta analítica aberta automaticamente", "93 -> Conta analítica aberta automaticamente"} << "MovAna";
        // A missing two-character code that the line names directly is opened as M itself, not as
        // a prefix of kind R.
        QTest::newRow("código de 2 caracteres em falta") << base << 10 << "23" << "" << "" << 1 << true << "1"
            << "G 2=10000; G 23=10000" << "G 23 M" << QStringList{"23 -> Conta aberta automaticamente"} << "MovCon";
        // An invalid period refuses the whole line: even the valid analytic "911" is left
        // untouched, and the event names the general code.
        QTest::newRow("período 16 recusado") << base << 10 << "2999" << "911" << "" << 16 << true << "1"
            << "" << "" << QStringList{"2999 -> Período inválido"} << "MovCon";
        // Here the event names the cost-centre code, the only one the line gives.
        QTest::newRow("período -1 recusado") << base << 10 << "" << "" << "011" << -1 << true << "1"
            << "" << "" << QStringList{"011 -> Período inválido"} << "MovCus";
        QTest::newRow("linha sem contas") << base << 10 << "" << "" << "" << 1 << true << "1" << "" << "" << QStringList() << "";
        // A zero value is accepted but stores nothing in any slot.
        QTest::newRow("valor zero") << base << 10 << "221" << "" << "" << 1 << true << "0"
            << "" << "" << QStringList() << "";
    }
    void integrar()
    {
        QFETCH(QString, contas);
        QFETCH(int, maxInt);
        QFETCH(QString, con);
        QFETCH(QString, ana);
        QFETCH(QString, cus);
        QFETCH(int, mes);
        QFETCH(bool, deb);
        QFETCH(QString, valor);
        QFETCH(QString, totais);
        QFETCH(QString, abertas);
        QFETCH(QStringList, eventos);
        QFETCH(QString, campo);

        BaseDados b;
        b.contas(contas);
        // Snapshot of every chart's state lines, used at the end to prove no row appears beyond
        // the expected openings.
        const QStringList antes = b.estadoTodos();
        MotorLancamentos motor(*b.db, maxInt);
        QStringList ev;
        // "Cliente novo" is the description for opened M accounts; `ev` receives every event in
        // order.
        const Resultado<void> r = motor.IntegrarMovimento(linha(con, ana, cus, mes, deb, valor.toLatin1().constData()), {}, QStringLiteral("Cliente novo"), &ev);
        QCOMPARE(ev, eventos);
        // The result is ok exactly when no event was logged, so an automatic opening also counts
        // as an error.
        QCOMPARE(r.ok(), eventos.isEmpty());
        if (!r) {
            // On failure the error must carry the posting code, the text of the last event and the
            // journal column of that event's account.
            QCOMPARE(int(r.erro().codigo), int(CodigoErro::Lancamento));
            QCOMPARE(r.erro().texto, eventos.last());
            QCOMPARE(r.erro().campo, campo);
        }
        verificarTotais(b, totais, mes, deb);

        int novas = 0;
        for (const QString &a : abertas.split(';', Qt::SkipEmptyParts)) {
            const QStringList p = a.simplified().split(' ');
            const Plano plano = teste::planoDaLetra(p[0][0]);
            QVERIFY2(b.existe(plano, p[1]), qPrintable(a));
            QCOMPARE(b.tipoDe(plano, p[1]), p[2]);
            QCOMPARE(b.descricaoDe(plano, p[1]), p[2] == "M" ? QStringLiteral("Cliente novo") : kAberto);
            ++novas;
        }
        // The row count grows by exactly the opened accounts, so no other account row is created
        // along the way.
        QCOMPARE(b.estadoTodos().size(), antes.size() + novas);
    }

    // An import may name a new account with a long text: it is cut to the column's 50 characters.
    void descricaoLonga()
    {
        BaseDados b;
        b.contas("G 2 C; G 21 R");
        MotorLancamentos motor(*b.db);
        // 62 characters, most of them two bytes in UTF-8; the column cut keeps 50 characters, not
        // 50 bytes.
        const QString longa = QStringLiteral("* ") + QString(60, QChar(u'ç'));
        // The posting reports the opening as its error, yet the account is created with the cut
        // description.
        QCOMPARE(motor.IntegrarMovimento(linha("21999", "", "", 1, true, "1"), {}, longa).erro().texto,
                 QStringLiteral("21999 -> Conta aberta automaticamente"));
        QCOMPARE(b.descricaoDe(Plano::Geral, "21999"), longa.left(50));
    }

    // The journal row as the data module holds it: a value that came in as a double is kept
    // and posted as exact units.
    void linhaDoCursor()
    {
        BaseDados b;
        b.contas("G 2 C; G 22 R; G 221 M; A 9 C; A 91 R; A 911 M");
        TTable mov(b.db.get(), "PLA_MOV");
        mov.open();
        mov.insert();
        mov.fieldByName("MovCon").setAsString("221");
        mov.fieldByName("MovAna").setAsString("911");
        mov.fieldByName("MovMes").setAsInteger(7);
        mov.fieldByName("MovDeb").setAsBoolean(false);
        // The value goes in as a double; the check below shows it comes out as 1234567 units with
        // no rounding drift.
        mov.fieldByName("MovValor").setAsFloat(123.4567);
        mov.post();
        MotorLancamentos motor(*b.db);
        QVERIFY(motor.IntegrarMovimento(linhaMovimentoDe(mov), {}, kAberto).ok());
        QCOMPARE(b.slot(Plano::Geral, "2", 7, false), 1234567);
        QCOMPARE(b.slot(Plano::Analitico, "911", 7, false), 1234567);
        // A credit line leaves the debit slot of the same period at zero.
        QCOMPARE(b.slot(Plano::Geral, "221", 7, true), 0);
    }

    void semAnaliticaNemCentro()
    {
        BaseDados b;
        b.contas("G 2 C; G 22 R; G 221 M; A 9 C; A 911 M; C 011 M");
        MotorLancamentos motor(*b.db);
        // With the analytic and cost-centre charts switched off, their missing codes are neither
        // opened nor reported, and the general posting succeeds.
        QVERIFY(motor.IntegrarMovimento(linha("221", "9999", "0999", 1, true, "1"), {.analitico = false, .centroCusto = false}, kAberto).ok());
        QVERIFY(!b.existe(Plano::Analitico, "9999"));
        QVERIFY(!b.existe(Plano::CentroCusto, "0999"));
        QCOMPARE(b.slot(Plano::Geral, "221", 1, true), 10000);
    }

    // Reversing takes out of the same side; posting then reversing every line restores the totals.
    void reverterDesfaz()
    {
        BaseDados b;
        b.contas("G 2 C; G 22 R; G 221 M; G 222 M; A 9 C; A 91 R; A 911 M; C 0 C; C 01 R; C 011 M");
        // A credit already stored in period 4 of "221", to show that reversing a debit does not
        // touch the other side.
        b.db->execSQL("UPDATE PLA_GER SET PLACRE4 = 55 WHERE PlaCon = '221'");
        const QStringList antes = b.estadoTodos();
        MotorLancamentos motor(*b.db);
        const QList<LinhaMovimento> linhas{linha("221", "911", "011", 4, true, "10.5"), linha("222", "", "011", 4, false, "3"),
                                           linha("221", "911", "", 0, false, "0.0001"), linha("222", "911", "011", 14, true, "99999.9999")};
        for (const auto &l : linhas)
            QVERIFY(motor.IntegrarMovimento(l, {}, kAberto).ok());
        // 10.5 becomes 105000 units in the debit slot of period 4.
        QCOMPARE(b.slot(Plano::Geral, "221", 4, true), 105000);
        QVERIFY(motor.IntegrarMovimento(linhas[0], {.reverter = true}, kAberto).ok());
        QCOMPARE(b.slot(Plano::Geral, "221", 4, true), 0);
        QCOMPARE(b.slot(Plano::Geral, "221", 4, false), 55);
        // The remaining lines are reversed in backwards order; the state must match the snapshot
        // exactly, including the 0.0001 line, period 0 and period 14.
        for (int i = linhas.size() - 1; i >= 1; --i)
            QVERIFY(motor.IntegrarMovimento(linhas[i], {.reverter = true}, kAberto).ok());
        QCOMPARE(b.estadoTodos(), antes);
    }

    // Outside a caller's transaction a failing posting leaves nothing half done.
    void falhaNoMeioNaoDeixaMetade()
    {
        BaseDados b;
        b.contas("G 2 C; G 22 R; G 221 M; C 0 C; C 011 M");
        // The trigger aborts any update of the cost-centre table, so the posting fails after the
        // general chart, including the opening of "2299", has been written.
        b.db->execSQL("CREATE TRIGGER falha BEFORE UPDATE ON PLA_CUS BEGIN SELECT RAISE(ABORT, 'disco cheio'); END");
        const QStringList antes = b.estadoTodos();
        MotorLancamentos motor(*b.db);
        // The failure surfaces as `EDatabaseError` rather than an error result; the state and the
        // absence of an open transaction show the earlier writes were undone.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, (void)motor.IntegrarMovimento(linha("2299", "", "011", 1, true, "1"), {}, kAberto));
        QCOMPARE(b.estadoTodos(), antes);
        QVERIFY(!b.db->inTransaction());
    }

    // A slot that would leave 64 bits is refused whole, never stored as a rounded real.
    void totalForaDosLimites_data()
    {
        QTest::addColumn<QString>("segunda");
        QTest::addColumn<bool>("reverter");
        // "221" overflows in the account itself; "222" is a fresh account, so the overflow happens
        // only in the shared ascendants "22" and "2".
        QTest::newRow("na própria conta") << "221" << false;
        QTest::newRow("só no ascendente") << "222" << false;
        QTest::newRow("reversão abaixo do mínimo") << "222" << true;
    }
    void totalForaDosLimites()
    {
        QFETCH(QString, segunda);
        QFETCH(bool, reverter);
        BaseDados b;
        b.contas("G 2 C; G 22 R; G 221 M; G 222 M");
        MotorLancamentos motor(*b.db);
        // max/2 is 2^62−1, so metade is 2^62+1 and two of them exceed the maximum by 3; reversing
        // metade from −metade goes 2 below the minimum.
        const qint64 metade = std::numeric_limits<qint64>::max() / 2 + 2;
        LinhaMovimento l{"221", "", "", 3, true, Montante::fromUnidades(reverter ? -metade : metade)};
        QVERIFY(motor.IntegrarMovimento(l, {}, kAberto).ok());
        const QStringList antes = b.estadoTodos();
        l.movCon = segunda;
        if (reverter)
            l.movValor = Montante::fromUnidades(metade);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, (void)motor.IntegrarMovimento(l, {.reverter = reverter}, kAberto));
        QCOMPARE(b.estadoTodos(), antes);
        // The ascendant's slot must still be stored as an integer, not turned into a rounded real
        // by the failed update.
        QCOMPARE(b.db->selectValue("SELECT typeof(PLADEB3) FROM PLA_GER WHERE PlaCon = '22'").toString(),
                 QStringLiteral("integer"));
        QVERIFY(!b.db->inTransaction());
    }

    void limparAcumulados()
    {
        // Progress stub recording the announced maximum and every position reported.
        struct Barra : Progresso {
            qint64 maximo = -1;
            QList<qint64> posicoes;
            void iniciar(const QString &, qint64 m) override { maximo = m; }
            void posicionar(qint64 p) override { posicoes << p; }
            void terminar() override {}
        } barra;
        BaseDados b;
        b.contas("G 2 C; G 22 R; G 221 M; A 9 C; A 911 M; C 0 C");
        // Fills the totals with non-zero values so that clearing can be seen.
        b.sujarTotais();
        MotorLancamentos motor(*b.db);
        QVERIFY(motor.LimparAcumulados(&barra).ok());
        // A state line ending in ':' has no slots left.
        for (const QString &s : b.estadoTodos())
            QVERIFY2(s.endsWith(':'), qPrintable(s));
        // Six accounts in the charts, so the maximum and the last position are both 6.
        QCOMPARE(barra.maximo, 6);
        QVERIFY(!barra.posicoes.isEmpty());
        QCOMPARE(barra.posicoes.last(), 6);

        b.sujarTotais();
        // `LimparAcumuladosConta` takes the row id; only that row is cleared, and its ascendant
        // "9" keeps its dirty slot.
        const qint64 id = b.db->selectValue("SELECT rowid FROM PLA_ANA WHERE AnaCon = '911'").toInt64();
        motor.LimparAcumuladosConta(Plano::Analitico, id);
        QCOMPARE(b.slot(Plano::Analitico, "911", 15, false), 0);
        QVERIFY(b.slot(Plano::Analitico, "9", 15, false) != 0);
    }

    void somasDoPeriodo()
    {
        BaseDados b;
        b.contas("G 2 C; G 22 R; G 221 M; G 222 M; C 0 C; C 011 M");
        MotorLancamentos motor(*b.db);
        (void)motor.IntegrarMovimento(linha("221", "", "011", 1, true, "10"), {}, kAberto);
        (void)motor.IntegrarMovimento(linha("221", "", "", 3, true, "0.0001"), {}, kAberto);
        (void)motor.IntegrarMovimento(linha("221", "", "011", 15, false, "4"), {}, kAberto);
        (void)motor.IntegrarMovimento(linha("222", "", "", 2, true, "0"), {}, kAberto);
        TTable t(b.db.get(), "PLA_GER");
        t.setIndexName("ixPlaCon");
        t.open();
        QVERIFY(t.findKey(DbValue("221")));
        // Debits from period 0 to 15: 10 in period 1 plus 0.0001 in period 3 gives 100001 units.
        QCOMPARE(GetDebitosGer(t, 0, 15).unidades(), 100001);
        // Starting at period 2 leaves only the 0.0001 of period 3.
        QCOMPARE(GetDebitosGer(t, 2, 15).unidades(), 1);
        // An inverted range (3 to 2) sums to zero.
        QCOMPARE(GetDebitosGer(t, 3, 2).unidades(), 0);
        // The credit of 4 lies in period 15, so a range ending at 14 misses it.
        QCOMPARE(GetCreditosGer(t, 0, 14).unidades(), 0);
        QCOMPARE(GetCreditosGer(t, 0, 15).unidades(), 40000);
        QVERIFY(TemMovimentosGer(t));
        QVERIFY(t.findKey(DbValue("222")));
        // "222" only received a zero-value line, so it counts as having no movements.
        QVERIFY(!TemMovimentosGer(t));
        TTable c(b.db.get(), "PLA_CUS");
        c.setIndexName("ixCusCon");
        c.open();
        QVERIFY(c.findKey(DbValue("0")));
        // The cost-centre class "0" takes the 10 of period 1; the 0.0001 line named no cost
        // centre.
        QCOMPARE(GetDebitosCus(c, 0, 15).unidades(), 100000);
        QCOMPARE(GetCreditosCus(c, 15, 15).unidades(), 40000);
        QVERIFY(TemMovimentosCus(c));
    }

    void GetContaNivelAnterior_data()
    {
        QTest::addColumn<QString>("plano");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("esperado");
        // A code longer than 6 is cut to 6 ("211122"), then shortened one character at a time
        // until an existing account is found: "2111".
        QTest::newRow("corta a 6, depois um a um") << "PLA" << "2111222333" << "2111";
        // The search starts below the code, so an existing "2111" yields "21" ("211" is absent).
        QTest::newRow("nunca a própria") << "PLA" << "2111" << "21";
        QTest::newRow("2 caracteres dá a classe") << "PLA" << "21" << "2";
        QTest::newRow("1 caracter") << "PLA" << "2" << "";
        // The chart is chosen from the start of the name without regard to case; an unknown start
        // gives an empty result.
        QTest::newRow("analítico, minúsculas") << "ana" << "9123" << "91";
        QTest::newRow("centros de custo") << "CusCon" << "0999" << "0";
        QTest::newRow("prefixo desconhecido") << "XYZ" << "2111" << "";
    }
    void GetContaNivelAnterior()
    {
        QFETCH(QString, plano);
        QFETCH(QString, codigo);
        QFETCH(QString, esperado);
        BaseDados b;
        // "2111222" (7 characters) exists but is skipped by the cut to 6.
        b.contas("G 2 C; G 21 R; G 2111 I; G 2111222 M; A 91 R; C 0 C");
        QCOMPARE(::GetContaNivelAnterior(*b.db, plano, codigo), esperado);
    }

    void GetSubConta_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("esperado");
        // The result is the next code in order after the given one, and only if it begins with the
        // given code.
        QTest::newRow("seguinte começa pelo código") << "PlaCon" << "21" << "211";
        // "212" does not exist; the next code, "2121", begins with it.
        QTest::newRow("código inexistente") << "PlaCon" << "212" << "2121";
        // After "211" comes "2121", which does not begin with "211", so the result is empty.
        QTest::newRow("seguinte não começa") << "PlaCon" << "211" << "";
        QTest::newRow("último") << "PlaCon" << "3" << "";
        QTest::newRow("analítico") << "AnaCon" << "9" << "91";
        // An empty or null code gives the first code of the chart.
        QTest::newRow("código vazio: o primeiro") << "PlaCon" << "" << "2";
        QTest::newRow("código nulo: o primeiro") << "PlaCon" << QString() << "2";
    }
    void GetSubConta()
    {
        QFETCH(QString, campo);
        QFETCH(QString, codigo);
        QFETCH(QString, esperado);
        BaseDados b;
        b.contas("G 2 C; G 21 R; G 211 M; G 2121 M; G 22 R; G 3 C; A 9 C; A 91 R");
        QCOMPARE(::GetSubConta(*b.db, campo, codigo), esperado);
    }

    void GetCampoConta()
    {
        BaseDados b;
        b.conta(Plano::Geral, "221", "M", "Fornecedores c/c");
        b.conta(Plano::CentroCusto, "011", "M", "Oficina");
        QCOMPARE(::GetCampoConta(*b.db, "PlaDes", "221"), QStringLiteral("Fornecedores c/c"));
        QCOMPARE(::GetCampoConta(*b.db, "PlaTip", "221"), QStringLiteral("M"));
        QCOMPARE(::GetCampoConta(*b.db, "CusDes", "011"), QStringLiteral("Oficina"));
        // An absent account yields an empty string.
        QCOMPARE(::GetCampoConta(*b.db, "PlaDes", "999"), QString());
        // A field name carrying extra SQL yields an empty string, and the following check shows
        // the table and its account are still there.
        QCOMPARE(::GetCampoConta(*b.db, "PlaDes; DROP TABLE PLA_GER", "221"), QString());
        QVERIFY(b.existe(Plano::Geral, "221"));
    }
};

QTEST_GUILESS_MAIN(TstPostingMotor)
#include "tst_posting_motor.moc"
