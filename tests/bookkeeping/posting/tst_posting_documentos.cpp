// The document check: the verdict on a document's lines, and the marks it leaves in the file,
// against a naive judge over random journals.
#include "base_dados_teste.h"
#include "bookkeeping/posting/verificacao_documentos.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <map>

using teste::BaseDados;

namespace {

LinhaDocumento L(const char *con, int mes, int dia, int diario, bool deb, qint64 centimos)
{
    return LinhaDocumento{QString::fromLatin1(con), mes, dia, diario, deb, Montante::fromUnidades(centimos * 100)};
}

struct LinhaFicheiro {
    qint64 id;
    qint64 nint;
    LinhaDocumento l;
    DbValue erro;   // as stored before the check: null, 0 or 1
};

void gravar(BaseDados &b, const QList<LinhaFicheiro> &linhas)
{
    for (const LinhaFicheiro &f : linhas)
        b.db->execSQL(QStringLiteral("INSERT INTO PLA_MOV (MovId, MovCon, MovMes, MovDia, MovDiario, MovNint, MovDeb, "
                                     "MovValor, MovErro) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      DbValues{f.id, f.l.movCon, f.l.movMes, f.l.movDia, f.l.movDiario, f.nint, f.l.movDeb,
                               f.l.movValor, f.erro});
}

std::map<qint64, bool> marcas(BaseDados &b)
{
    std::map<qint64, bool> m;
    TQuery q(b.db.get());
    q.setSQL(QStringLiteral("SELECT MovId, COALESCE(MovErro, 0) AS E FROM PLA_MOV"));
    q.open();
    for (q.first(); !q.eof(); q.next())
        m[q.fieldByName(QStringLiteral("MovId")).asInteger()] = q.fieldByName(QStringLiteral("E")).asInteger() != 0;
    return m;
}

// Naive judge: group by (period, number) in id order; every account line must share the first
// line's journal, day and period; debits sum to credits in cents.
std::map<std::pair<int, qint64>, bool> juizIngenuo(const QList<LinhaFicheiro> &linhas)
{
    std::map<std::pair<int, qint64>, QList<LinhaFicheiro>> docs;
    for (const LinhaFicheiro &f : linhas)
        docs[{f.l.movMes, f.nint}] << f;
    std::map<std::pair<int, qint64>, bool> r;
    for (auto &[k, ls] : docs) {
        std::sort(ls.begin(), ls.end(), [](const auto &a, const auto &b) { return a.id < b.id; });
        qint64 saldo = 0;
        bool misto = false;
        const LinhaFicheiro *ref = nullptr;
        for (const LinhaFicheiro &f : ls) {
            if (f.l.movCon.isEmpty())
                continue;
            if (!ref)
                ref = &f;
            misto |= f.l.movDiario != ref->l.movDiario || f.l.movDia != ref->l.movDia;
            saldo += (f.l.movDeb ? 1 : -1) * f.l.movValor.unidades();
        }
        r[k] = misto || saldo != 0;
    }
    return r;
}

} // namespace

class TstPostingDocumentos : public QObject {
    Q_OBJECT
private slots:
    void veredicto_data()
    {
        QTest::addColumn<QList<LinhaDocumento>>("linhas");
        QTest::addColumn<bool>("errado");
        QTest::newRow("sem linhas") << QList<LinhaDocumento>{} << false;
        QTest::newRow("equilibrado") << QList{L("11", 1, 5, 1, true, 10000), L("21", 1, 5, 1, false, 6000),
                                              L("22", 1, 5, 1, false, 4000)} << false;
        QTest::newRow("desequilibrado num centimo")
            << QList{L("11", 1, 5, 1, true, 10000), L("21", 1, 5, 1, false, 9999)} << true;
        QTest::newRow("um so lado") << QList{L("11", 1, 5, 1, true, 100)} << true;
        QTest::newRow("dia diferente") << QList{L("11", 1, 5, 1, true, 100), L("21", 1, 6, 1, false, 100)} << true;
        QTest::newRow("diario diferente") << QList{L("11", 1, 5, 1, true, 100), L("21", 1, 5, 2, false, 100)} << true;
        // A line without an account (a note) neither counts nor mixes, but sets the reference.
        QTest::newRow("nota sem conta no meio")
            << QList{L("11", 1, 5, 1, true, 100), L("", 1, 9, 7, true, 555), L("21", 1, 5, 1, false, 100)} << false;
        QTest::newRow("linha sem conta primeiro, referencia na primeira com conta")
            << QList{L("", 1, 9, 7, true, 0), L("11", 1, 5, 1, true, 100), L("21", 1, 5, 1, false, 100)} << false;
        QTest::newRow("linha sem conta primeiro, contas misturadas")
            << QList{L("", 1, 9, 7, true, 0), L("11", 1, 5, 1, true, 100), L("21", 1, 6, 1, false, 100)} << true;
        QTest::newRow("so notas") << QList{L("", 1, 9, 7, true, 5)} << false;
        QTest::newRow("valores nulos") << QList{L("11", 1, 5, 1, true, 0), L("21", 1, 5, 1, true, 0)} << false;
    }
    void veredicto()
    {
        QFETCH(QList<LinhaDocumento>, linhas);
        QFETCH(bool, errado);
        QCOMPARE(documentoErrado(linhas), errado);
    }

    // Random journals with stale marks (null, right, wrong): checking everything leaves each line
    // marked as the naive judge says, and names exactly the wrong documents.
    void todosContraJuizIngenuo()
    {
        for (quint32 semente = 1; semente <= 30; ++semente) {
            QRandomGenerator g(semente);
            QList<LinhaFicheiro> linhas;
            const int n = 1 + g.bounded(60);
            for (qint64 id = 1; id <= n; ++id) {
                const int mes = g.bounded(3) * 7;                 // 0, 7, 14
                const qint64 nint = g.bounded(5) - 1;             // -1 .. 3
                const char *contas[] = {"11", "21", "", "6221"};
                LinhaDocumento l = L(contas[g.bounded(4)], mes, 1 + g.bounded(2) * (g.bounded(8) == 0),
                                     1 + (g.bounded(10) == 0), g.bounded(2) == 0, 100 * g.bounded(3));
                const int e = g.bounded(3);
                linhas << LinhaFicheiro{id * 3 % 101, nint, l, e == 0 ? DbValue() : DbValue(e == 2)};
            }
            BaseDados b;
            gravar(b, linhas);
            const auto esperado = juizIngenuo(linhas);
            const QList<ChaveDocumento> errados = VerificacaoDocumentos(*b.db).verificarTodos();
            QList<ChaveDocumento> errosEsperados;
            for (const auto &[k, e] : esperado)
                if (e)
                    errosEsperados << ChaveDocumento{k.first, k.second};
            QCOMPARE(errados, errosEsperados);
            const auto m = marcas(b);
            for (const LinhaFicheiro &f : linhas)
                QVERIFY2(m.at(f.id) == esperado.at({f.l.movMes, f.nint}),
                         qPrintable(QStringLiteral("semente %1, linha %2").arg(semente).arg(f.id)));
        }
    }

    // A list of documents, short or long, in any order, with repeats and absent ones: exactly
    // those are judged and marked as the naive judge says, the wrong ones named once each in the
    // order given; the other documents keep their marks.
    void listaContraJuizIngenuo()
    {
        for (quint32 semente = 1; semente <= 16; ++semente) {
            QRandomGenerator g(semente);
            QList<LinhaFicheiro> linhas;
            const int n = 1 + g.bounded(700);
            for (qint64 id = 1; id <= n; ++id) {
                const char *contas[] = {"11", "21", "", "6221"};
                LinhaDocumento l = L(contas[g.bounded(4)], g.bounded(3) * 7, 1 + (g.bounded(12) == 0), 1,
                                     g.bounded(2) == 0, 100 * g.bounded(3));
                const int e = g.bounded(3);
                linhas << LinhaFicheiro{id * 7 % 1009, g.bounded(120), l, e == 0 ? DbValue() : DbValue(e == 2)};
            }
            BaseDados b;
            gravar(b, linhas);
            const auto antes = marcas(b);
            const auto esperado = juizIngenuo(linhas);
            QList<ChaveDocumento> pedidos;
            const int quantos = semente % 2 ? 1 + g.bounded(40) : 65 + g.bounded(300);
            for (int i = 0; i < quantos; ++i)
                pedidos << ChaveDocumento{g.bounded(4) * 7, g.bounded(125)};
            const QList<ChaveDocumento> errados = VerificacaoDocumentos(*b.db).verificarDocumentos(pedidos);
            QList<ChaveDocumento> errosEsperados;
            QSet<QPair<int, qint64>> pedidosSet;
            for (const ChaveDocumento &d : pedidos) {
                const std::pair<int, qint64> k{d.mes, d.nint};
                if (pedidosSet.contains({d.mes, d.nint}))
                    continue;
                pedidosSet.insert({d.mes, d.nint});
                if (esperado.count(k) && esperado.at(k))
                    errosEsperados << d;
            }
            QCOMPARE(errados, errosEsperados);
            const auto m = marcas(b);
            for (const LinhaFicheiro &f : linhas) {
                const bool pedido = pedidosSet.contains({f.l.movMes, f.nint});
                QVERIFY2(m.at(f.id) == (pedido ? esperado.at({f.l.movMes, f.nint}) : antes.at(f.id)),
                         qPrintable(QStringLiteral("semente %1, linha %2").arg(semente).arg(f.id)));
            }
        }
    }

    // Lines just written after a journal: the documents they touch, alone or beside lines from
    // before (of the same number in the same period, or in another), are judged and marked as the
    // naive judge says, the wrong ones named once each in the order of their first line; the
    // other documents keep their marks.
    void escritasContraJuizIngenuo()
    {
        for (quint32 semente = 1; semente <= 16; ++semente) {
            QRandomGenerator g(semente);
            const char *contas[] = {"11", "21", "", "6221"};
            auto linha = [&](qint64 id, qint64 nint) {
                LinhaDocumento l = L(contas[g.bounded(4)], g.bounded(3) * 7, 1 + (g.bounded(12) == 0), 1,
                                     g.bounded(2) == 0, 100 * g.bounded(3));
                const int e = g.bounded(3);
                return LinhaFicheiro{id, nint, l, e == 0 ? DbValue() : DbValue(e == 2)};
            };
            QList<LinhaFicheiro> antigas, novas;
            const qint64 ultimoAntes = g.bounded(400);
            for (qint64 id = 1; id <= ultimoAntes; ++id)
                antigas << linha(id * 7 % 401 + 1, g.bounded(80));
            qint64 ultimo = 0;
            for (const LinhaFicheiro &f : antigas)
                ultimo = std::max(ultimo, f.id);
            const int n = 1 + g.bounded(semente % 2 ? 30 : 600);
            for (int i = 1; i <= n; ++i) {
                // Numbers from below the journal's to above it, so some documents have older lines.
                LinhaFicheiro f = linha(ultimo + i, 40 + g.bounded(100));
                f.erro = DbValue(f.erro.toInt64() != 0);
                novas << f;
            }
            BaseDados b;
            gravar(b, antigas);
            gravar(b, novas);
            const auto antes = marcas(b);
            const auto esperado = juizIngenuo(antigas + novas);
            std::vector<LinhaEscrita> escritas;
            QList<ChaveDocumento> errosEsperados;
            QSet<QPair<int, qint64>> tocados;
            for (const LinhaFicheiro &f : novas) {
                escritas.push_back({ChaveDocumento{f.l.movMes, f.nint}, !f.l.movCon.isEmpty(), f.l.movDia, f.l.movDiario,
                                    f.l.movDeb, f.l.movValor, f.erro.toInt64() != 0});
                if (tocados.contains({f.l.movMes, f.nint}))
                    continue;
                tocados.insert({f.l.movMes, f.nint});
                if (esperado.at({f.l.movMes, f.nint}))
                    errosEsperados << ChaveDocumento{f.l.movMes, f.nint};
            }
            QSet<QPair<int, qint64>> comAnteriores;
            for (const LinhaFicheiro &f : antigas)
                comAnteriores.insert({f.l.movMes, f.nint});
            QCOMPARE(VerificacaoDocumentos(*b.db).verificarEscritas(escritas, comAnteriores), errosEsperados);
            const auto m = marcas(b);
            for (const LinhaFicheiro &f : antigas + novas) {
                const bool tocado = tocados.contains({f.l.movMes, f.nint});
                QVERIFY2(m.at(f.id) == (tocado ? esperado.at({f.l.movMes, f.nint}) : antes.at(f.id)),
                         qPrintable(QStringLiteral("semente %1, linha %2").arg(semente).arg(f.id)));
            }
        }
    }

    // One document checked: its lines marked both ways, the same number in another period and
    // other documents untouched; an absent document is right and writes nothing.
    void umDocumento()
    {
        BaseDados b;
        gravar(b, {{1, 5, L("11", 2, 1, 1, true, 100), DbValue(false)},
                   {2, 5, L("21", 2, 1, 1, false, 90), DbValue()},
                   {3, 5, L("11", 3, 1, 1, true, 100), DbValue(false)},   // same number, period 3
                   {4, 6, L("11", 2, 1, 1, true, 100), DbValue(false)}});
        VerificacaoDocumentos v(*b.db);
        QVERIFY(!v.verificarDocumento(2, 5));
        auto m = marcas(b);
        QVERIFY(m.at(1) && m.at(2));
        QVERIFY(!m.at(3) && !m.at(4));

        b.db->execSQL(QStringLiteral("UPDATE PLA_MOV SET MovValor = ? WHERE MovId = 2"), {Montante::fromUnidades(10000)});
        QVERIFY(v.verificarDocumento(2, 5));
        m = marcas(b);
        QVERIFY(!m.at(1) && !m.at(2));

        // Several documents, one repeated: each judged once, the wrong ones in the order given.
        b.db->execSQL(QStringLiteral("UPDATE PLA_MOV SET MovDeb = 0 WHERE MovId IN (3, 4)"));
        const QList<ChaveDocumento> errados = v.verificarDocumentos({{3, 5}, {2, 5}, {2, 6}, {3, 5}, {9, 9}});
        QCOMPARE(errados, (QList<ChaveDocumento>{{3, 5}, {2, 6}}));

        const qint64 antes = b.db->selectValue(QStringLiteral("SELECT total_changes()")).toInt64();
        QVERIFY(v.verificarDocumento(11, 1));
        QCOMPARE(b.db->selectValue(QStringLiteral("SELECT total_changes()")).toInt64(), antes);
    }
};

QTEST_GUILESS_MAIN(TstPostingDocumentos)
#include "tst_posting_documentos.moc"
