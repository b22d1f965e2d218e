// Bulk changes to a journal without a window: the checks as one table, and deleting, moving and
// renumbering against the reference recomputation of the totals, all or nothing on failure.
#include "core/manutencao/manutencaomovimentos.h"

#include "bookkeeping/posting/base_dados_teste.h"
#include "bookkeeping/posting/modelo_referencia.h"
#include "bookkeeping/posting/reconstrucao_acumulados.h"

#include <QTest>
#include <cstring>

using Parametros = ManutencaoMovimentos::Parametros;

// Registers Parametros with Qt's meta-type system, which QTest::addColumn<Parametros> and QFETCH
// need in order to carry the struct through the data rows.
Q_DECLARE_METATYPE(Parametros)

namespace {

// Passed both to ReconstrucaoAcumulados and to modelo::reconstruir, so the database rebuild and
// the reference model work with the same value and their totals can be compared.
const int MaxInt = 10;

// A journal line as the fixture writes it: document (mes, nint), day, account, side, value.
struct Lancamento {
    int mes, nint, dia;
    const char *conta;
    bool deb;
    // Whole units. Montante::fromInteiro turns them into the stored amount for both the database
    // row and the model line.
    int euros;
};

// Has the shape of the rebuild callback that ManutencaoMovimentos takes. Both progress pointers
// and the error callback are ignored, a full rebuild runs, and the count of lines with errors is
// returned. The defaulted last parameter lets the constructor call it with three arguments.
qint64 reconstruir(TDatabase &db, Progresso *, Progresso *, const ErroDeLinha & = {})
{
    return ReconstrucaoAcumulados(db, MaxInt).executar().linhasComErro;
}

// A small company-year and the same data for the reference model.
struct Jornal {
    teste::BaseDados b;
    modelo::Resultado inicial;
    std::vector<modelo::Linha> linhas;
    // Keyed by the same id as MovId and modelo::Linha::id, so esperado can find each fixture line
    // and edit it.
    std::map<qint64, Lancamento> porId;

    explicit Jornal(const std::vector<Lancamento> &lancamentos)
    {
        b.contas(QStringLiteral("G 2 C; G 21 R; G 211 M; G 6 C; G 62 R; G 621 M; G 7 C; G 71 R; G 711 M"));
        // Mirrors in plan 0 of the model the chart given to contas. One-digit codes become C and
        // two-digit codes R, so "6" is C and "62" is R; the next loop makes the three-digit ones
        // M.
        for (const char *c : {"2", "21", "6", "62", "7", "71"})
            inicial.planos[0][QLatin1String(c)].tipo = std::strlen(c) == 1 ? QStringLiteral("C") : QStringLiteral("R");
        for (const char *c : {"211", "621", "711"})
            inicial.planos[0][QLatin1String(c)].tipo = QStringLiteral("M");
        // Ids are given from 1 in list order and written explicitly as MovId, so the database,
        // linhas and porId agree. documentos() orders by MovId and esperado walks linhas in the
        // same order, so their two lists line up entry by entry.
        qint64 id = 0;
        for (const Lancamento &l : lancamentos) {
            ++id;
            // MovAna and MovCus are empty and MovDiario is 1 on every line; the model line gets
            // empty strings in the matching places.
            b.db->execSQL(QStringLiteral("INSERT INTO PLA_MOV (MovId, MovCon, MovAna, MovCus, MovMes, MovNint, MovDia, MovDeb, "
                                         "MovValor, MovDiario) VALUES (?, ?, '', '', ?, ?, ?, ?, ?, 1)"),
                          DbValues{id, QString::fromLatin1(l.conta), l.mes, l.nint, l.dia, l.deb, Montante::fromInteiro(l.euros)});
            modelo::Linha m;
            m.id = id;
            m.m = {QLatin1String(l.conta), QString(), QString(), l.mes, l.deb, Montante::fromInteiro(l.euros)};
            linhas.push_back(m);
            porId[id] = l;
        }
        // One rebuild after all the inserts, so the totals agree with the lines before a test
        // changes anything.
        reconstruir(*b.db, nullptr, nullptr);
    }

    // Every line as "id mes/nint dia", in id order.
    QStringList documentos()
    {
        QStringList r;
        // Produces the same "id mes/nint dia" text that esperado builds, so the two lists compare
        // as plain strings.
        TStatement st(*b.db, QByteArrayLiteral("SELECT MovId, MovMes, MovNint, MovDia FROM PLA_MOV ORDER BY MovId"));
        while (st.step())
            r << QStringLiteral("%1 %2/%3 %4").arg(st.toInt64(0)).arg(st.toInt64(1)).arg(st.toInt64(2)).arg(st.toInt64(3));
        return r;
    }
    // What the documents should read once `mudar` has changed (or, returning false, deleted) the
    // fixture's lines; the model follows.
    QStringList esperado(const std::function<bool(Lancamento &)> &mudar)
    {
        QStringList r;
        std::vector<modelo::Linha> ficam;
        for (modelo::Linha &m : linhas) {
            // Taken by reference: mudar edits the fixture line in place, so a later call sees the
            // changed month, number and day.
            Lancamento &l = porId[m.id];
            if (!mudar(l))
                continue;
            // Only the month reaches the model line, which is given no number or day. Renumbering
            // alone therefore leaves the model's totals as they were.
            m.m.movMes = l.mes;
            ficam.push_back(m);
            r << QStringLiteral("%1 %2/%3 %4").arg(m.id).arg(l.mes).arg(l.nint).arg(l.dia);
        }
        // From here on totaisDoModelo reflects the deletions and moves, so esperado has to run
        // before the totals are compared.
        linhas = ficam;
        return r;
    }
    QStringList totaisDoModelo() { return modelo::estado(modelo::reconstruir(inicial, linhas, MaxInt), inicial); }
    // Each call builds a new object over the same database, using the rebuild function above.
    ManutencaoMovimentos manutencao() { return ManutencaoMovimentos(*b.db, &reconstruir); }
};

// Documents 10, 12 and 20 of March (two lines each, one on the 31st), 30 of March, and 10 and 21
// of April.
std::vector<Lancamento> jornalBase()
{
    // Every document balances, with one debit and one credit of the same value. Document 3/10
    // falls on the 31st, which a move to February has to cap. 3/30 lies outside the range 10..20,
    // and April holds 10 and 21, the numbers the destination checks run into.
    return {{3, 10, 31, "211", true, 100}, {3, 10, 31, "711", false, 100}, {3, 12, 5, "621", true, 40},
            {3, 12, 5, "211", false, 40},  {3, 20, 15, "211", true, 7},    {3, 20, 15, "711", false, 7},
            {3, 30, 20, "621", true, 3},   {3, 30, 20, "211", false, 3},   {4, 10, 2, "211", true, 50},
            {4, 10, 2, "711", false, 50},  {4, 21, 30, "621", true, 9},    {4, 21, 30, "211", false, 9}};
}

} // namespace

class TstManutencaoMovimentos : public QObject {
    Q_OBJECT

private slots:
    // Every check, with the conflict asked of the fixture's journal.
    void verificar_data()
    {
        QTest::addColumn<Parametros>("p");
        QTest::addColumn<bool>("apagar");
        QTest::addColumn<QStringList>("notas");
        const QString c1 = " * Não está nenhuma opção seleccionada para executar";
        const QString c2 = " * Os números internos de início e fim não estão correctos";
        const QString c3 = " * O número interno de início é maior que o de fim";
        const QString c4 = " * O mês de origem e o mês de destino são iguais";
        const QString c5 = " * Os números internos de início e destino são iguais";
        const QString c6 = " * Os novos números internos entram em conflito com os originais";
        const QString c7 = " * O número interno de destino é inválido";
        const QString c8 = " * Os números de destino entram em conflito com números existentes";
        QTest::newRow("apagar 5 a 3") << Parametros{3, 5, 3} << true << QStringList{c3};
        QTest::newRow("apagar 10 a 20") << Parametros{3, 10, 20} << true << QStringList{};
        QTest::newRow("apagar com zero") << Parametros{3, 0, 20} << true << QStringList{c2};
        // The destination range keeps the length of the source range. Renumbering 10..20 from 15
        // gives 15..25, which overlaps 10..20 in the same month, hence c6.
        QTest::newRow("renumerar 10..20 para 15") << Parametros{3, 10, 20, false, 0, true, 15} << false << QStringList{c6};
        // April 1..11 renumbered from 22 gives 22..32, which misses both of April's documents, 10
        // and 21, so no note comes back.
        QTest::newRow("renumerar 1..11 para 22, 22..32 livre") << Parametros{4, 1, 11, false, 0, true, 22} << false << QStringList{};
        // Renumbering from 21 gives 21..31, which holds March's document 30, hence c8.
        QTest::newRow("renumerar para 21, 30 ocupado") << Parametros{3, 10, 20, false, 0, true, 21} << false << QStringList{c8};
        // A move keeps the numbers, and April already has 10. On the next row the range 11..20
        // holds neither 10 nor 21, so that move passes.
        QTest::newRow("mover 3 para 4 com 20 lá") << Parametros{3, 10, 20, true, 4} << false << QStringList{c8};
        QTest::newRow("mover 3 para 4 só com 21") << Parametros{3, 11, 20, true, 4} << false << QStringList{};
        QTest::newRow("mover e renumerar de 100") << Parametros{3, 10, 20, true, 4, true, 100} << false << QStringList{};
        // Starting from 15 in April, the range is 15..25, which takes in April's 21.
        QTest::newRow("mover e renumerar sobre 21") << Parametros{3, 10, 20, true, 4, true, 15} << false << QStringList{c8};
        QTest::newRow("mesmo mês") << Parametros{3, 10, 20, true, 3} << false << QStringList{c4};
        QTest::newRow("novo início igual") << Parametros{3, 10, 20, false, 0, true, 10} << false << QStringList{c5, c6};
        QTest::newRow("nenhuma opção") << Parametros{3, 10, 20} << false << QStringList{c1};
        // Several notes come back together, here in the same order as the texts c1 to c8 above.
        QTest::newRow("zero e destino zero") << Parametros{3, 0, 20, true, 4, true, 0} << false << QStringList{c2, c5, c7};
        QTest::newRow("fim antes do início, renumerar") << Parametros{3, 20, 10, false, 0, true, 5} << false
                                                        << QStringList{c3, c6};
    }
    void verificar()
    {
        QFETCH(Parametros, p);
        QFETCH(bool, apagar);
        Jornal j(jornalBase());
        int perguntas = 0;
        QFETCH(QStringList, notas);
        // The callback counts its calls and asks the real journal, through haConflito, about the
        // month and number range that verificar passes in.
        QCOMPARE(ManutencaoMovimentos::verificar(p, apagar, [&](int mes, int de, int ate) {
                     ++perguntas;
                     return ManutencaoMovimentos::haConflito(*j.b.db, mes, de, ate);
                 }),
                 notas);
        // The journal is asked only when everything else holds.
        QCOMPARE(perguntas, !apagar && (notas.isEmpty() || notas.last().contains("existentes")) ? 1 : 0);
    }

    void diaNoPeriodo_data()
    {
        QTest::addColumn<int>("dia");
        QTest::addColumn<int>("periodo");
        QTest::addColumn<int>("ano");
        QTest::addColumn<int>("esperado");
        // Periods 1 to 12 cap the day at the length of the month, with 2020 a leap year. Periods
        // 0, 13 and 14 keep the day as given.
        QTest::newRow("31 para Fevereiro de 2019") << 31 << 2 << 2019 << 28;
        QTest::newRow("31 para Fevereiro de 2020") << 31 << 2 << 2020 << 29;
        QTest::newRow("31 para Abril") << 31 << 4 << 2019 << 30;
        QTest::newRow("15 para Fevereiro") << 15 << 2 << 2019 << 15;
        QTest::newRow("31 para Abertura") << 31 << 0 << 2019 << 31;
        QTest::newRow("31 para Regularizações") << 31 << 13 << 2019 << 31;
        QTest::newRow("31 para Encerramento") << 31 << 14 << 2019 << 31;
    }
    void diaNoPeriodo()
    {
        QFETCH(int, dia);
        QFETCH(int, periodo);
        QFETCH(int, ano);
        QTEST(ManutencaoMovimentos::diaNoPeriodo(dia, periodo, ano), "esperado");
    }

    // 10, 12 and 20 renumbered from 100 become 100..102, each document whole; moved to February
    // of 2019 the 31st becomes the 28th; the totals follow the journal as the model has them.
    void moverRenumerar_data()
    {
        QTest::addColumn<Parametros>("p");
        QTest::addColumn<int>("ano");
        QTest::newRow("renumerar de 100") << Parametros{3, 10, 20, false, 0, true, 100} << 2019;
        QTest::newRow("mover para Fevereiro de 2019") << Parametros{3, 10, 20, true, 2} << 2019;
        QTest::newRow("mover e renumerar, Fevereiro de 2020") << Parametros{3, 10, 20, true, 2, true, 100} << 2020;
        QTest::newRow("mover para Regularizações") << Parametros{3, 1, 29, true, 13, true, 7} << 2019;
        QTest::newRow("intervalo sem documentos") << Parametros{3, 40, 90, true, 5} << 2019;
    }
    void moverRenumerar()
    {
        QFETCH(Parametros, p);
        QFETCH(int, ano);
        Jornal j(jornalBase());
        j.b.sujarTotais();
        std::map<int, int> novos;   // source number -> destination number, in order
        int proximo = p.novoNumero;
        // Collects the distinct document numbers in the source month and range. std::map keeps
        // them in ascending order, so destinations are handed out in number order: March 10..20
        // gives {10, 12, 20}, renumbered from 100 to 100, 101 and 102, and 30 stays out.
        for (const Lancamento &l : jornalBase())
            if (l.mes == p.mes && l.nint >= p.numIni && l.nint <= p.numFim && !novos.count(l.nint))
                novos[l.nint] = 0;
        // Without renumbering, each number maps to itself.
        for (auto &[k, v] : novos)
            v = p.renumerar ? proximo++ : k;
        const QStringList esperado = j.esperado([&](Lancamento &l) {
            // Every line of a selected document follows it, so both lines of 3/10 move together.
            if (l.mes == p.mes && novos.count(l.nint)) {
                l.nint = novos[l.nint];
                if (p.mover) {
                    l.mes = p.novoMes;
                    // The cap applies only to months 1 to 12. QDate(2019, 2, 1).daysInMonth() is
                    // 28, so the 31st becomes the 28th, and in 2020 the 29th; period 13 keeps the
                    // day.
                    if (p.novoMes >= 1 && p.novoMes <= 12)
                        l.dia = qMin(l.dia, QDate(ano, p.novoMes, 1).daysInMonth());
                }
            }
            // Nothing is deleted here, so every line stays in the expected list.
            return true;
        });
        const auto r = j.manutencao().moverRenumerar(p, ano);
        QVERIFY2(r.ok(), qPrintable(r.ok() ? QString() : r.erro().texto));
        // Counts documents, not lines: three for 10..20 although six lines move, and zero for the
        // range 40..90, which holds none.
        QCOMPARE(r->documentos, qint64(novos.size()));
        QCOMPARE(j.documentos(), esperado);
        QCOMPARE(j.b.estadoTodos(), j.totaisDoModelo());
    }

    // Deleting a range, a period or the whole year rebuilds every total, also when nothing was
    // deleted; the accounts stay.
    void apagar_data()
    {
        QTest::addColumn<int>("operacao");   // 0 range, 1 period, 2 year
        QTest::addColumn<int>("mes");
        QTest::addColumn<int>("de");
        QTest::addColumn<int>("ate");
        QTest::addColumn<int>("linhas");
        QTest::newRow("intervalo 10 a 12 de Março") << 0 << 3 << 10 << 12 << 4;
        // An empty range or an empty period still succeeds, reports zero lines and still has its
        // totals compared with the model.
        QTest::newRow("intervalo vazio") << 0 << 3 << 13 << 19 << 0;
        QTest::newRow("Abril inteiro") << 1 << 4 << 0 << 0 << 4;
        QTest::newRow("período sem linhas") << 1 << 6 << 0 << 0 << 0;
        QTest::newRow("o ano") << 2 << 0 << 0 << 0 << 12;
    }
    void apagar()
    {
        QFETCH(int, operacao);
        QFETCH(int, mes);
        QFETCH(int, de);
        QFETCH(int, ate);
        QFETCH(int, linhas);
        Jornal j(jornalBase());
        j.b.sujarTotais();
        const QStringList esperado = j.esperado([&](Lancamento &l) {
            // A line goes when the whole year is emptied, or when it is in the month and either
            // the whole period goes or its number lies in de..ate. The range 10..12 of March takes
            // documents 10 and 12, which is four lines.
            return !(operacao == 2 || (l.mes == mes && (operacao == 1 || (l.nint >= de && l.nint <= ate))));
        });
        ManutencaoMovimentos m = j.manutencao();
        const auto r = operacao == 0 ? m.apagarIntervalo(mes, de, ate) : operacao == 1 ? m.apagarPeriodo(mes) : m.esvaziarAno();
        QVERIFY2(r.ok(), qPrintable(r.ok() ? QString() : r.erro().texto));
        QCOMPARE(r->linhas, qint64(linhas));
        QCOMPARE(j.documentos(), esperado);
        QCOMPARE(j.b.estadoTodos(), j.totaisDoModelo());
        // Emptying the year removes lines only; account 211 stays in the chart.
        QVERIFY(j.b.existe(Plano::Geral, QStringLiteral("211")));
    }

    // A rebuild that fails on one account, or no rebuild at all: the journal and the totals stay
    // as they were and the reason comes back.
    void falhaNaoAlteraNada_data()
    {
        QTest::addColumn<bool>("semReconstrucao");
        QTest::newRow("conta que recusa") << false;
        QTest::newRow("sem reconstrução") << true;
    }
    void falhaNaoAlteraNada()
    {
        QFETCH(bool, semReconstrucao);
        Jornal j(jornalBase());
        // The trigger aborts any update of PLA_GER on account 621, which both March and April
        // documents use, so a rebuild fails partway and its message carries "621". It is created
        // after the constructor's rebuild, so that rebuild succeeds.
        j.b.db->execSQL(QStringLiteral("CREATE TRIGGER recusa BEFORE UPDATE ON PLA_GER WHEN NEW.PlaCon = '621' "
                                       "BEGIN SELECT RAISE(ABORT, 'conta 621 recusada'); END"));
        const QStringList documentos = j.documentos();
        const QStringList totais = j.b.estadoTodos();
        // With an empty function in place of the rebuild, the error text must mention
        // "reconstrução" instead.
        ManutencaoMovimentos m = semReconstrucao ? ManutencaoMovimentos(*j.b.db, {}) : j.manutencao();
        const Parametros mover{3, 10, 20, true, 2, true, 100};
        // The braced list runs the four operations left to right on the same journal. Each one
        // must fail, and because none leaves a change, each starts from the original data.
        for (const auto &r : {m.apagarIntervalo(3, 10, 20), m.moverRenumerar(mover, 2019), m.apagarPeriodo(4), m.esvaziarAno()}) {
            QVERIFY(!r.ok());
            QVERIFY2(r.erro().texto.contains(semReconstrucao ? QStringLiteral("reconstrução") : QStringLiteral("621")),
                     qPrintable(r.erro().texto));
        }
        QCOMPARE(j.documentos(), documentos);
        QCOMPARE(j.b.estadoTodos(), totais);
        // After the failures no transaction is left open, and the lines and totals read back as
        // they were before.
        QVERIFY(!j.b.db->inTransaction());
    }
};

QTEST_GUILESS_MAIN(TstManutencaoMovimentos)
#include "tst_manutencaomovimentos.moc"
