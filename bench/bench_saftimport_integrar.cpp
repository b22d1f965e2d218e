// The integration half of the SAF-T invoicing benchmark: 20,000 invoices of 2,000 customers
// (single and mixed rates, invoice-receipts, credit notes, simplified invoices) and 2,000
// receipts, planned and posted into an empty copy of the posting benchmark's year, the lines
// posted together (limit 1 s per 100,000 lines; 4.8 s when each line was posted as it was
// written, which argument 1 still measures).
#include "bench_saftimport_integrar.h"

#include "bench_posting_gerador.h"
#include "referencia.h"
#include "core/app/tid.h"
#include "interchange/saftfaturacao/integracaosaft.h"
#include "platform/db/db.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>

using namespace saftfaturacao;

namespace bench {

double saftIntegradoMs = 0;

namespace {

constexpr int Faturas = 20000;
constexpr int Clientes = 2000;
constexpr int Recibos = 2000;

Listas listasGeradas()
{
    Listas l;
    l.sha256 = "bench";
    quint64 estado = 20260301;
    auto ate = [&estado](int n) {
        estado = estado * 6364136223846793005ULL + 1442695040888963407ULL;
        return int((estado >> 33) % quint64(n));
    };
    for (int i = 1; i <= Clientes; ++i) {
        Cliente c;
        c.customerID = QStringLiteral("C%1").arg(i, 5, 10, QLatin1Char('0'));
        c.numero = NumeroCliente(c.customerID);
        c.customerTaxID = QString::number(500000000 + i * 7);
        c.companyName = QStringLiteral("Cliente %1, Lda").arg(i);
        c.country = i % 50 == 0 ? QStringLiteral("ES") : QStringLiteral("PT");
        c.addressDetail = QStringLiteral("Rua %1").arg(i);
        c.city = QStringLiteral("Lisboa");
        c.postalCode = QStringLiteral("1000-001");
        l.clientes << c;
    }
    const Montante cent = Montante::fromUnidades(100);
    for (int i = 1; i <= Faturas; ++i) {
        Fatura f;
        const int tipo = ate(20);
        f.invoiceType = tipo < 14 ? QStringLiteral("FT") : tipo < 17 ? QStringLiteral("FR") : tipo < 19 ? QStringLiteral("NC") : QStringLiteral("FS");
        f.invoiceNo = QStringLiteral("%1 A/%2").arg(f.invoiceType).arg(i);
        f.invoiceStatus = i % 200 == 0 ? QStringLiteral("A") : QStringLiteral("N");
        f.invoiceDate = QDate(2026, 1 + ate(12), 1 + ate(28));
        f.customerID = ate(10) == 0 ? QStringLiteral("0") : l.clientes[ate(Clientes)].customerID;
        f.numeroCliente = NumeroCliente(f.customerID);
        const Montante base = cent * (100 + ate(100000));
        f.baldes[incNOR] = base;
        f.baldes[ivaNOR] = Montante::fromUnidades(base.unidades() * 23 / 100);
        if (ate(4) == 0) {
            const Montante servico = cent * (100 + ate(20000));
            f.baldes[incRED_S] = servico;
            f.baldes[ivaRED_S] = Montante::fromUnidades(servico.unidades() * 6 / 100);
            f.baldes[incISE] = cent * ate(5000);
        }
        for (int b = 0; b < NumeroBaldes; ++b)
            (BaldeDeIva(Balde(b)) ? f.taxPayable : f.netTotal) += f.baldeMostrado(Balde(b));
        f.grossTotal = f.netTotal + f.taxPayable;
        l.faturas << f;
    }
    for (int i = 1; i <= Recibos; ++i) {
        Pagamento p;
        p.paymentRefNo = QStringLiteral("RG A/%1").arg(i);
        p.paymentType = i % 100 == 0 ? QStringLiteral("RC") : QStringLiteral("RG");
        p.paymentStatus = QStringLiteral("N");
        p.transactionDate = QDate(2026, 1 + ate(12), 1 + ate(28));
        p.customerID = l.clientes[ate(Clientes)].customerID;
        p.numeroCliente = NumeroCliente(p.customerID);
        p.grossTotal = cent * (100 + ate(100000));
        l.pagamentos << p;
    }
    return l;
}

void BM_IntegrarSaft(benchmark::State &state)
{
    const Listas listas = listasGeradas();
    const auto lancamento = importacao::ContextoImportacao::Lancamento(state.range(0));
    importacao::ResumoImportacao r;
    double ms = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        r = integrarSaft(listas, t, lancamento);
        ms = double(t.elapsed());
        state.SetIterationTime(ms / 1000);
    }
    state.counters["linhas"] = double(r.linhas);
    state.counters["documentos"] = double(r.documentos);
    state.counters["por_100000_linhas_s"] = r.linhas > 0 ? ms / 1000.0 * 100000.0 / r.linhas : 0.0;
    if (lancamento == importacao::ContextoImportacao::Lancamento::PorConjuntos) {
        saftIntegradoMs = ms;
        // 1 s per 100,000 lines, for the lines this run wrote.
        bench::referencia(state, 4.8, double(r.linhas) / 100000.0);
        state.SetLabel("por conjuntos");
    } else {
        state.SetLabel("linha a linha");
    }
}

BENCHMARK(BM_IntegrarSaft)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

importacao::ResumoImportacao integrarSaft(const Listas &listas, QElapsedTimer &relogio,
                                          importacao::ContextoImportacao::Lancamento lancamento, Progresso *barra)
{
    ContasSaft contas;
    contas.diario = 10;
    OpcoesIntegracao opcoes;
    opcoes.ano = 2026;
    opcoes.primeiroNumero = 70001;
    opcoes.paisesUE = PaisesUEList();
    importacao::ContextoImportacao ctx;
    ctx.lancamento = lancamento;
    ctx.progresso = barra;
    TDatabase db(copiaVazia(anoPostado(QStringLiteral("saftimport"), 100000), QStringLiteral("saftimport_destino.abs")));
    db.open();
    if (!relogio.isValid())
        relogio.start();
    const Resultado<importacao::PlanoImportacao> plano = SaftInvoicingPlanner(contas, opcoes, ContribNaFirma(db)).planear(listas);
    if (!plano)
        qFatal("%s", qPrintable(plano.erro().texto));
    const Resultado<importacao::ResumoImportacao> r = importacao::Executar(db, *plano, ctx);
    if (!r)
        qFatal("%s", qPrintable(r.erro().texto));
    return *r;
}

} // namespace bench
