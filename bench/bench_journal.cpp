// Typing the journal on a posted year of a million lines (the posting benchmark's generator): a
// keypad posting of the 40th line of a document (the line, its two VAT counterparts, the engine's
// updates, three commits and the document check), and the whole-file search for wrong documents
// with 1% of the documents unbalanced, first marking them and then with the marks in place.
#include "bench_posting_gerador.h"

#include "bookkeeping/journal/entradalancamentos.h"
#include "bookkeeping/posting/reconstrucao_acumulados.h"
#include "core/data/sessaofirma.h"
#include "platform/db/db.h"
#include "platform/sys/modalseam.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

// The journal size of the posted year.
constexpr qint64 Linhas = 1000000;

QString programa(const QString &rel) { return QDir(QStringLiteral(CALV_PROGRAM_DIR)).filePath(rel); }

// Entry services with no screen. Choices come back empty, and sounds and keyboard clearing do
// nothing, so a posting never waits on the user.
struct SemEcra : ServicosEntrada {
    Escolha Escolher(int, int, const QString &) override { return {}; }
    void SemContribuinte(const QString &) override {}
    void SomErro() override {}
    void SomOk() override {}
    void LimparTeclado() override {}
};

struct Ano {
    // The working year, the common tables, the posting engine and the entry panel, built in that
    // order. Each later one is built over the earlier ones.
    std::unique_ptr<TDatabase> firma, comum;
    std::unique_ptr<GravacaoLancamentos> gravacao;
    SemEcra servicos;
    std::unique_ptr<EntradaLancamentos> entrada;
    // Each documentoDe39 call takes the next number above this, so every iteration posts into a
    // new document.
    qint64 proximo = 900000000;
};

// The posted year, made once per working folder and copied for each run, with 1% of its
// documents put out of balance by a cent.
Ano &ano()
{
    static Ano a;
    // Built only on the first call in a process.
    if (a.firma)
        return a;
    const QString base = QDir::current().filePath(QStringLiteral("journal_%1.abs").arg(Linhas));
    if (!QFile::exists(base)) {
        QFile f(programa(QStringLiteral("System/Data/firma_schema.sql")));
        if (!f.open(QIODevice::ReadOnly))
            qFatal("firma_schema.sql em falta");
        const QString tmp = base + QStringLiteral(".tmp");
        QFile::remove(tmp);
        bench::criarBaseDados(tmp, QString::fromUtf8(f.readAll()), Linhas);
        {
            TDatabase d(tmp);
            d.open(true);
            // The totals are rebuilt from the journal first. Then 100 units are added to the first
            // line of every document whose number ends in 07, e.g. documents 7, 107 and 207 in
            // each period, so 1% of documents go out of balance.
            ReconstrucaoAcumulados(d).executar();
            d.execSQL(QStringLiteral("UPDATE PLA_MOV SET MovValor = MovValor + 100 WHERE MovId IN "
                                     "(SELECT MIN(MovId) FROM PLA_MOV GROUP BY MovMes, MovNint HAVING MovNint % 100 = 7)"));
            // The sales, VAT and bank accounts the test posting uses, each under its parent, added
            // only if absent.
            for (const char *sql : {"INSERT OR IGNORE INTO PLA_GER (PlaTip, PlaCon, PlaDes) VALUES ('R', '71', 'Vendas')",
                                    "INSERT OR IGNORE INTO PLA_GER (PlaTip, PlaCon, PlaDes) VALUES ('M', '71113', 'Mercadorias')",
                                    "INSERT OR IGNORE INTO PLA_GER (PlaTip, PlaCon, PlaDes) VALUES ('R', '24', 'Estado')",
                                    "INSERT OR IGNORE INTO PLA_GER (PlaTip, PlaCon, PlaDes) VALUES ('M', '243313', 'IVA liquidado')",
                                    "INSERT OR IGNORE INTO PLA_GER (PlaTip, PlaCon, PlaDes) VALUES ('R', '12', 'Bancos')",
                                    "INSERT OR IGNORE INTO PLA_GER (PlaTip, PlaCon, PlaDes) VALUES ('M', '121', 'Banco')"})
                d.execSQL(QString::fromLatin1(sql));
        }
        // The finished year takes the base name only now, so a cut-short build is redone on the
        // next run.
        QFile::rename(tmp, base);
    }
    const QString trabalho = QDir::current().filePath(QStringLiteral("journal_trabalho.abs"));
    // The working copy is replaced each process, so postings from earlier runs do not pile up.
    QFile::remove(trabalho);
    QFile::copy(base, trabalho);
    a.firma = std::make_unique<TDatabase>(trabalho);
    a.firma->open();
    const QString comum = QDir::current().filePath(QStringLiteral("journal_comum.abs"));
    QFile::remove(comum);
    a.comum = std::make_unique<TDatabase>(comum);
    // The common database is recreated empty. It holds only entry code 20, whose sale and VAT
    // accounts were added above.
    a.comum->open(true);
    a.comum->execSQL(QStringLiteral("CREATE TABLE Tab_Lanca (LanCodigo SMALLINT, LanDescri VARCHAR(30), LanAuto BOOLEAN, "
                                    "LanConta1 VARCHAR(15), LanPerIva1 SMALLINT, LanContaIva1 VARCHAR(15), LanIva50 BOOLEAN)"));
    a.comum->execSQL(QStringLiteral("INSERT INTO Tab_Lanca VALUES (20, 'Venda de mercadorias', 1, '71113', 23, '243313', 0)"));
    a.gravacao = std::make_unique<GravacaoLancamentos>(*a.firma, *a.comum, SessaoFirma::Actual(), 10);
    a.entrada = std::make_unique<EntradaLancamentos>(*a.gravacao, a.servicos);
    return a;
}

// 39 lines of a new document in period 6, written directly; the panel then holds its 40th.
void documentoDe39(Ano &a)
{
    // The 39 identical lines go in through one prepared statement and one commit, before the panel
    // is reset to period 6.
    const qint64 n = ++a.proximo;
    TTransaction t(*a.firma);
    TStatement ins(*a.firma, "INSERT INTO PLA_MOV (MovCon, MovMes, MovDia, MovDiario, MovNint, MovDes, MovDeb, MovValor, "
                             "MovTipo, MovErro) VALUES ('121', 6, 15, 10, ?1, 'Venda', 1, 10000, '1', 1)");
    for (int i = 0; i < 39; ++i) {
        ins.bind(1, n);
        ins.execute();
    }
    t.commit();
    EntradaLancamentos &e = *a.entrada;
    e.Repor(6, 2019, 15, QDate(2019, 6, 15));
    e.linha.nint = n;
    e.linha.diario = 10;
    e.linha.ger = QStringLiteral("211111");
    e.linha.des = QStringLiteral("Venda de mercadorias ");
    e.linha.codigoDescricao = 20;
    e.linha.valor = Montante::fromInteiro(123);
    e.dataLancamento = QDate(2019, 6, 15);
    // The customer account for the panel's line, added if absent so the 40th line can post.
    a.firma->execSQL(QStringLiteral("INSERT OR IGNORE INTO PLA_GER (PlaTip, PlaCon, PlaDes) VALUES ('M', '211111', 'Cliente')"));
}

// state.range(0): 0 the whole keypad posting, 1 the same without an entry code (no
// counterparts), 2 the document check alone.
void BM_TecladoMaisNaLinha40(benchmark::State &state)
{
    Ano &a = ano();
    std::vector<double> ms;
    for (auto _ : state) {
        documentoDe39(a);
        if (state.range(0) == 1)
            a.entrada->linha.codigoDescricao = 0;
        QElapsedTimer t;
        // Only the posting or the check is timed. Building the 39 lines is not.
        t.start();
        if (state.range(0) == 2)
            a.entrada->VerificarDocumento(a.entrada->linha.nint);
        else
            a.entrada->Premir(EntradaLancamentos::EditVal, EntradaLancamentos::Tecla::MaisTeclado);
        const double d = double(t.nsecsElapsed()) / 1e6;
        // Google Benchmark's manual time is in seconds, and d is in milliseconds.
        state.SetIterationTime(d / 1000);
        ms.push_back(d);
    }
    // A partial sort is enough to put the median at the middle of the 200 times.
    std::nth_element(ms.begin(), ms.begin() + ms.size() / 2, ms.end());
    state.counters["mediana_ms"] = ms[ms.size() / 2];
    // A posting that raised a modal question would have waited on the user, so the run is marked
    // as an error.
    if (!modalseam::asked().isEmpty())
        state.SkipWithError("a posting asked a question");
}

void BM_LocalizarErros(benchmark::State &state)
{
    Ano &a = ano();
    qint64 errados = 0;
    for (auto _ : state)
        errados = a.gravacao->VerificarTodos().size();
    state.counters["documentos_errados"] = double(errados);
}

} // namespace

// 200 iterations for each of the three modes.
BENCHMARK(BM_TecladoMaisNaLinha40)->Arg(0)->Arg(1)->Arg(2)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocalizarErros)->Iterations(1)->Repetitions(3)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Clears the recorded questions, so asked() reflects only this run's postings.
    modalseam::reset();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
