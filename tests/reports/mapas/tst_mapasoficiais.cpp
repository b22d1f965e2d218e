// The statutory statements: the shipped definitions over the sample company and over random
// journals (the balance sheet balances, the income statements give the trial balance's result),
// the row rules, the previous year's column, the definition check, and the windows printing.
#include "core/data/abertura.h"
#include "support/janelaprincipal.h"
#include "core/app/tapp.h"
#include "core/data/dmfixture.h"
#include "core/mainwindow/tform1.h"
#include "platform/ui/radiomenu.h"
#include "platform/report/reportexport.h"
#include "platform/ui/notesmemo.h"
#include "reports/kit/contextomapas.h"
#include "reports/kit/mapaskit.h"
#include "reports/mapas/formmapabala04.h"
#include "reports/mapas/formmapabalcon.h"
#include "reports/mapas/formmapadema03.h"
#include "reports/mapas/formmapademfun.h"
#include "reports/mapas/formmapademi05.h"
#include "reports/mapas/formmapafluxos.h"
#include "reports/mapas/formmapaivaano.h"
#include "reports/mapas/formmapaivames.h"
#include "reports/mapas/formmapademnat.h"
#include "reports/mapas/mapasoficiais.h"
#include "reports/mapas/planomapastabela.h"
#include "bookkeeping/posting/reconstrucao_acumulados.h"
#include "bookkeeping/posting/planos.h"

#include <QDir>
#include <QPushButton>
#include <QRandomGenerator>
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QTest>

#include <map>
#include <stdexcept>

namespace {

// The line separator of the shipped definition lists, used here to build such lists.
const QString Cr = QStringLiteral("\r\n");

// A chart in code order, as the evaluation walks it; an account named `falha` throws when read.
class PlanoMemoria : public PlanoMapas {
public:
    // An account defaults to type "M", so saldo can create one by code alone; amounts are per
    // period in units of 1/10000.
    struct Conta {
        QString tipo = QStringLiteral("M");
        std::array<qint64, 16> deb{}, cre{};
    };
    std::map<QString, Conta> contas;
    std::map<QString, Conta>::const_iterator pos = contas.end();
    // When set, findKey on exactly this code throws std::runtime_error, making that one account
    // unreadable; empty means nothing throws.
    QString falha;

    bool findKey(const QString &c) override
    {
        if (!falha.isEmpty() && c == falha)
            throw std::runtime_error("leitura falhada");
        pos = contas.find(c);
        return pos != contas.end();
    }
    // Advances in QString order and stops at end.
    bool next() override { if (pos != contas.end()) ++pos; return pos != contas.end(); }
    QString conta() const override { return pos == contas.end() ? QString() : pos->first; }
    QString tipo() const override { return pos->second.tipo; }
    Montante debito(int n) const override { return Montante::fromUnidades(pos->second.deb[size_t(n)]); }
    Montante credito(int n) const override { return Montante::fromUnidades(pos->second.cre[size_t(n)]); }
    // Adds to the named account only, creating it if absent and leaving its prefixes untouched, so
    // a group code holds only what is set on it; the period defaults to 1.
    void saldo(const QString &c, qint64 debito, qint64 credito, int periodo = 1)
    {
        contas[c].deb[size_t(periodo)] += debito;
        contas[c].cre[size_t(periodo)] += credito;
    }
};

// Builds one definition row as a field-name map: Tipo is always "L", sd and sc fill ContasSD and
// ContasSC, and diferente with sd1 set Diferente_1 and ContasSD_1, the previous year's own list.
TLinhaDefinicao linha(int ordem, const QString &total, const QString &texto, const QString &sd = {},
                      const QString &sc = {}, bool diferente = false, const QString &sd1 = {})
{
    return {{QStringLiteral("Ordem"), ordem},          {QStringLiteral("Total"), total},
            {QStringLiteral("Descritivo"), texto},     {QStringLiteral("Tipo"), QStringLiteral("L")},
            {QStringLiteral("ContasSD"), sd},          {QStringLiteral("ContasSC"), sc},
            {QStringLiteral("Diferente_1"), diferente}, {QStringLiteral("ContasSD_1"), sd1}};
}

// The amount columns come back as DbValue holding units, read as qint64.
qint64 unidades(const DbValue &v) { return v.toInt64(); }

// The row of a computed map whose description is `texto`: its N and N-1 amounts.
std::pair<qint64, qint64> valores(const TMapaLinhas &m, const TMapaLinhas::Resultado &r, const QString &prefixo,
                                  const QString &texto)
{
    // The description column is found by name; n is the next-to-last column, the year's amount,
    // and n + 1 the last, the previous year's.
    const int d = m.colunas().indexOf(prefixo + QStringLiteral("_Descritivo"));
    const int n = m.colunas().size() - 2;
    std::pair<qint64, qint64> achado{-1, -1};
    int vezes = 0;
    for (const auto &l : r.linhas)
        if (l[d].text() == texto) {
            achado = {unidades(l[n]), unidades(l[n + 1])};
            ++vezes;
        }
    // A caption found zero or several times gives {-999, -999}, so a missing or duplicated row
    // fails the comparisons instead of one of several rows being taken.
    return vezes == 1 ? achado : std::pair<qint64, qint64>{-999, -999};
}

qint64 euros(double v) { return qRound64(v * 10000); }

// The three shipped statements computed over a chart file's totals up to `mes`.
struct Demonstracoes {
    // Each field is one row's year amount, read by its caption; i124 and a0147 are the last
    // variables of the two IES box maps.
    qint64 caixaFim = 0, variacaoCaixa = 0, activo = 0, capitalPassivo = 0, resultadoBalanco = 0, resultadoNat = 0, resultadoFun = 0, i124 = 0, a0147 = 0, a0289 = 0;
};
// The evaluation over a company file's general chart, in code order.
struct AvaliacaoDoFicheiro {
    // Members are built in declaration order: the table first, then abrir indexes it by PlaCon and
    // opens it before PlanoMapasTabela wraps it, then the evaluator over that wrapper; reordering
    // the members would hand an unopened or unbuilt object on.
    explicit AvaliacaoDoFicheiro(TDatabase &firma) : plano(&firma, QStringLiteral("PLA_GER")), p(abrir(plano)), a(p) {}
    // Orders the table by account code, so the evaluator walks it in code order, and opens it;
    // returns the same table so it can be used inside the initialiser list.
    static TTable &abrir(TTable &t)
    {
        t.setIndexFieldNames(QStringLiteral("PlaCon"));
        t.open();
        return t;
    }
    TTable plano;
    PlanoMapasTabela p;
    AvaliadorMapas a;
};

// One evaluator over the company file's chart serves every statement; each definition is read from
// the common database and computed up to period mes, with no previous year.
Demonstracoes calcular(TDatabase &comum, TDatabase &firma, int mes)
{
    AvaliacaoDoFicheiro av(firma);
    AvaliadorMapas &a = av.a;
    Demonstracoes r;
    {
        const TDefinicaoMapaOficial &d = DefinicaoMapa(TMapaOficial::BalCon);
        TMapaLinhas ml(d);
        // nullptr gives zeros in the previous year's column, as anoAnterior checks.
        const auto res = ml.calcular(LerDefinicao(comum, d), mes, a, nullptr);
        // valores gives -999 when the caption is missing or repeated, so a changed caption fails
        // the comparisons instead of reading zero.
        r.activo = valores(ml, res, d.prefixo, QStringLiteral("Total do ativo")).first;
        r.capitalPassivo = valores(ml, res, d.prefixo, QStringLiteral("Total do capital próprio e do passivo")).first;
        r.resultadoBalanco = valores(ml, res, d.prefixo, QStringLiteral("Resultado líquido do período")).first;
    }
    // Both income statements end in a row with the same caption.
    for (TMapaOficial m : {TMapaOficial::DemNat, TMapaOficial::DemFun}) {
        const TDefinicaoMapaOficial &d = DefinicaoMapa(m);
        TMapaLinhas ml(d);
        const auto res = ml.calcular(LerDefinicao(comum, d), mes, a, nullptr);
        (m == TMapaOficial::DemNat ? r.resultadoNat : r.resultadoFun) =
            valores(ml, res, d.prefixo, QStringLiteral("Resultado líquido do período")).first;
    }
    {
        const TDefinicaoMapaOficial &d = DefinicaoMapa(TMapaOficial::Fluxos);
        TMapaLinhas ml(d);
        const auto res = ml.calcular(LerDefinicao(comum, d), mes, a, nullptr);
        // The two cash rows that amostra and diarioAleatorio compare with the trial balance.
        r.caixaFim = valores(ml, res, d.prefixo, QStringLiteral("Caixa e seus equivalentes no fim do período")).first;
        r.variacaoCaixa = valores(ml, res, d.prefixo, QStringLiteral("Variação de caixa e seus equivalentes (1 + 2 + 3)")).first;
    }
    {
        const TDefinicaoMapaOficial &d = DefinicaoMapa(TMapaOficial::BalA04);
        TMapaLinhas ml(d);
        const auto res = ml.calcular(LerDefinicao(comum, d), mes, a, nullptr);
        r.a0289 = valores(ml, res, d.prefixo, QStringLiteral("Resultado líquido do período")).first;
    }
    for (TMapaOficial m : {TMapaOficial::DemI05, TMapaOficial::DemA03}) {
        // The box maps give ordered variables whose last one is taken as the result, rounded by
        // ValorDoMapa.
        const auto v = VariaveisCaixasIES(m, CalcularCaixasIES(m, LerDefinicao(comum, DefinicaoMapa(m)), mes, a));
        (m == TMapaOficial::DemI05 ? r.i124 : r.a0147) = ValorDoMapa(v.last().second).unidades();
    }
    return r;
}

// Credits minus debits (or the reverse) of chart rows over periods 0..mes, from their totals.
qint64 saldoDoBalancete(TDatabase &firma, int mes, const QString &contas, bool credor)
{
    // One term per period 0..mes: for mes = 1 and credor, "PLACRE0 - PLADEB0 + PLACRE1 - PLADEB1".
    QStringList s;
    for (int n = 0; n <= mes; ++n)
        s << (credor ? QStringLiteral("PLACRE%1 - PLADEB%1") : QStringLiteral("PLADEB%1 - PLACRE%1")).arg(n);
    // contas is pasted into IN (...) as it stands, so it must hold quoted SQL literals; only rows
    // with exactly those codes are read, relying on group rows holding their subtree's totals.
    return firma.selectValue(QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM PLA_GER WHERE PlaCon IN (%2)")
                                 .arg(s.join(QStringLiteral(" + ")), contas))
        .toInt64();
}
// The net result: credits minus debits of classes 6 and 7 and of 812.
qint64 resultadoDoBalancete(TDatabase &firma, int mes) { return saldoDoBalancete(firma, mes, QStringLiteral("'6', '7', '812'"), true); }
// The cash: debits minus credits of 11, 12 and 13.
qint64 caixaDoBalancete(TDatabase &firma, int mes) { return saldoDoBalancete(firma, mes, QStringLiteral("'11', '12', '13'"), false); }

// Credits minus debits of the journal lines that `onde` selects (an SQL condition on PLA_MOV).
qint64 somaDoDiario(TDatabase &firma, const QString &onde)
{
    // Credits count positive and debits negative; onde is appended after WHERE as it stands, and
    // the alias m lets it correlate a subquery, as ivaDoDiario does.
    return firma.selectValue(QStringLiteral("SELECT COALESCE(SUM(CASE WHEN MovDeb THEN -MovValor ELSE MovValor END), 0) "
                                            "FROM PLA_MOV m WHERE ") + onde)
        .toInt64();
}

// The VAT that the lines of periods a..b leave due to the State (negative: in the taxpayer's
// favour): tax charged and regularisations in its favour less the deductible tax and the
// regularisations in the taxpayer's favour, leaving out the settlement documents (those with a
// line on 2435), which only move these balances.
qint64 ivaDoDiario(TDatabase &firma, int a, int b)
{
    // A line is left out when its document (same MovMes and MovNint) has any 2435 line. In
    // quadro06Impresso's quarter this gives 230 + 12 - 115 - 24 = 103.
    return somaDoDiario(firma, QStringLiteral("MovMes BETWEEN %1 AND %2 AND (MovCon LIKE '2432%' OR MovCon LIKE '2433%' "
                                              "OR MovCon LIKE '2434%') AND NOT EXISTS (SELECT 1 FROM PLA_MOV s WHERE "
                                              "s.MovMes = m.MovMes AND s.MovNint = m.MovNint AND s.MovCon LIKE '2435%')")
                                   .arg(a)
                                   .arg(b));
}

// A fresh company-year file from the template (its chart, no lines); empty when the copy failed.
QString copiaDoModelo(const AmbienteDM &amb, const QString &nome)
{
    const QString ficheiro = amb.ficheiro(nome);
    // QFile::copy does not overwrite, so an existing target gives an empty name and the callers'
    // fileName checks fail.
    if (!QFile::copy(amb.ficheiro(TDM::ModeloFirma), ficheiro))
        return {};
    // Made owner-writable so the test can post into it.
    QFile::setPermissions(ficheiro, QFile::ReadOwner | QFile::WriteOwner);
    return ficheiro;
}

// Writes a journal given as "period number account D|C amount" lines (";" between them) into a
// company file and rebuilds its totals as the posting engine keeps them.
void lancarDiario(TDatabase &db, const QString &diario)
{
    // SkipEmptyParts lets the journal text end with ";".
    for (const QString &linha : diario.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // simplified collapses runs of spaces, so each entry must split into exactly five fields;
        // QCOMPARE returns only from this helper, so callers check QTest::currentTestFailed
        // afterwards.
        const QStringList c = linha.simplified().split(QLatin1Char(' '));
        QCOMPARE(c.size(), 5);
        // Field order: period to MovMes, number to MovNint, account, D to MovDeb, amount through
        // euros; day, journal, description, type and error flag are fixed for every line.
        db.execSQL(QStringLiteral("INSERT INTO PLA_MOV (MovCon, MovMes, MovDia, MovDiario, MovNint, MovDes, MovDeb, MovValor, "
                                  "MovTipo, MovErro) VALUES (?, ?, 15, 10, ?, 'Documento', ?, ?, 'N', 0)"),
                   DbValues{c[2], c[0].toInt(), c[1].toInt(), c[3] == QLatin1String("D"), euros(c[4].toDouble())});
    }
    // Rebuilds the chart totals from the lines; any line the rebuild marks in error fails the
    // test.
    QCOMPARE(ReconstruirNotando(db, MaxIntermediasPadrao, nullptr, nullptr, {}).linhasComErro, 0);
}

// An amount as the printed maps write it: "1.274,38", "-0,50".
QString emEuros(qint64 unidades)
{
    // Sub-cent units are dropped toward zero: 12743800 units are 127438 cents, printed "1.274,38";
    // -5000 units give "-0,50".
    const qint64 centimos = (unidades < 0 ? -unidades : unidades) / 100;
    QString inteiro = QString::number(centimos / 100);
    // Dots go in every three digits from the right: "1234567" gets one at 4 and one at 1, giving
    // "1.234.567".
    for (int i = inteiro.size() - 3; i > 0; i -= 3)
        inteiro.insert(i, QLatin1Char('.'));
    return (unidades < 0 ? QStringLiteral("-") : QString()) + inteiro + QLatin1Char(',')
        + QStringLiteral("%1").arg(centimos % 100, 2, 10, QLatin1Char('0'));
}

// The line of a PDF's text (pdftotext -layout) whose caption is `rotulo` (followed by the gap
// before the next column), simplified; empty when none or several are.
QString linhaDoPdf(const QString &texto, const QString &rotulo)
{
    // The caption must be followed by two or more spaces or the line's end, so a longer caption
    // that continues after a single space is not matched.
    const QRegularExpression celula(QRegularExpression::escape(rotulo) + QStringLiteral("(\\s{2,}|$)"));
    QStringList achadas;
    for (const QString &l : texto.split(QLatin1Char('\n')))
        if (l.contains(celula))
            achadas << l.simplified();
    // No match or several matches give an empty string, which fails the callers' endsWith checks.
    return achadas.size() == 1 ? achadas.first() : QString();
}

// The periodic VAT boxes of a quarter or month item over a company file's chart.
TCaixasMapa quadro06(TDatabase &comum, TDatabase &firma, int item)
{
    // Every box uses the periods of item; the lambda ignores the box number it is given.
    AvaliacaoDoFicheiro av(firma);
    return CalcularCaixasIva(TMapaOficial::IvaMes, LerDefinicao(comum, DefinicaoMapa(TMapaOficial::IvaMes)), av.a,
                             [item](int) { return PeriodosItemIvaMes(item); });
}

// The form's own arithmetic: the boxes in the State's favour less those in the taxpayer's give
// the tax due less the tax to recover, so no amount is counted in two boxes.
qint64 saldoDasCaixas(const TCaixasMapa &c)
{
    // The quarter tests expect this sum to equal field 65 less field 66.
    qint64 s = 0;
    for (int k : {2, 4, 6, 13, 17, 19, 41})
        s += c.caixa(k).unidades();
    for (int k : {20, 21, 22, 23, 24, 40, 61})
        s -= c.caixa(k).unidades();
    return s;
}

} // namespace

class TstMapasOficiais : public QObject {
    Q_OBJECT

private slots:
    // Preview hooks capture test locals by reference, so VisorMapas is cleared after each test
    // before those locals are gone.
    void cleanup()
    {
        VisorMapas = {};
    }

    // Which rows each statement writes, and with what amounts.
    void linhasEscritas_data()
    {
        QTest::addColumn<int>("mapa");
        QTest::addColumn<QStringList>("esperadas"); // description=N for each row written
        // Three rows of totals T, C and G, all on 11: the balance sheet writes the T row with 0
        // and the C row with 800 - 300 = 500 (5000000 units), and leaves G out.
        QTest::newRow("balanço: títulos a zero, outros tipos fora")
            << int(TMapaOficial::BalCon) << QStringList{QStringLiteral("Título=0"), QStringLiteral("Linha=5000000")};
        // The income statements drop the T row and write C with its amount and G with 0.
        QTest::newRow("naturezas: sem títulos, outros tipos a zero")
            << int(TMapaOficial::DemNat) << QStringList{QStringLiteral("Linha=5000000"), QStringLiteral("Grupo=0")};
        QTest::newRow("funções: sem títulos, outros tipos a zero")
            << int(TMapaOficial::DemFun) << QStringList{QStringLiteral("Linha=5000000"), QStringLiteral("Grupo=0")};
    }
    void linhasEscritas()
    {
        QFETCH(int, mapa);
        QFETCH(QStringList, esperadas);
        PlanoMemoria p;
        p.saldo(QStringLiteral("11"), euros(800), euros(300));
        AvaliadorMapas a(p);
        const QList<TLinhaDefinicao> def{linha(1, QStringLiteral("T"), QStringLiteral("Título"), QStringLiteral("11")),
                                         linha(2, QStringLiteral("C"), QStringLiteral("Linha"), QStringLiteral("11")),
                                         linha(3, QStringLiteral("G"), QStringLiteral("Grupo"), QStringLiteral("11"))};
        const TDefinicaoMapaOficial &d = DefinicaoMapa(TMapaOficial(mapa));
        TMapaLinhas m(d);
        // Computed to period 14 without a previous year; 11's amounts sit in period 1.
        const auto r = m.calcular(def, 14, a, nullptr);
        QStringList vistas;
        const int desc = m.colunas().indexOf(d.prefixo + QStringLiteral("_Descritivo"));
        for (const auto &l : r.linhas)
            vistas << l[desc].text() + QLatin1Char('=') + QString::number(unidades(l[m.colunas().size() - 2]));
        QCOMPARE(vistas, esperadas);
    }

    // The previous year's column: its own lists with Diferente_1, zeros without a file, and a
    // value that fails is zero with a note and a warning.
    void anoAnterior_data()
    {
        QTest::addColumn<bool>("diferente");
        QTest::addColumn<bool>("temAnterior");
        QTest::addColumn<bool>("falha");
        QTest::addColumn<qint64>("n1");
        QTest::addColumn<bool>("aviso");
        // Without Diferente_1 the previous year reads the same list 21 (40); with it, ContasSD_1's
        // 22 (7); without a file, 0; when reading 21 throws, 0 with a warning and one note.
        QTest::newRow("listas do ano") << false << true << false << euros(40) << false;
        QTest::newRow("listas _1") << true << true << false << euros(7) << false;
        QTest::newRow("sem ficheiro") << false << false << false << qint64(0) << false;
        QTest::newRow("valor falha") << false << true << true << qint64(0) << true;
    }
    void anoAnterior()
    {
        QFETCH(bool, diferente);
        QFETCH(bool, temAnterior);
        QFETCH(bool, falha);
        QFETCH(qint64, n1);
        QFETCH(bool, aviso);
        PlanoMemoria actual, anterior;
        actual.saldo(QStringLiteral("21"), euros(100), 0);
        anterior.saldo(QStringLiteral("21"), euros(40), 0);
        anterior.saldo(QStringLiteral("22"), euros(7), 0);
        if (falha)
            anterior.falha = QStringLiteral("21");
        // a reads the current year and b the previous one; b is passed only when temAnterior is
        // set.
        AvaliadorMapas a(actual), b(anterior);
        const TDefinicaoMapaOficial &d = DefinicaoMapa(TMapaOficial::DemNat);
        TMapaLinhas m(d);
        const auto r = m.calcular({linha(1, QStringLiteral("C"), QStringLiteral("L"), QStringLiteral("21"), {}, diferente,
                                         QStringLiteral("22"))},
                                  13, a, temAnterior ? &b : nullptr);
        QCOMPARE(r.linhas.size(), 1);
        // The year's column reads 21 from the current chart whatever happens to the previous year.
        QCOMPARE(unidades(r.linhas[0][m.colunas().size() - 2]), euros(100));
        QCOMPARE(unidades(r.linhas[0][m.colunas().size() - 1]), n1);
        QCOMPARE(r.avisoAnterior, aviso);
        // A note is left only for the failed read.
        QCOMPARE(r.notas.size(), aviso ? 1 : 0);
    }

    void arredondamento_data()
    {
        QTest::addColumn<qint64>("valor");
        QTest::addColumn<qint64>("gravado");
        // ValorDoMapa rounds to whole cents, halves away from zero: 50 units (half a cent) become
        // 100, -50 become -100, 49 become 0, and a whole-cent amount stays.
        QTest::newRow("-1234.5") << qint64(-12345000) << qint64(-12345000);
        QTest::newRow("meio cêntimo sobe") << qint64(50) << qint64(100);
        QTest::newRow("meio cêntimo negativo desce") << qint64(-50) << qint64(-100);
        QTest::newRow("abaixo de meio") << qint64(49) << qint64(0);
    }
    void arredondamento()
    {
        QFETCH(qint64, valor);
        QFETCH(qint64, gravado);
        QCOMPARE(ValorDoMapa(Montante::fromUnidades(valor)).unidades(), gravado);
    }

    // The work table holds the rows with bound values: an apostrophe stays, amounts are exact.
    void tabelaDeTrabalho()
    {
        AmbienteDM amb;
        QVERIFY(AbrirFirmaExemplo(amb));
        const TDefinicaoMapaOficial &d = DefinicaoMapa(TMapaOficial::BalCon);
        TMapaLinhas m(d);
        TMapaLinhas::Resultado r;
        // Two rows written in reverse order of their first field; the description holds an
        // apostrophe and a semicolon, and the amount is -1234.50.
        r.linhas << DbValues{20, QStringLiteral("A"), QString(), QString(), QStringLiteral("C"), QStringLiteral("L"),
                             QStringLiteral("G"), QStringLiteral("D'Ouro; DROP"), Montante::fromUnidades(-12345000),
                             Montante()}
                 << DbValues{10, QStringLiteral("A"), QString(), QString(), QStringLiteral("T"), QStringLiteral("H1"),
                             QString(), QStringLiteral("ATIVO"), Montante(), Montante()};
        // The returned script shows the apostrophe doubled inside a quoted literal and the amount
        // with two decimals.
        const QString script = m.gravar(DM->DatabaseFirma, r);
        QVERIFY(script.contains(QStringLiteral("'D''Ouro; DROP'")));
        QVERIFY(script.contains(QStringLiteral("-1234.50")));
        TQuery q(&DM->DatabaseFirma);
        q.setSQL(m.seleccionarSQL());
        q.open();
        // Both rows are read back, the one with 10 in its first field before the one with 20
        // although written after it.
        QCOMPARE(q.recordCount(), 2);
        QCOMPARE(q.fieldByName(QStringLiteral("BC_Descritivo")).asString(), QStringLiteral("ATIVO"));
        q.next();
        QCOMPARE(q.fieldByName(QStringLiteral("BC_Descritivo")).asString(), QStringLiteral("D'Ouro; DROP"));
        // The stored amount is exact: -12345000 units.
        QCOMPARE(q.fieldByName(QStringLiteral("BC_ValorAno")).asCurrency().unidades(), qint64(-12345000));
        q.close();
        MapasOnClose();
    }

    // The check: codes that name no account, by row; "*" lines skipped only where the map says.
    void verificacao_data()
    {
        QTest::addColumn<int>("mapa");
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QStringList>("notas");
        // sem is the note when nothing is missing, cab the head of the list of missing codes.
        const QString sem = QStringLiteral("Não foram encontrados erros na tabela.");
        const QString cab = QStringLiteral("Contas não existentes no quadro ");
        // Empty lines between CR LF pairs are skipped; 11 and 12 exist.
        QTest::newRow("tudo existe, linhas vazias") << int(TMapaOficial::BalCon) << QStringLiteral("11\r\n\r\n12") << QStringList{sem};
        // On the balance sheet a "* nota" line is a code that names no account; the note gives the
        // head, the row's caption and the code indented by five spaces.
        QTest::newRow("balanço: * conta como falta")
            << int(TMapaOficial::BalCon) << QStringLiteral("11\n* nota") << QStringList{cab, QStringLiteral("Caixa:"), QStringLiteral("     * nota")};
        // On the cash-flow statement the * line is a comment, and a lone CR ends a line.
        QTest::newRow("fluxos: * é comentário") << int(TMapaOficial::Fluxos) << QStringLiteral("11\r* nota") << QStringList{sem};
        // On I05 the note takes the row's Descricao, re-indented, and reports 99 but not 12.
        QTest::newRow("I05: texto recuado e aparado")
            << int(TMapaOficial::DemI05) << QStringLiteral("99\r12")
            << QStringList{cab, QStringLiteral("   Caixa:"), QStringLiteral("     99")};
        // The VAT map puts the row's Codigo (5) in the head and lists both codes, as 2433 is not
        // among the two accounts the predicate accepts.
        QTest::newRow("IVA: o código do quadro")
            << int(TMapaOficial::IvaMes) << QStringLiteral("2433\r\n99") << QStringList{cab + QStringLiteral("5:"), QStringLiteral("     2433"), QStringLiteral("     99")};
    }
    void verificacao()
    {
        QFETCH(int, mapa);
        QFETCH(QString, lista);
        QFETCH(QStringList, notas);
        const TDefinicaoMapaOficial &d = DefinicaoMapa(TMapaOficial(mapa));
        // The list goes into the map's second list field, d.listas[1], whatever its name.
        TLinhaDefinicao l{{QStringLiteral("Descritivo"), QStringLiteral("Caixa")},
                          {QStringLiteral("Descricao"), QStringLiteral("  Caixa")},
                          {QStringLiteral("Codigo"), 5},
                          {d.listas[1], lista}};
        // Only 11 and 12 exist.
        const auto v = VerificarDefinicao(d, {l}, [](const QString &c) { return c == QLatin1String("11") || c == QLatin1String("12"); });
        QCOMPARE(v.notas, notas);
        // erro is set exactly when at least one missing code is listed.
        QCOMPARE(v.erro, notas.size() > 1);
    }

    // The IES balance annex: the sign options of A0288 and A0289, gross and depreciation columns.
    void opcoesA04_data()
    {
        QTest::addColumn<bool>("negativos");
        QTest::addColumn<bool>("inverter");
        QTest::addColumn<qint64>("a0288");
        QTest::addColumn<int>("avisos");
        // Without the options, A0288's credit list on 56 gives 0, as 56 is in debit; negativos
        // with inverter gives -300 and one beep; negativos without inverter still gives 0 and one
        // beep.
        QTest::newRow("sem opções: só o saldo credor") << false << true << qint64(0) << 0;
        QTest::newRow("negativos, contas invertidas") << true << true << -euros(300) << 1;
        QTest::newRow("negativos sem inverter") << true << false << qint64(0) << 1;
    }
    void opcoesA04()
    {
        QFETCH(bool, negativos);
        QFETCH(bool, inverter);
        QFETCH(qint64, a0288);
        QFETCH(int, avisos);
        PlanoMemoria p;
        // 56 is 300 in debit, 43 is 1000 in debit and 438 is 250 in credit, all in period 1.
        p.saldo(QStringLiteral("56"), euros(300), 0);
        p.saldo(QStringLiteral("43"), euros(1000), 0);
        p.saldo(QStringLiteral("438"), 0, euros(250));
        AvaliadorMapas a(p);
        // Builds an IES row whose Quadro is also its caption, with the PedeAB and PedeAA flags and
        // three lists.
        const auto l = [](const QString &quadro, bool ab, bool aa, const QString &sdab, const QString &scab, const QString &scaa) {
            return TLinhaDefinicao{{QStringLiteral("Ordem"), 1},          {QStringLiteral("Quadro"), quadro},
                                   {QStringLiteral("Total"), QStringLiteral("C")}, {QStringLiteral("Descritivo"), quadro},
                                   {QStringLiteral("PedeAB"), ab},        {QStringLiteral("PedeAA"), aa},
                                   {QStringLiteral("contasSD_AB"), sdab}, {QStringLiteral("contasSC_AB"), scab},
                                   {QStringLiteral("contasSC_AA"), scaa}};
        };
        TOpcoesA04 o;
        o.transitadosNegativos = negativos;
        o.transitadosInverter = inverter;
        int beeps = 0;
        const TDefinicaoMapaOficial &d = DefinicaoMapa(TMapaOficial::BalA04);
        TMapaLinhas m(d);
        // A0201 reads its AB list 43 (1000) and its AA list 438 (250); A0202 has PedeAB false, so
        // its 43 list is not read and gives 0.
        const auto r = m.calcular({l(QStringLiteral("A0288"), true, false, {}, QStringLiteral("56"), {}),
                                   l(QStringLiteral("A0201"), true, true, QStringLiteral("43"), {}, QStringLiteral("438")),
                                   l(QStringLiteral("A0202"), false, false, QStringLiteral("43"), {}, {})},
                                  14, a, nullptr, o, [&beeps] { ++beeps; });
        // ab is the first of the two amount columns and ab + 1 the second.
        const int ab = m.colunas().size() - 2;
        QCOMPARE(unidades(r.linhas[0][ab]), a0288);
        QCOMPARE(unidades(r.linhas[1][ab]), euros(1000));
        QCOMPARE(unidades(r.linhas[1][ab + 1]), euros(250));
        QCOMPARE(unidades(r.linhas[2][ab]), qint64(0));
        // One beep per computation when negativos is set, whether or not inverting.
        QCOMPARE(beeps, avisos);
    }

    void inverterA04()
    {
        TFormMapaBalA04 j;
        // The window opens with the transitados inverter disabled and checked.
        QVERIFY(!j.CheckBoxResTraInverter->isEnabled());
        QVERIFY(j.CheckBoxResTraInverter->isChecked());
        // Ticking CorNegativos enables CorInverter and leaves TraInverter disabled; unticking it
        // disables CorInverter again.
        j.CheckBoxResCorNegativos->click();
        QVERIFY(j.CheckBoxResCorInverter->isEnabled());
        QVERIFY(!j.CheckBoxResTraInverter->isEnabled());
        j.CheckBoxResCorNegativos->click();
        QVERIFY(!j.CheckBoxResCorInverter->isEnabled());
    }

    // Box statements: rows add into their box, computed boxes ignore rows, A0122 is never read,
    // a code out of range is skipped with a note.
    void caixasIES_data()
    {
        QTest::addColumn<int>("mapa");
        QTest::addColumn<QStringList>("quadros");
        QTest::addColumn<QString>("variavel");
        QTest::addColumn<qint64>("valor");
        QTest::addColumn<int>("notas");
        // Every row reads ContasSC 7, which holds a credit of 100, so each row that is read adds
        // 100.
        const qint64 cem = euros(100);
        // Two rows on I105 add up to 200.
        QTest::newRow("duas linhas somam na I105") << int(TMapaOficial::DemI05) << QStringList{"I105", "I105"} << "I105" << 2 * cem << 0;
        // I104 comes out 100 from the I101 row alone, so its own row adds nothing.
        QTest::newRow("linha da I104 não conta") << int(TMapaOficial::DemI05) << QStringList{"I101", "I104"} << "I104" << cem << 0;
        // With rows on I101, I113, I123 and I124, I124 is -100, following the formula in the row's
        // name rather than its own row.
        QTest::newRow("I124 = I112 - I122 - I123") << int(TMapaOficial::DemI05) << QStringList{"I101", "I113", "I123", "I124"} << "I124" << -cem << 0;
        // A0122 is 100 with rows on A0124 and A0122, so the A0122 row is not added.
        QTest::newRow("A0122 nunca avaliada") << int(TMapaOficial::DemA03) << QStringList{"A0124", "A0122"} << "A0122" << cem << 0;
        QTest::newRow("A0123 = A0142") << int(TMapaOficial::DemA03) << QStringList{"A0124", "A0134", "A0101"} << "A0123" << 2 * cem << 0;
        QTest::newRow("A0147 = A0142 - A0121") << int(TMapaOficial::DemA03) << QStringList{"A0124", "A0101", "A0120"} << "A0147" << -cem << 0;
        // I100, I1XX and the empty code each raise a note and are skipped; I101 still gets 100.
        QTest::newRow("caixa 00 ignorada") << int(TMapaOficial::DemI05) << QStringList{"I100", "I1XX", "", "I101"} << "I101" << cem << 3;
        // On A03 the empty code and A0199 raise no note and A0147 stays 0.
        QTest::newRow("A03 sem código passa") << int(TMapaOficial::DemA03) << QStringList{"", "A0199"} << "A0147" << qint64(0) << 0;
    }
    void caixasIES()
    {
        QFETCH(int, mapa);
        QFETCH(QStringList, quadros);
        QFETCH(QString, variavel);
        QFETCH(qint64, valor);
        QFETCH(int, notas);
        PlanoMemoria p;
        p.saldo(QStringLiteral("7"), 0, euros(100));
        AvaliadorMapas a(p);
        QList<TLinhaDefinicao> def;
        for (const QString &q : quadros)
            def << TLinhaDefinicao{{QStringLiteral("Quadro"), q}, {QStringLiteral("ContasSC"), QStringLiteral("7")}};
        // Computed to period 13; 7's credit sits in period 1.
        const TCaixasMapa c = CalcularCaixasIES(TMapaOficial(mapa), def, 13, a);
        QCOMPARE(c.notas.size(), notas);
        const auto v = VariaveisCaixasIES(TMapaOficial(mapa), c);
        // The box maps name 25 variables for I05 and 47 for A03.
        QCOMPARE(v.size(), mapa == int(TMapaOficial::DemI05) ? 25 : 47);
        // Only the named variable is compared; a name that is not produced checks nothing.
        for (const auto &[nome, montante] : v)
            if (nome == variavel)
                QCOMPARE(montante.unidades(), valor);
    }

    // The periodic VAT map's items, the item shown for a current period, the annual ranges.
    void periodosIva_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("primeiro");
        QTest::addColumn<int>("ultimo");
        QTest::addColumn<QString>("titulo");
        // Items 0 to 3 are the quarters and months follow: March is item 6 and December 15, so a
        // month's item is its number plus 3.
        QTest::newRow("1º trimestre") << 0 << 1 << 3 << "1º Trimestre de 2022";
        QTest::newRow("2º trimestre") << 1 << 4 << 6 << "2º Trimestre de 2022";
        QTest::newRow("4º trimestre") << 3 << 10 << 12 << "4º Trimestre de 2022";
        QTest::newRow("março") << 6 << 3 << 3 << "Mês de Março de 2022";
        QTest::newRow("dezembro") << 15 << 12 << 12 << "Mês de Dezembro de 2022";
    }
    void periodosIva()
    {
        QFETCH(int, item);
        QFETCH(int, primeiro);
        QFETCH(int, ultimo);
        QFETCH(QString, titulo);
        QCOMPARE(PeriodosItemIvaMes(item).primeiro, primeiro);
        QCOMPARE(PeriodosItemIvaMes(item).ultimo, ultimo);
        QCOMPARE(TituloIvaMes(item, 2022), titulo);
    }
    void itemIvaDoPeriodo()
    {
        // Period 0 and periods 13 and 14 show the fourth quarter; periods 1 to 12 show their
        // month.
        const QList<QPair<int, QString>> casos{{0, "4º Trimestre"}, {1, "Janeiro"}, {5, "Maio"}, {12, "Dezembro"},
                                               {13, "4º Trimestre"}, {14, "4º Trimestre"}};
        for (const auto &[periodo, texto] : casos)
            QCOMPARE(ItensIvaMes().value(ItemIvaMesDoPeriodo(periodo)), texto);
        for (int caixa = 1; caixa <= 99; ++caixa) {
            // Boxes 14–18 and 68 are in range 2, boxes 32–35 and 77–79 in range 3, every other box
            // from 1 to 99 in range 1.
            const int esperada = (caixa >= 14 && caixa <= 18) || caixa == 68 ? 2
                : (caixa >= 32 && caixa <= 35) || (caixa >= 77 && caixa <= 79) ? 3 : 1;
            QCOMPARE(GamaIvaAno(caixa), esperada);
        }
    }

    // VAT boxes: lines of one box add up, each box over its own periods, bad codes skipped.
    void caixasIva_data()
    {
        QTest::addColumn<int>("mapa");
        QTest::addColumn<QVariantList>("codigos");
        QTest::addColumn<int>("caixa");
        QTest::addColumn<qint64>("valor");
        QTest::addColumn<int>("notas");
        // 2433 holds credits of 10 in period 1, 20 in period 2 and 100 in period 13; the periodic
        // map reads periods 1 to 3, so each line on box 4 gives 30.
        QTest::newRow("duas linhas no campo 4") << int(TMapaOficial::IvaMes) << QVariantList{4, 4} << 4 << euros(60) << 0;
        // Codes 0 and 111 are out of range and skipped with a note each; 110 is valid and gets 30.
        QTest::newRow("campo 0 e 111 fora") << int(TMapaOficial::IvaMes) << QVariantList{0, 111, 110} << 110 << euros(30) << 2;
        // Range 1 reads periods 0 to 1: 10. Range 3 reads 2 to 13: 20 + 100 = 120.
        QTest::newRow("anual: gama 1") << int(TMapaOficial::IvaAno) << QVariantList{"L20"} << 20 << euros(10) << 0;
        QTest::newRow("anual: gama 3") << int(TMapaOficial::IvaAno) << QVariantList{"L33"} << 33 << euros(120) << 0;
        // LXX, L00 and L2X each raise a note and leave L20 at 0.
        QTest::newRow("anual: códigos maus") << int(TMapaOficial::IvaAno) << QVariantList{"LXX", "L00", "L2X"} << 20 << qint64(0) << 3;
    }
    void caixasIva()
    {
        QFETCH(int, mapa);
        QFETCH(QVariantList, codigos);
        QFETCH(int, caixa);
        QFETCH(qint64, valor);
        QFETCH(int, notas);
        PlanoMemoria p;
        p.saldo(QStringLiteral("2433"), 0, euros(10), 1);
        p.saldo(QStringLiteral("2433"), 0, euros(20), 2);
        p.saldo(QStringLiteral("2433"), 0, euros(100), 13);
        AvaliadorMapas a(p);
        QList<TLinhaDefinicao> def;
        for (const QVariant &c : codigos)
            def << TLinhaDefinicao{{QStringLiteral("Codigo"), c}, {QStringLiteral("ContasC"), QStringLiteral("2433")}};
        // The box's periods: the first quarter for the periodic map, and for the annual one
        // periods 2..13 on range 3 boxes and 0..1 otherwise.
        const auto periodos = [mapa](int c) {
            if (mapa == int(TMapaOficial::IvaMes))
                return PeriodosItemIvaMes(0);
            return GamaIvaAno(c) == 3 ? TPeriodosIva{2, 13} : TPeriodosIva{0, 1};
        };
        const TCaixasMapa r = CalcularCaixasIva(TMapaOficial(mapa), def, a, periodos);
        QCOMPARE(r.caixa(caixa).unidades(), valor);
        QCOMPARE(r.notas.size(), notas);
    }

    // A box is defined when one of its lines names an account of the chart: lists that are empty,
    // hold only a comment or a code the chart lacks, or a box without lines, are not; the note
    // names the boxes the template receives that are not defined.
    void caixasDefinidas()
    {
        PlanoMemoria p;
        // 2433 holds 10 in period 1, and 2432 exists with no amounts.
        p.saldo(QStringLiteral("2433"), 0, euros(10), 1);
        p.saldo(QStringLiteral("2432"), 0, 0, 1);
        AvaliadorMapas a(p);
        const auto linhaIva = [](const QVariant &codigo, const QString &lista) {
            return TLinhaDefinicao{{QStringLiteral("Codigo"), codigo}, {QStringLiteral("ContasC"), lista}};
        };
        // Box 1 names 2433; box 2 is empty; box 3 holds only a comment; box 4 names codes the
        // chart lacks; box 5 has an empty row and one naming 77 and 2432; 111 is out of range.
        const QList<TLinhaDefinicao> def{linhaIva(1, QStringLiteral("2433")),
                                         linhaIva(2, QString()),
                                         linhaIva(3, QStringLiteral("*2433")),
                                         linhaIva(4, QStringLiteral("99") + Cr + QStringLiteral("98")),
                                         linhaIva(5, QString()),
                                         linhaIva(5, QStringLiteral("77") + Cr + QStringLiteral("2432")),
                                         linhaIva(111, QStringLiteral("2433"))};
        const TCaixasMapa r = CalcularCaixasIva(TMapaOficial::IvaMes, def, a, [](int) { return PeriodosItemIvaMes(0); });
        QList<int> definidas;
        for (int k = 0; k <= 110; ++k)
            if (r.definida(k))
                definidas << k;
        // Only boxes 1 and 5 are defined, box 5 through 2432, which exists though its amount is
        // zero.
        QCOMPARE(definidas, (QList<int>{1, 5}));
        // A defined box is an amount, even when it is zero; one not defined is none at all.
        QMap<QString, TValorCaixa> v;
        for (const auto &[nome, valor] : VariaveisIvaMes(r))
            v[nome] = valor;
        // Q01 carries its 10, Q05 a zero amount, and Q02 and Q19 are present but hold no amount.
        QCOMPARE(v.value(QStringLiteral("Q01")), TValorCaixa(Montante::fromUnidades(euros(10))));
        QCOMPARE(v.value(QStringLiteral("Q05")), TValorCaixa(Montante()));
        QVERIFY(v.contains(QStringLiteral("Q02")) && !v.value(QStringLiteral("Q02")));
        QVERIFY(v.contains(QStringLiteral("Q19")) && !v.value(QStringLiteral("Q19")));
        // CaixasDefinidas gives the same flags from the definition and an existence test alone,
        // without reading amounts.
        QCOMPARE(CaixasDefinidas(TMapaOficial::IvaMes, def, [](const QString &c) { return c.startsWith(QLatin1String("243")); }),
                 r.definidas);
        // The note heads the list, then gives the undefined fields eight per line,
        // comma-separated, the last ending in a period.
        QCOMPARE(CamposSemContas(TMapaOficial::IvaMes, r.definidas).mid(0, 3),
                 (QStringList{QStringLiteral("Campos sem contas definidas:"), QStringLiteral("     2, 3, 4, 6, 7, 8, 9, 12,"),
                              QStringLiteral("     13, 14, 15, 16, 17, 18, 19, 20,")}));
        QVERIFY(CamposSemContas(TMapaOficial::IvaMes, r.definidas).last().endsWith(QStringLiteral(" 103, 104.")));
        // 111 flags, boxes 0 to 110; all defined gives no note at all.
        QList<bool> todas(111, true);
        QCOMPARE(CamposSemContas(TMapaOficial::IvaMes, todas), QStringList());
        todas[104] = todas[18] = false;
        QCOMPARE(CamposSemContas(TMapaOficial::IvaMes, todas),
                 (QStringList{QStringLiteral("Campos sem contas definidas:"), QStringLiteral("     18, 104.")}));
        // Annual names carry an L and two digits; box 6 is not listed although undefined.
        QList<bool> anuais(100, true);
        anuais[4] = anuais[53] = false;
        anuais[6] = false; // not a box the annual template receives
        QCOMPARE(CamposSemContas(TMapaOficial::IvaAno, anuais),
                 (QStringList{QStringLiteral("Campos sem contas definidas:"), QStringLiteral("     L04, L53.")}));
    }

    // Quadro 06 of a new company's first quarter, printed to PDF: the form's result is the tax the
    // journal's lines leave due (or to recover), whether or not the settlement is posted; fields 65
    // to 68 follow the settlement accounts, and a line says when no settlement is posted or when
    // it differs from the form's result. A field without accounts prints as not defined, and the
    // notes panel names every such field.
    void quadro06Impresso_data()
    {
        QTest::addColumn<QString>("diario");
        QTest::addColumn<QString>("q65");     // what field 65 prints
        QTest::addColumn<bool>("naoLancado");
        QTest::addColumn<bool>("diferente");
        // Sales at the normal and reduced rates, goods and services bought: 230 + 12 - 115 - 24.
        const QString trimestre = QStringLiteral(
            "1 1 111 D 1230; 1 1 71113 C 1000; 1 1 243313 C 230;"
            "1 2 111 D 212; 1 2 71111 C 200; 1 2 243311 C 12;"
            "2 1 31113 D 500; 2 1 243213 D 115; 2 1 111 C 615;"
            "3 1 6221 D 104.35; 3 1 243233 D 24; 3 1 111 C 128.35;");
        // Document 9 moves the quarter's VAT balances into 2435 (230 + 12 - 115 - 24 = 103) and
        // document 10 moves %1 from 2435 to 2436.
        const QString apurar = QStringLiteral("3 9 243313 D 230; 3 9 243311 D 12; 3 9 243213 C 115; 3 9 243233 C 24; 3 9 2435 C 103;"
                                              "3 10 2435 D %1; 3 10 2436 C %1");
        // Without the settlement field 65 prints 0,00 and the no-settlement line appears; posting
        // 103 prints 103,00; posting 100 prints 100,00 and the difference line.
        QTest::newRow("apuramento por lançar") << trimestre << "0,00" << true << false;
        QTest::newRow("apuramento lançado") << trimestre + apurar.arg(103) << "103,00" << false << false;
        QTest::newRow("apuramento lançado com outro valor") << trimestre + apurar.arg(100) << "100,00" << false << true;
        // An extra purchase with 230 deductible turns 103 due into 127 to recover, while field 65
        // prints 0,00.
        QTest::newRow("a recuperar, por lançar")
            << trimestre + QStringLiteral("2 2 433 D 1000; 2 2 243223 D 230; 2 2 111 C 1230") << "0,00" << true << false;
    }
    void quadro06Impresso()
    {
        QFETCH(QString, diario);
        QFETCH(QString, q65);
        QFETCH(bool, naoLancado);
        QFETCH(bool, diferente);
        AmbienteDM amb;
        // The sample company's file becomes a new company's: the template chart and these lines.
        const QString ficheiro = amb.ficheiro(TDM::NomeFicheiroFirma(999, 2019));
        // The environment's file for this company and year must exist and is removed, as
        // QFile::copy does not overwrite.
        QVERIFY(QFile::remove(ficheiro));
        QVERIFY(QFile::copy(amb.ficheiro(TDM::ModeloFirma), ficheiro));
        QFile::setPermissions(ficheiro, QFile::ReadOwner | QFile::WriteOwner);
        qint64 iva = 0;
        {
            TDatabase db(ficheiro);
            db.open();
            lancarDiario(db, diario);
            // lancarDiario's QCOMPARE returned only from the helper, so the test stops here.
            if (QTest::currentTestFailed())
                return;
            // The expected tax due (or to recover when negative), from the journal lines alone.
            iva = ivaDoDiario(db, 1, 3);
        }
        QVERIFY(AbrirFirmaExemplo(amb, true));
        NomearFirma(QStringLiteral("Empresa Nova, Lda."), QStringLiteral("999.999.990"));
        testsupport::TestOutputFolder saida;
        QVERIFY(saida.isValid());
        QList<report::PreparedReport> mostrados;
        // The preview hook keeps the prepared report instead of showing it.
        VisorMapas.preview = [&](report::Report &, const report::PreparedReport &p, const TOpcoesVisor &) { mostrados << p; };
        TFormMapaIvaMes janela;
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        // Item 0, the first quarter.
        janela.ComboBoxMes->setCurrentIndex(0);
        janela.BtnImprimir->click();
        QCOMPARE(mostrados.size(), 1);
        // The notes list the undefined fields after the no-errors line, eight per line.
        QCOMPARE(janela.MemoNotas->lines(),
                 (QStringList{QStringLiteral("Não foram encontrados erros na tabela."),
                              QStringLiteral("Campos sem contas definidas:"), QStringLiteral("     14, 15, 16, 18, 19, 81, 97, 98,"),
                              QStringLiteral("     99, 100, 101, 102, 103, 104.")}));
        // Each row writes its own PDF, named after the data tag with spaces turned into hyphens.
        const QString pdf = saida.filePath(QStringLiteral("%1.pdf").arg(QString::fromUtf8(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'))));
        QString erro;
        QVERIFY2(report::exportReport(mostrados[0], report::ExportFormat::Pdf, pdf, {}, &erro), qPrintable(erro));
        const QString texto = testsupport::pdfText(pdf);
        const auto linha = [&texto](const QString &rotulo) { return linhaDoPdf(texto, rotulo); };
        // A positive iva prints as due with 0,00 to recover, a negative one the other way round:
        // 103 gives "103,00" and "0,00", -127 gives "0,00" and "127,00".
        QVERIFY2(linha(QStringLiteral("Imposto a entregar ao Estado")).endsWith(QLatin1Char(' ') + emEuros(qMax<qint64>(iva, 0))), qPrintable(texto));
        QVERIFY2(linha(QStringLiteral("Imposto a recuperar")).endsWith(QLatin1Char(' ') + emEuros(qMax<qint64>(-iva, 0))), qPrintable(texto));
        QVERIFY2(linha(QStringLiteral("Imposto a pagar, do apuramento lançado")).endsWith(QLatin1Char(' ') + q65), qPrintable(texto));
        QCOMPARE(texto.contains(QStringLiteral("Apuramento do IVA não lançado no período")), naoLancado);
        QCOMPARE(texto.contains(QStringLiteral("difere do resultado do impresso")), diferente);
        // A field without accounts prints "não definido", while a defined field with nothing in it
        // prints 0,00.
        QVERIFY2(linha(QStringLiteral("Serviços de outros Estados membros - base")).endsWith(QStringLiteral(" não definido")), qPrintable(texto));
        QVERIFY2(linha(QStringLiteral("Base tributável - taxa intermédia")).endsWith(QStringLiteral(" 0,00")), qPrintable(texto));
        QVERIFY(texto.contains(QStringLiteral("não definido: nenhuma conta da tabela")));
        janela.reject();
    }

    // The VAT templates present as the form's only the captions that the survey of public sources
    // (tools/seed/data/mapas/campos_iva.md) confirms field by field: every other caption is in
    // italics and marked "*", and the mark is explained on the page.
    void textosNaoConfirmados()
    {
        QFile f(QStringLiteral(CALV_SOURCE_DIR "/tools/seed/data/mapas/campos_iva.md"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QSet<QString> confirmados;
        QString seccao;
        // Captures a table row's field code (digits with an optional L) and its third cell.
        static const QRegularExpression campo(QStringLiteral("^\\|\\s*(L?\\d+)\\s*\\|[^|]*\\|([^|]*)\\|"));
        for (const QString &l : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
            // The section is the first character after "## "; only sections 1 and 2 are read.
            if (l.startsWith(QStringLiteral("## ")))
                seccao = l.mid(3, 1);
            const auto m = campo.match(l);
            if (!m.hasMatch() || (seccao != QLatin1String("1") && seccao != QLatin1String("2")))
                continue;
            const QString c = m.captured(1);
            // In section 2 only codes with L count, in section 1 only codes without.
            if ((seccao == QLatin1String("2")) != c.startsWith(QLatin1Char('L')))
                continue;
            static const QRegularExpression etiqueta(QStringLiteral("\\[([CPU])"));
            // Only a third cell tagged "[C" makes the field confirmed; periodic codes become Q
            // plus two digits, "5" becoming "Q05".
            if (etiqueta.match(m.captured(2)).captured(1) == QLatin1String("C"))
                confirmados << (c.startsWith(QLatin1Char('L')) ? c : QStringLiteral("Q%1").arg(c.toInt(), 2, 10, QLatin1Char('0')));
        }
        // These checks make sure the survey was parsed at all, so an empty set cannot pass the
        // loop below.
        QVERIFY(confirmados.contains(QStringLiteral("Q97")) && confirmados.contains(QStringLiteral("L41")));
        QVERIFY(!confirmados.contains(QStringLiteral("Q65")) && !confirmados.contains(QStringLiteral("L14")));
        AmbienteDM amb;
        for (const QString &nome : {QStringLiteral("MapaIvaMes.fr3"), QStringLiteral("MapaIvaAno.fr3")}) {
            QFile m(amb.ficheiro(QStringLiteral("System/Reports/") + nome));
            QVERIFY(m.open(QIODevice::ReadOnly));
            const QString modelo = QString::fromUtf8(m.readAll());
            // Each D<code> text element is a field caption; its attributes are captured to look
            // for italics.
            static const QRegularExpression descricao(QStringLiteral("<text name=\"D([LQ]\\d+)\"([^>]*)>"));
            int campos = 0;
            for (auto it = descricao.globalMatch(modelo); it.hasNext();) {
                const auto d = it.next();
                const QString v = d.captured(1);
                const bool proprio = !confirmados.contains(v);
                ++campos;
                // An unconfirmed caption must be italic and have an N<code> mark element beside
                // it; a confirmed one has neither.
                QVERIFY2(d.captured(2).contains(QStringLiteral("italic=\"true\"")) == proprio, qPrintable(nome + QLatin1Char(' ') + v));
                QVERIFY2(modelo.contains(QStringLiteral("<text name=\"N%1\"").arg(v)) == proprio, qPrintable(nome + QLatin1Char(' ') + v));
            }
            // More than 30 captions must be found, so a template whose names no longer match
            // cannot pass without checks.
            QVERIFY(campos > 30);
            QVERIFY(modelo.contains(QStringLiteral("* Texto do programa: a designação do campo no impresso não foi confirmada")));
        }
    }

    // The shipped definitions name only accounts of the template chart, in CR LF lists.
    void definicoesEnviadas()
    {
        AmbienteDM amb;
        QVERIFY(AbrirFirmaExemplo(amb, true));
        for (TMapaOficial m : {TMapaOficial::BalCon, TMapaOficial::BalA04, TMapaOficial::DemNat, TMapaOficial::DemFun, TMapaOficial::Fluxos,
                               TMapaOficial::IvaMes, TMapaOficial::IvaAno, TMapaOficial::DemI05,
                               TMapaOficial::DemA03}) {
            const TDefinicaoMapaOficial &d = DefinicaoMapa(m);
            const QList<TLinhaDefinicao> linhas = LerDefinicao(DM->DatabaseComum, d);
            // Each table must hold more than ten rows, so an empty table cannot pass the checks
            // below.
            QVERIFY2(linhas.size() > 10, qPrintable(d.tabela));
            // A code exists when the sample company's chart table finds it.
            const auto v = VerificarDefinicao(d, linhas, [](const QString &c) { return DM->tbSelPlaGer->findKey(DbValue(c)); });
            QVERIFY2(!v.erro, qPrintable(v.notas.join(QLatin1Char('\n'))));
            bool crlf = false;
            for (const TLinhaDefinicao &l : linhas)
                for (const QString &c : d.listas) {
                    const QString t = l.value(c).toString();
                    // An LF preceded by anything but a CR fails.
                    QVERIFY(!t.contains(QRegularExpression(QStringLiteral("[^\r]\n"))));
                    crlf = crlf || t.contains(Cr);
                }
            // Each map has at least one CR LF list, so lists of single codes alone do not satisfy
            // the check.
            QVERIFY(crlf);
        }
    }

    // The sample company: the balance sheet balances at 13 and 14 and its result is that of
    // both income statements and of the trial balance.
    void amostra_data()
    {
        QTest::addColumn<int>("mes");
        QTest::newRow("12") << 12;
        QTest::newRow("13") << 13;
        QTest::newRow("14") << 14;
    }
    void amostra()
    {
        QFETCH(int, mes);
        AmbienteDM amb;
        QVERIFY(AbrirFirmaExemplo(amb, true));
        const Demonstracoes r = calcular(DM->DatabaseComum, DM->DatabaseFirma, mes);
        // The balance sheet must balance at each period, with a positive total.
        QCOMPARE(r.activo, r.capitalPassivo);
        QVERIFY(r.activo > 0);
        // The cash row equals the trial balance's cash of 11, 12 and 13, rounded to cents as the
        // map writes it.
        QCOMPARE(r.caixaFim, ValorDoMapa(Montante::fromUnidades(caixaDoBalancete(DM->DatabaseFirma, mes))).unidades());
        // The test expects the cash variation to equal the end cash.
        QCOMPARE(r.variacaoCaixa, r.caixaFim);
        if (mes == 14) {
            // Fixed figures of the sample; the same amounts are looked for in the printed maps of
            // imprimirAmostra.
            QCOMPARE(r.activo, euros(65352.00));
            QCOMPARE(r.a0289, euros(6122.77));
        }
        if (mes == 13) {
            // At 13 all five results must be the sample's 6 122,77.
            QCOMPARE(r.resultadoBalanco, euros(6122.77));
            QCOMPARE(r.resultadoNat, euros(6122.77));
            QCOMPARE(r.resultadoFun, euros(6122.77));
            QCOMPARE(r.i124, euros(6122.77));
            QCOMPARE(r.a0147, euros(6122.77));
        }
    }

    // The sample company's first quarter: the tax at the normal and reduced rates.
    void amostraIva()
    {
        AmbienteDM amb;
        QVERIFY(AbrirFirmaExemplo(amb, true));
        // The evaluator wraps the sample's already opened chart table.
        PlanoMapasTabela p(*DM->tbSelPlaGer);
        AvaliadorMapas a(p);
        const auto def = LerDefinicao(DM->DatabaseComum, DefinicaoMapa(TMapaOficial::IvaMes));
        const TCaixasMapa r = CalcularCaixasIva(TMapaOficial::IvaMes, def, a, [](int) { return PeriodosItemIvaMes(0); });
        // Boxes 4 and 2 over periods 1 to 3.
        QCOMPARE(r.caixa(4).unidades(), euros(6431.66));
        QCOMPARE(r.caixa(2).unidades(), euros(224.45));
    }

    // Quadro 06 of each quarter of the sample: the tax due is the quarter's VAT as the journal
    // gives it (and the settlement posted to 2436); the February and August intra-Community
    // purchases show their base and their self-assessed tax once, in their own boxes.
    void amostraQuadro06_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<qint64>("devido");
        QTest::addColumn<qint64>("base12");
        // Each quarter's tax due and base in box 12; February (item 5) is a month with nothing due
        // and its purchase's base.
        QTest::newRow("1º trimestre") << 0 << euros(1274.38) << euros(1800);
        QTest::newRow("2º trimestre") << 1 << euros(484.93) << qint64(0);
        QTest::newRow("3º trimestre") << 2 << euros(1199.65) << euros(1800);
        QTest::newRow("4º trimestre") << 3 << euros(1501.54) << qint64(0);
        QTest::newRow("Fevereiro") << 5 << qint64(0) << euros(1800);
    }
    void amostraQuadro06()
    {
        QFETCH(int, item);
        QFETCH(qint64, devido);
        QFETCH(qint64, base12);
        AmbienteDM amb;
        QVERIFY(AbrirFirmaExemplo(amb, true));
        TDatabase &f = DM->DatabaseFirma;
        const TPeriodosIva p = PeriodosItemIvaMes(item);
        const QString meses = QStringLiteral("MovMes BETWEEN %1 AND %2").arg(p.primeiro).arg(p.ultimo);
        const TCaixasMapa c = quadro06(DM->DatabaseComum, f, item);
        // The journal checks apply only to quarter items.
        if (item < 4) {
            QCOMPARE(ivaDoDiario(f, p.primeiro, p.ultimo), devido);
            // The settlement credit to 2436 equals the journal's tax, so field 65 is checked
            // against both.
            QCOMPARE(somaDoDiario(f, meses + QStringLiteral(" AND MovCon = '2436' AND NOT MovDeb")), devido);
        }
        QCOMPARE(c.caixa(65).unidades(), devido);
        QCOMPARE(c.caixa(66).unidades(), qint64(0));
        // Debits come back negative from somaDoDiario, hence the minus.
        QCOMPARE(-somaDoDiario(f, meses + QStringLiteral(" AND MovCon LIKE '3112%' AND MovDeb")), base12);
        QCOMPARE(c.caixa(12).unidades(), base12);
        QCOMPARE(c.caixa(13).unidades(), somaDoDiario(f, meses + QStringLiteral(" AND MovCon = '243341' AND NOT MovDeb")));
        // Box 13 is 23% of box 12: 1800 gives 414.
        QCOMPARE(c.caixa(13).unidades(), base12 * 23 / 100);
        QCOMPARE(c.caixa(17).unidades(), qint64(0));
        // Checked for quarter items only.
        if (item < 4)
            QCOMPARE(saldoDasCaixas(c), c.caixa(65).unidades() - c.caixa(66).unidades());
    }

    // A new company's quarters, posted as the accountant posts them (a settlement into 2435, then
    // 2436 or 2437; the credit carried back from 2437, the refund asked moved to 2438): the result
    // fields follow the settlement and the boxes keep the form's own arithmetic. The self-assessed
    // VAT goes to the field of its sub-account: goods from another member state to 13, services
    // to 17, a domestic reverse charge to its rate; on an older chart whose 24334 is a movement
    // account, all of it stays in 13.
    void quadro06EmpresaNova_data()
    {
        QTest::addColumn<QString>("diario");   // "period number account D|C amount", ";" between lines
        QTest::addColumn<int>("item");
        QTest::addColumn<qint64>("iva");
        QTest::addColumn<QVariantMap>("caixas");
        QTest::addColumn<bool>("planoAntigo");   // 24334 without sub-accounts
        // A sale of 1000 with 230 VAT and a purchase of 500 with 115; document 3 moves 115 into
        // 2435 and then to 2436.
        const QString vendaCompra = QStringLiteral(
            "1 1 111 D 1230; 1 1 71113 C 1000; 1 1 243313 C 230; 2 1 31113 D 500; 2 1 243213 D 115; 2 1 111 C 615;"
            "3 1 243313 D 230; 3 1 243213 C 115; 3 1 2435 C 115; 3 2 2435 D 115; 3 2 2436 C 115");
        // Field 65 is 115, box 3 the sale's 1000, box 4 its 230 and box 22 the deductible 115.
        QTest::newRow("uma venda e uma compra") << vendaCompra << 0 << euros(115)
                                                << QVariantMap{{"65", 115}, {"66", 0}, {"3", 1000}, {"4", 230}, {"22", 115}} << false;
        // First quarter: 230 charged and 460 deductible, so 230 goes to 2437 and 100 of it to 2438
        // as the refund asked. Second quarter: 230 charged, settled by 130 from 2437 and 100 to
        // 2436.
        const QString credito = QStringLiteral(
            "1 1 111 D 1230; 1 1 71113 C 1000; 1 1 243313 C 230; 2 1 31113 D 2000; 2 1 243213 D 460; 2 1 111 C 2460;"
            "3 1 243313 D 230; 3 1 243213 C 460; 3 1 2435 D 230; 3 2 2435 C 230; 3 2 2437 D 230; 3 3 2437 C 100; 3 3 2438 D 100;"
            "4 1 111 D 1230; 4 1 71113 C 1000; 4 1 243313 C 230;"
            "6 1 243313 D 230; 6 1 2435 C 230; 6 2 2435 D 130; 6 2 2437 C 130; 6 3 2435 D 100; 6 3 2436 C 100");
        // The first quarter leaves 230 to recover: field 66 holds 230, 67 the 130 kept and 68 the
        // 100 asked.
        QTest::newRow("crédito, reembolso em parte") << credito << 0 << euros(-230)
                                                     << QVariantMap{{"65", 0}, {"66", 230}, {"67", 130}, {"68", 100}, {"61", 0}} << false;
        // In the second quarter the 130 carried shows in 61 and the 100 paid in 65.
        QTest::newRow("o excesso no trimestre seguinte") << credito << 1 << euros(230)
                                                         << QVariantMap{{"61", 130}, {"65", 100}, {"66", 0}, {"67", 0}, {"68", 0}} << false;
        // Goods and a service from Spain and a domestic subcontract with reverse charge: each VAT
        // self-assessed and deducted.
        const QString autoliquidacao = QStringLiteral(
            "1 1 111 D 1230; 1 1 71113 C 1000; 1 1 243313 C 230;"
            "1 2 3112 D 1800; 1 2 243213 D 414; 1 2 111 C 1800; 1 2 %1 C 414;"
            "2 1 6221 D 500; 2 1 243233 D 115; 2 1 111 C 500; 2 1 %2 C 115;"
            "2 2 6221 D 200; 2 2 243233 D 46; 2 2 111 C 200; 2 2 %3 C 46;"
            "3 1 243313 D 230; 3 1 %1 D 414; 3 1 %2 D 115; 3 1 %3 D 46; 3 1 243213 C 414; 3 1 243233 C 161;"
            "3 1 2435 C 230; 3 2 2435 D 230; 3 2 2436 C 230");
        // With sub-accounts the goods' 414 goes to 13, the service's 115 to 17, and the domestic
        // 46 to box 4 beside the sale's 230 (276); box 24 deducts 115 + 46 = 161.
        QTest::newRow("autoliquidação") << autoliquidacao.arg(QStringLiteral("243341"), QStringLiteral("243342"), QStringLiteral("2433433"))
                                        << 0 << euros(230)
                                        << QVariantMap{{"12", 1800}, {"13", 414}, {"16", 0}, {"17", 115}, {"3", 1000}, {"4", 276},
                                                       {"22", 414}, {"24", 161}, {"65", 230}, {"66", 0}} << false;
        // With 24334 as one movement account all three amounts land in 13: 414 + 115 + 46 = 575.
        QTest::newRow("autoliquidação, 24334 de movimento") << autoliquidacao.arg(QStringLiteral("24334"), QStringLiteral("24334"), QStringLiteral("24334"))
                                                            << 0 << euros(230)
                                                            << QVariantMap{{"13", 575}, {"17", 0}, {"4", 230}, {"24", 161}, {"65", 230}} << true;
    }
    void quadro06EmpresaNova()
    {
        QFETCH(QString, diario);
        QFETCH(int, item);
        QFETCH(qint64, iva);
        QFETCH(QVariantMap, caixas);
        QFETCH(bool, planoAntigo);
        AmbienteDM amb;
        QVERIFY(AbrirFirmaExemplo(amb, true));
        // A fresh template copy per row, so rows do not add onto each other's lines.
        TDatabase db(copiaDoModelo(amb, QStringLiteral("UserDB/nova.abs")));
        QVERIFY(db.fileName().endsWith(QStringLiteral("nova.abs")));
        db.open();
        // The template's 24334 is type I, a parent of sub-accounts.
        QCOMPARE(db.selectValue(QStringLiteral("SELECT PlaTip FROM PLA_GER WHERE PlaCon = '24334'")).toString(), QStringLiteral("I"));
        if (planoAntigo) {
            // The older chart is made by removing the six sub-accounts and turning 24334 into a
            // movement account.
            QCOMPARE(db.execSQL(QStringLiteral("DELETE FROM PLA_GER WHERE PlaCon LIKE '24334_%'")), 6);
            db.execSQL(QStringLiteral("UPDATE PLA_GER SET PlaTip = 'M' WHERE PlaCon = '24334'"));
        }
        lancarDiario(db, diario);
        if (QTest::currentTestFailed())
            return;
        const TPeriodosIva p = PeriodosItemIvaMes(item);
        // The journal's own tax for the item's periods must match the row before the boxes are
        // looked at.
        QCOMPARE(ivaDoDiario(db, p.primeiro, p.ultimo), iva);
        const TCaixasMapa c = quadro06(DM->DatabaseComum, db, item);
        // Each named box must hold the whole euros given in the row's map.
        for (auto it = caixas.cbegin(); it != caixas.cend(); ++it)
            QVERIFY2(c.caixa(it.key().toInt()).unidades() == euros(it.value().toInt()), qPrintable(it.key()));
        // The self-assessed tax, re-summed from the lines: the intra-Community goods (or all of 24334
        // where it has no sub-accounts) and the services, each once.
        const QString meses = QStringLiteral("MovMes BETWEEN %1 AND %2 AND NOT MovDeb AND ").arg(p.primeiro).arg(p.ultimo);
        // Box 13 must equal the credits of 24334 and its sub-accounts other than 243342 and
        // 243343.
        QCOMPARE(c.caixa(13).unidades(), somaDoDiario(db, meses + QStringLiteral("MovCon LIKE '24334%' AND MovCon NOT LIKE '243342%' "
                                                                                 "AND MovCon NOT LIKE '243343%'")));
        QCOMPARE(c.caixa(17).unidades(), somaDoDiario(db, meses + QStringLiteral("MovCon = '243342'")));
        // The boxes keep the form's arithmetic against the result fields in every row.
        QCOMPARE(saldoDasCaixas(c), c.caixa(65).unidades() - c.caixa(66).unidades());
    }

    // IES A-03 at the year's end of the sample: the return of goods (71713) reduces the sales of
    // goods, not those of products, each box as the journal's lines of its accounts give it.
    void a03DevolucoesDeVendas()
    {
        AmbienteDM amb;
        QVERIFY(AbrirFirmaExemplo(amb, true));
        TDatabase &f = DM->DatabaseFirma;
        // The sample's 717 lines net to debit, so there is a return to place.
        QVERIFY(somaDoDiario(f, QStringLiteral("MovMes <= 13 AND MovCon LIKE '717%'")) < 0);
        PlanoMapasTabela p(*DM->tbSelPlaGer);
        AvaliadorMapas a(p);
        QMap<QString, qint64> caixas;
        for (const auto &[nome, valor] : VariaveisCaixasIES(TMapaOficial::DemA03,
                                                             CalcularCaixasIES(TMapaOficial::DemA03,
                                                                               LerDefinicao(DM->DatabaseComum, DefinicaoMapa(TMapaOficial::DemA03)),
                                                                               13, a)))
            caixas[nome] = ValorDoMapa(valor).unidades();
        const auto doDiario = [&f](const QString &onde) {
            // Each expected box is the journal's credits less debits over periods up to 13,
            // rounded as the map rounds.
            return ValorDoMapa(Montante::fromUnidades(somaDoDiario(f, QStringLiteral("MovMes <= 13 AND (") + onde + QLatin1Char(')'))))
                .unidades();
        };
        // A0124 takes 711 and the returns on 717; A0125 takes 712, 713, 714, 716 and 718.
        QCOMPARE(caixas.value(QStringLiteral("A0124")), doDiario(QStringLiteral("MovCon LIKE '711%' OR MovCon LIKE '717%'")));
        QCOMPARE(caixas.value(QStringLiteral("A0125")),
                 doDiario(QStringLiteral("MovCon LIKE '712%' OR MovCon LIKE '713%' OR MovCon LIKE '714%' OR MovCon LIKE '716%' "
                                         "OR MovCon LIKE '718%'")));
    }

    // Every box of Anexo L that the window passes has a line in the table with its text, and the
    // template prints that text beside the box; no line of the table falls outside the boxes passed.
    // The periodic template likewise prints each field with its line's text.
    void textosDosCampos()
    {
        AmbienteDM amb;
        QVERIFY(AbrirFirmaExemplo(amb, true));
        // Maps each row's first column to its second.
        const auto textos = [](TDatabase &comum, const QString &sql) {
            QMap<QString, QString> r;
            TQuery q(&comum);
            q.setSQL(sql);
            q.open();
            for (q.first(); !q.eof(); q.next())
                r[q.field(0).asString()] = q.field(1).asString();
            return r;
        };
        const auto doModelo = [&amb](const QString &nome) {
            QFile f(amb.ficheiro(QStringLiteral("System/Reports/") + nome));
            QMap<QString, QString> r;
            if (!f.open(QIODevice::ReadOnly))
                return r;
            // Captures each D<code> caption and its text; "&amp;" is turned back into "&" to
            // compare with the table.
            static const QRegularExpression texto(QStringLiteral("<text name=\"D([LQ]\\d+)\"[^>]*>([^<]*)</text>"));
            for (auto it = texto.globalMatch(QString::fromUtf8(f.readAll())); it.hasNext();) {
                const auto m = it.next();
                r[m.captured(1)] = m.captured(2).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            }
            return r;
        };
        const QMap<QString, QString> anual = textos(DM->DatabaseComum, QStringLiteral("SELECT AL_Codigo, AL_Descritivo FROM TabIvaAno"));
        const QMap<QString, QString> modeloAnual = doModelo(QStringLiteral("MapaIvaAno.fr3"));
        QStringList passados;
        // VariaveisIvaAno over empty boxes still names every box passed, by category.
        for (const auto &[categoria, caixas] : VariaveisIvaAno(TCaixasMapa{}))
            for (const auto &[nome, valor] : caixas) {
                passados << nome;
                QVERIFY2(!anual.value(nome).trimmed().isEmpty(), qPrintable(nome));
                QCOMPARE(modeloAnual.value(nome), anual.value(nome));
            }
        // Equal counts mean neither the table nor the template has a line outside the boxes
        // passed.
        QCOMPARE(anual.size(), passados.size());
        QCOMPARE(modeloAnual.size(), passados.size());

        // printf('Q%02d') gives the periodic names: code 5 becomes Q05.
        const QMap<QString, QString> periodico = textos(DM->DatabaseComum, QStringLiteral("SELECT printf('Q%02d', Q6_Codigo), Q6_Descritivo FROM TabIvaMes"));
        const QMap<QString, QString> modeloPeriodico = doModelo(QStringLiteral("MapaIvaMes.fr3"));
        QVERIFY(modeloPeriodico.size() > 30);
        for (const auto &[nome, valor] : VariaveisIvaMes(TCaixasMapa{})) {
            QVERIFY2(!periodico.value(nome).trimmed().isEmpty(), qPrintable(nome));
            QCOMPARE(modeloPeriodico.value(nome), periodico.value(nome));
        }
    }

    // A random balanced journal over every movement account of the template chart but 811 and
    // 818: the balance sheet balances and every statement gives the trial balance's result.
    void diarioAleatorio()
    {
        AmbienteDM amb;
        QVERIFY(AbrirFirmaExemplo(amb, true));
        TDatabase db(copiaDoModelo(amb, QStringLiteral("UserDB/aleatorio.abs")));
        QVERIFY(db.fileName().endsWith(QStringLiteral("aleatorio.abs")));
        db.open();
        QStringList contas;
        {
            TQuery q(&db);
            // Every movement account but 811 and 818, in code order.
            q.setSQL(QStringLiteral("SELECT PlaCon FROM PLA_GER WHERE PlaTip = 'M' AND PlaCon NOT IN ('811', '818') ORDER BY PlaCon"));
            q.open();
            for (q.first(); !q.eof(); q.next())
                contas << q.field(0).asString();
        }
        // Guards against a near-empty chart making the loops vacuous.
        QVERIFY(contas.size() > 300);
        for (int semente : {1, 2, 3}) {
            // A fixed seed makes each run post the same journal.
            QRandomGenerator g{quint32(semente)};
            // One transaction per seed for the many postings.
            db.execSQL(QStringLiteral("BEGIN"));
            for (const QString &c : contas) {
                // The other account may be c itself.
                const QString outra = contas[int(g.bounded(contas.size()))];
                // 1 to 4999999 whole cents, plus half a cent (50 units) at random, so rounding to
                // cents is exercised.
                const qint64 valor = qint64(g.bounded(1, 5000000)) * 100 + (g.bounded(2) ? 50 : 0);
                // Periods 0 to 14.
                const int periodo = int(g.bounded(15));
                // Each pair posts the same amount as debit on one account and credit on the other
                // in the same period, so the journal stays balanced.
                if (g.bounded(2)) {
                    lancarNoPlano(db, c, periodo, valor, 0);
                    lancarNoPlano(db, outra, periodo, 0, valor);
                } else {
                    lancarNoPlano(db, c, periodo, 0, valor);
                    lancarNoPlano(db, outra, periodo, valor, 0);
                }
            }
            db.execSQL(QStringLiteral("COMMIT"));
            // Seeds 2 and 3 post on top of the earlier seeds' totals.
            for (int mes : {12, 13, 14}) {
                const Demonstracoes r = calcular(DM->DatabaseComum, db, mes);
                // The trial balance's result, rounded as the statements round.
                const qint64 esperado = ValorDoMapa(Montante::fromUnidades(resultadoDoBalancete(db, mes))).unidades();
                const QByteArray onde = QStringLiteral("semente %1, mês %2").arg(semente).arg(mes).toUtf8();
                QVERIFY2(r.activo == r.capitalPassivo, onde);
                QVERIFY2(r.variacaoCaixa == r.caixaFim, onde);
                QVERIFY2(r.caixaFim == ValorDoMapa(Montante::fromUnidades(caixaDoBalancete(db, mes))).unidades(), onde);
                QVERIFY2(r.resultadoBalanco == esperado, onde);
                QVERIFY2(r.resultadoNat == esperado, onde);
                QVERIFY2(r.resultadoFun == esperado, onde);
                QVERIFY2(r.i124 == esperado, onde);
                QVERIFY2(r.a0147 == esperado, onde);
            }
        }
    }

    // A previous year's file that exists but cannot be read: zeros, a note and a warning; a
    // missing file: zeros without a word.
    void anoAnteriorIlegivel()
    {
        AmbienteDM amb;
        QVERIFY(AbrirFirmaExemplo(amb, true));
        QList<report::PreparedReport> mostrados;
        VisorMapas.preview = [&](report::Report &, const report::PreparedReport &p, const TOpcoesVisor &) { mostrados << p; };
        // First without a previous year's file, then with one.
        for (bool existe : {false, true}) {
            if (existe) {
                QFile f(amb.ficheiro(TDM::NomeFicheiroFirma(999, 2018)));
                QVERIFY(f.open(QIODevice::WriteOnly));
                // 4096 bytes of "x" make a file that exists but is no database.
                f.write(QByteArray(4096, 'x'));
            }
            modalseam::reset();
            TFormMapaBalCon j;
            j.show();
            j.BtnImprimir->click();
            const QString notas = j.MemoNotas->lines().join(QLatin1Char('\n'));
            // The note names the file only when it exists.
            QCOMPARE(notas.contains(QStringLiteral("SNC_Firma999_2018.abs")), existe);
            int avisos = 0;
            for (const auto &a : modalseam::asked())
                avisos += a.question.text.contains(QStringLiteral("ano anterior")) ? 1 : 0;
            // Exactly one box mentions the previous year, and only when the file exists.
            QCOMPARE(avisos, existe ? 1 : 0);
            j.reject();
        }
        // Both passes still reach the preview.
        QCOMPARE(mostrados.size(), 2);
    }

    // Developer mode's "Mostrar Resultados": no report, the grid gets the rows and the script that
    // wrote them.
    void resultadosDoPrograma()
    {
        AmbienteDM amb;
        QVERIFY(AbrirFirmaExemplo(amb, true));
        // Developer mode and the switch send results to the grid instead of a report.
        AppID->Develop = true;
        InterruptoresMapas.SetMostrarResultados(true);
        QWidget grelha;
        QString sql;
        TDataSet *ligado = nullptr;
        // Hooks record the dataset bound to the grid and the script shown.
        GrelhaTesteMapas.janela = &grelha;
        GrelhaTesteMapas.ligarGrelha = [&ligado](TDataSet *ds) { ligado = ds; };
        GrelhaTesteMapas.mostrarSQL = [&sql](const QString &t) { sql = t; };
        int mostrados = 0;
        VisorMapas.preview = [&](report::Report &, const report::PreparedReport &, const TOpcoesVisor &) { ++mostrados; };
        TFormMapaBalCon j;
        j.show();
        j.BtnImprimir->click();
        QCOMPARE(mostrados, 0);
        QCOMPARE(ligado, static_cast<TDataSet *>(DM->QueryMapas));
        // The script writes "Total do ativo" with 65352.00 for the year and 0.00 for the previous
        // one.
        QVERIFY2(sql.contains(QStringLiteral("'Total do ativo',65352.00,0.00);")), qPrintable(sql.left(3000)));
        j.reject();
        // Resets the globals so later tests print normally.
        GrelhaTesteMapas = {};
        InterruptoresMapas = {};
    }

    // "&Configurar tabela" closes the window and selects the table's entry of the side panel.
    void configurarTabela()
    {
        AmbienteDM amb;
        QVERIFY(AbrirFirmaExemplo(amb, true));
        // The application and the main window are built and a company chosen, as after a login.
        APP = new TAPP();
        new TForm1();
        JanelaPrincipal()->ConstruirMenus();   // as the login leaves it
        DarFirmaPorEscolhida();
        // Each window factory with the side-panel group and item its button must select.
        const QList<std::tuple<std::function<TFormMapaOficial *()>, RadioMenu *, int>> casos{
            {[] { return new TFormMapaIvaMes(JanelaPrincipal()); }, JanelaPrincipal()->grupoTabelasMapasGerais, 0},
            {[] { return new TFormMapaBalCon(JanelaPrincipal()); }, JanelaPrincipal()->grupoTabelasMapasGerais, 1},
            {[] { return new TFormMapaFluxos(JanelaPrincipal()); }, JanelaPrincipal()->grupoTabelasMapasGerais, 2},
            {[] { return new TFormMapaDemFun(JanelaPrincipal()); }, JanelaPrincipal()->grupoTabelasMapasGerais, 3},
            {[] { return new TFormMapaDemNat(JanelaPrincipal()); }, JanelaPrincipal()->grupoTabelasMapasGerais, 4},
            {[] { return new TFormMapaIvaAno(JanelaPrincipal()); }, JanelaPrincipal()->grupoTabelasIES, 0},
            {[] { return new TFormMapaBalA04(JanelaPrincipal()); }, JanelaPrincipal()->grupoTabelasIES, 1},
            {[] { return new TFormMapaDemA03(JanelaPrincipal()); }, JanelaPrincipal()->grupoTabelasIES, 2},
            {[] { return new TFormMapaDemI05(JanelaPrincipal()); }, JanelaPrincipal()->grupoTabelasIES, 3},
        };
        for (const auto &[criar, grupo, item] : casos) {
            std::unique_ptr<TFormMapaOficial> j(criar());
            j->show();
            j->btnConfigurar->click();
            // The button closes the window.
            QVERIFY(!j->isVisible());
            QCOMPARE(grupo->itemIndex(), item);
            // The main window also shows its tables page.
            QCOMPARE(JanelaPrincipal()->PaginaActual(), int(TForm1::PagTabelas));
        }
        // Main window and application are deleted and APP cleared, so later tests do not see them.
        delete JanelaPrincipal();
        delete APP;
        APP = nullptr;
    }

    // The windows through the registry, with their defaults, into PDF and CSV: the figures of the
    // sample company are in the files.
    void imprimirAmostra()
    {
        AmbienteDM amb;
        QVERIFY(AbrirFirmaExemplo(amb, true));
        NomearFirma(QStringLiteral("Empresa de Exemplo, Lda."), QStringLiteral("999.999.990"));
        testsupport::TestOutputFolder saida;
        QVERIFY(saida.isValid());
        struct Caso {
            QString modelo;
            std::function<TFormMapaOficial *()> criar;
            QStringList figuras;
        };
        // Each window with its template name and the texts its printout must contain.
        const QList<Caso> casos{
            {QStringLiteral("MapaBalCon"), [] { return new TFormMapaBalCon; },
             {QStringLiteral("65.352,00"), QStringLiteral("6.122,77"), QStringLiteral("ANO DE 2019 (Encerramento)")}},
            {QStringLiteral("MapaDemNat"), [] { return new TFormMapaDemNat; },
             {QStringLiteral("6.122,77"), QStringLiteral("ANO DE 2019 (Regularizações)")}},
            {QStringLiteral("MapaDemFun"), [] { return new TFormMapaDemFun; },
             {QStringLiteral("6.122,77"), QStringLiteral("ANO DE 2019 (Regularizações)")}},
            {QStringLiteral("MapaBalA04"), [] { return new TFormMapaBalA04; }, {QStringLiteral("A0289"), QStringLiteral("6.122,77")}},
            {QStringLiteral("MapaFluxos"), [] { return new TFormMapaFluxos; }, {QStringLiteral("20.931,66"), QStringLiteral("FLUXOS DE CAIXA")}},
            {QStringLiteral("MapaIvaMes"),
             [] { return new TFormMapaIvaMes; },
             {QStringLiteral("6.431,66"), QStringLiteral("224,45"), QStringLiteral("1.274,38"), QStringLiteral("1.800,00"),
              QStringLiteral("1º Trimestre de 2019"), QStringLiteral("Imposto a entregar ao Estado"), QStringLiteral("não definido")}},
            {QStringLiteral("MapaIvaAno"), [] { return new TFormMapaIvaAno; },
             {QStringLiteral("ANEXO L"), QStringLiteral("L22"), QStringLiteral("Quadro 05 - Operações com o exterior"), QStringLiteral("3.600,00"),
              QStringLiteral("não definido")}},
            {QStringLiteral("MapaDemI05"), [] { return new TFormMapaDemI05; },
             {QStringLiteral("6.122,77"), QStringLiteral("EXERCÍCIO DE 2019"), QStringLiteral("I124")}},
            {QStringLiteral("MapaDemA03"), [] { return new TFormMapaDemA03; },
             {QStringLiteral("6.122,77"), QStringLiteral("EXERCÍCIO DE 2019"), QStringLiteral("A0147")}},
        };
        for (const Caso &c : casos) {
            QList<report::PreparedReport> mostrados;
            VisorMapas.preview = [&](report::Report &, const report::PreparedReport &p, const TOpcoesVisor &) { mostrados << p; };
            std::unique_ptr<TFormMapaOficial> janela(c.criar());
            janela->show();
            QVERIFY(QTest::qWaitForWindowExposed(janela.get()));
            // With defaults the first note says nothing is wrong.
            QCOMPARE(janela->MemoNotas->lines().first(), QStringLiteral("Não foram encontrados erros na tabela."));
            // The VAT maps add the fields that print as not defined.
            const bool iva = c.modelo.startsWith(QStringLiteral("MapaIva"));
            // VAT maps add the undefined fields' note; other maps have the single line.
            QCOMPARE(janela->MemoNotas->lines().size() > 2, iva);
            QCOMPARE(janela->MemoNotas->lines().size() == 1, !iva);
            if (iva)
                QCOMPARE(janela->MemoNotas->lines().at(1), QStringLiteral("Campos sem contas definidas:"));
            // The periodic VAT window is set to the first quarter.
            if (auto *iva = qobject_cast<TFormMapaIvaMes *>(janela.get()))
                iva->ComboBoxMes->setCurrentIndex(0);
            // A screenshot of the window is kept with the outputs.
            QVERIFY(janela->grab().save(saida.filePath(c.modelo + QStringLiteral("-janela.png"))));
            // One click must produce exactly one prepared report, exported below in three formats.
            janela->BtnImprimir->click();
            QCOMPARE(mostrados.size(), 1);
            const QString pdf = saida.filePath(c.modelo + QStringLiteral(".pdf"));
            const QString csv = saida.filePath(c.modelo + QStringLiteral(".csv"));
            QString erro;
            QVERIFY2(report::exportReport(mostrados[0], report::ExportFormat::Pdf, pdf, {}, &erro), qPrintable(erro));
            QVERIFY2(report::exportReport(mostrados[0], report::ExportFormat::Csv, csv, {}, &erro), qPrintable(erro));
            const QString xlsx = saida.filePath(c.modelo + QStringLiteral(".xlsx"));
            QVERIFY2(report::exportReport(mostrados[0], report::ExportFormat::Xlsx, xlsx, {}, &erro), qPrintable(erro));
            const QString texto = testsupport::pdfText(pdf);
            // The first worksheet's XML from the xlsx archive.
            const QString folha = QString::fromUtf8(testsupport::unzipEntry(xlsx, "xl/worksheets/sheet1.xml"));
            // Matches printed amounts like "6.122,77"; captions and other figures are only looked
            // for in the PDF.
            static const QRegularExpression montante(QStringLiteral("^[0-9.]+,[0-9]{2}$"));
            for (const QString &f : c.figuras) {
                QVERIFY2(texto.contains(f), qPrintable(c.modelo + QStringLiteral(": ") + f + QStringLiteral("\n") + texto));
                if (!montante.match(f).hasMatch())
                    continue;
                // In the spreadsheet the amount is a number: "65.352,00" is <v>65352</v>.
                QString numero = QString(f).remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
                // "65.352,00" becomes "65352.00" and then "65352"; "6.122,77" stays "6122.77";
                // "1.800,00" becomes "1800".
                numero.remove(QRegularExpression(QStringLiteral("\\.?0+$")));
                QVERIFY2(folha.contains(QStringLiteral("<v>") + numero + QStringLiteral("</v>")), qPrintable(c.modelo + QLatin1Char(' ') + numero));
            }
            janela->reject();
        }
    }
};

QTEST_MAIN(TstMapasOficiais)
#include "tst_mapasoficiais.moc"
