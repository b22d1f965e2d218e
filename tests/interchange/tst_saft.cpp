// The SAF-T (PT) accounting file: the sample company-year against the tax authority's schema,
// a small year holding every awkward case, the bytes and the notes.
#include "core/data/dmfixture.h"
#include "core/data/sessaofirma.h"
#include "tst_saft_verificar.h"

#include "core/app/tid.h"
#include "interchange/escritorsaft.h"
#include "interchange/exportacoesfirma.h"
#include "interchange/validadorsaft.h"
#include "platform/db/tstatement.h"
#include "platform/sys/atomicfile.h"

#include <QBuffer>
#include <QFile>
#include <QtTest>

namespace {

// The SAF-T (PT) 1.04_01 schema from the source tree. The export checks against it and xmllint is
// run on it as a second check. Tests that need other rules write their own schema.
const QString Esquema = QStringLiteral(CALV_SOURCE_DIR "/System/Schemas/SAFTPT1.04_01-xsd10-noassert.xsd");

QByteArray lerFicheiro(const QString &caminho)
{
    QFile f(caminho);
    // A file that cannot be opened reads as empty bytes, so a missing file fails the byte checks
    // instead of stopping the test.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The reading beside the writing, handed pieces of about 64 kB that end at a line's end, as the
// writer hands them over.
QStringList validarAoEscrever(const QString &ficheiro, const QByteArray &b, int *total)
{
    // Feeds ValidacaoEmCurso the way the writer does: several Juntar calls, then one Concluir that
    // returns the problems and sets *total.
    validadorsaft::ValidacaoEmCurso v(ficheiro, Esquema);
    for (qsizetype i = 0; i < b.size();) {
        // Each piece runs from i to the first newline at or after i + 65536, that newline
        // included; near the end the search starts at the last byte. Example: with 200 000 bytes
        // and a newline at 65 600, the first piece is bytes 0 to 65 600 and the next starts at 65
        // 601. The bytes must end with a newline for the last piece to reach the end.
        const qsizetype fim = b.indexOf('\n', std::min(b.size() - 1, i + 65536)) + 1;
        v.Juntar(b.mid(i, fim - i));
        i = fim;
    }
    return v.Concluir(total);
}

Montante euros(const char *t)
{
    // Dereferenced without a check, so every amount written in this file must parse.
    return *Montante::parse(QLatin1String(t));
}

ContaExportacao conta(const char *tipo, const char *codigo, const QString &descricao, const char *agrupamento = "",
                      int taxonomia = 0)
{
    ContaExportacao c;
    c.tipo = QLatin1String(tipo);
    c.codigo = QLatin1String(codigo);
    c.descricao = descricao;
    c.agrupamento = QLatin1String(agrupamento);
    c.codigoTaxonomia = taxonomia;
    c.pais = QStringLiteral("PT");
    return c;
}

// Totals of one period, carried into the running sums of the later ones.
void movimentar(ContaExportacao &c, int periodo, const char *debito, const char *credito)
{
    // debitosAte and creditosAte hold running totals up to each period, so a movement of period p
    // is added at p and at every later index up to 15. Example: 123 credited in period 3 raises
    // creditosAte[3] through [15] by 123 each.
    for (int p = periodo; p < 16; ++p) {
        c.debitosAte[size_t(p)] += euros(debito);
        c.creditosAte[size_t(p)] += euros(credito);
    }
}

LinhaDiario linha(int diario, int mes, int dia, qint64 nint, const char *conta, const QString &descricao, bool debito,
                  const char *valor, const char *sistema = "2023-01-01T09:00:00")
{
    LinhaDiario l;
    l.diario = diario;
    l.mes = mes;
    l.dia = dia;
    l.nint = nint;
    l.conta = QLatin1String(conta);
    l.descricao = descricao;
    l.debito = debito;
    l.valor = euros(valor);
    l.dataSistema = QLatin1String(sistema);
    return l;
}

FonteDiario fonte(std::vector<LinhaDiario> linhas)
{
    // The lines are moved into the closure, so each call of the source replays the same lines in
    // the same order.
    return [linhas = std::move(linhas)](const std::function<void(const LinhaDiario &)> &f) {
        for (const LinhaDiario &l : linhas)
            f(l);
    };
}

EmpresaExportacao empresaValida()
{
    EmpresaExportacao e;
    e.nome = QStringLiteral("Exemplo, Lda");
    e.morada = QStringLiteral("Rua 1");
    e.local = QStringLiteral("Lisboa");
    e.codPostal = QStringLiteral("1000-001");
    e.contribuinte = QStringLiteral("999999990");
    // One of S, M, N or O, the taxonomy types the export's note admits.
    e.tipoTaxonomia = QStringLiteral("S");
    return e;
}

OpcoesSaft opcoes(const QString &esquema = Esquema)
{
    OpcoesSaft o;
    o.ano = 2023;
    // A fixed creation date, so the written header does not depend on the day the test runs.
    o.dataCriacao = QDate(2024, 3, 1);
    o.versao = QStringLiteral("8.9.53");
    o.paisesISO = PaisesISOList();
    o.esquema = esquema;
    return o;
}

// A small year with every case the journal and the chart make awkward.
struct AnoDificil {
    // Starts from the valid company; the constructor then gives it a name the writer has to
    // change.
    EmpresaExportacao empresa = empresaValida();
    std::vector<ContaExportacao> plano;
    std::vector<LinhaDiario> linhas;

    AnoDificil()
    {
        // '&', '<', '>', a tab and a letter outside Windows-1252. anoDificilValidoENotado expects
        // them written as 'e', the bytes bytes_data gives for « and », a space and an unaccented
        // o.
        empresa.nome = QStringLiteral("A&B<C>\tServiços ő, Lda");
        // The order is relied on: notasDaFirmaETerceiros_data reaches the customer 2111 as
        // plano[4], the supplier 2211 as plano[7] and 711 as plano[11].
        plano.push_back(conta("R", "11", QStringLiteral("Meios")));
        plano.push_back(conta("M", "111", QStringLiteral("Caixa"), "11", 1));
        plano.push_back(conta("R", "21", QStringLiteral("Clientes")));
        plano.push_back(conta("I", "211", QStringLiteral("Clientes c/c"), "21"));
        plano.push_back(conta("M", "2111", QStringLiteral("Cliente A&B<C>\tő"), "211", 10));
        plano.back().contribuinte = QStringLiteral("999999990");
        plano.push_back(conta("R", "22", QStringLiteral("Fornecedores")));
        plano.push_back(conta("I", "221", QStringLiteral("Fornecedores c/c"), "22"));
        plano.push_back(conta("M", "2211", QStringLiteral("Fornecedor"), "221", 37));
        plano.back().contribuinte = QStringLiteral("999999990");
        // The supplier's transaction is expected to carry SupplierID 77, this number.
        plano.back().numeroGestao = 77;
        plano.push_back(conta("R", "62", QStringLiteral("Fornecimentos")));
        plano.push_back(conta("M", "622", QString(), "62", 30));   // no description
        plano.push_back(conta("R", "71", QStringLiteral("Vendas")));
        plano.push_back(conta("M", "711", QStringLiteral("Mercadorias"), "71", 506));
        plano.push_back(conta("R", "72", QStringLiteral("Serviços")));
        plano.push_back(conta("M", "721", QStringLiteral("Serviços"), "72", 510));   // zero totals

        const QString venda = QStringLiteral("Venda");
        // Document 1 of journal 1 in two consecutive months.
        linhas.push_back(linha(1, 1, 5, 1, "111", venda, true, "100"));
        linhas.push_back(linha(1, 1, 5, 1, "711", venda, false, "100"));
        linhas.push_back(linha(1, 2, 5, 1, "111", venda, true, "100"));
        linhas.push_back(linha(1, 2, 5, 1, "711", venda, false, "100"));
        // Periods 12 and 13 on day 31 under one number.
        linhas.push_back(linha(2, 12, 31, 5, "111", venda, true, "50"));
        linhas.push_back(linha(2, 12, 31, 5, "2111", venda, false, "50"));
        linhas.push_back(linha(2, 13, 31, 5, "2111", venda, true, "50"));
        linhas.push_back(linha(2, 13, 31, 5, "111", venda, false, "50"));
        // A supplier with a management number; an account without description.
        linhas.push_back(linha(3, 3, 10, 7, "2211", QStringLiteral("Compra"), false, "123"));
        linhas.push_back(linha(3, 3, 10, 7, "622", QStringLiteral("Compra"), true, "123"));
        // A zero line.
        linhas.push_back(linha(3, 3, 11, 8, "721", QStringLiteral("Nada"), true, "0"));
        linhas.push_back(linha(3, 3, 11, 8, "111", QStringLiteral("Nada"), false, "0"));
        // A line without description; 31 April; a negative line.
        linhas.push_back(linha(4, 4, 2, 9, "2111", venda, true, "10"));
        linhas.push_back(linha(4, 4, 2, 9, "711", QString(), false, "10"));
        // Dated 30 April with a note that the day does not exist.
        linhas.push_back(linha(4, 4, 31, 11, "111", venda, true, "5"));
        linhas.push_back(linha(4, 4, 31, 11, "711", venda, false, "5"));
        // Negative amounts on both sides, each given a note.
        linhas.push_back(linha(4, 5, 3, 10, "111", QStringLiteral("Estorno"), true, "-20"));
        linhas.push_back(linha(4, 5, 3, 10, "711", QStringLiteral("Estorno"), false, "-20"));
        // Amounts below the cent; a system date of another shape.
        linhas.push_back(linha(5, 6, 1, 12, "111", QStringLiteral("Arredondar"), true, "1.0040"));
        linhas.push_back(linha(5, 6, 1, 12, "111", QStringLiteral("Arredondar"), true, "1.0040"));
        linhas.push_back(linha(5, 6, 1, 12, "711", QStringLiteral("Arredondar"), false, "2.0080"));
        // A system date not in ISO shape: written as 2023-06-02T10:00:00, with a note that the
        // value as given does not serve.
        linhas.push_back(linha(5, 6, 2, 13, "111", QStringLiteral("Data"), true, "1", "02-06-2023 10:00"));
        linhas.push_back(linha(5, 6, 2, 13, "711", QStringLiteral("Data"), false, "1", "02-06-2023 10:00"));

        // Builds the chart's period totals from the lines, passing each amount as plain text since
        // movimentar takes text. A debit line adds only to the debits and a credit line only to
        // the credits. Example: the 123 credited to 2211 in period 3 raises creditosAte[3] through
        // [15] of 2211.
        for (const LinhaDiario &l : linhas)
            for (ContaExportacao &c : plano)
                if (c.codigo == l.conta)
                    movimentar(c, l.mes, l.debito ? l.valor.toPlainString().toLatin1().constData() : "0",
                               l.debito ? "0" : l.valor.toPlainString().toLatin1().constData());
    }

    ExportacaoSaft exportacao(const QString &esquema = Esquema) const
    {
        // Only journal 1 is given a name. Each call builds a new export over the year's current
        // lines, so tests change plano, empresa or linhas before calling it.
        return ExportacaoSaft(empresa, plano, {{1, QStringLiteral("Vendas")}}, fonte(linhas), opcoes(esquema));
    }
};

// A year of one-euro sales, `documentos` in each month from `de` to `ate` of each journal given,
// written to `ficheiro` without a note.
void escreverVendas(std::initializer_list<int> diarios, int de, int ate, int documentos, const QString &ficheiro)
{
    // AnoDificil's company and chart with its lines replaced by one-euro sales: each document
    // debits 111 and credits 711 on day 5. Example: journals {5, 6}, months 1 to 12 and 250
    // documents give 2 × 12 × 250 = 6 000 transactions.
    AnoDificil ano;
    ano.linhas.clear();
    for (int diario : diarios)
        for (int mes = de; mes <= ate; ++mes)
            for (int n = 1; n <= documentos; ++n) {
                ano.linhas.push_back(linha(diario, mes, 5, n, "111", QStringLiteral("Venda"), true, "1"));
                ano.linhas.push_back(linha(diario, mes, 5, n, "711", QStringLiteral("Venda"), false, "1"));
            }
    ExportacaoSaft e = ano.exportacao();
    e.Gravar(ficheiro);
    // A failed check here returns only from this helper; the caller carries on with whatever was
    // written.
    QVERIFY2(e.Erros() == 0, qPrintable(e.Notas().join(QLatin1Char('\n'))));
}

bool temNota(const QStringList &notas, const QString &parte)
{
    // A substring of any one note is enough.
    for (const QString &n : notas)
        if (n.contains(parte))
            return true;
    return false;
}

// The open company-year's SAF-T, written to `saft`: no error, valid for xmllint, sound to read.
void exportarValido(const QString &saft, LeituraSaft &r)
{
    ExportacaoSaft e = exportacoesfirma::Saft(SessaoFirma::Actual(), QStringLiteral("PT"), 23, 13, 6);
    e.Gravar(saft, nullptr, exportacoesfirma::LinhasDiario());
    QVERIFY2(e.Erros() == 0, qPrintable(e.Notas().join(QLatin1Char('\n'))));
    // xmllint gives an empty string for a valid file: a check independent of the export's own.
    QCOMPARE(xmllint(saft, exportacoesfirma::EsquemaSaft()), QString());
    r = lerSaft(lerFicheiro(saft));
    QVERIFY2(r.falhas.isEmpty(), qPrintable(r.falhas.join(QLatin1Char('\n'))));
}

// The company-year the file was written from, beside it.
void deixarBaseDados(const AmbienteDM &amb, const testsupport::TestOutputFolder &saida, const QString &nome)
{
    // The company database is closed before its file is copied. The old copy is removed first
    // because QFile::copy does not overwrite an existing file.
    DM->DatabaseFirma.close();
    QFile::remove(saida.filePath(nome));
    QVERIFY(QFile::copy(amb.ficheiro(TDM::NomeFicheiroFirma(999, 2019)), saida.filePath(nome)));
}

} // namespace

class TestSaft : public QObject {
    Q_OBJECT

private slots:
    void exportarAmostra();
    void anoDificilValidoENotado();
    void violacaoForcadaReportada();
    void anoSemMovimentos();
    void documentoIntercaladoNumaTransacao();
    void documentosQueContradizemOFicheiro_data();
    void documentosQueContradizemOFicheiro();
    void idRepetidoNomeiaOsDois();
    void validacaoAoEscreverIgualALeitura();
    void idRepetidoEntrePartes();
    void recusasEmPortugues_data();
    void recusasEmPortugues();
    void regrasDoEsquemaEmPortugues_data();
    void regrasDoEsquemaEmPortugues();
    void falhaDeEscritaGuardaOAntigo();
    void bytes_data();
    void bytes();
    void datas_data();
    void datas();
    void notasDaFirmaETerceiros_data();
    void notasDaFirmaETerceiros();
};

void TestSaft::exportarAmostra()
{
    AmbienteDM amb;
    QVERIFY(DM);
    QVERIFY(AbrirFirmaExemplo(amb, true));
    testsupport::TestOutputFolder saida;
    LeituraSaft r;
    exportarValido(saida.filePath(QStringLiteral("SAF-T-PT.xml")), r);
    // A failed check inside exportarValido returns only from it; this stops the test there.
    if (QTest::currentTestFailed())
        return;
    QVERIFY(r.transacoes > 10);
    // The trial balance: the journal's own sums, and the movement of periods 1 to 15 of the
    // movement accounts.
    TStatement q(DM->DatabaseFirma, "SELECT sum(CASE WHEN MovDeb THEN MovValor ELSE 0 END), "
                                    "sum(CASE WHEN MovDeb THEN 0 ELSE MovValor END), count(*) "
                                    "FROM PLA_MOV WHERE MovMes > 0 AND trim(coalesce(MovCon, '')) <> ''",
                 TStatement::Prepare::Own);
    QVERIFY(q.step());
    QCOMPARE(r.totalDebito, Montante::fromUnidades(q.toInt64(0)));
    QCOMPARE(r.totalCredito, Montante::fromUnidades(q.toInt64(1)));
    QCOMPARE(r.linhas, q.toInt64(2));
    // The movement totals of the GM accounts must equal the entries' own totals.
    QCOMPARE(r.movimentoDebitoGM, r.totalDebito);
    QCOMPARE(r.movimentoCreditoGM, r.totalCredito);
    QCOMPARE(r.totalDebito, r.totalCredito);

    // DEFIR with the window's default keys: its ledger lines balance.
    const FicheiroDefir defir = exportacaodefir::GravarFicheiroDefir(exportacoesfirma::Plano(), OpcoesDefir());
    QVERIFY(defir.itens > 5);
    Montante d, c;
    // The split leaves an empty piece after the final newline, which is skipped below.
    for (const QByteArray &l : defir.bytes.split('\n')) {
        if (l.isEmpty())
            continue;
        QVERIFY(l.endsWith('\r'));
        const QList<QByteArray> campos = l.chopped(1).split(';');
        QCOMPARE(campos.size(), 4);
        d += *Montante::parse(QString::fromLatin1(campos[2]));
        c += *Montante::parse(QString::fromLatin1(campos[3]));
    }
    QVERIFY(!d.isZero());
    QCOMPARE(d, c);
    QVERIFY(atomicfile::write(saida.filePath(QStringLiteral("DEFIR_999_2019.asc")), defir.bytes));
    deixarBaseDados(amb, saida, QStringLiteral("SNC_Firma999_2019.abs"));
}

void TestSaft::anoDificilValidoENotado()
{
    const AnoDificil ano;
    QTemporaryDir pasta;
    const QString ficheiro = pasta.filePath(QStringLiteral("dificil.xml"));
    // The journal's query is the dearest part of a large export: it runs once.
    int leituras = 0;
    const FonteDiario diario = fonte(ano.linhas);
    ExportacaoSaft e(ano.empresa, ano.plano, {{1, QStringLiteral("Vendas")}},
                     [&](const std::function<void(const LinhaDiario &)> &f) {
                         ++leituras;
                         diario(f);
                     },
                     opcoes());
    e.Gravar(ficheiro);
    QCOMPARE(leituras, 1);
    QVERIFY2(e.Erros() == 0, qPrintable(e.Notas().join(QLatin1Char('\n'))));
    QCOMPARE(xmllint(ficheiro, Esquema), QString());
    const QByteArray bytes = lerFicheiro(ficheiro);
    const LeituraSaft r = lerSaft(bytes);
    QVERIFY2(r.falhas.isEmpty(), qPrintable(r.falhas.join(QLatin1Char('\n'))));

    QCOMPARE(r.transacoes, qint64(11));   // document 1 twice, 5 twice, and 7 to 13
    QCOMPARE(r.totalDebito, euros("461.00"));
    QCOMPARE(r.totalCredito, euros("461.01"));
    // An ID is the date, the journal and the number: the period 13 document carries 13-5, and the
    // 31 April one carries the 30th.
    QVERIFY(r.transacaoIds.contains(QStringLiteral("2023-12-31 2 5")));
    QVERIFY(r.transacaoIds.contains(QStringLiteral("2023-12-31 2 13-5")));
    QVERIFY(r.transacaoIds.contains(QStringLiteral("2023-04-30 4 11")));
    QVERIFY(r.contas.contains(QStringLiteral("622")));
    QVERIFY(r.contas.contains(QStringLiteral("721")));
    // The description-less account gets a placeholder with its number. The supplier's transaction
    // shows SupplierID 77, period 13 gets archival number 13-5, the empty line description comes
    // out as Venda, and the system date is rewritten in ISO shape.
    QVERIFY(bytes.contains("<AccountDescription>* Conta N\xBA 622 *</AccountDescription>"));
    QVERIFY(bytes.contains("<SupplierID>77</SupplierID>\r\n        <Lines>"));
    QVERIFY(bytes.contains("<DocArchivalNumber>13-5</DocArchivalNumber>"));
    QVERIFY(bytes.contains("<Description>Venda</Description>\r\n            <CreditAmount>10.00"));
    QVERIFY(bytes.contains("<SystemEntryDate>2023-06-02T10:00:00</SystemEntryDate>"));
    QVERIFY(bytes.contains("<CompanyName>AeB\xAB" "C\xBB Servi\xE7os o, Lda</CompanyName>"));
    // The tab in the names is written as a space, so no tab byte is left anywhere in the file.
    QVERIFY(!bytes.contains('\t'));

    const QStringList &n = e.Notas();
    // The notes name a document by journal, period, number and day.
    QVERIFY(temNota(n, QStringLiteral("diário 4, período 4, nº 11 (dia 31) tem um dia que não existe")));
    QVERIFY(temNota(n, QStringLiteral("nº 10 (dia 3) na conta 111 tem um valor negativo")));
    QVERIFY(temNota(n, QStringLiteral("\"02-06-2023 10:00\", que não serve")));
}

void TestSaft::violacaoForcadaReportada()
{
    const AnoDificil ano;
    QTemporaryDir pasta;
    const QString ficheiro = pasta.filePath(QStringLiteral("violado.xml"));
    // A schema that no longer admits the file's basis: the export counts and names what its check found.
    QByteArray xsd = lerFicheiro(Esquema);
    QVERIFY(xsd.contains("<xs:enumeration value=\"C\"/>"));
    xsd.replace("<xs:enumeration value=\"C\"/>", "");
    const QString estreito = pasta.filePath(QStringLiteral("estreito.xsd"));
    QVERIFY(atomicfile::write(estreito, xsd));
    ExportacaoSaft recusada = ano.exportacao(estreito);
    recusada.Gravar(ficheiro);
    QCOMPARE(recusada.Erros(), 1);
    QVERIFY2(temNota(recusada.Notas(), QStringLiteral("o valor \"C\" de <TaxAccountingBasis>")), qPrintable(recusada.Notas().join('\n')));
    // The same year against the true schema is clean: the fault was the check's input.
    ExportacaoSaft e = ano.exportacao();
    e.Gravar(ficheiro);
    QCOMPARE(e.Erros(), 0);
    QByteArray b = lerFicheiro(ficheiro);
    // The rule the schema cannot state: a summary account has no GroupingCode.
    {
        // Adds a GroupingCode right after the first GR category in the file. The validator reports
        // it once, naming account 11, the first summary account of the chart.
        QByteArray agrupada = b;
        const QByteArray gr = "<GroupingCategory>GR</GroupingCategory>";
        const qsizetype em = agrupada.indexOf(gr);
        QVERIFY(em > 0);
        agrupada.insert(em + gr.size(), "<GroupingCode>11</GroupingCode>");
        const QString agrupadaXml = pasta.filePath(QStringLiteral("agrupada.xml"));
        QVERIFY(atomicfile::write(agrupadaXml, agrupada));
        const QStringList r = validadorsaft::validar(agrupadaXml, Esquema);
        QVERIFY2(r.size() == 1 && r[0].contains(QStringLiteral("a conta 11 (GR) tem GroupingCode")), qPrintable(r.join('\n')));
    }
    // A file the schema refuses is counted too.
    // A value the schema refuses, and the keys: a line on an unknown account, a customer that is
    // none, a transaction ID twice.
    b.replace("<TaxAccountingBasis>C</TaxAccountingBasis>", "<TaxAccountingBasis>Z</TaxAccountingBasis>");
    b.replace("<AccountID>622</AccountID>\r\n            <SystemEntryDate>", "<AccountID>623</AccountID>\r\n            <SystemEntryDate>");
    b.replace("<CustomerID>2111</CustomerID>\r\n        <Lines>", "<CustomerID>2112</CustomerID>\r\n        <Lines>");
    b.replace("<TransactionID>2023-04-30 4 11</TransactionID>", "<TransactionID>2023-04-02 4 9</TransactionID>");
    QVERIFY(atomicfile::write(ficheiro, b));
    const QStringList problemas = validadorsaft::validar(ficheiro, Esquema);
    QCOMPARE(problemas.size(), 5);
    QVERIFY2(problemas[0].startsWith(QStringLiteral("Linha 7 do ficheiro: o valor \"Z\" de <TaxAccountingBasis>")), qPrintable(problemas.join('\n')));
    const QStringList fins{QStringLiteral("CustomerID 2112 não existe."), QStringLiteral("AccountID 623 não existe."),
                           QStringLiteral("CustomerID 2112 não existe."), QStringLiteral("TransactionID 2023-04-02 4 9 repetido.")};
    for (int i = 0; i < fins.size(); ++i)
        QVERIFY2(problemas[i + 1].endsWith(fins[i]), qPrintable(problemas.join(QLatin1Char('\n'))));
}

void TestSaft::anoSemMovimentos()
{
    AnoDificil ano;
    ano.linhas.clear();
    QTemporaryDir pasta;
    const QString ficheiro = pasta.filePath(QStringLiteral("vazio.XmL"));
    ExportacaoSaft e = ano.exportacao();
    e.Gravar(ficheiro);
    const QByteArray bytes = lerFicheiro(ficheiro);
    // An empty journal still writes the entries' section, with zero entries and zero totals.
    QVERIFY(bytes.contains("<NumberOfEntries>0</NumberOfEntries>\r\n    <TotalDebit>0.00</TotalDebit>\r\n"
                           "    <TotalCredit>0.00</TotalCredit>\r\n  </GeneralLedgerEntries>"));
    QVERIFY2(e.Erros() == 0, qPrintable(e.Notas().join(QLatin1Char('\n'))));
}

void TestSaft::documentoIntercaladoNumaTransacao()
{
    AmbienteDM amb;
    QVERIFY(DM);
    QVERIFY(AbrirFirmaExemplo(amb, true));
    testsupport::TestOutputFolder saida;
    TDatabase &db = DM->DatabaseFirma;
    // Document 8 of journal 10 is of 3 January; its last line goes to the 9th, past documents of
    // the days between.
    db.execSQL(QStringLiteral("UPDATE PLA_MOV SET MovDia = 9 WHERE MovId = (SELECT max(MovId) FROM PLA_MOV "
                              "WHERE MovDiario = 10 AND MovMes = 1 AND MovNint = 8)"));
    const auto numero = [&](const char *sql) {
        TStatement q(db, sql, TStatement::Prepare::Own);
        return q.step() ? q.toInt64(0) : -1;
    };
    // Preconditions: exactly one line moved, and other documents of the same journal and month do
    // fall between.
    QCOMPARE(numero("SELECT count(*) FROM PLA_MOV WHERE MovDiario = 10 AND MovMes = 1 AND MovNint = 8 AND MovDia = 9"), qint64(1));
    QVERIFY(numero("SELECT count(*) FROM PLA_MOV WHERE MovDiario = 10 AND MovMes = 1 AND MovNint <> 8 AND MovDia BETWEEN 3 AND 9") > 0);

    LeituraSaft r;
    exportarValido(saida.filePath(QStringLiteral("SAF-T-PT-intercalado.xml")), r);
    if (QTest::currentTestFailed())
        return;

    // Documents, lines and totals as the journal itself gives them.
    const char *linhasDoAno = " FROM PLA_MOV WHERE MovMes > 0 AND trim(coalesce(MovCon, '')) <> ''";
    // A document is a journal, a period and a number. The moved line must not split it into a
    // second transaction, so the file's count must equal this count.
    const qint64 documentos = numero(QByteArray("SELECT count(*) FROM (SELECT DISTINCT MovDiario, MovMes, MovNint") + linhasDoAno + ")");
    QVERIFY(documentos > 100);
    QCOMPARE(r.valores.value(QStringLiteral("NumberOfEntries")), QString::number(documentos));
    QCOMPARE(r.transacoes, documentos);
    QCOMPARE(r.totalDebito, Montante::fromUnidades(numero(QByteArray("SELECT sum(CASE WHEN MovDeb THEN MovValor ELSE 0 END)") + linhasDoAno)));
    QCOMPARE(r.totalCredito, Montante::fromUnidades(numero(QByteArray("SELECT sum(CASE WHEN MovDeb THEN 0 ELSE MovValor END)") + linhasDoAno)));

    QList<TransacaoLida> oito;
    for (const TransacaoLida &t : r.transacoesLidas) {
        // Every transaction balances, the one whose lines were split included.
        QVERIFY2(t.debito == t.credito, qPrintable(t.id));
        if (t.diario == QLatin1String("10") && t.periodo == QLatin1String("1") && t.arquivo == QLatin1String("8"))
            oito << t;
    }
    QCOMPARE(oito.size(), 1);
    // The ID and the date come from the document's first day, the 3rd, and all 3 of its lines stay
    // in the one transaction.
    QCOMPARE(oito[0].id, QStringLiteral("2019-01-03 10 8"));
    QCOMPARE(oito[0].data, QStringLiteral("2019-01-03"));
    QCOMPARE(oito[0].linhas, 3);
    QCOMPARE(oito[0].debito,
             Montante::fromUnidades(numero("SELECT sum(MovValor) FROM PLA_MOV WHERE MovDiario = 10 AND MovMes = 1 AND MovNint = 8 AND MovDeb")));

    deixarBaseDados(amb, saida, QStringLiteral("SNC_Firma999_2019-intercalado.abs"));
}

void TestSaft::documentosQueContradizemOFicheiro_data()
{
    // Each row adds document 40 of journal 7, period 7, to AnoDificil and lists the error notes it
    // must give, word for word.
    QTest::addColumn<std::vector<LinhaDiario>>("documento");
    QTest::addColumn<QStringList>("erros");
    const QString acerto = QStringLiteral("Acerto");
    const QString doc = QStringLiteral("diário 7, período 7, nº 40 (dia 5)");
    QTest::newRow("conta integradora")
        << std::vector<LinhaDiario>{linha(7, 7, 5, 40, "211", acerto, true, "7"), linha(7, 7, 5, 40, "711", acerto, false, "7")}
        << QStringList{QStringLiteral("A linha 1 do movimento do %1 usa a conta 211, que não é de movimento (tipo I).").arg(doc)};
    QTest::newRow("conta de razão")
        << std::vector<LinhaDiario>{linha(7, 7, 5, 40, "111", acerto, true, "7"), linha(7, 7, 5, 40, "71", acerto, false, "7")}
        << QStringList{QStringLiteral("A linha 2 do movimento do %1 usa a conta 71, que não é de movimento (tipo R).").arg(doc)};
    // 7 debited against 6.5 credited: debits minus credits give 0,50.
    QTest::newRow("desequilibrado")
        << std::vector<LinhaDiario>{linha(7, 7, 5, 40, "111", acerto, true, "7"), linha(7, 7, 5, 40, "711", acerto, false, "6.5")}
        << QStringList{QStringLiteral("O movimento do %1 não está equilibrado: débitos menos créditos dão 0,50.").arg(doc)};
    // The cents written balance; the journal does not.
    QTest::newRow("desequilibrado abaixo do cêntimo")
        << std::vector<LinhaDiario>{linha(7, 7, 5, 40, "111", acerto, true, "7"), linha(7, 7, 5, 40, "711", acerto, false, "7.004")}
        << QStringList{QStringLiteral("O movimento do %1 não está equilibrado: débitos menos créditos dão -0,0040.").arg(doc)};
    QTest::newRow("desequilibrado e em conta integradora")
        << std::vector<LinhaDiario>{linha(7, 7, 5, 40, "111", acerto, true, "7"), linha(7, 7, 5, 40, "711", acerto, false, "5"),
                                    linha(7, 7, 5, 40, "211", acerto, false, "1")}
        << QStringList{QStringLiteral("A linha 3 do movimento do %1 usa a conta 211, que não é de movimento (tipo I).").arg(doc),
                       QStringLiteral("O movimento do %1 não está equilibrado: débitos menos créditos dão 1,00.").arg(doc)};
    // Balanced lines on the 5th and the 9th give no error.
    QTest::newRow("equilibrado em dois dias")
        << std::vector<LinhaDiario>{linha(7, 7, 5, 40, "111", acerto, true, "7"), linha(7, 7, 9, 40, "711", acerto, false, "7")}
        << QStringList{};
}

void TestSaft::documentosQueContradizemOFicheiro()
{
    QFETCH(std::vector<LinhaDiario>, documento);
    QFETCH(QStringList, erros);
    AnoDificil ano;
    ano.linhas.insert(ano.linhas.end(), documento.begin(), documento.end());
    QTemporaryDir pasta;
    const QString ficheiro = pasta.filePath(QStringLiteral("contradiz.xml"));
    ExportacaoSaft e = ano.exportacao();
    e.Gravar(ficheiro);
    // Erros must equal the count of expected notes, and each note must appear exactly.
    QVERIFY2(e.Erros() == erros.size(), qPrintable(e.Notas().join(QLatin1Char('\n'))));
    for (const QString &n : erros)
        QVERIFY2(e.Notas().contains(n), qPrintable(e.Notas().join(QLatin1Char('\n'))));
    // Still written whole, the document as one transaction.
    const LeituraSaft r = lerSaft(lerFicheiro(ficheiro));
    // AnoDificil's 11 transactions plus this document as the 12th and last, holding all its lines
    // even when they fall on two days.
    QCOMPARE(r.transacoes, qint64(12));
    QCOMPARE(r.transacoesLidas.last().id, QStringLiteral("2023-07-05 7 40"));
    QCOMPARE(r.transacoesLidas.last().linhas, int(documento.size()));
}

void TestSaft::idRepetidoNomeiaOsDois()
{
    // A source out of number order: document 20 has lines on the 28th and on the 29th of
    // February 2023 with document 21 between them; the 29th becomes the 28th, so the two runs of
    // document 20 share an ID.
    AnoDificil ano;
    const QString a = QStringLiteral("A"), b = QStringLiteral("B");
    ano.linhas = {linha(6, 2, 28, 20, "111", a, true, "1"), linha(6, 2, 28, 20, "711", a, false, "1"),
                  linha(6, 2, 28, 21, "111", b, true, "1"), linha(6, 2, 28, 21, "711", b, false, "1"),
                  linha(6, 2, 29, 20, "111", a, true, "1"), linha(6, 2, 29, 20, "711", a, false, "1")};
    QTemporaryDir pasta;
    ExportacaoSaft e = ano.exportacao();
    e.Gravar(pasta.filePath(QStringLiteral("repetido.xml")));
    // The export names both documents with their days, and its check adds the validator's own
    // duplicate report: two errors.
    QVERIFY(temNota(e.Notas(), QStringLiteral("Os movimentos do diário 6, período 2, nº 20 (dia 28) e do diário 6, período 2, nº 20 "
                                              "(dia 29) têm o mesmo TransactionID 2023-02-28 6 20.")));
    QVERIFY(temNota(e.Notas(), QStringLiteral("TransactionID 2023-02-28 6 20 repetido.")));
    QVERIFY2(e.Erros() == 2, qPrintable(e.Notas().join(QLatin1Char('\n'))));
}

void TestSaft::validacaoAoEscreverIgualALeitura()
{
    // Two journals of 3 000 documents: a file of several megabytes, read in parts beside the writing.
    QTemporaryDir pasta;
    const QString ficheiro = pasta.filePath(QStringLiteral("grande.xml"));
    escreverVendas({5, 6}, 1, 12, 250, ficheiro);

    // Faults in the header (copied into every part, to be told once), early, in the middle and
    // at the end of the journals.
    QByteArray b = lerFicheiro(ficheiro);
    QVERIFY(b.size() > 5'000'000);
    b.replace("<TaxAccountingBasis>C</TaxAccountingBasis>", "<TaxAccountingBasis>Z</TaxAccountingBasis>");
    // Replaces the first match at or after a fraction of the file's size, so 0 finds the first
    // match in the file and 0.99 one near its end.
    const auto mudar = [&](const QByteArray &antes, const QByteArray &depois, double ondeNoFicheiro) {
        const qsizetype i = b.indexOf(antes, qsizetype(double(b.size()) * ondeNoFicheiro));
        QVERIFY(i > 0);
        b.replace(i, antes.size(), depois);
    };
    mudar("<DebitAmount>1.00</DebitAmount>", "<DebitAmount>1,00</DebitAmount>", 0.1);
    mudar("<AccountID>711</AccountID>", "<AccountID>623</AccountID>", 0.5);
    // Windows-1252 letters outside Latin-1's common range, named in a problem of a part.
    mudar("<AccountID>711</AccountID>", "<AccountID>7\xE7\x80\x9C" "1</AccountID>", 0.7);
    mudar("<CreditAmount>1.00</CreditAmount>", "<CreditAmount>-</CreditAmount>", 0.99);
    // A JournalID of 31 characters at the first journal.
    mudar("<JournalID>6</JournalID>", "<JournalID>" + QByteArray(31, '6') + "</JournalID>", 0);
    QVERIFY(atomicfile::write(ficheiro, b));

    int total = 0;
    const QStringList doFicheiro = validadorsaft::validar(ficheiro, Esquema, &total);
    // Six problems: the header's basis, told once though the header is copied into every part, and
    // the five other changes.
    QVERIFY2(total == 6, qPrintable(doFicheiro.join(QLatin1Char('\n'))));
    QVERIFY2(doFicheiro.join(QLatin1Char('\n')).contains(QStringLiteral("AccountID 7ç€œ1 não existe")),
             qPrintable(doFicheiro.join(QLatin1Char('\n'))));
    int totalAoEscrever = 0;
    // Fed the changed bytes in 64 kB pieces, the validation must give the same problems in the
    // same order, and the same total.
    const QStringList aoEscrever = validarAoEscrever(ficheiro, b, &totalAoEscrever);
    QVERIFY2(aoEscrever == doFicheiro, qPrintable(aoEscrever.join(QLatin1Char('\n')) + QStringLiteral("\n---\n") + doFicheiro.join(QLatin1Char('\n'))));
    QCOMPARE(totalAoEscrever, total);
}

// One month of one journal long enough for several parts: a transaction's ID repeated in a later
// part is found beside the writing as in the whole file, at the same place among the problems.
void TestSaft::idRepetidoEntrePartes()
{
    QTemporaryDir pasta;
    const QString ficheiro = pasta.filePath(QStringLiteral("repetido.xml"));
    // 4 000 documents in March of journal 5.
    escreverVendas({5}, 3, 3, 4000, ficheiro);

    // Document 3 990's ID becomes document 7's, more than a part's 2 MB further on; a fault just
    // before it puts the order of the problems in question.
    QByteArray b = lerFicheiro(ficheiro);
    // 2 << 20 is 2 097 152, so the file must exceed 3 145 728 bytes, one and a half parts.
    QVERIFY(b.size() > 3 * (2 << 20) / 2);
    const QByteArray repetido = "<TransactionID>2023-03-05 5 3990</TransactionID>";
    // Document 3 990 must lie in the last tenth of the file.
    QVERIFY(b.indexOf(repetido) > b.size() * 9 / 10);
    b.replace(repetido, "<TransactionID>2023-03-05 5 7</TransactionID>");
    const qsizetype i = b.indexOf("<DebitAmount>1.00</DebitAmount>", b.size() * 95 / 100);
    // 31 is the length of "<DebitAmount>1.00</DebitAmount>", and the replacement has the same
    // length, so the file's size is unchanged.
    b.replace(i, 31, "<DebitAmount>1,00</DebitAmount>");
    // An account that does not exist, named by the document before: its problem, found once the
    // master files are read, comes before the repeated ID's.
    const qsizetype conta = b.lastIndexOf("<AccountID>", b.indexOf("<TransactionID>2023-03-05 5 7</TransactionID>", b.size() / 2));
    QVERIFY(conta > 0);
    b.insert(conta + 11, "99");
    QVERIFY(atomicfile::write(ficheiro, b));

    int total = 0;
    const QStringList doFicheiro = validadorsaft::validar(ficheiro, Esquema, &total);
    // Three problems in file order: the comma amount first, then the unknown account, then the
    // repeated ID.
    QCOMPARE(total, 3);
    QVERIFY2(doFicheiro.size() == 3 && doFicheiro[1].contains(QStringLiteral("AccountID 99711 não existe")),
             qPrintable(doFicheiro.join(QLatin1Char('\n'))));
    QVERIFY2(doFicheiro.last().endsWith(QLatin1String("TransactionID 2023-03-05 5 7 repetido.")), qPrintable(doFicheiro.join(QLatin1Char('\n'))));
    int totalAoEscrever = 0;
    const QStringList aoEscrever = validarAoEscrever(ficheiro, b, &totalAoEscrever);
    QCOMPARE(totalAoEscrever, total);
    QCOMPARE(aoEscrever, doFicheiro);
}

void TestSaft::recusasEmPortugues_data()
{
    // Each row replaces the first match of antes with depois in AnoDificil's file. mensagem is the
    // problem expected at the line of that match; a %1 in it stands for the same line number.
    QTest::addColumn<QByteArray>("antes");
    QTest::addColumn<QByteArray>("depois");
    QTest::addColumn<QString>("mensagem");
    const QByteArray base = "<TaxAccountingBasis>C</TaxAccountingBasis>";
    QTest::newRow("valor fora da lista") << base << QByteArray("<TaxAccountingBasis>Z</TaxAccountingBasis>")
                                         << "o valor \"Z\" de <TaxAccountingBasis> não é nenhum dos admitidos (C, E, F, I, P, R, S, T).";
    QTest::newRow("forma") << QByteArray("<AuditFileVersion>1.04_01</AuditFileVersion>")
                           << QByteArray("<AuditFileVersion>1.03_01</AuditFileVersion>")
                           << "o valor \"1.03_01\" de <AuditFileVersion> não tem a forma que o esquema pede (1\\.04_01).";
    QTest::newRow("abaixo do mínimo") << QByteArray("<FiscalYear>2023</FiscalYear>") << QByteArray("<FiscalYear>1999</FiscalYear>")
                                      << "o valor \"1999\" de <FiscalYear> é menor do que o mínimo admitido (2000).";
    QTest::newRow("montante com vírgula") << QByteArray("<CreditAmount>10.00</CreditAmount>")
                                          << QByteArray("<CreditAmount>10,00</CreditAmount>")
                                          << "o valor \"10,00\" de <CreditAmount> não é um número com ponto decimal (como 10.50).";
    QTest::newRow("montante negativo") << QByteArray("<CreditAmount>10.00</CreditAmount>")
                                       << QByteArray("<CreditAmount>-10.00</CreditAmount>")
                                       << "o valor \"-10.00\" de <CreditAmount> é menor do que o mínimo admitido (0.00).";
    QTest::newRow("data que não existe") << QByteArray("<TransactionDate>2023-04-30</TransactionDate>")
                                         << QByteArray("<TransactionDate>2023-04-31</TransactionDate>")
                                         << "o valor \"2023-04-31\" de <TransactionDate> não é uma data (AAAA-MM-DD).";
    QTest::newRow("texto comprido") << QByteArray("<CompanyName>AeB\xAB" "C\xBB Servi\xE7os o, Lda</CompanyName>")
                                    << "<CompanyName>" + QByteArray(101, 'x') + "</CompanyName>"
                                    << "o valor de <CompanyName> tem 101 caracteres e pode ter no máximo 100.";
    QTest::newRow("texto vazio") << QByteArray("<FiscalYear>2023</FiscalYear>") << QByteArray("<FiscalYear></FiscalYear>")
                                 << "<FiscalYear> não pode estar vazio.";
    // Removing the last CreditAmount together with its line break leaves that CreditLine without
    // it.
    QTest::newRow("último elemento em falta") << QByteArray("<CreditAmount>10.00</CreditAmount>\r\n") << QByteArray()
                                              << "falta dentro de <CreditLine> o elemento <CreditAmount>.";
    // Removing TaxAccountingBasis and the indent after it leaves CompanyName in its place.
    QTest::newRow("elemento em falta") << base + "\r\n    " << QByteArray()
                                       << "o elemento <CompanyName> não pode estar neste lugar; aqui devia estar <TaxAccountingBasis>.";
    QTest::newRow("elemento a mais") << base << "<Cor>azul</Cor>" + base
                                     << "o elemento <Cor> não pode estar neste lugar; aqui devia estar <TaxAccountingBasis>.";
    QTest::newRow("texto solto") << base << base + "solto"
                                 << "<Header> não pode ter texto, só elementos dentro.";
    QTest::newRow("espaço de nomes errado") << QByteArray("xmlns=\"urn:OECD:StandardAuditFile-Tax:PT_1.04_01\"")
                                            << QByteArray("xmlns=\"urn:OECD:StandardAuditFile-Tax:PT_1.03_01\"")
                                            << "o documento começa por <AuditFile>, que o esquema não prevê (o elemento ou o seu espaço de nomes está errado).";
    // An unescaped '&' is refused by the XML parser before any schema rule applies.
    QTest::newRow("e comercial") << base << QByteArray("<TaxAccountingBasis>C & F</TaxAccountingBasis>")
                                 << "falta um nome onde o XML o pede (no texto, \"&\" escreve-se &amp; e \"<\" escreve-se &lt;).";
    QTest::newRow("fecho trocado numa transacção") << QByteArray("<CreditAmount>10.00</CreditAmount>")
                                                   << QByteArray("<CreditAmount>10.00</DebitAmount>")
                                                   << "o elemento <CreditAmount>, aberto na linha %1, é fechado por </DebitAmount>.";
}

// What the schema or the XML refuses is told in Portuguese, at the file's line of the fault,
// whether the file is read whole or as it is written.
void TestSaft::recusasEmPortugues()
{
    QFETCH(QByteArray, antes);
    QFETCH(QByteArray, depois);
    QFETCH(QString, mensagem);
    const AnoDificil ano;
    QTemporaryDir pasta;
    const QString ficheiro = pasta.filePath(QStringLiteral("recusado.xml"));
    ExportacaoSaft e = ano.exportacao();
    e.Gravar(ficheiro);
    QCOMPARE(e.Erros(), 0);
    QByteArray b = lerFicheiro(ficheiro);
    const qsizetype i = b.indexOf(antes);
    QVERIFY2(i > 0, antes.constData());
    // The number of line breaks before the match, plus one.
    const qsizetype linha = b.left(i).count('\n') + 1;
    b.replace(i, antes.size(), depois);
    QVERIFY(atomicfile::write(ficheiro, b));
    const QString esperada = QStringLiteral("Linha %1 do ficheiro: %2").arg(linha).arg(mensagem.contains(QLatin1String("%1")) ? mensagem.arg(linha) : mensagem);

    const QStringList doFicheiro = validadorsaft::validar(ficheiro, Esquema);
    QVERIFY2(!doFicheiro.isEmpty(), qPrintable(esperada));
    QCOMPARE(doFicheiro.first(), esperada);
    // An English word in any problem shows a message left untranslated.
    static const QRegularExpression ingles(QStringLiteral("\\b(element|expected|not|valid|value|is|the|of|facet|attribute|type)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    for (const QString &p : doFicheiro)
        QVERIFY2(!ingles.match(p).hasMatch(), qPrintable(p));

    validadorsaft::ValidacaoEmCurso v(ficheiro, Esquema);
    // A single Juntar with the whole file must give the same first problem.
    v.Juntar(b);
    const QStringList aoEscrever = v.Concluir();
    QVERIFY(!aoEscrever.isEmpty());
    QCOMPARE(aoEscrever.first(), esperada);
}

void TestSaft::regrasDoEsquemaEmPortugues_data()
{
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("algarismos") << QByteArray("<A>123456</A>") << "o valor \"123456\" de <A> tem mais de 5 algarismos";
    QTest::newRow("casas decimais") << QByteArray("<A>1.234</A>") << "o valor \"1.234\" de <A> tem mais de 2 casas decimais";
    QTest::newRow("acima do máximo") << QByteArray("<I>13</I>") << "o valor \"13\" de <I> é maior do que o máximo admitido (12)";
    QTest::newRow("limite excluído") << QByteArray("<I>0</I>") << "o valor \"0\" de <I> tem de ser maior do que 0";
    // A type without a name: its rule is all there is to say.
    QTest::newRow("tipo sem nome") << QByteArray("<I>x</I>") << "o valor \"x\" de <I> não é dos que o esquema admite";
    QTest::newRow("atributo num texto") << QByteArray("<S c=\"1\">a</S>") << "o atributo c de <S> não é admitido";
    QTest::newRow("comprimento") << QByteArray("<L>1234</L>") << "o valor de <L> tem 4 caracteres e devia ter 3";
    QTest::newRow("curto demais") << QByteArray("<M></M>") << "o valor de <M> tem 0 caracteres e devia ter pelo menos 1";
    QTest::newRow("lista longa") << QByteArray("<E>Z</E>") << "o valor \"Z\" de <E> não é nenhum dos que o esquema admite";
    QTest::newRow("data e hora") << QByteArray("<T>2023-02-01</T>") << "o valor \"2023-02-01\" de <T> não é uma data e hora (AAAA-MM-DDThh:mm:ss)";
    QTest::newRow("atributo em falta") << QByteArray("<Q><X/><Y/></Q>") << "falta o atributo at em <Q>";
    QTest::newRow("atributo a mais") << QByteArray("<Q at=\"1\" b=\"2\"><X/><Y/></Q>") << "o atributo b de <Q> não é admitido";
    QTest::newRow("atributo inválido") << QByteArray("<Q at=\"x\"><X/><Y/></Q>") << "o valor \"x\" do atributo at de <Q> não é um número inteiro";
    QTest::newRow("vários esperados") << QByteArray("") << "falta dentro de <R> um destes elementos: <A>, <E>, <I>, <L>, <M>, <T>, ...";
    QTest::newRow("deve estar vazio") << QByteArray("<V>1</V>") << "<V> tem de estar vazio";
    QTest::newRow("só texto") << QByteArray("<S><X/></S>") << "<S> só pode ter texto, sem elementos dentro";
}

// Every kind of rule a schema states is told in Portuguese, whatever the schema.
void TestSaft::regrasDoEsquemaEmPortugues()
{
    QFETCH(QByteArray, conteudo);
    QFETCH(QString, mensagem);
    QTemporaryDir pasta;
    const QString esquema = pasta.filePath(QStringLiteral("r.xsd"));
    QByteArray enumeracao;
    // Thirteen values, A to M. With that many, the message for Z names none of them, unlike the
    // eight listed for TaxAccountingBasis.
    for (char c = 'A'; c <= 'M'; ++c)
        enumeracao += QByteArray("<xs:enumeration value=\"") + c + "\"/>";
    // Every element but Z is optional, and each states one kind of rule.
    QVERIFY(atomicfile::write(esquema, R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:t" xmlns="urn:t" elementFormDefault="qualified">
 <xs:element name="R"><xs:complexType><xs:sequence>
  <xs:element name="A" minOccurs="0"><xs:simpleType><xs:restriction base="xs:decimal"><xs:totalDigits value="5"/><xs:fractionDigits value="2"/></xs:restriction></xs:simpleType></xs:element>
  <xs:element name="E" minOccurs="0"><xs:simpleType><xs:restriction base="xs:string">)" + enumeracao + R"(</xs:restriction></xs:simpleType></xs:element>
  <xs:element name="I" minOccurs="0"><xs:simpleType><xs:restriction base="xs:integer"><xs:maxInclusive value="12"/><xs:minExclusive value="0"/></xs:restriction></xs:simpleType></xs:element>
  <xs:element name="L" minOccurs="0"><xs:simpleType><xs:restriction base="xs:string"><xs:length value="3"/></xs:restriction></xs:simpleType></xs:element>
  <xs:element name="M" minOccurs="0"><xs:simpleType><xs:restriction base="xs:string"><xs:minLength value="1"/></xs:restriction></xs:simpleType></xs:element>
  <xs:element name="T" type="xs:dateTime" minOccurs="0"/>
  <xs:element name="Q" minOccurs="0"><xs:complexType><xs:sequence><xs:element name="X"/><xs:element name="Y"/></xs:sequence>
   <xs:attribute name="at" type="xs:integer" use="required"/></xs:complexType></xs:element>
  <xs:element name="V" minOccurs="0"><xs:complexType/></xs:element>
  <xs:element name="S" type="xs:string" minOccurs="0"/>
  <xs:element name="Z"/>
 </xs:sequence></xs:complexType></xs:element>
</xs:schema>)"));
    const QString ficheiro = pasta.filePath(QStringLiteral("r.xml"));
    // Z is appended after the content so that the content alone is at fault. Empty content leaves
    // Z out too, for the row that expects several elements.
    QVERIFY(atomicfile::write(ficheiro, "<R xmlns=\"urn:t\">" + conteudo + (conteudo.isEmpty() ? "" : "<Z/>") + "</R>"));
    const QStringList problemas = validadorsaft::validar(ficheiro, esquema);
    QVERIFY(!problemas.isEmpty());
    QCOMPARE(problemas.first(), QStringLiteral("Linha 1 do ficheiro: %1.").arg(mensagem));
}

void TestSaft::falhaDeEscritaGuardaOAntigo()
{
    AnoDificil ano;
    QTemporaryDir pasta;
    const QString ficheiro = pasta.filePath(QStringLiteral("SAF-T-PT.xml"));
    // Old content that must survive the failed write.
    QVERIFY(atomicfile::write(ficheiro, "antigo"));
    // The journal is read once, before the file is opened: the failure comes while its lines
    // are written, in the last quarter of the run.
    struct FalhaAMeio : Progresso {
        qint64 maximo = 0;
        bool escrevia = false;
        void iniciar(const QString &, qint64 m) override { maximo = m; }
        void posicionar(qint64 p) override
        {
            if (p > maximo * 3 / 4 && p < maximo) {
                escrevia = true;
                throw std::runtime_error("disco cheio");
            }
        }
        void terminar() override {}
    } falha;
    ExportacaoSaft e = ano.exportacao();
    // The maximum passed is the journal's line count.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, e.Gravar(ficheiro, &falha, qint64(ano.linhas.size())));
    QVERIFY(falha.escrevia);
    QCOMPARE(lerFicheiro(ficheiro), QByteArray("antigo"));
    // No temporary file is left beside the target.
    QCOMPARE(QDir(pasta.path()).entryList(QDir::Files), QStringList{QStringLiteral("SAF-T-PT.xml")});
}

void TestSaft::bytes_data()
{
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QByteArray>("linha");
    // Each row gives a value and the exact line, CR LF included, that GravarElemento writes for it
    // at level 1.
    QTest::newRow("cedilha") << QStringLiteral("Serviço") << QByteArray("  <Description>Servi\xE7o</Description>\r\n");
    QTest::newRow("euro") << QStringLiteral("10 €") << QByteArray("  <Description>10 \x80</Description>\r\n");
    QTest::newRow("aspas angulares") << QStringLiteral("«a»") << QByteArray("  <Description>\xAB" "a\xBB</Description>\r\n");
    QTest::newRow("sinais de XML") << QStringLiteral("A&B<C>") << QByteArray("  <Description>AeB\xAB" "C\xBB</Description>\r\n");
    // The leading tab and space and the trailing CR LF are removed, and the tab and control
    // character between letters become spaces.
    QTest::newRow("controlos") << QStringLiteral("\t a\tb\x01" "c\r\n") << QByteArray("  <Description>a b c</Description>\r\n");
    // The first character is written as o and the second as '?'.
    QTest::newRow("fora do 1252") << QStringLiteral("ő和") << QByteArray("  <Description>o?</Description>\r\n");
    // The ≤ becomes two characters: the byte the angle-quotes row gives for «, then '='.
    QTest::newRow("transliterado em sinais") << QStringLiteral("a≤b") << QByteArray("  <Description>a\xAB=b</Description>\r\n");
    QTest::newRow("vazio") << QString() << QByteArray("  <Description></Description>\r\n");
    // Cut to 200 characters, with one note.
    QTest::newRow("longo") << QString(205, QLatin1Char('x')) << QByteArray("  <Description>") + QByteArray(200, 'x') + "</Description>\r\n";
}

void TestSaft::bytes()
{
    QFETCH(QString, valor);
    QFETCH(QByteArray, linha);
    QByteArray b;
    QBuffer buffer(&b);
    buffer.open(QIODevice::WriteOnly);
    QStringList notas;
    EscritorSaft w(buffer, [&](const QString &n) { notas << n; });
    // The header is written and flushed first, so inicio marks where the element starts.
    w.AbrirAuditFile();
    w.Despejar();
    const qsizetype inicio = b.size();
    // Level 1 is written as a two-space indent.
    w.GravarElemento(1, "Description", valor);
    w.Despejar();
    QCOMPARE(b.mid(inicio), linha);
    // Only the value cut to 200 characters gives a note.
    QCOMPARE(notas.size(), valor.size() > 200 ? 1 : 0);
    QCOMPARE(b.left(inicio), QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\" ?>\r\n"
                                        "<AuditFile xmlns=\"urn:OECD:StandardAuditFile-Tax:PT_1.04_01\" "
                                        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\r\n"));
}

void TestSaft::datas_data()
{
    QTest::addColumn<int>("ano");
    QTest::addColumn<int>("periodo");
    QTest::addColumn<int>("dia");
    QTest::addColumn<QString>("data");
    QTest::addColumn<bool>("corrigida");
    QTest::addColumn<QString>("arquivo");
    // 29 February is corrected to the 28th only in a year without it. Periods 13 and 14 are dated
    // 31 December and numbered with their period as a prefix.
    QTest::newRow("29/2 de 2023") << 2023 << 2 << 29 << "2023-02-28" << true << "7";
    QTest::newRow("29/2 de 2024") << 2024 << 2 << 29 << "2024-02-29" << false << "7";
    QTest::newRow("29/2 de 2028") << 2028 << 2 << 29 << "2028-02-29" << false << "7";
    QTest::newRow("31/4") << 2023 << 4 << 31 << "2023-04-30" << true << "7";
    QTest::newRow("período 12") << 2023 << 12 << 31 << "2023-12-31" << false << "7";
    QTest::newRow("período 13") << 2023 << 13 << 31 << "2023-12-31" << false << "13-7";
    QTest::newRow("período 14") << 2023 << 14 << 31 << "2023-12-31" << false << "14-7";
}

void TestSaft::datas()
{
    QFETCH(int, ano);
    QFETCH(int, periodo);
    QFETCH(int, dia);
    QFETCH(QString, data);
    QFETCH(bool, corrigida);
    QFETCH(QString, arquivo);
    // Starts opposite to the expected value, so the comparison proves that DataTransacao sets the
    // flag either way.
    bool c = !corrigida;
    QCOMPARE(EscritorSaft::DataSaft(ExportacaoSaft::DataTransacao(ano, periodo, dia, &c)), data);
    QCOMPARE(c, corrigida);
    // The archival number is the document number alone up to period 12, and the period, '-' and
    // the number for 13 and 14.
    QCOMPARE(ExportacaoSaft::NumeroArquivo(periodo, 7), arquivo);
}

void TestSaft::notasDaFirmaETerceiros_data()
{
    QTest::addColumn<std::function<void(AnoDificil &)>>("mudar");
    QTest::addColumn<QStringList>("notas");
    QTest::addColumn<int>("erros");
    QTest::addColumn<QByteArray>("escrito");
    // Picked by position in the chart: the customer 2111 and the supplier 2211.
    const auto cliente = [](AnoDificil &a) -> ContaExportacao & { return a.plano[4]; };
    const auto fornecedor = [](AnoDificil &a) -> ContaExportacao & { return a.plano[7]; };
    const QString semNif = QStringLiteral("O cliente/conta 2111 sem contribuinte. Exportado como consumidor final");
    // A customer without a contributor gives a note but no error and is written with 999999990.
    QTest::newRow("cliente sem contribuinte")
        << std::function<void(AnoDificil &)>([=](AnoDificil &a) { cliente(a).contribuinte.clear(); }) << QStringList{semNif} << 0
        << QByteArray("<CustomerTaxID>999999990</CustomerTaxID>");
    // A Spanish customer's number is neither noted nor counted as an error.
    QTest::newRow("cliente ES com contribuinte mau")
        << std::function<void(AnoDificil &)>([=](AnoDificil &a) {
               cliente(a).pais = QStringLiteral("ES");
               cliente(a).contribuinte = QStringLiteral("123");
           })
        << QStringList{} << 0 << QByteArray("<Country>ES</Country>");
    QTest::newRow("cliente PT com contribuinte mau")
        << std::function<void(AnoDificil &)>([=](AnoDificil &a) { cliente(a).contribuinte = QStringLiteral("123456780"); })
        << QStringList{QStringLiteral("O cliente/conta 2111 tem um contribuinte inválido.")} << 1
        << QByteArray("<CustomerTaxID>123456780</CustomerTaxID>");
    // An unknown country is an error, and the customer's ShipToAddress is still written with PT.
    QTest::newRow("cliente de país desconhecido")
        << std::function<void(AnoDificil &)>([=](AnoDificil &a) {
               cliente(a).pais = QStringLiteral("XX");
               cliente(a).contribuinte = QStringLiteral("123");
           })
        << QStringList{QStringLiteral("O cliente/conta 2111 tem um código de país inválido.")} << 1
        << QByteArray("<Country>PT</Country>\r\n      </ShipToAddress>");
    // A Portuguese supplier without a contributor gives two notes and two errors and is written
    // with an empty SupplierTaxID.
    QTest::newRow("fornecedor PT sem contribuinte")
        << std::function<void(AnoDificil &)>([=](AnoDificil &a) { fornecedor(a).contribuinte.clear(); })
        << QStringList{QStringLiteral("O fornecedor/conta 2211 não tem o contribuinte preenchido"),
                       QStringLiteral("O fornecedor/conta 2211 tem um contribuinte inválido.")}
        << 2 << QByteArray("<SupplierTaxID></SupplierTaxID>");
    // The expected notes end with an empty string, which the exact comparison also requires.
    QTest::newRow("morada incompleta")
        << std::function<void(AnoDificil &)>([](AnoDificil &a) { a.empresa.codPostal = QStringLiteral(" "); })
        << QStringList{QStringLiteral("A morada da firma está incompleta"), QString()} << 1 << QByteArray("<PostalCode></PostalCode>");
    // A registration that does not fit is replaced by the company's contributor as CompanyID; the
    // next row's 12/34 fits.
    QTest::newRow("registo comercial fora do padrão")
        << std::function<void(AnoDificil &)>([](AnoDificil &a) {
               a.empresa.crcLocal = QStringLiteral("Lisboa");
               a.empresa.crcNumero = QStringLiteral("A-12");
           })
        << QStringList{QStringLiteral("O registo comercial da firma (Lisboa A-12) não serve de CompanyID: foi exportado o contribuinte.")}
        << 1 << QByteArray("<CompanyID>999999990</CompanyID>");
    QTest::newRow("registo comercial")
        << std::function<void(AnoDificil &)>([](AnoDificil &a) {
               a.empresa.crcLocal = QStringLiteral("Lisboa");
               a.empresa.crcNumero = QStringLiteral("12/34");
           })
        << QStringList{} << 0 << QByteArray("<CompanyID>Lisboa 12/34</CompanyID>");
    QTest::newRow("contribuinte da firma curto")
        << std::function<void(AnoDificil &)>([](AnoDificil &a) { a.empresa.contribuinte = QStringLiteral("12345"); })
        << QStringList{QStringLiteral("O contribuinte da firma (12345) não tem nove algarismos.")} << 1
        << QByteArray("<TaxRegistrationNumber>12345</TaxRegistrationNumber>");
    QTest::newRow("firma sem nome")
        << std::function<void(AnoDificil &)>([](AnoDificil &a) { a.empresa.nome = QStringLiteral("  "); })
        << QStringList{QStringLiteral("A firma não tem nome.")} << 1 << QByteArray("<CompanyName></CompanyName>");
    QTest::newRow("taxonomia desconhecida")
        << std::function<void(AnoDificil &)>([](AnoDificil &a) { a.empresa.tipoTaxonomia = QStringLiteral("X"); })
        << QStringList{QStringLiteral("O tipo de taxonomia da firma (X) não é S, M, N ou O.")} << 1
        << QByteArray("<TaxonomyReference>X</TaxonomyReference>");
    // Taxonomy O writes a TaxonomyCode after the GroupingCode.
    QTest::newRow("taxonomia O")
        << std::function<void(AnoDificil &)>([](AnoDificil &a) { a.empresa.tipoTaxonomia = QStringLiteral("O"); })
        << QStringList{} << 0 << QByteArray("<GroupingCode>71</GroupingCode>\r\n        <TaxonomyCode>1</TaxonomyCode>");
    // Account 711 with neither a taxonomy code nor a parent: two errors, and the account ends
    // right after its GM category.
    QTest::newRow("conta sem taxonomia nem agrupamento")
        << std::function<void(AnoDificil &)>([](AnoDificil &a) {
               a.plano[11].codigoTaxonomia = 0;
               a.plano[11].agrupamento.clear();
           })
        << QStringList{QStringLiteral("A conta 711 não tem conta de agrupamento."),
                       QStringLiteral("A conta 711 não tem código de taxonomia válido")}
        << 2 << QByteArray("<GroupingCategory>GM</GroupingCategory>\r\n      </Account>");
}

void TestSaft::notasDaFirmaETerceiros()
{
    QFETCH(std::function<void(AnoDificil &)>, mudar);
    QFETCH(QStringList, notas);
    QFETCH(int, erros);
    QFETCH(QByteArray, escrito);
    AnoDificil ano;
    ano.linhas.clear();   // the steps before the journal only
    mudar(ano);
    QTemporaryDir pasta;
    const QString ficheiro = pasta.filePath(QStringLiteral("a.xml"));
    ExportacaoSaft e = ano.exportacao(QString());
    e.Gravar(ficheiro);
    // The notes are compared whole, so their count and order must match as well.
    QCOMPARE(e.Notas(), notas);
    QCOMPARE(e.Erros(), erros);
    QVERIFY(lerFicheiro(ficheiro).contains(escrito));
}

QTEST_MAIN(TestSaft)
#include "tst_saft.moc"
