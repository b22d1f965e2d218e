// Correcting the journal on the posted year of a million lines (the posting benchmark's
// generator): amending the value of one line of a 40-line document (the stored line read again,
// reversed, rewritten, posted, both documents judged, one commit), and deleting such a document
// whole (40 reversals, the delete, one commit). Targets: a median under 30 ms and under 100 ms.
#include "bench_posting_gerador.h"

#include "bookkeeping/journal/alteracaolancamentos.h"
#include "bookkeeping/posting/motor_lancamentos.h"
#include "core/data/sessaofirma.h"
#include "platform/db/db.h"
#include "platform/sys/modalseam.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

struct AnoEmenda {
    std::unique_ptr<TDatabase> firma;
    std::unique_ptr<AlteracaoLancamentos> alteracao;
    qint64 proximo = 910000000;
};

// The posted year copied once per run, with the two accounts the documents use.
AnoEmenda &anoEmenda()
{
    static AnoEmenda a;
    if (a.firma)
        return a;
    const QString base = bench::anoPostado(QStringLiteral("listagens"), 1000000);
    const QString trabalho = QDir::current().filePath(QStringLiteral("journal_amend_trabalho.abs"));
    QFile::remove(trabalho);
    QFile::remove(trabalho + QStringLiteral(".lck"));
    QFile::copy(base, trabalho);
    a.firma = std::make_unique<TDatabase>(trabalho);
    a.firma->open();
    for (const char *sql : {"INSERT OR IGNORE INTO PLA_GER (PlaTip, PlaCon, PlaDes) VALUES ('R', '62', 'Serviços externos')",
                            "INSERT OR IGNORE INTO PLA_GER (PlaTip, PlaCon, PlaDes) VALUES ('M', '6261', 'Rendas')",
                            "INSERT OR IGNORE INTO PLA_GER (PlaTip, PlaCon, PlaDes) VALUES ('R', '12', 'Bancos')",
                            "INSERT OR IGNORE INTO PLA_GER (PlaTip, PlaCon, PlaDes) VALUES ('M', '1211', 'Banco')"})
        a.firma->execSQL(QString::fromLatin1(sql));
    a.alteracao = std::make_unique<AlteracaoLancamentos>(*a.firma, SessaoFirma::Actual(), 10);
    a.alteracao->mes = 6;
    return a;
}

// A balanced document of 40 lines in period 6 (39 debits of 10,00, one credit of 390,00 to a bank),
// written and posted; the MovId of its 20th line.
qint64 documentoDe40(AnoEmenda &a)
{
    const qint64 n = ++a.proximo;
    TTransaction t(*a.firma);
    TStatement ins(*a.firma, "INSERT INTO PLA_MOV (MovCon, MovMes, MovDia, MovDiario, MovNint, MovDes, MovDeb, MovValor, "
                             "MovTipo, MovErro) VALUES (?1, 6, 15, 10, ?2, 'Rendas', ?3, ?4, ?5, 0)");
    MotorLancamentos motor(*a.firma, 10);
    qint64 vigesima = 0;
    for (int i = 0; i < 40; ++i) {
        LinhaMovimento m;
        m.movCon = i < 39 ? QStringLiteral("6261") : QStringLiteral("1211");
        m.movMes = 6;
        m.movDeb = i < 39;
        m.movValor = Montante::fromInteiro(i < 39 ? 10 : 390);
        ins.bind(1, m.movCon).bind(2, n).bind(3, m.movDeb).bind(4, m.movValor);
        ins.bind(5, QString(m.movDeb ? QStringLiteral("1") : QStringLiteral("2")));
        ins.execute();
        if (i == 19)
            vigesima = ins.lastInsertRowId();
        if (!motor.IntegrarMovimento(m, {}, QStringLiteral("* ABERTO AUTOMATICAMENTE *")))
            qFatal("a linha %d não foi lançada", i);
    }
    t.commit();
    return vigesima;
}

void mediana(benchmark::State &state, std::vector<double> &ms, double limiteMs)
{
    std::nth_element(ms.begin(), ms.begin() + ms.size() / 2, ms.end());
    state.counters["mediana_ms"] = ms[ms.size() / 2];
    state.counters["limite_ms"] = limiteMs;
    if (!modalseam::asked().isEmpty())
        state.SkipWithError("a change asked a question");
}

// The same line amended again and again, its value up by a cent each time.
void BM_EmendarLinhaDe40(benchmark::State &state)
{
    AnoEmenda &a = anoEmenda();
    const qint64 id = documentoDe40(a);
    std::vector<double> ms;
    for (auto _ : state) {
        const LinhaGuardada g = *a.alteracao->Ler(id);
        LinhaLancamento l = g.linha;
        l.valor = l.valor + Montante::fromUnidades(100);
        QElapsedTimer t;
        t.start();
        const auto r = a.alteracao->Emendar(g, l);
        const double d = double(t.nsecsElapsed()) / 1e6;
        if (!r)
            state.SkipWithError("the amendment was not made");
        state.SetIterationTime(d / 1000);
        ms.push_back(d);
    }
    mediana(state, ms, 30);
}

void BM_ApagarDocumentoDe40(benchmark::State &state)
{
    AnoEmenda &a = anoEmenda();
    std::vector<double> ms;
    for (auto _ : state) {
        const LinhaGuardada g = *a.alteracao->Ler(documentoDe40(a));
        QElapsedTimer t;
        t.start();
        const auto r = a.alteracao->ApagarDocumento(g);
        const double d = double(t.nsecsElapsed()) / 1e6;
        if (!r)
            state.SkipWithError("the document was not deleted");
        state.SetIterationTime(d / 1000);
        ms.push_back(d);
    }
    mediana(state, ms, 100);
}

} // namespace

BENCHMARK(BM_EmendarLinhaDe40)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApagarDocumentoDe40)->Iterations(100)->UseManualTime()->Unit(benchmark::kMillisecond);
