// The SAF-T (PT) invoicing import over a large year: 25,000 invoices of four lines each (100,000
// lines, every element the schema asks for), read from a Windows-1252 file; then the user's path,
// the same file read and integrated into an empty copy of the posting benchmark's year, each half
// moving a window's bar as the import window's do (limit 1.5 s). The peak of resident memory above the start shows whether the reader streams. The
// integration half, and the integration of generated lists alone, live in
// bench_saftimport_integrar.cpp.
#include "bench_saftimport_integrar.h"
#include "referencia.h"
#include "residentmemory.h"

#include "core/dialogs/barraprogresso.h"
#include "interchange/saftfaturacao/leitorsaft.h"
#include "platform/sys/progresso.h"

#include <QApplication>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWidget>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int Faturas = 25000;
constexpr int LinhasPorFatura = 4;
// Reading and integrating the file of 100,000 lines: 2.4 s before, and the limit.
constexpr double CaminhoAntesS = 2.4;
constexpr double CaminhoLimiteS = 1.5;

// The file, written once per working folder (build/bench).
QString ficheiro()
{
    const QString caminho = QDir::current().filePath(QStringLiteral("saftimport_%1.xml").arg(Faturas));
    if (QFileInfo::exists(caminho))
        return caminho;
    QFile f(caminho + QStringLiteral(".tmp"));
    if (!f.open(QIODevice::WriteOnly))
        return {};
    auto w = [&](const QString &s) { f.write(s.toLatin1()); };
    w(QStringLiteral("<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\r\n"
                     "<AuditFile xmlns=\"urn:OECD:StandardAuditFile-Tax:PT_1.04_01\">\r\n  <Header>\r\n"
                     "    <TaxRegistrationNumber>999999990</TaxRegistrationNumber>\r\n"
                     "    <CompanyName>Empresa de Demonstração, Lda</CompanyName>\r\n"
                     "    <StartDate>2026-01-01</StartDate>\r\n    <EndDate>2026-12-31</EndDate>\r\n  </Header>\r\n"
                     "  <MasterFiles>\r\n"));
    for (int c = 1; c <= 500; ++c)
        w(QStringLiteral("    <Customer>\r\n      <CustomerID>C%1</CustomerID>\r\n      <AccountID>Desconhecido</AccountID>\r\n"
                         "      <CustomerTaxID>5%2</CustomerTaxID>\r\n      <CompanyName>Cliente nº %1, Lda</CompanyName>\r\n"
                         "      <BillingAddress>\r\n        <AddressDetail>Rua da Conceição, %1</AddressDetail>\r\n"
                         "        <City>Lisboa</City>\r\n        <PostalCode>1000-001</PostalCode>\r\n"
                         "        <Country>PT</Country>\r\n      </BillingAddress>\r\n"
                         "      <SelfBillingIndicator>0</SelfBillingIndicator>\r\n    </Customer>\r\n")
              .arg(c)
              .arg(c, 8, 10, QLatin1Char('0')));
    for (int p = 1; p <= 200; ++p)
        w(QStringLiteral("    <Product>\r\n      <ProductType>%2</ProductType>\r\n      <ProductCode>P%1</ProductCode>\r\n"
                         "      <ProductDescription>Artigo %1</ProductDescription>\r\n"
                         "      <ProductNumberCode>P%1</ProductNumberCode>\r\n    </Product>\r\n")
              .arg(p)
              .arg(p % 5 ? QStringLiteral("P") : QStringLiteral("S")));
    const qint64 centimosLinha = 1234;   // 12.34 at 23 %: VAT 2.8382 a line
    w(QStringLiteral("  </MasterFiles>\r\n  <SourceDocuments>\r\n    <SalesInvoices>\r\n"
                     "      <NumberOfEntries>%1</NumberOfEntries>\r\n      <TotalDebit>0.00</TotalDebit>\r\n"
                     "      <TotalCredit>%2.%3</TotalCredit>\r\n")
          .arg(Faturas)
          .arg(qint64(Faturas) * LinhasPorFatura * centimosLinha / 100)
          .arg(qint64(Faturas) * LinhasPorFatura * centimosLinha % 100, 2, 10, QLatin1Char('0')));
    for (int i = 1; i <= Faturas; ++i) {
        const QString data = QStringLiteral("2026-%1-%2").arg(i % 12 + 1, 2, 10, QLatin1Char('0')).arg(i % 28 + 1, 2, 10, QLatin1Char('0'));
        QString s = QStringLiteral(
                        "      <Invoice>\r\n        <InvoiceNo>FT A/%1</InvoiceNo>\r\n        <ATCUD>0</ATCUD>\r\n"
                        "        <DocumentStatus>\r\n          <InvoiceStatus>N</InvoiceStatus>\r\n"
                        "          <InvoiceStatusDate>%2T10:00:00</InvoiceStatusDate>\r\n          <SourceID>Admin</SourceID>\r\n"
                        "          <SourceBilling>P</SourceBilling>\r\n        </DocumentStatus>\r\n"
                        "        <Hash>0</Hash>\r\n        <HashControl>0</HashControl>\r\n        <Period>%3</Period>\r\n"
                        "        <InvoiceDate>%2</InvoiceDate>\r\n        <InvoiceType>FT</InvoiceType>\r\n"
                        "        <SpecialRegimes>\r\n          <SelfBillingIndicator>0</SelfBillingIndicator>\r\n"
                        "          <CashVATSchemeIndicator>0</CashVATSchemeIndicator>\r\n"
                        "          <ThirdPartiesBillingIndicator>0</ThirdPartiesBillingIndicator>\r\n        </SpecialRegimes>\r\n"
                        "        <SourceID>Admin</SourceID>\r\n        <SystemEntryDate>%2T10:00:00</SystemEntryDate>\r\n"
                        "        <CustomerID>C%4</CustomerID>\r\n")
                        .arg(i)
                        .arg(data)
                        .arg(i % 12 + 1)
                        .arg(i % 500 + 1);
        for (int l = 1; l <= LinhasPorFatura; ++l)
            s += QStringLiteral("        <Line>\r\n          <LineNumber>%1</LineNumber>\r\n          <ProductCode>P%2</ProductCode>\r\n"
                                "          <ProductDescription>Artigo %2</ProductDescription>\r\n          <Quantity>1</Quantity>\r\n"
                                "          <UnitOfMeasure>UN</UnitOfMeasure>\r\n          <UnitPrice>12.34</UnitPrice>\r\n"
                                "          <TaxPointDate>%3</TaxPointDate>\r\n          <Description>Artigo %2</Description>\r\n"
                                "          <CreditAmount>12.34</CreditAmount>\r\n          <Tax>\r\n            <TaxType>IVA</TaxType>\r\n"
                                "            <TaxCountryRegion>PT</TaxCountryRegion>\r\n            <TaxCode>NOR</TaxCode>\r\n"
                                "            <TaxPercentage>23</TaxPercentage>\r\n          </Tax>\r\n        </Line>\r\n")
                     .arg(l)
                     .arg((i + l) % 200 + 1)
                     .arg(data);
        s += QStringLiteral("        <DocumentTotals>\r\n          <TaxPayable>11.35</TaxPayable>\r\n          <NetTotal>49.36</NetTotal>\r\n"
                            "          <GrossTotal>60.71</GrossTotal>\r\n        </DocumentTotals>\r\n      </Invoice>\r\n");
        w(s);
    }
    w(QStringLiteral("    </SalesInvoices>\r\n  </SourceDocuments>\r\n</AuditFile>\r\n"));
    f.close();
    QFile::remove(caminho);
    return f.rename(caminho) ? caminho : QString();
}

// Resident memory at every step of the reading.
struct MemoriaAoLongo : Progresso {
    long maximoKb = 0;
    void iniciar(const QString &, qint64) override {}
    void posicionar(qint64) override { maximoKb = std::max(maximoKb, bench::residentKb()); }
    void terminar() override {}
};

double lidoMs = 0, picoMb = 0, caminhoMs = 0;
qint64 linhasLidas = 0, caminhoLinhas = 0;

void BM_LerSaftFaturacao(benchmark::State &state)
{
    const QString caminho = ficheiro();
    if (caminho.isEmpty()) {
        state.SkipWithError("não foi possível escrever o ficheiro");
        return;
    }
    int faturas = 0, linhas = 0;
    for (auto _ : state) {
        const long antes = bench::residentKb();
        MemoriaAoLongo memoria;
        memoria.maximoKb = antes;
        saftfaturacao::SaftInvoicingReader leitor;
        leitor.setProgresso(&memoria);
        QElapsedTimer t;
        t.start();
        const saftfaturacao::ResultadoLeitura r = leitor.lerFicheiro(caminho);
        lidoMs = double(t.elapsed());
        memoria.maximoKb = std::max(memoria.maximoKb, bench::residentKb());
        picoMb = double(memoria.maximoKb - antes) / 1024;
        if (!r.lido) {
            state.SkipWithError(qPrintable(r.erro));
            return;
        }
        faturas = int(r.listas.faturas.size());
        linhas = 0;
        for (const auto &f : r.listas.faturas)
            linhas += int(f.linhas.size());
        linhasLidas = linhas;
    }
    state.counters["faturas"] = faturas;
    state.counters["linhas"] = linhas;
    state.counters["MB_ficheiro"] = double(QFileInfo(caminho).size()) / 1e6;
    state.counters["pico_acima_do_inicio_MB"] = picoMb;
}

// What the user waits for: the file read, its documents planned and posted, with the import
// window's two bars on the screen.
void BM_LerEIntegrarSaft(benchmark::State &state)
{
    const QString caminho = ficheiro();
    if (caminho.isEmpty()) {
        state.SkipWithError("não foi possível escrever o ficheiro");
        return;
    }
    QWidget janela;
    auto *barraLeitura = new QProgressBar(&janela);
    auto *barraIntegracao = new QProgressBar(&janela);
    auto *colunas = new QVBoxLayout(&janela);
    colunas->addWidget(barraLeitura);
    colunas->addWidget(barraIntegracao);
    janela.resize(600, 80);
    janela.show();
    QCoreApplication::processEvents();
    importacao::ResumoImportacao r;
    for (auto _ : state) {
        TBarraProgresso aLer(barraLeitura), aIntegrar(barraIntegracao);
        saftfaturacao::SaftInvoicingReader leitor;
        leitor.setProgresso(&aLer);
        QElapsedTimer t;
        t.start();
        const saftfaturacao::ResultadoLeitura lido = leitor.lerFicheiro(caminho);
        if (!lido.lido) {
            state.SkipWithError(qPrintable(lido.erro));
            return;
        }
        // The empty year is copied with the clock stopped.
        const qint64 leitura = t.nsecsElapsed();
        QElapsedTimer relogio;
        r = bench::integrarSaft(lido.listas, relogio, importacao::ContextoImportacao::Lancamento::PorConjuntos, &aIntegrar);
        caminhoMs = double(leitura + relogio.nsecsElapsed()) / 1e6;
        state.SetIterationTime(caminhoMs / 1000);
        caminhoLinhas = 0;
        for (const auto &f : lido.listas.faturas)
            caminhoLinhas += f.linhas.size();
    }
    state.counters["linhas_ficheiro"] = double(caminhoLinhas);
    state.counters["linhas_diario"] = double(r.linhas);
    bench::referencia(state, CaminhoAntesS, CaminhoLimiteS);
}

} // namespace

BENCHMARK(BM_LerSaftFaturacao)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LerEIntegrarSaft)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The bars are drawn as on a screen, without one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Only what ran this time (a filter may leave either out).
    if (linhasLidas > 0)
        std::printf("SAF-T invoicing file of %lld lines: read %.0f ms, peak %.0f MB\n", static_cast<long long>(linhasLidas),
                    lidoMs, picoMb);
    if (caminhoLinhas > 0)
        std::printf("SAF-T invoicing file of %lld lines read and integrated: %.0f ms (before %.0f ms, limit %.0f ms)\n",
                    static_cast<long long>(caminhoLinhas), caminhoMs, CaminhoAntesS * 1000, CaminhoLimiteS * 1000);
    if (bench::saftIntegradoMs > 0)
        std::printf("SAF-T invoicing, 20,000 generated invoices and 2,000 receipts: integrated %.0f ms\n",
                    bench::saftIntegradoMs);
    return 0;
}
