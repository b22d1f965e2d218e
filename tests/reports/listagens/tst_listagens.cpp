// The listings from SQL files: options to files, parameters and variables; the trial balance's
// SQL against sums taken straight from the journal; the print sequence's failures; the printed
// and exported trial balance of the sample company.
#include "bookkeeping/posting/base_dados_teste.h"
#include "bookkeeping/posting/reconstrucao_acumulados.h"
#include "core/dialogs/formacalcular.h"
#include "reports/kit/kitfixture.h"
#include "reports/listagens/formmapabalancetes.h"
#include "reports/listagens/formmapadiarios.h"
#include "reports/listagens/formmapaextractos.h"
#include "reports/listagens/formmapaexploracao.h"
#include "reports/listagens/formmapateste.h"
#include "reports/listagens/listagens.h"
#include "platform/report/formatting.h"
#include "platform/sys/desktopseam.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportexport.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/radiomenu.h"
#include "support/ajudapedida.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QRandomGenerator>
#include <QTest>

#include <map>

using teste::BaseDados;

namespace {

// Whether a wait popup is still on screen.
bool esperaVisivel()
{
    // Looks at every top-level widget, not just the active window, so a popup left behind by any
    // listing counts; one that still exists but is hidden does not.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<TFormACalcular *>(w) && w->isVisible())
            return true;
    return false;
}

// Fifteen nines: the requests put this in as the upper account bound when the "to" code is empty
// (see the first row of opcoesBalancete_data), so these tests pass it to mean every account.
const QString Nove15 = QStringLiteral("999999999999999");

// A random company-year: per chart a tree of classes, ledger, intermediate and movement accounts
// (class 2 always with 21, 22 and 23), and balanced entries over periods 0 to 14. Codes whose
// parent is missing are left for the posting engine to open.
struct Diario {
    // Index 0, 1 and 2 match the listings' plano argument. Only codes whose abrir call returned
    // true are appended, so a chart's list holds no repeats and holds no code already opened as a
    // class, ledger or intermediate account.
    std::array<QStringList, 3> movimento; // movement accounts per chart

    // The same seed always rebuilds the same journal, so a failing data row can be rerun exactly.
    // `lancamentos` is the number of entries, and each entry has 2 to 4 lines.
    Diario(BaseDados &b, quint32 semente, int lancamentos)
    {
        QRandomGenerator g(semente);
        // Every account and line goes in under one transaction, which is committed only once the
        // whole journal is in.
        b.db->startTransaction();
        for (int p = 0; p < 3; ++p) {
            // The chart value given to b.conta is p + 1, whereas movimento and the listings' plano
            // count from 0.
            const Plano plano = Plano(p + 1);
            // There is one set per chart, so the same code can be opened in all three charts.
            QSet<QString> feitas;
            const auto abrir = [&](const QString &codigo, const char *tipo) {
                // A code that is already open is skipped and reported as false. For example, if
                // group 1 gets intermediate "211" and group 2 has no intermediate, group 2's first
                // movement code is also "211". That code is refused and never enters movimento.
                if (feitas.contains(codigo))
                    return false;
                feitas.insert(codigo);
                b.conta(plano, codigo, QLatin1String(tipo));
                return true;
            };
            for (char c = '1'; c <= '9'; ++c) {
                const QString classe(QChar::fromLatin1(c));
                // Class 2 is always opened. Each other class is skipped when the draw is 0 out of
                // 3, so about a third of them are missing.
                if (c != '2' && g.bounded(3) == 0)
                    continue;
                abrir(classe, "C");
                // Class 2 always gets ledgers 21, 22 and 23, which the "21" to "22" range checks
                // rely on. Other classes get 1 to 3 ledgers.
                const int razoes = c == '2' ? 3 : 1 + int(g.bounded(3));
                for (int r = 1; r <= razoes; ++r) {
                    const QString razao = classe + QString::number(r);
                    abrir(razao, "R");
                    // The bound is drawn again each time the condition is tested, so the count is
                    // not fixed in advance. The draw gives 1, 2 or 3, so i = 1 always runs and i =
                    // 4 never does.
                    for (int i = 1; i <= 1 + int(g.bounded(3)); ++i) {
                        QString pai = razao;
                        // Half the time an intermediate account sits between the ledger and its
                        // movement accounts. Otherwise the movement codes hang straight off the
                        // ledger.
                        if (g.bounded(2)) {
                            pai = razao + QString::number(i);
                            abrir(pai, "I");
                        }
                        // As with the groups above, the bound is redrawn on each test, giving 1 to
                        // 3 movement accounts.
                        for (int m = 1; m <= 1 + int(g.bounded(3)); ++m) {
                            // About a third of the codes get "01" appended (for example "2111"
                            // becomes "211101"). This mixes code lengths, which the cut-to-length
                            // range rule has to handle.
                            const QString conta = pai + QString::number(m) + (g.bounded(3) == 0 ? QStringLiteral("01") : QString());
                            if (abrir(conta, "M"))
                                movimento[size_t(p)] << conta;
                        }
                    }
                }
            }
        }
        // MovId counts up across every line of every entry, so each line's id is unique.
        qint64 id = 1;
        for (int n = 1; n <= lancamentos; ++n) {
            // The period is drawn from 0 to 14 inclusive, because the bound excludes 15. This
            // covers opening, the twelve months and the periods after them.
            const int mes = int(g.bounded(15));
            // Each entry has 2, 3 or 4 lines.
            const int linhas = 2 + int(g.bounded(3));
            // This is the signed running total of the entry. The last line takes its negation so
            // that the entry nets to zero.
            qint64 saldo = 0;
            for (int l = 0; l < linhas; ++l) {
                const bool ultima = l == linhas - 1;
                // Lines before the last alternate between debit (even l, positive) and credit (odd
                // l, negative), and their amounts are whole multiples of 100 units. For example,
                // +300 and −120 leave saldo 180, so the third line is −180.
                qint64 valor = ultima ? -saldo : (qint64(g.bounded(1, 5000000)) * 100) * (l % 2 ? -1 : 1);
                if (ultima && valor == 0)
                    valor = 100; // a line of a cent left unbalanced is not what the sums test
                saldo += valor;
                // Chart 0 always gets an account. Charts 1 and 2 get an empty code on a quarter of
                // the lines, so some lines carry no analytic or cost account. somasDoDiario leaves
                // those lines out through its IFNULL test.
                const auto escolher = [&](int p) {
                    return g.bounded(4) == 0 && p > 0 ? QString()
                                                      : movimento[size_t(p)].at(int(g.bounded(movimento[size_t(p)].size())));
                };
                // MovDeb is true for positive amounts, and MovValor holds the absolute value. All
                // lines of an entry share MovNint = n. The day is 1 to 28 and the journal number
                // is 1 to 3.
                b.db->execSQL(QStringLiteral("INSERT INTO PLA_MOV (MovId, MovCon, MovAna, MovCus, MovMes, MovDia, MovDiario, "
                                             "MovNint, MovDeb, MovValor) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                              DbValues{id++, escolher(0), escolher(1), escolher(2), mes, 1 + int(g.bounded(28)),
                                       1 + int(g.bounded(3)), n, valor > 0, Montante::fromUnidades(valor > 0 ? valor : -valor)});
            }
        }
        b.db->commit();
        // This runs after the commit, over the lines inserted straight into PLA_MOV, so that
        // whatever it rebuilds from them agrees with the raw journal the tests sum.
        ReconstrucaoAcumulados(*b.db).executar();
    }
};

// Debits and credits of the journal lines of a chart's column, in the range by the listing's rule,
// in the periods given.
std::pair<qint64, qint64> somasDoDiario(TDatabase &db, int plano, const QString &ini, const QString &fim, int de, int ate)
{
    // plano 0, 1 and 2 pick the journal column of the general, analytic and cost chart.
    static const char *colunas[] = {"MovCon", "MovAna", "MovCus"};
    const QString c = QLatin1String(colunas[plano]);
    TQuery q(&db);
    // Each code is cut to the length of each bound before comparing. With "21" to "22", code
    // "2111" cuts to "21" and is kept, while "231" cuts to "23" and is dropped. A side with no
    // matching lines sums to NULL, and IFNULL turns that into 0.
    q.setSQL(QStringLiteral("SELECT IFNULL(SUM(CASE WHEN MovDeb THEN MovValor END), 0), "
                            "IFNULL(SUM(CASE WHEN NOT MovDeb THEN MovValor END), 0) FROM PLA_MOV "
                            "WHERE IFNULL(%1, '') <> '' AND MovMes BETWEEN :de AND :ate "
                            "AND substr(%1, 1, length(:ini)) >= :ini AND substr(%1, 1, length(:fim)) <= :fim")
                 .arg(c));
    q.setParam(QStringLiteral("de"), de);
    q.setParam(QStringLiteral("ate"), ate);
    q.setParam(QStringLiteral("ini"), ini);
    q.setParam(QStringLiteral("fim"), fim);
    q.open();
    // Both sums come back in the money type's units, the same scale the listing helpers read
    // through asCurrency().unidades().
    return {q.field(0).asLargeInt(), q.field(1).asLargeInt()};
}

QString ficheiroSistema(const QString &rel)
{
    // The requests carry paths such as "System/SQL/…" relative to the built program's directory.
    return QDir(testsupport::builtProgramDir()).filePath(rel);
}

// The money fields are in units. linhas counts every row returned, including rows left out of the
// sums.
struct TotaisBalancete {
    qint64 debMes = 0, creMes = 0, debAcu = 0, creAcu = 0, saldoDev = 0, saldoCre = 0;
    int linhas = 0;
};

// A listing's SQL file opened on `db` with the request's parameters.
void abrirPedido(TQuery &q, const TPedidoListagem &p)
{
    // The file is loaded first. Every parameter in the request is then set on the query before it
    // is opened.
    CarregarSQLListagem(q, ficheiroSistema(p.ficheiroSQL));
    for (const auto &[n, v] : p.parametros)
        q.setParam(n, v);
    q.open();
}

// The trial balance's rows summed as its total line sums them.
TotaisBalancete balancete(TDatabase &db, int plano, int tipos, int mes, const QString &ini, const QString &fim, bool razao)
{
    // tipos runs from 1 to 4 and nivel from 0 to 3. opcoesBalancete shows nivel 0 reaching the
    // file as Par_TIPOS 1, so tipos 3 here is sent as Par_TIPOS 3.
    TOpcoesBalancete o;
    o.plano = plano;
    o.nivel = tipos - 1;
    o.mesItem = mes;
    o.contaIni = ini;
    o.contaFim = fim;
    TQuery q(&db);
    abrirPedido(q, PedidoBalancete(o));
    TotaisBalancete t;
    // Every row is counted. Only the rows flagged in the chosen column are added, the way the
    // template's total line sums them, so an account and its parents are not counted twice.
    // intervaloDeContas shows ledgers flagged "11" and movement accounts "00".
    for (q.first(); !q.eof(); q.next()) {
        ++t.linhas;
        if (q.fieldByName(razao ? QStringLiteral("SomaRazao") : QStringLiteral("SomaClasse")).asInteger() != 1)
            continue;
        t.debMes += q.fieldByName(QStringLiteral("DebMes")).asCurrency().unidades();
        t.creMes += q.fieldByName(QStringLiteral("CreMes")).asCurrency().unidades();
        t.debAcu += q.fieldByName(QStringLiteral("DebAcu")).asCurrency().unidades();
        t.creAcu += q.fieldByName(QStringLiteral("CreAcu")).asCurrency().unidades();
        t.saldoDev += q.fieldByName(QStringLiteral("SaldoDevedor")).asCurrency().unidades();
        t.saldoCre += q.fieldByName(QStringLiteral("SaldoCredor")).asCurrency().unidades();
    }
    return t;
}

// The journal listing's rows: count, debits, credits, and whether each row passes `filtro`.
struct LinhasDiario {
    int linhas = 0;
    qint64 debito = 0, credito = 0;
    // For period 3, day 5, internal number 12 and account 2111, the key is "0305/0000000012/2111".
    // The zero padding makes string order match numeric order.
    QStringList ordem; // "mes*100+dia/nint/conta" of each row
};

LinhasDiario diario(TDatabase &db, const TPedidoListagem &p)
{
    TQuery q(&db);
    abrirPedido(q, p);
    LinhasDiario r;
    for (q.first(); !q.eof(); q.next()) {
        ++r.linhas;
        r.debito += q.fieldByName("Debito").asCurrency().unidades();
        r.credito += q.fieldByName("Credito").asCurrency().unidades();
        r.ordem << QStringLiteral("%1/%2/%3")
                       .arg(q.fieldByName("Mes").asInteger() * 100 + q.fieldByName("Dia").asInteger(), 4, 10, QLatin1Char('0'))
                       .arg(q.fieldByName("Nint").asLargeInt(), 10, 10, QLatin1Char('0'))
                       .arg(q.fieldByName("Conta").asString());
    }
    return r;
}

// Per account of a statement: brought-forward balance, closing balance, lines, and whether the
// running balance of its last line is the closing one.
struct ContaExtracto {
    // anterior and final are overwritten by each row of the account, so they hold the last row's
    // values. ultimoSaldo is the running balance of that last row.
    qint64 anterior = 0, final = 0, ultimoSaldo = 0;
    int linhas = 0;
};

std::map<QString, ContaExtracto> extracto(TDatabase &db, const TPedidoListagem &p)
{
    TQuery q(&db);
    abrirPedido(q, p);
    std::map<QString, ContaExtracto> r;
    for (q.first(); !q.eof(); q.next()) {
        // operator[] creates the account's entry on its first row, with every field zero.
        ContaExtracto &c = r[q.fieldByName("Conta").asString()];
        c.anterior = q.fieldByName("SaldoAnterior").asCurrency().unidades();
        c.final = q.fieldByName("SaldoFinal").asCurrency().unidades();
        c.ultimoSaldo = q.fieldByName("Saldo").asCurrency().unidades();
        // linhas adds up the Linha column of the account's rows. extractosDoDiario reads a total
        // above zero as "the account has lines".
        c.linhas += q.fieldByName("Linha").asInteger();
    }
    return r;
}

// Per account of the trial balance (every account): debits less credits to the period.
std::map<QString, qint64> saldosDoBalancete(TDatabase &db, int plano, int mes)
{
    TOpcoesBalancete o;
    o.plano = plano;
    // nivel 3 is sent as Par_TIPOS 4, the deepest level, so every account of the chart gets a row.
    o.nivel = 3;
    o.mesItem = mes;
    TQuery q(&db);
    abrirPedido(q, PedidoBalancete(o));
    std::map<QString, qint64> r;
    // The balance is accumulated debits less accumulated credits up to the period, the same
    // quantity a statement's closing balance should show.
    for (q.first(); !q.eof(); q.next())
        r[q.fieldByName("Conta").asString()] =
            q.fieldByName("DebAcu").asCurrency().unidades() - q.fieldByName("CreAcu").asCurrency().unidades();
    return r;
}

QString lerFicheiro(const QString &caminho)
{
    QFile f(caminho);
    // A file that cannot be opened reads as an empty string, so the checks that look for text in
    // it fail instead of crashing.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// QtTest runs each private slot as a test and calls cleanup after each one. Tests that need the
// sample company call abrirAmostra first, and then inspect the reports and variables captured in
// mostrados_ and variaveis_.
class TstListagens : public QObject {
    Q_OBJECT

    std::unique_ptr<AmbienteKit> amb_;
    // This is created by abrirAmostra and deleted in cleanup. Tests that build their own windows
    // as locals leave it null.
    TFormMapaBalancetes *janela_ = nullptr;
    // The preview set up in abrirAmostra keeps each prepared report here. Tests count its entries
    // to know how many prints reached the preview, and they read the last one.
    QList<report::PreparedReport> mostrados_;
    // These are the report variables as texts such as "Mes do Mapa='Março / 2019'", and tests look
    // them up with contains.
    QStringList variaveis_;

    // The window over the sample company, its preview replaced by one that keeps the pages.
    void abrirAmostra()
    {
        amb_ = std::make_unique<AmbienteKit>();
        // A QVERIFY failure here returns only from this helper. The calling test carries on
        // without the preview and window set up below.
        QVERIFY(amb_->abriu);
        // The preview is installed before any window is built, so the first print is already
        // captured.
        VisorQueGuarda(&mostrados_, &variaveis_);
        janela_ = new TFormMapaBalancetes;
    }

    // The texts of the total line: the items beside "Totais", left to right.
    QStringList linhaDeTotais() const { return totaisAoLado(mostrados_.last().pageCount() - 1, "Totais"); }

    // This takes the first text item equal to the label on the given page. It then collects every
    // other text item whose top is within half a unit of the label's top, ordered left to right.
    // If the label is absent, the result is empty.
    QStringList totaisAoLado(int pagina, const QString &rotulo) const
    {
        const report::PreparedReport &p = mostrados_.last();
        const auto &itens = p.pages[size_t(pagina)].items;
        for (const auto &t : itens) {
            if (t.text != rotulo)
                continue;
            std::vector<const report::PageItem *> linha;
            for (const auto &i : itens)
                if (&i != &t && i.kind == report::PageItem::Kind::Text && qAbs(i.rect.top() - t.rect.top()) < 0.5)
                    linha.push_back(&i);
            // Sorting by left edge gives the columns in printed order, for example debit, credit,
            // then the balances.
            std::sort(linha.begin(), linha.end(), [](auto *a, auto *b) { return a->rect.left() < b->rect.left(); });
            QStringList textos;
            for (auto *i : linha)
                textos << i->text;
            return textos;
        }
        return {};
    }

private slots:
    void cleanup()
    {
        // The window is deleted and the pointer cleared, so a test that never opens the sample
        // company leaves nothing for the next cleanup to delete twice.
        delete janela_;
        janela_ = nullptr;
        // The environment goes after the window that was opened over it.
        amb_.reset();
    }

    // The window's options as the SQL file and the template receive them.
    void opcoesBalancete_data()
    {
        // In each row, "ficheiros" is the SQL and template names, "parametros" holds Par_CONTA_I,
        // Par_CONTA_F, Par_TIPOS and Par_MES, and "numeros" holds the level, balance and summing
        // variables.
        QTest::addColumn<int>("plano");
        QTest::addColumn<int>("nivel");
        QTest::addColumn<int>("mesItem");
        QTest::addColumn<int>("saldos");
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("fim");
        QTest::addColumn<bool>("soma");
        QTest::addColumn<QString>("ficheiros");
        QTest::addColumn<QString>("parametros");
        QTest::addColumn<QString>("titulos");
        QTest::addColumn<QString>("numeros");
        // Empty bounds become "0" and fifteen nines, nivel 0 becomes Par_TIPOS 1, and item 3 stays
        // period 3. The "numeros" column shows level, saldos and summing each sent as one more
        // than their option (false counts as 0).
        QTest::newRow("razão, geral, intervalo vazio")
            << 0 << 0 << 3 << 0 << "" << "" << false << "MapaBalanceteGeral.sql MapaBalanceteGeral.fr3"
            << "0 999999999999999 1 3" << "'Balancete do Razão - Contabilidade Geral' 'Março / 2023'" << "1 1 1";
        QTest::newRow("1º nível, analítica, mensal, razão para soma")
            << 1 << 1 << 14 << 1 << "21" << "22" << true << "MapaBalanceteAnalitico.sql MapaBalanceteAnalitico.fr3"
            << "21 22 2 14" << "'Balancete Intermédio - Contabilidade Analítica' 'Encerramento / 2023'" << "2 2 2";
        // Item 15 ("Antes do Fecho") is sent as period 13, and item 16 in the next row ("Depois do
        // Fecho") as period 14. So items past 14 fold back onto the periods.
        QTest::newRow("intermédio todos, custos, antes do fecho")
            << 2 << 2 << 15 << 0 << "6" << "" << false << "MapaBalanceteCustos.sql MapaBalanceteCustos.fr3"
            << "6 999999999999999 3 13" << "'Balancete Intermédio - Centros de Custo' 'Antes do Fecho / 2023'" << "3 1 1";
        QTest::newRow("analítico, depois do fecho")
            << 0 << 3 << 16 << 0 << "" << "7" << false << "MapaBalanceteGeral.sql MapaBalanceteGeral.fr3"
            << "0 7 4 14" << "'Balancete Analítico - Contabilidade Geral' 'Depois do Fecho / 2023'" << "4 1 1";
        QTest::newRow("abertura")
            << 0 << 0 << 0 << 0 << "" << "" << false << "MapaBalanceteGeral.sql MapaBalanceteGeral.fr3"
            << "0 999999999999999 1 0" << "'Balancete do Razão - Contabilidade Geral' 'Abertura / 2023'" << "1 1 1";
    }
    void opcoesBalancete()
    {
        QFETCH(int, plano);
        QFETCH(int, nivel);
        QFETCH(int, mesItem);
        QFETCH(int, saldos);
        QFETCH(QString, ini);
        QFETCH(QString, fim);
        QFETCH(bool, soma);
        TOpcoesBalancete o;
        o.plano = plano;
        o.nivel = nivel;
        o.mesItem = mesItem;
        o.saldos = saldos;
        o.contaIni = ini;
        o.contaFim = fim;
        o.somaRazao = soma;
        // The year only reaches the period variable, as in "Março / 2023".
        o.ano = 2023;
        const TPedidoListagem p = PedidoBalancete(o);
        // Only the file names are compared here; the next check pins their directories.
        QTEST(QFileInfo(p.ficheiroSQL).fileName() + ' ' + QFileInfo(p.modelo).fileName(), "ficheiros");
        QVERIFY(p.ficheiroSQL.startsWith("System/SQL/") && p.modelo.startsWith("System/Reports/"));
        QStringList par;
        for (const char *n : {"Par_CONTA_I", "Par_CONTA_F", "Par_TIPOS", "Par_MES"})
            par << p.parametro(QLatin1String(n)).toString();
        QTEST(par.join(' '), "parametros");
        // The kinds are pinned as well as the texts, because a number and a code with the same
        // printed text would both pass the joined comparison above.
        QCOMPARE(p.parametro("Par_TIPOS").kind(), DbValue::Kind::Integer);
        QCOMPARE(p.parametro("Par_CONTA_I").kind(), DbValue::Kind::Text);
        QTEST(p.variavel("Titulo do Mapa").toString() + ' ' + p.variavel("Mes do Mapa").toString(), "titulos");
        const QStringList numeros{p.variavel("Nivel do Plano").toString(), p.variavel("Saldos Acumulados").toString(),
                                  p.variavel("Usar Razão para soma").toString()};
        QTEST(numeros.join(' '), "numeros");
        // Unlike the journal request, the trial balance is prepared in a single pass.
        QVERIFY(!p.duasPassagens);
    }

    // Over random journals on the three charts, the total line (classes, or ledger accounts) of
    // every level, accumulated and monthly, is the journal's own sums; so is a range.
    void somasDoBalancete_data()
    {
        QTest::addColumn<quint32>("semente");
        // The seeds run from 1 to 6, and each seed builds a different journal.
        for (quint32 s = 1; s <= 6; ++s)
            QTest::addRow("diário %u", s) << s;
    }
    void somasDoBalancete()
    {
        QFETCH(quint32, semente);
        BaseDados b;
        // The entry count is 30 + semente·17 mod 60: 47 for seed 1, 64 for seed 2, 81 for seed 3,
        // 38 for seed 4, 55 for seed 5 and 72 for seed 6.
        const Diario d(b, semente, 30 + int(semente * 17 % 60));
        for (int plano = 0; plano < 3; ++plano)
            for (int mes : {0, 5, 12, 13, 14})
                for (auto [ini, fim] : {std::pair{QStringLiteral("0"), Nove15}, std::pair{QStringLiteral("21"), QStringLiteral("22")}}) {
                    // The accumulated sums run from the opening period to mes. The monthly sums
                    // take mes alone. Both come straight from PLA_MOV as the reference.
                    const auto [debAcu, creAcu] = somasDoDiario(*b.db, plano, ini, fim, 0, mes);
                    const auto [debMes, creMes] = somasDoDiario(*b.db, plano, ini, fim, mes, mes);
                    // The journal sums do not depend on level or summing column, so all eight
                    // combinations must print the same totals.
                    for (int tipos = 1; tipos <= 4; ++tipos)
                        for (bool razao : {false, true}) {
                            const QString onde = QStringLiteral("plano %1 mês %2 %3-%4 tipos %5 razão %6")
                                                     .arg(plano).arg(mes).arg(ini, fim).arg(tipos).arg(razao);
                            const TotaisBalancete t = balancete(*b.db, plano, tipos, mes, ini, fim, razao);
                            QVERIFY2(t.debAcu == debAcu && t.creAcu == creAcu, qPrintable(onde));
                            QVERIFY2(t.debMes == debMes && t.creMes == creMes, qPrintable(onde));
                            // The two balance columns split each account's balance by side, so
                            // only their difference has to equal the accumulated debits less
                            // credits.
                            QVERIFY2(t.saldoDev - t.saldoCre == debAcu - creAcu, qPrintable(onde));
                            if (ini == QLatin1String("0") && plano == 0) // entries balance on the general chart
                                QVERIFY2(debAcu == creAcu && t.saldoDev == t.saldoCre && debAcu > 0, qPrintable(onde));
                        }
                }
        // Deeper levels list more rows, never fewer.
        for (int plano = 0; plano < 3; ++plano)
            for (int tipos = 1; tipos < 4; ++tipos)
                QVERIFY(balancete(*b.db, plano, tipos, 14, "0", Nove15, false).linhas
                        <= balancete(*b.db, plano, tipos + 1, 14, "0", Nove15, false).linhas);
    }

    // The journal listing's options as its SQL file and template receive them.
    void opcoesDiario_data()
    {
        // The parameter column joins the SQL file name with Par_DIARIO_I/F, Par_MES_DIA_I/F,
        // Par_CONTA_I/F, Par_NINT_I/F and Par_ORDEM, in that order.
        QTest::addColumn<int>("plano");
        QTest::addColumn<int>("ordem");
        QTest::addColumn<int>("diario");
        QTest::addColumn<QList<int>>("datas");
        QTest::addColumn<QString>("contas");
        QTest::addColumn<QString>("nints");
        QTest::addColumn<QString>("parametros");
        QTest::addColumn<QString>("titulos");
        // Dates are sent as period·100 + day, so 1/0 becomes 1 and 31/14 becomes 1431. Journal 0
        // becomes the range 0 to 9999, and an internal number 0 at the end becomes 9999999999.
        QTest::newRow("geral, todos, ano completo")
            << 0 << 0 << 0 << QList<int>{1, 0, 31, 14} << "|" << "0|0"
            << "MapaDiarioGeral.sql 0 9999 1 1431 0 999999999999999 0 9999999999 6"
            << "'Diário de Movimentos - Contabilidade Geral' 'Diário GERAL de 01/00/2023 a 31/14/2023'";
        // Journal 3 is sent as 3 to 3, and the title uses diarioNome instead of GERAL. The
        // ten-digit end 9999999998 is sent unchanged, and the dates become 201 and 229.
        QTest::newRow("analítica por data, um diário, fevereiro")
            << 1 << 1 << 3 << QList<int>{1, 2, 29, 2} << "62|62" << "12|9999999998"
            << "MapaDiarioAnalitico.sql 3 3 201 229 62 62 12 9999999998 4"
            << "'Diário de Movimentos - Contabilidade Analítica' 'Diário de Vendas de 01/02/2023 a 29/02/2023'";
        QTest::newRow("custos por número interno")
            << 2 << 2 << 0 << QList<int>{5, 13, 31, 14} << "9|" << "100|0"
            << "MapaDiarioCustos.sql 0 9999 1305 1431 9 999999999999999 100 9999999999 5"
            << "'Diário de Movimentos - Centros de Custo' 'Diário GERAL de 05/13/2023 a 31/14/2023'";
        // Par_ORDEM depends on chart and order together: chart 0 order 0 gives 6, chart 1 order 1
        // gives 4, chart 2 order 2 gives 5, and chart 2 order 0 gives 8.
        QTest::newRow("custos por conta")
            << 2 << 0 << 0 << QList<int>{1, 0, 31, 0} << "|" << "0|0"
            << "MapaDiarioCustos.sql 0 9999 1 31 0 999999999999999 0 9999999999 8"
            << "'Diário de Movimentos - Centros de Custo' 'Diário GERAL de 01/00/2023 a 31/00/2023'";
    }
    void opcoesDiario()
    {
        QFETCH(int, plano);
        QFETCH(int, ordem);
        QFETCH(int, diario);
        QFETCH(QList<int>, datas);
        QFETCH(QString, contas);
        QFETCH(QString, nints);
        TOpcoesDiario o;
        o.plano = plano;
        o.ordem = ordem;
        o.diario = diario;
        // The name is set on every row, but it only shows in the titles of rows whose journal is
        // not 0.
        o.diarioNome = "Vendas";
        o.diaIni = datas[0];
        o.mesIni = datas[1];
        o.diaFim = datas[2];
        o.mesFim = datas[3];
        // "62|62" splits into both bounds, and "|" gives two empty codes that the request widens
        // to 0 and fifteen nines.
        o.contaIni = contas.section('|', 0, 0);
        o.contaFim = contas.section('|', 1, 1);
        // An empty section converts to 0, which the request turns into 9999999999 when it is the
        // upper bound.
        o.nintIni = nints.section('|', 0, 0).toLongLong();
        o.nintFim = nints.section('|', 1, 1).toLongLong();
        o.ano = 2023;
        const TPedidoListagem p = PedidoDiario(o);
        // All three charts share one journal template, unlike the trial balance, which has a
        // template per chart.
        QCOMPARE(p.modelo, QStringLiteral("System/Reports/MapaDiario.fr3"));
        QVERIFY(p.duasPassagens);
        QStringList par{QFileInfo(p.ficheiroSQL).fileName()};
        for (const char *n : {"Par_DIARIO_I", "Par_DIARIO_F", "Par_MES_DIA_I", "Par_MES_DIA_F", "Par_CONTA_I", "Par_CONTA_F",
                              "Par_NINT_I", "Par_NINT_F", "Par_ORDEM"})
            par << p.parametro(QLatin1String(n)).toString();
        QTEST(par.join(' '), "parametros");
        QTEST(p.variavel("Titulo do Mapa 1").toString() + ' ' + p.variavel("Titulo do Mapa 2").toString(), "titulos");
        // The template's "Ordem" variable must carry the same number as the query's order
        // parameter.
        QCOMPARE(p.variavel("Ordem").toLongLong(), p.parametro("Par_ORDEM").toInt64());
    }

    // The quick date selection: the current period to its last day, or the whole year.
    void seleccaoRapida_data()
    {
        // Item 0 takes the current period from day 1 to its last day. February ends on 29 here,
        // and periods 0 and 14 end on 31. Item 1 is the whole year, whatever the current period.
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("corrente");
        QTest::addColumn<QList<int>>("datas");
        QTest::newRow("fevereiro") << 0 << 2 << QList<int>{1, 2, 29, 2};
        QTest::newRow("abertura") << 0 << 0 << QList<int>{1, 0, 31, 0};
        QTest::newRow("abril") << 0 << 4 << QList<int>{1, 4, 30, 4};
        QTest::newRow("encerramento") << 0 << 14 << QList<int>{1, 14, 31, 14};
        QTest::newRow("ano completo") << 1 << 7 << QList<int>{1, 0, 31, 14};
    }
    void seleccaoRapida()
    {
        QFETCH(int, item);
        QFETCH(int, corrente);
        const TDatasDiario d = SeleccaoRapidaDiario(item, corrente);
        QTEST((QList<int>{d.diaIni, d.mesIni, d.diaFim, d.mesFim}), "datas");
    }

    // Over random journals: the listing holds exactly the lines its options select, in the order
    // asked, and over the whole year the general journal balances.
    void linhasDoDiario_data()
    {
        QTest::addColumn<quint32>("semente");
        for (quint32 s = 1; s <= 4; ++s)
            QTest::addRow("diário %u", s) << s;
    }
    void linhasDoDiario()
    {
        QFETCH(quint32, semente);
        BaseDados b;
        // There are 40 entries per seed, with 2 to 4 lines each.
        const Diario d(b, semente, 40);
        TOpcoesDiario o;
        for (int plano = 0; plano < 3; ++plano) {
            // Options are reset for each chart, so the previous chart's month, range and journal
            // do not carry over into the whole-year check.
            o = {};
            o.plano = plano;
            // Default options select the whole year and every account, so the listing's sums must
            // equal the journal's own over periods 0 to 14.
            const LinhasDiario ano = diario(*b.db, PedidoDiario(o));
            const auto [deb, cre] = somasDoDiario(*b.db, plano, "0", Nove15, 0, 14);
            QCOMPARE(ano.debito, deb);
            QCOMPARE(ano.credito, cre);
            // Only the general chart is checked for balance, because charts 1 and 2 have lines
            // with no account.
            if (plano == 0)
                QCOMPARE(ano.debito, ano.credito);
            // A month, an account range and a journal.
            o.mesIni = o.mesFim = 3;
            o.diaIni = 5;
            o.diaFim = 20;
            o.contaIni = "21";
            o.contaFim = "22";
            o.diario = 2;
            static const char *col[] = {"MovCon", "MovAna", "MovCus"};
            // The expected count comes straight from PLA_MOV. A two-character cut between "21" and
            // "22" is the cut-code rule for these bounds, and a line with no code in the chart's
            // column gives NULL and is not counted.
            const qint64 esperadas = b.db->selectValue(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV WHERE MovMes = 3 AND MovDia BETWEEN 5 AND 20 "
                                                                      "AND MovDiario = 2 AND substr(%1, 1, 2) BETWEEN '21' AND '22'")
                                                           .arg(QLatin1String(col[plano])))
                                           .toInt64();
            QCOMPARE(qint64(diario(*b.db, PedidoDiario(o)).linhas), esperadas);
        }
        // The orders: by date, by internal number, by account.
        o = {};
        // Order 0 is checked against the account, 1 against the period-and-day key, and 2 against
        // the internal number.
        for (int ordem = 0; ordem < 3; ++ordem) {
            o.ordem = ordem;
            const QStringList linhas = diario(*b.db, PedidoDiario(o)).ordem;
            QStringList chaves;
            for (const QString &l : linhas) {
                const QStringList c = l.split('/');
                chaves << (ordem == 0 ? c[2] : ordem == 1 ? c[0] : c[1]);
            }
            QStringList ordenadas = chaves;
            // A sorted copy that equals the original shows the keys never go down. Equal keys in a
            // row are allowed.
            std::stable_sort(ordenadas.begin(), ordenadas.end());
            QCOMPARE(chaves, ordenadas);
        }
        // Internal numbers: a ten-digit last number reaches the file whole.
        o = {};
        // Every line carries a general-chart account and o.plano is 0 again, so counting PLA_MOV
        // without an account condition gives the expected count.
        o.nintIni = 10;
        o.nintFim = 20;
        QCOMPARE(qint64(diario(*b.db, PedidoDiario(o)).linhas),
                 b.db->selectValue("SELECT COUNT(*) FROM PLA_MOV WHERE MovNint BETWEEN 10 AND 20").toInt64());
        // 9999999998 is larger than a 32-bit integer can hold, so the count only matches if the
        // number reaches the query whole.
        b.db->execSQL("UPDATE PLA_MOV SET MovNint = 9999999998 WHERE MovNint = 1");
        o.nintIni = 9999999998;
        // An end of 0 means no upper bound, as the 9999999999 in opcoesDiario shows.
        o.nintFim = 0;
        QCOMPARE(qint64(diario(*b.db, PedidoDiario(o)).linhas),
                 b.db->selectValue("SELECT COUNT(*) FROM PLA_MOV WHERE MovNint = 9999999998").toInt64());
    }

    // The sample company's journal for the whole year through the window: the grand total on each
    // side, and every page's carried totals start where the page before left them.
    void diarioDaAmostra()
    {
        abrirAmostra();
        TFormMapaDiarios janela;
        // The flag is set before FormShow so that showing opens on the whole year, as the next
        // three checks confirm.
        janela.AnoCompleto = true;
        janela.FormShow();
        QCOMPARE(janela.SpinEditMesIni->value(), 0);
        QCOMPARE(janela.SpinEditMesFim->value(), 14);
        QCOMPARE(janela.SpinEditDiaFim->value(), 31);
        // No quick-selection item is ticked after showing.
        QCOMPARE(janela.RadioGroupSeleccao->itemIndex(), -1);
        QCOMPARE(janela.ComboBoxDiario->itemText(0), QStringLiteral("GERAL (Todos)"));
        janela.RadioGroupOrdem->setItemIndex(2);
        janela.BtnImprimirClick();
        QCOMPARE(mostrados_.size(), 1);
        const report::PreparedReport &r = mostrados_.last();
        QVERIFY(r.pageCount() > 2);
        // Both sides of the sample company's year print the same grand total.
        QCOMPARE(totaisAoLado(r.pageCount() - 1, "Total geral"), QStringList({"1.301.799,59", "1.301.799,59"}));
        // Page 0 has no carried-in line, so the chain starts at page 1. For each page, its
        // "Transporte" texts must equal the "A transportar" texts of the page before.
        for (int pagina = 1; pagina < r.pageCount(); ++pagina)
            QCOMPARE(totaisAoLado(pagina, "Transporte"), totaisAoLado(pagina - 1, "A transportar"));
        QVERIFY(r.pageTexts(0).join(' ').contains("Diário GERAL de 01/00/2019 a 31/14/2019"));
        QVERIFY(r.pageTexts(0).join(' ').contains(QStringLiteral("Página 1 de %1").arg(r.pageCount())));
    }

    // The statements' options as their SQL file and template receive them.
    void opcoesExtracto_data()
    {
        // The expected column joins SQL file, template, Par_MES_I, Par_MES_F, Par_CONTA_ORIGEM,
        // "Mes do Mapa" and "Titulo do Mapa".
        QTest::addColumn<int>("plano");
        QTest::addColumn<int>("item");
        QTest::addColumn<bool>("soMes");
        QTest::addColumn<bool>("origem");
        QTest::addColumn<QString>("esperado");
        // Item 0 covers periods 0 to 14. Item 2 is the 2nd quarter (4 to 6), item 4 the 4th
        // quarter (10 to 12), and items 5, 19, 20 and 21 pick single periods 0, 14, 13 and 14.
        QTest::newRow("anual") << 0 << 0 << false << false
                               << "MapaExtractoGeral.sql MapaExtractoGeral.fr3 0 14 0 'ANUAL / 2023' 'Extractos de Conta - Contabilidade Geral'";
        QTest::newRow("2º trimestre, todas") << 1 << 2 << true << true
                               << "MapaExtractoAnaliticoTodos.sql MapaExtractoAnalitico.fr3 4 6 1 '2º Trimestre / 2023' 'Extractos de Conta - Contabilidade Analítica'";
        QTest::newRow("4º trimestre") << 2 << 4 << false << false
                               << "MapaExtractoCustos.sql MapaExtractoCustos.fr3 10 12 0 '4º Trimestre / 2023' 'Extractos de Conta - Centros de Custo'";
        QTest::newRow("abertura") << 0 << 5 << false << false
                               << "MapaExtractoGeral.sql MapaExtractoGeral.fr3 0 0 0 'Abertura / 2023' 'Extractos de Conta - Contabilidade Geral'";
        QTest::newRow("encerramento") << 0 << 19 << false << false
                               << "MapaExtractoGeral.sql MapaExtractoGeral.fr3 14 14 0 'Encerramento / 2023' 'Extractos de Conta - Contabilidade Geral'";
        QTest::newRow("antes do fecho") << 0 << 20 << false << false
                               << "MapaExtractoGeral.sql MapaExtractoGeral.fr3 13 13 0 'Antes do Fecho / 2023' 'Extractos de Conta - Contabilidade Geral'";
        QTest::newRow("depois do fecho") << 0 << 21 << false << false
                               << "MapaExtractoGeral.sql MapaExtractoGeral.fr3 14 14 0 'Depois do Fecho / 2023' 'Extractos de Conta - Contabilidade Geral'";
    }
    void opcoesExtracto()
    {
        QFETCH(int, plano);
        QFETCH(int, item);
        QFETCH(bool, soMes);
        QFETCH(bool, origem);
        TOpcoesExtracto o;
        o.plano = plano;
        o.mesItem = item;
        o.soMes = soMes;
        o.contaOrigem = origem;
        o.ano = 2023;
        const TPedidoListagem p = PedidoExtracto(o);
        const QStringList r{QFileInfo(p.ficheiroSQL).fileName(), QFileInfo(p.modelo).fileName(),
                            p.parametro("Par_MES_I").toString(), p.parametro("Par_MES_F").toString(),
                            p.parametro("Par_CONTA_ORIGEM").toString(), p.variavel("Mes do Mapa").toString(),
                            p.variavel("Titulo do Mapa").toString()};
        QTEST(r.join(' '), "esperado");
        // The range is never set in these rows, so every request carries the widest bounds.
        QCOMPARE(p.parametro("Par_CONTA_I").toString() + ' ' + p.parametro("Par_CONTA_F").toString(), "0 " + Nove15);
        // Statements show the wait popup and are prepared in a single pass.
        QVERIFY(p.esperar && !p.duasPassagens);
        // There are 22 items, so 21 ("Depois do Fecho") is the last one.
        QCOMPARE(ItensMesExtracto().size(), 22);
        QCOMPARE(LegendaContaOrigem(plano), plano == 0 ? "Imprimir a conta Analítica e Custo" : "Imprimir a conta origem");
    }

    // Over random journals: each statement's closing balance is the trial balance's balance of its
    // account to the last period, brought forward from the periods before; "Todos" lists every
    // movement account of the range, the other file only those with lines.
    void extractosDoDiario_data()
    {
        QTest::addColumn<quint32>("semente");
        for (quint32 s = 1; s <= 4; ++s)
            QTest::addRow("diário %u", s) << s;
    }
    void extractosDoDiario()
    {
        QFETCH(quint32, semente);
        BaseDados b;
        // There are 50 entries per seed.
        const Diario d(b, semente, 50);
        for (int plano = 0; plano < 3; ++plano)
            for (int item : {0, 2, 4, 5, 16, 19, 20}) {
                // For item 2 this gives periods 4 and 6.
                const auto [primeiro, ultimo] = PeriodosDoItemExtracto(item);
                const std::map<QString, qint64> fim = saldosDoBalancete(*b.db, plano, ultimo);
                // The brought-forward balance is the trial balance up to the period before the
                // first. An item starting at period 0 has nothing before it, so every account is
                // expected to bring 0 forward.
                const std::map<QString, qint64> antes =
                    primeiro > 0 ? saldosDoBalancete(*b.db, plano, primeiro - 1) : std::map<QString, qint64>{};
                TOpcoesExtracto o;
                o.plano = plano;
                o.mesItem = item;
                // Left at its default, soMes gives the file that lists only accounts with lines.
                // Set, it gives every account of the range, and the two maps are compared account
                // by account below.
                const auto comLinhas = extracto(*b.db, PedidoExtracto(o));
                o.soMes = true;
                const auto todas = extracto(*b.db, PedidoExtracto(o));
                // Listing every account means exactly one entry per movement account that Diario
                // opened in this chart.
                QCOMPARE(int(todas.size()), int(d.movimento[size_t(plano)].size()));
                for (const auto &[conta, c] : todas) {
                    const QString onde = QStringLiteral("plano %1 item %2 conta %3").arg(plano).arg(item).arg(conta);
                    // An account missing from the trial balance is expected at 0 on both ends.
                    const auto f = fim.find(conta);
                    const auto a = antes.find(conta);
                    QVERIFY2(c.final == (f == fim.end() ? 0 : f->second), qPrintable(onde));
                    QVERIFY2(c.anterior == (a == antes.end() ? 0 : a->second), qPrintable(onde));
                    // The last row's running balance must land on the closing balance.
                    QVERIFY2(c.ultimoSaldo == c.final, qPrintable(onde));
                    // An account is in the lines-only statement exactly when the full statement
                    // gives it lines, and there it must show the same figures.
                    QVERIFY2((comLinhas.count(conta) == 1) == (c.linhas > 0), qPrintable(onde));
                    if (const auto l = comLinhas.find(conta); l != comLinhas.end())
                        QVERIFY2(l->second.anterior == c.anterior && l->second.final == c.final
                                     && l->second.ultimoSaldo == c.final && l->second.linhas == c.linhas,
                                 qPrintable(onde));
                }
            }
        // A range: only its accounts.
        TOpcoesExtracto o;
        // With the cut-code rule, codes such as "2111" and "22101" fall inside, while "23…" falls
        // outside.
        o.contaIni = "21";
        o.contaFim = "22";
        o.soMes = true;
        for (const auto &[conta, c] : extracto(*b.db, PedidoExtracto(o)))
            QVERIFY2(conta.startsWith("21") || conta.startsWith("22"), qPrintable(conta));
    }

    // Through the window on the sample company: while the report is shown the chart's second
    // cursor follows the rows' account; afterwards no link, popup or open query is left.
    void extractoDaAmostra()
    {
        abrirAmostra();
        TFormMapaExtractos janela;
        janela.FormShow();
        // Item 0 is the annual statement.
        janela.ComboBoxMes->setCurrentIndex(0);
        // Switching charts changes the checkbox label, so the label is checked on chart 1 and
        // again back on chart 0.
        janela.RadioGroupPlano->setItemIndex(1);
        QCOMPARE(janela.CheckBoxContaOrigem->text(), QStringLiteral("Imprimir a conta origem"));
        janela.RadioGroupPlano->setItemIndex(0);
        QCOMPARE(janela.CheckBoxContaOrigem->text(), QStringLiteral("Imprimir a conta Analítica e Custo"));
        bool ligado = false;
        // The replacement preview records, at the moment the report is shown, whether tbSelPlaGer
        // is linked to the window's query.
        VisorMapas.preview = [&](report::Report &, const report::PreparedReport &p, const TOpcoesVisor &) {
            mostrados_ << p;
            ligado = DM->tbSelPlaGer->masterSource() == &janela.Linhas();
        };
        janela.BtnImprimirClick();
        QCOMPARE(mostrados_.size(), 1);
        QVERIFY(ligado);
        // Once the print is over, the link must be gone.
        QVERIFY(!DM->tbSelPlaGer->masterSource());
        QVERIFY(!esperaVisivel());
        const QString texto = mostrados_.last().pageTexts(0).join(' ');
        QVERIFY(texto.contains("Extractos de Conta - Contabilidade Geral"));
        QVERIFY(texto.contains("ANUAL / 2019"));
        janela.FormClose();
        // Closing the window closes its query.
        QVERIFY(!janela.Linhas().active());
    }

    // 31 and 61 are alternatives, and 32 to 38 follow 31.
    void contaAUsar_data()
    {
        // Each row clicks the named boxes in turn, starting from the default set, and expects the
        // tags left ticked in CheckBoxConta order.
        QTest::addColumn<QList<int>>("cliques");
        QTest::addColumn<QString>("marcadas");
        QTest::newRow("de início") << QList<int>{} << "31 32 33 34 35 36 38";
        QTest::newRow("sem 31") << QList<int>{31} << "61";
        QTest::newRow("31 outra vez") << QList<int>{31, 31} << "31 32 33 34 35 36 38";
        QTest::newRow("61") << QList<int>{61} << "61";
        QTest::newRow("61 e sem 61") << QList<int>{61, 61} << "31 32 33 34 35 36 38";
    }
    void contaAUsar()
    {
        QFETCH(QList<int>, cliques);
        TFormMapaExploracao janela;
        janela.CheckBoxConta[2]->setChecked(false); // 33 alone, before the alternatives are touched
        // The box is found by object name "CheckBoxConta<code>". click() toggles it as a user
        // would, which sets off the alternation between 31 and 61.
        for (int conta : cliques)
            janela.findChild<QCheckBox *>(QStringLiteral("CheckBoxConta%1").arg(conta))->click();
        // With no clicks, 33 is ticked again, so this row checks the default set.
        if (cliques.isEmpty())
            janela.CheckBoxConta[2]->setChecked(true);
        QStringList marcadas;
        for (QCheckBox *c : janela.CheckBoxConta)
            if (c->isChecked())
                marcadas << c->property("Tag").toString();
        QTEST(marcadas.join(' '), "marcadas");
        const TOpcoesExploracao o = janela.Opcoes();
        const TPedidoListagem p = PedidoExploracao(o);
        // Each "Usar <code>" variable in the request must follow its box.
        for (size_t i = 0; i < ContasExploracao.size(); ++i)
            QCOMPARE(p.variavel(QStringLiteral("Usar %1").arg(ContasExploracao[i])).toBool(), janela.CheckBoxConta[i]->isChecked());
    }

    // The month limit is always a month, whatever the current period.
    void mesDaExploracao_data()
    {
        // Opening maps to month 1, and periods 13 and 14 both map to month 12.
        QTest::addColumn<int>("periodo");
        QTest::addColumn<int>("mes");
        QTest::newRow("abertura") << 0 << 1;
        QTest::newRow("janeiro") << 1 << 1;
        QTest::newRow("junho") << 6 << 6;
        QTest::newRow("dezembro") << 12 << 12;
        QTest::newRow("regularizações") << 13 << 12;
        QTest::newRow("encerramento") << 14 << 12;
    }
    void mesDaExploracao()
    {
        QFETCH(int, periodo);
        TOpcoesExploracao o;
        // The period is turned into the combo's item, and the request turns that item back into
        // the month limit checked below.
        o.mesItem = ItemMesExploracao(periodo);
        // Only the June row asks for thousands, so both SQL files are chosen at least once.
        o.milhares = periodo == 6;
        o.ano = 2023;
        const TPedidoListagem p = PedidoExploracao(o);
        QTEST(int(p.parametro("Par_MesLim").toInt64()), "mes");
        QCOMPARE(p.variavel("MesLimite").toInt(), int(p.parametro("Par_MesLim").toInt64()));
        QCOMPARE(QFileInfo(p.ficheiroSQL).fileName(), o.milhares ? "MapaExploracaoMilhares.sql" : "MapaExploracao.sql");
        QCOMPARE(p.modelo, QStringLiteral("System/Reports/MapaExploracao.fr3"));
        // The year reaches the template quoted, as a text literal.
        QCOMPARE(p.variavel("Mes do Mapa").toString(), QStringLiteral("'2023'"));
        QCOMPARE(p.variavel("Titulo do Mapa").toString(), QStringLiteral("'Mapa de Exploração'"));
        QCOMPARE(p.variavel("Angola"), QVariant(false));
    }

    // Over random journals: each ledger account's month is its lines' movement, costs as debits
    // and proceeds as credits; months after the limit are empty.
    void exploracaoDoDiario()
    {
        BaseDados b;
        // Seed 7 with 120 entries gives enough lines for every month up to 12 to be worth
        // checking.
        const Diario d(b, 7, 120);
        for (int limite : {1, 7, 12}) {
            TOpcoesExploracao o;
            // The limit's item is one less than the month, so limit 7 is sent as item 6.
            o.mesItem = limite - 1;
            const TPedidoListagem p = PedidoExploracao(o);
            TQuery q(b.db.get());
            abrirPedido(q, p);
            int contas = 0;
            // contas is increased in the loop step, so it ends as the number of rows.
            for (q.first(); !q.eof(); q.next(), ++contas) {
                const QString conta = q.fieldByName("Conta").asString();
                // Class 7 accounts are negated so that credits come out positive. For example, an
                // account "72" with credits of 500 and no debits gives (0 − 500)·−1 = 500.
                const int sinal = conta.startsWith('7') ? -1 : 1;
                qint64 total = 0;
                for (int m = 1; m <= 12; ++m) {
                    // Using the account as both bounds takes every code whose cut equals it, that
                    // is, every line under that account.
                    const auto [deb, cre] = somasDoDiario(*b.db, 0, conta, conta, m, m);
                    const qint64 esperado = m <= limite ? (deb - cre) * sinal : 0;
                    QCOMPARE(q.fieldByName(QStringLiteral("V%1").arg(m)).asCurrency().unidades(), esperado);
                    // R is V with the sign turned for accounts outside class 7.
                    QCOMPARE(q.fieldByName(QStringLiteral("R%1").arg(m)).asCurrency().unidades(), conta.startsWith('7') ? esperado : -esperado);
                    total += esperado;
                }
                QCOMPARE(q.fieldByName("VT").asCurrency().unidades(), total);
                // Accounts 68 and 78 are group 2, 69 and 79 group 3, and every other account group
                // 1.
                const int grupo = QStringList{"68", "78"}.contains(conta) ? 2 : QStringList{"69", "79"}.contains(conta) ? 3 : 1;
                QCOMPARE(q.fieldByName("Grupo").asInteger(), grupo);
            }
            // Each limit must list at least one account, so the comparisons above were not
            // vacuous.
            QVERIFY(contas > 0);
        }
    }

    // Thousands: each month rounded to the thousand, halves away from zero.
    void exploracaoEmMilhares_data()
    {
        // Amounts are in cents and are multiplied by 100 to reach the money type's units below;
        // colunasDeMoeda shows one whole as 10 000 units.
        QTest::addColumn<qint64>("euros100"); // cents
        QTest::addColumn<qint64>("milhares");
        QTest::newRow("499,99") << qint64(49999) << qint64(0);
        QTest::newRow("500,00") << qint64(50000) << qint64(1);
        QTest::newRow("1 499,99") << qint64(149999) << qint64(1);
        QTest::newRow("1 500,00") << qint64(150000) << qint64(2);
        QTest::newRow("crédito de 1 500,00") << qint64(-150000) << qint64(-2);
        QTest::newRow("crédito de 1 499,99") << qint64(-149999) << qint64(-1);
        // 2 345 678,90 is 2 345,6789 thousands, which rounds to 2346.
        QTest::newRow("2 345 678,90") << qint64(234567890) << qint64(2346);
    }
    void exploracaoEmMilhares()
    {
        QFETCH(qint64, euros100);
        QFETCH(qint64, milhares);
        BaseDados b;
        // A single movement account 621 under ledger 62 is enough: its one line shows up in the
        // ledger's row.
        b.contas("G 6 C; G 62 R; G 621 M");
        // The sign goes into MovDeb, and the absolute cents become units. For example, 49999 cents
        // is stored as 4999900 units.
        b.db->execSQL(QStringLiteral("INSERT INTO PLA_MOV (MovId, MovCon, MovMes, MovDeb, MovValor) VALUES (1, '621', 3, ?, ?)"),
                      DbValues{euros100 > 0, Montante::fromUnidades(qAbs(euros100) * 100)});
        ReconstrucaoAcumulados(*b.db).executar();
        TQuery q(b.db.get());
        CarregarSQLListagem(q, ficheiroSistema("System/SQL/MapaExploracaoMilhares.sql"));
        // Limit 12 keeps month 3 inside the range.
        q.setParam("Par_MesLim", 12);
        q.open();
        QCOMPARE(q.fieldByName("Conta").asString(), QStringLiteral("62"));
        // In thousands, each month must come back as a whole number of thousands, and the year's
        // total is that same single month.
        QCOMPARE(q.fieldByName("V3").asCurrency(), Montante::fromInteiro(milhares));
        QCOMPARE(q.fieldByName("VT").asCurrency(), Montante::fromInteiro(milhares));
        QCOMPARE(q.fieldByName("RT").asCurrency(), Montante::fromInteiro(-milhares));
    }

    // The sample company's operating map through the window: the period's result is the journal's
    // proceeds less costs of the accounts used, and "InverterSinal" turns it round.
    void exploracaoDaAmostra_data()
    {
        QTest::addColumn<bool>("inverter");
        QTest::newRow("resultado") << false;
        QTest::newRow("sinal invertido") << true;
    }
    void exploracaoDaAmostra()
    {
        QFETCH(bool, inverter);
        abrirAmostra();
        TFormMapaExploracao janela;
        janela.FormShow();
        // Index 11 is checked against months 1 to 12 in the query below.
        janela.ComboBoxMes->setCurrentIndex(11);
        janela.CheckBoxInverter->setChecked(inverter);
        janela.BtnImprimirClick();
        QCOMPARE(mostrados_.size(), 1);
        // Credits count positive and debits negative over the accounts whose boxes are ticked by
        // default (31 to 38 without 37), 62 to 69 and 71 to 79, negated when inverting.
        const qint64 resultado = DM->DatabaseFirma.selectValue(
            "SELECT SUM(CASE WHEN MovDeb THEN -MovValor ELSE MovValor END) FROM PLA_MOV WHERE MovMes BETWEEN 1 AND 12 AND "
            "(substr(MovCon, 1, 2) IN ('31', '32', '33', '34', '35', '36', '38') OR substr(MovCon, 1, 2) BETWEEN '62' AND '69' "
            "OR substr(MovCon, 1, 2) BETWEEN '71' AND '79')").toInt64() * (inverter ? -1 : 1);
        // A zero result would make the inverted row indistinguishable from the plain one.
        QVERIFY(resultado != 0);
        const QStringList linha = totaisAoLado(mostrados_.last().pageCount() - 1, "Resultado do período");
        // There are 13 texts beside the label, and the last one is compared with the whole result.
        QCOMPARE(linha.size(), 13);
        QCOMPARE(linha.last(), report::formatNumber("#,##0.00;-#,##0.00", report::Value(Montante::fromUnidades(resultado))));
    }

    // The example report runs on its own query and dataset, with the two dates as its variables.
    void mapaDeExemplo()
    {
        abrirAmostra();
        TFormMapaTeste janela;
        janela.FormShow();
        // The start date shows 1 January of the sample company's year.
        QCOMPARE(janela.DataIniEdit->date(), QDate(2019, 1, 1));
        janela.DataFimEdit->setDate(QDate(2019, 6, 30));
        janela.BtnImprimirClick();
        QCOMPARE(mostrados_.size(), 1);
        // The window's QuerySample is the query behind its report, and it stays open after
        // printing.
        QCOMPARE(janela.QuerySample, &janela.Linhas());
        QVERIFY(janela.QuerySample->active());
        QVERIFY(variaveis_.contains(" Mapa Abonos Faltas="));
        QVERIFY(variaveis_.contains("Data Inicio='01/01/2019'"));
        QVERIFY(variaveis_.contains("Data Fim='30/06/2019'"));
        QVERIFY(!variaveis_.contains(" Opções deste mapa="));
        const QStringList totais = linhaDeTotais();
        // The total line starts with a count equal to the number of journal lines, followed by
        // equal debit and credit totals.
        QCOMPARE(totais.mid(1), QStringList({"1.301.799,59", "1.301.799,59"}));
        QCOMPARE(totais.first(), DM->DatabaseFirma.selectValue("SELECT COUNT(*) FROM PLA_MOV").toString());
    }

    // Each window's help topic; the example window has none.
    void ajuda_data()
    {
        // The example window's topic is empty, so joining no requested topics has to give "".
        QTest::addColumn<QString>("janela");
        QTest::addColumn<QString>("topico");
        QTest::newRow("balancetes") << "FormMapaBalancetes" << "Mapas_Balancetes";
        QTest::newRow("diários") << "FormMapaDiarios" << "Mapas_Diarios";
        QTest::newRow("extractos") << "FormMapaExtractos" << "Mapas_Extractos";
        QTest::newRow("exploração") << "FormMapaExploracao" << "Mapas";
        QTest::newRow("exemplo") << "FormMapaTeste" << "";
    }
    void ajuda()
    {
        QFETCH(QString, janela);
        abrirAmostra();
        testsupport::AjudaPedida ajuda;
        std::unique_ptr<TFormListagem> w;
        if (janela == "FormMapaBalancetes")
            w = std::make_unique<TFormMapaBalancetes>();
        else if (janela == "FormMapaDiarios")
            w = std::make_unique<TFormMapaDiarios>();
        else if (janela == "FormMapaExtractos")
            w = std::make_unique<TFormMapaExtractos>();
        else if (janela == "FormMapaExploracao")
            w = std::make_unique<TFormMapaExploracao>();
        else
            w = std::make_unique<TFormMapaTeste>();
        // Each window's object name is its class name without the leading T.
        QCOMPARE(w->objectName(), janela);
        w->BtnAjuda->click();
        QTEST(ajuda.topicos.join(' '), "topico");
    }

    // The quick date selection fills the dates, sounds the warning and leaves nothing ticked.
    void seleccaoRapidaNaJanela()
    {
        abrirAmostra();
        int beeps = 0;
        // The handler counts only Beep requests and reports every request as handled.
        desktopseam::setHandler([&](const desktopseam::Request &r) { beeps += r.kind == desktopseam::Request::Beep; return true; });
        TFormMapaDiarios janela;
        janela.FormShow();
        QCOMPARE(beeps, 0);
        // A start month is set first, to show that the quick selection overrides it.
        janela.SpinEditMesIni->setValue(5);
        janela.RadioGroupSeleccao->setItemIndex(1);
        // The default handler is restored before the checks, so a failing comparison does not
        // leave this handler in place.
        desktopseam::setHandler({});
        QCOMPARE(beeps, 1);
        QCOMPARE(janela.RadioGroupSeleccao->itemIndex(), -1);
        const TOpcoesDiario o = janela.Opcoes();
        QCOMPARE((QList<int>{o.diaIni, o.mesIni, o.diaFim, o.mesFim}), (QList<int>{1, 0, 31, 14}));
        // The end date 31/14 reaches the file as 14·100 + 31 = 1431.
        QCOMPARE(PedidoDiario(o).parametro("Par_MES_DIA_F").toInt64(), 1431);
        // Closing clears the account range and the year flag, and goes back to the general chart.
        janela.RadioGroupPlano->setItemIndex(2);
        janela.EditContaIni->setText("21");
        janela.AnoCompleto = true;
        janela.FormClose();
        QCOMPARE(janela.RadioGroupPlano->itemIndex(), 0);
        QVERIFY(janela.EditContaIni->text().isEmpty() && !janela.AnoCompleto);
    }

    // Internal numbers: grouped by thousands, 0 shown empty, ten digits reach the request whole.
    void numeroInterno_data()
    {
        QTest::addColumn<QString>("escrito");
        QTest::addColumn<QString>("mostrado");
        QTest::addColumn<qint64>("valor");
        QTest::newRow("vazio") << "" << "" << qint64(0);
        QTest::newRow("zero") << "0" << "" << qint64(0);
        QTest::newRow("milhares") << "1234567" << "1.234.567" << qint64(1234567);
        QTest::newRow("dez dígitos") << "9999999998" << "9.999.999.998" << qint64(9999999998);
    }
    void numeroInterno()
    {
        QFETCH(QString, escrito);
        TFormMapaDiarios janela;
        // The edit needs focus for the typed keys to reach it.
        janela.EditNintFim->setFocus();
        QTest::keyClicks(janela.EditNintFim, escrito);
        // Return commits the text, and the edit then shows it grouped by thousands, or empty for
        // 0.
        QTest::keyClick(janela.EditNintFim, Qt::Key_Return);
        QTEST(janela.EditNintFim->text(), "mostrado");
        QTEST(janela.Opcoes().nintFim, "valor");
        // An end of 0 reaches the file as 9999999999, and any other number goes through unchanged.
        const qint64 esperado = janela.Opcoes().nintFim == 0 ? qint64(9999999999) : janela.Opcoes().nintFim;
        QCOMPARE(PedidoDiario(janela.Opcoes()).parametro("Par_NINT_F").toInt64(), esperado);
    }

    // Only accounts in the range by the cut-code rule, and none without movement or balance.
    void intervaloDeContas()
    {
        BaseDados b;
        // Four ledgers of class 2 and one of class 3 each hold one movement account, and ledger 24
        // gets no lines.
        b.contas("G 2 C; G 21 R; G 211 M; G 22 R; G 221 M; G 23 R; G 231 M; G 24 R; G 241 M; G 3 C; G 31 R; G 311 M");
        // In period 1, 211 is debited and 221 credited by the same amount. In period 2, 311 and
        // 231 are the same, and 241 gets nothing.
        b.db->execSQL("INSERT INTO PLA_MOV (MovId, MovCon, MovMes, MovDeb, MovValor) VALUES "
                      "(1, '211', 1, 1, 10000), (2, '221', 1, 0, 10000), (3, '311', 2, 1, 5000), (4, '231', 2, 0, 5000)");
        ReconstrucaoAcumulados(*b.db).executar();
        TQuery q(b.db.get());
        CarregarSQLListagem(q, ficheiroSistema("System/SQL/MapaBalanceteGeral.sql"));
        q.setParam("Par_CONTA_I", "21");
        q.setParam("Par_CONTA_F", "22");
        // Par_TIPOS 4 lists every level.
        q.setParam("Par_TIPOS", 4);
        q.setParam("Par_MES", 1);
        q.open();
        QStringList contas;
        for (q.first(); !q.eof(); q.next())
            contas << q.fieldByName("Conta").asString() + ':' + q.fieldByName("SomaClasse").asString()
                    + q.fieldByName("SomaRazao").asString();
        // Class "2" cuts to "2", which sorts below "21", so it is left out. The ledgers 21 and 22
        // carry both summing flags, and their movement accounts carry neither.
        QCOMPARE(contas.join(' '), QStringLiteral("21:11 211:00 22:11 221:00"));
        q.close();
        q.setParam("Par_CONTA_I", "0");
        q.setParam("Par_CONTA_F", Nove15);
        q.open();
        contas.clear();
        for (q.first(); !q.eof(); q.next())
            contas << q.fieldByName("Conta").asString();
        // Up to period 1 only 21 and 22 moved. 23 and class 3 moved in period 2, and 24 never did.
        QCOMPARE(contas.join(' '), QStringLiteral("2 21 211 22 221")); // 23, 24 and class 3 have nothing to period 1
    }

    // The money columns are amounts, and the next file's hints replace the last one's.
    void colunasDeMoeda()
    {
        // Only "-- Moeda:" lines count, in any case and with any spacing. Their names are split at
        // commas, and the "-- Colunas:" line is ignored.
        QCOMPARE(ColunasMoeda("-- Colunas: A, B\n-- Moeda: DebMes, CreMes\n--   moeda :  Saldo \nSELECT 1"),
                 QStringList({"DebMes", "CreMes", "Saldo"}));
        BaseDados b;
        QTemporaryDir dir;
        const QString f1 = dir.filePath("a.sql"), f2 = dir.filePath("b.sql");
        // Both files return the same two columns but mark a different one as money.
        for (const auto &[f, t] : {std::pair{f1, QStringLiteral("-- Moeda: V\nSELECT 12345600 AS V, 7 AS W")},
                                   std::pair{f2, QStringLiteral("-- Moeda: W\nSELECT 12345600 AS V, 70000 AS W")}}) {
            QFile o(f);
            QVERIFY(o.open(QIODevice::WriteOnly));
            o.write(t.toUtf8());
        }
        TQuery q(b.db.get());
        CarregarSQLListagem(q, f1);
        q.open();
        // In the first file only V is money. W stays a plain large integer even though it holds a
        // number.
        QCOMPARE(q.fieldByName("V").asCurrency(), Montante::fromUnidades(12345600));
        QCOMPARE(q.fieldByName("W").dataType(), TFieldType::Largeint);
        q.close();
        // Loading the second file must drop V's money flag and mark W instead.
        CarregarSQLListagem(q, f2);
        q.open();
        QCOMPARE(q.fieldByName("V").dataType(), TFieldType::Largeint);
        // W's 70000 units read as the whole amount 7, so one whole is 10 000 units.
        QCOMPARE(q.fieldByName("W").asCurrency(), Montante::fromInteiro(7));
    }

    // The sample company's trial balance to period 14, printed through the window: the total line
    // in the program's number format, equal on both sides, whichever level sums.
    void balanceteDaAmostra_data()
    {
        QTest::addColumn<int>("nivel");
        QTest::addColumn<bool>("soma");
        QTest::newRow("razão") << 0 << false;
        QTest::newRow("analítico, soma pelo razão") << 3 << true;
    }
    void balanceteDaAmostra()
    {
        QFETCH(int, nivel);
        QFETCH(bool, soma);
        abrirAmostra();
        // Index 0 is the ledger level and 3 the deepest one. The "soma" column chooses whether
        // ledger accounts are what the total line adds.
        janela_->RadioGroupNivel->setItemIndex(nivel);
        // Index 14 gives "Encerramento", as the variable checked below shows.
        janela_->ComboBoxMes->setCurrentIndex(14);
        janela_->CheckBoxSoma->setChecked(soma);
        janela_->BtnImprimirClick();
        QCOMPARE(mostrados_.size(), 1);
        const QStringList totais = linhaDeTotais();
        // Accumulated debits and credits both total 1.301.799,59, and the two balance columns that
        // follow match each other.
        QCOMPARE(totais.mid(0, 2), QStringList({"1.301.799,59", "1.301.799,59"}));
        QCOMPARE(totais.at(2), totais.at(3));
        QVERIFY(variaveis_.contains(" Opções deste mapa="));
        // The title is only pinned for the ledger level. The analytic row only needs the options
        // and period variables.
        QVERIFY(variaveis_.contains("Titulo do Mapa='Balancete do Razão - Contabilidade Geral'") || nivel != 0);
        QVERIFY(variaveis_.contains("Mes do Mapa='Encerramento / 2019'"));
        const QString texto = mostrados_.last().pageTexts(0).join('\n');
        QVERIFY(texto.contains("Contabilidade Geral"));
        // 1.301.799,59 is 13017995900 units, so finding that string would mean a total printed as
        // raw units.
        QVERIFY(!texto.contains("13017995900"));
    }

    // "Saldos Mensais" prints the month's debits and credits; the balances stay accumulated.
    void balanceteMensal()
    {
        abrirAmostra();
        // Index 3 is March, and saldos item 1 asks for the month's values.
        janela_->ComboBoxMes->setCurrentIndex(3);
        janela_->RadioGroupSaldos->setItemIndex(1);
        janela_->BtnImprimirClick();
        QCOMPARE(mostrados_.size(), 1);
        // The reference is the general chart's debits and credits of period 3 alone, taken from
        // the company's own journal.
        const auto [deb, cre] = somasDoDiario(DM->DatabaseFirma, 0, "0", Nove15, 3, 3);
        const auto formatar = [](qint64 v) { return report::formatNumber("#,##0.00", report::Value(Montante::fromUnidades(v))); };
        QVERIFY(deb > 0);
        // The first two totals are the month's values, while the balance columns are not checked
        // here.
        QCOMPARE(linhaDeTotais().mid(0, 2), QStringList({formatar(deb), formatar(cre)}));
        QVERIFY(mostrados_.last().pageTexts(0).join(' ').contains("Valores do mês"));
        QVERIFY(variaveis_.contains("Mes do Mapa='Março / 2019'"));
    }

    // "Imprimir apenas uma conta por página": every account on a page of its own.
    void extractoUmaContaPorPagina()
    {
        abrirAmostra();
        TFormMapaExtractos janela;
        janela.FormShow();
        janela.ComboBoxMes->setCurrentIndex(0);
        // With the cut-code rule, "2111" as both bounds takes every code that starts with 2111.
        janela.EditIni->setText("2111");
        janela.EditFim->setText("2111");
        janela.BtnImprimirClick();
        // This is the page count with the accounts printed together, kept to show the next print
        // really splits them.
        const int juntas = mostrados_.last().pageCount();
        janela.CheckBoxUmaPagina->setChecked(true);
        janela.BtnImprimirClick();
        const int contas =
            int(DM->DatabaseFirma.selectValue("SELECT COUNT(DISTINCT MovCon) FROM PLA_MOV WHERE MovCon LIKE '2111%'").toInt64());
        // The range must hold more accounts than the pages printed together, or one account per
        // page could not be told apart.
        QVERIFY(contas > juntas);
        QCOMPARE(mostrados_.last().pageCount(), contas);
    }

    // A missing SQL file is named, as a missing template is, and nothing is printed over what the
    // window's query held.
    void ficheiroEmFalta_data()
    {
        QTest::addColumn<QString>("ficheiro");
        QTest::newRow("SQL") << "System/SQL/MapaBalanceteGeral.sql";
        QTest::newRow("modelo") << "System/Reports/MapaBalanceteGeral.fr3";
    }
    void ficheiroEmFalta()
    {
        QFETCH(QString, ficheiro);
        abrirAmostra();
        // The file is removed from the kit's copy of the program files, before the window's query
        // is given other rows.
        QVERIFY(QFile::remove(amb_->ficheiro(ficheiro)));
        // The window's query is preloaded with unrelated SQL. After the failed print it must still
        // hold it, and nothing must be shown.
        TQuery &linhas = janela_->Linhas();
        linhas.setDatabase(&DM->DatabaseFirma);
        linhas.setSQL("SELECT 'outro mapa' AS Conta");
        linhas.open();
        janela_->BtnImprimirClick();
        QVERIFY(mostrados_.isEmpty());
        // A single question names the missing file.
        QCOMPARE(perguntas().size(), 1);
        QVERIFY(perguntas().first().question.text.contains(QFileInfo(ficheiro).fileName()));
        QCOMPARE(linhas.sql(), QStringLiteral("SELECT 'outro mapa' AS Conta"));
    }

    // A parameter the window does not set takes the same-named column of the chart cursor's row;
    // a file without such parameters leaves the query unlinked.
    void parametrosDoPlano()
    {
        abrirAmostra();
        TQuery &linhas = janela_->Linhas();
        // The shipped file has no parameter outside the window's own, so the query is left
        // unlinked.
        janela_->BtnImprimirClick();
        QVERIFY(!linhas.masterSource());
        {
            // The file is rewritten with :placon, which the window does not set, and with
            // Par_TIPOS = 1, which the default ledger level meets.
            QFile f(amb_->ficheiro("System/SQL/MapaBalanceteGeral.sql"));
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("SELECT PlaCon AS Conta, PlaDes AS Descricao, 0 AS DebMes, 0 AS CreMes, 0 AS DebAcu, 0 AS CreAcu,\n"
                    "       0 AS SaldoDevedor, 0 AS SaldoCredor, 1 AS SomaClasse, 1 AS SomaRazao\n"
                    "FROM PLA_GER WHERE PlaCon = :placon AND :Par_TIPOS = 1");
        }
        QVERIFY(DM->tbPlaGer->active());
        // The chart cursor is put on account 111, whose row should then feed :placon.
        QVERIFY(DM->tbPlaGer->locate("PlaCon", {QStringLiteral("111")}));
        janela_->BtnImprimirClick();
        QCOMPARE(mostrados_.size(), 2);
        // The query is now linked to the chart cursor and returns that one account.
        QCOMPARE(linhas.masterSource(), DM->tbPlaGer);
        QCOMPARE(linhas.recordCount(), 1);
        QCOMPARE(linhas.fieldByName("Conta").asString(), QStringLiteral("111"));
        janela_->FormClose();
        // Closing the window removes the link and closes the query.
        QVERIFY(!linhas.masterSource() && !linhas.active());
    }

    // Two listings open at once each keep their own rows: what one prints or closes leaves the
    // other's query as it was, and the other's report prepared again still reads its rows.
    void duasListagensAbertas()
    {
        abrirAmostra();
        janela_->ComboBoxMes->setCurrentIndex(14);
        janela_->BtnImprimirClick();
        TFormMapaExtractos extractos;
        extractos.FormShow();
        extractos.ComboBoxMes->setCurrentIndex(0);
        extractos.BtnImprimirClick();
        QCOMPARE(mostrados_.size(), 2);
        // This is the statements' row count, kept to check it again after the other window closes.
        const int linhasExtracto = extractos.Linhas().recordCount();
        QVERIFY(linhasExtracto > 0);

        extractos.FormClose();
        TQuery &linhas = janela_->Linhas();
        QVERIFY(linhas.active());
        // Closing the statements leaves the trial balance's rows, in the same number a fresh query
        // at level 1, period 14 returns.
        QCOMPARE(linhas.recordCount(), balancete(DM->DatabaseFirma, 0, 1, 14, {}, {}, false).linhas);
        report::PreparedReport outra;
        QString erro;
        // The report is prepared again straight from the window's printed report and appended, so
        // linhaDeTotais reads the new one.
        QVERIFY2(report::prepareReport(janela_->MapaImpresso()->relatorio, outra, &erro), qPrintable(erro));
        mostrados_ << outra;
        QCOMPARE(linhaDeTotais().mid(0, 2), QStringList({"1.301.799,59", "1.301.799,59"}));

        // The other way round: the trial balance closing leaves the statements' rows.
        extractos.BtnImprimirClick();
        janela_->FormClose();
        QVERIFY(!linhas.active());
        QVERIFY(extractos.Linhas().active());
        QCOMPARE(extractos.Linhas().recordCount(), linhasExtracto);
        QVERIFY(extractos.Linhas().findField("SaldoAnterior"));
    }

    // Asked for the developer's result grid, a listing shows its own rows and SQL there and prints
    // nothing.
    void resultadosNaGrelha()
    {
        abrirAmostra();
        // The developer flag is raised here; with it and the switch below set, the print goes to
        // the grid instead of the preview.
        AppID->Develop = true;
        QWidget grelha;
        TDataSet *ligada = nullptr;
        QString sql;
        GrelhaTesteMapas.janela = &grelha;
        // The hooks record which dataset the grid is linked to and what SQL text it shows.
        GrelhaTesteMapas.ligarGrelha = [&](TDataSet *ds) { ligada = ds; };
        GrelhaTesteMapas.mostrarSQL = [&](const QString &t) { sql = t; };
        InterruptoresMapas.SetMostrarResultados(true);
        janela_->ComboBoxMes->setCurrentIndex(14);
        janela_->BtnImprimirClick();
        QVERIFY(mostrados_.isEmpty());
        QVERIFY(grelha.isVisible());
        QCOMPARE(ligada, static_cast<TDataSet *>(&janela_->Linhas()));
        // The grid shows the SQL text with parameter names, not the values, and it is the same
        // text the query holds.
        QVERIFY(sql.contains(":Par_CONTA_I"));
        QCOMPARE(sql, janela_->Linhas().sql());
        QCOMPARE(janela_->Linhas().recordCount(), balancete(DM->DatabaseFirma, 0, 1, 14, {}, {}, false).linhas);
    }

    // An engine error in an SQL file: told in Portuguese with the file's name and the engine's
    // text; no wait popup, detail link or open query is left.
    void ficheiroSQLComErro_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("engine");
        QTest::newRow("instrução errada") << "SELECT Conta FROM TabelaQueNaoExiste" << "TabelaQueNaoExiste";
        QTest::newRow("coluna errada") << "SELECT PlaCon AS Conta, Nada FROM PLA_GER" << "Nada";
    }
    void ficheiroSQLComErro()
    {
        QFETCH(QString, sql);
        QFETCH(QString, engine);
        abrirAmostra();
        {
            // The broken file is written under a new name, so the listing's shipped files stay as
            // they are.
            QFile f(amb_->ficheiro("System/SQL/MapaPartido.sql"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(sql.toUtf8());
        }
        // The request starts from a default trial balance and only changes the file, so the
        // failure comes from the engine and not from the options.
        TPedidoListagem p = PedidoBalancete({});
        p.ficheiroSQL = "System/SQL/MapaPartido.sql";
        // A detail link and the wait popup are both asked for, so the checks below show that both
        // are undone after the failure.
        p.detalhe = DM->tbSelPlaGer;
        p.esperar = true;
        Listagem listagem;
        // Imprimir reports the failure by returning false.
        QVERIFY(!listagem.Imprimir(SessaoFirma::Actual(), p));
        QVERIFY(mostrados_.isEmpty());
        QCOMPARE(perguntas().size(), 1);
        const QString texto = perguntas().first().question.text;
        // The message must carry the file name, the engine's text and the Portuguese opening.
        QVERIFY2(texto.contains("MapaPartido.sql") && texto.contains(engine) && texto.contains("Não foi possível"),
                 qPrintable(texto));
        QVERIFY(!esperaVisivel());
        QVERIFY(!listagem.Linhas().active());
        QVERIFY(!DM->tbSelPlaGer->masterSource());
    }

    // The sample company's listings as a user keeps them, written to PDF and CSV and read back.
    void imprimirAmostra()
    {
        abrirAmostra();
        testsupport::TestOutputFolder saida;
        QVERIFY(saida.isValid());
        // Each listing is written to a PDF and a CSV and read back. A failed export only logs a
        // warning, and its empty text then fails the checks that follow.
        const auto exportar = [&](const QString &nome) {
            QString erro;
            const QString pdf = saida.filePath(nome + ".pdf"), csv = saida.filePath(nome + ".csv");
            if (!report::exportReport(mostrados_.last(), report::ExportFormat::Pdf, pdf, {}, &erro)
                || !report::exportReport(mostrados_.last(), report::ExportFormat::Csv, csv, {}, &erro))
                qWarning("%s", qPrintable(erro));
            return std::pair{testsupport::pdfText(pdf), lerFicheiro(csv)};
        };

        janela_->RadioGroupPlano->setItemIndex(0);
        janela_->RadioGroupNivel->setItemIndex(0);
        janela_->ComboBoxMes->setCurrentIndex(14);
        janela_->RadioGroupSaldos->setItemIndex(0);
        janela_->BtnImprimirClick();
        QCOMPARE(mostrados_.size(), 1);
        auto [texto, folha] = exportar("MapaBalanceteGeral");
        QVERIFY2(texto.contains("Balancete do Razão - Contabilidade Geral"), qPrintable(texto.left(400)));
        QVERIFY(texto.contains("Encerramento / 2019"));
        QVERIFY(texto.contains("Totais"));
        // The PDF holds the year's total exactly twice, once per side. The CSV may repeat it, so
        // at least two are required there.
        QCOMPARE(texto.count("1.301.799,59"), 2);
        QVERIFY(folha.contains("Totais"));
        QVERIFY(folha.count("1.301.799,59") >= 2);

        TFormMapaDiarios diarios;
        diarios.FormShow();
        diarios.ComboBoxDiario->setCurrentIndex(0);
        // Quick-selection item 1 is the whole year, as seleccaoRapida shows.
        diarios.RadioGroupSeleccao->setItemIndex(1);
        diarios.RadioGroupOrdem->setItemIndex(2);
        diarios.BtnImprimirClick();
        QCOMPARE(mostrados_.size(), 2);
        std::tie(texto, folha) = exportar("MapaDiario");
        QVERIFY2(texto.contains("Diário GERAL de 01/00/2019 a 31/14/2019"), qPrintable(texto.left(400)));
        QVERIFY(texto.contains("Total geral"));
        QCOMPARE(texto.count("1.301.799,59"), 2);
        QVERIFY(folha.count("1.301.799,59") >= 2);

        TFormMapaExtractos extractos;
        extractos.FormShow();
        // Item 0 gives the annual statement for every account.
        extractos.ComboBoxMes->setCurrentIndex(0);
        extractos.BtnImprimirClick();
        QCOMPARE(mostrados_.size(), 3);
        std::tie(texto, folha) = exportar("MapaExtractoGeral");
        QVERIFY2(texto.contains("Extractos de Conta - Contabilidade Geral"), qPrintable(texto.left(400)));
        QVERIFY(texto.contains("ANUAL / 2019"));
        QVERIFY(texto.contains("Saldo anterior"));

        TFormMapaExploracao exploracao;
        exploracao.FormShow();
        // Index 11 is the same month choice exploracaoDaAmostra checks against months 1 to 12.
        exploracao.ComboBoxMes->setCurrentIndex(11);
        exploracao.BtnImprimirClick();
        QCOMPARE(mostrados_.size(), 4);
        std::tie(texto, folha) = exportar("MapaExploracao");
        QVERIFY2(texto.contains("Mapa de Exploração"), qPrintable(texto.left(400)));
        QVERIFY(texto.contains("Resultados Operacionais"));
    }
};

// QTEST_MAIN builds the QApplication the windows need and runs every private slot in order.
QTEST_MAIN(TstListagens)
#include "tst_listagens.moc"
