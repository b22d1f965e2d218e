// The SAF-T invoicing import end to end on a copy of the sample company: a file read and
// integrated through the window with the default settings, then refused as a repeat; and the integration's own
// refusals and questions, each leaving the books as they were.
#include "core/app/orvaneini.h"
#include "core/data/sessaofirma.h"
#include "core/app/routines.h"
#include "core/data/dmfixture.h"
#include "interchange/saftfaturacao/formimportarsaftpt.h"
#include "interchange/saftfaturacao/integracaosaft.h"
#include "interchange/saftfaturacao/leitorsaft.h"
#include "interchange/saftfaturacao/paginacontassaft.h"
#include "platform/db/tstatement.h"
#include "platform/ui/notesmemo.h"
#include "saft_listas_teste.h"

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

using namespace saftfaturacao;

namespace {

qint64 valor(const QString &sql)
{
    return DM->DatabaseFirma.selectValue(sql).toInt64();
}

qint64 linhasNoDiario() { return valor(QStringLiteral("SELECT count(*) FROM PLA_MOV")); }

QList<Diario> diarios()
{
    QList<Diario> r;
    TStatement q(DM->DatabaseComum, "SELECT DiaCod, DiaDes FROM Tab_Diarios ORDER BY DiaCod");
    while (q.step())
        r << Diario(int(q.toInt64(0)), q.toText(1));
    return r;
}

// The settings as the window shows them, through its accounts page.
PedidoIntegracao pedidoPadrao(qint64 primeiro)
{
    ContasSaft c;
    c.ler(*AppID->Ini, diarios());
    TPaginaContasSaft pagina;
    pagina.mostrar(c);
    PedidoIntegracao p;
    p.contas = pagina.contas(c.diario);
    p.primeiroNumero = primeiro;
    return p;
}

// Yes to the other-year question, No (or OK) to every other.
void responderSimSoAOutrosAnos()
{
    modalseam::setResponder([](const modalseam::Question &q) -> std::optional<QVariant> {
        return q.text.contains(QStringLiteral("não são de")) ? mrYes : mrNo;
    });
}

void darContribuinteAFirma(const QString &nif)
{
    const qint64 n = StrDigitsToInt(nif);
    DM->DatabaseComum.execSQL(QStringLiteral("UPDATE Firmas SET FirContrib = ? WHERE FirNumero = 999"), DbValues{n});
    DM->DatabaseComum.execSQL(QStringLiteral("UPDATE FirmasControl SET FContrib = ? WHERE FNumero = 999"), DbValues{n});
    NomearFirma(QString(), nif);
}

// A company-year of the sample company with lists of two documents of customer "A12" and "B12"
// whose numbers collide.
struct Cenario {
    Cenario()
    {
        ok = AbrirFirmaExemplo(amb, true);
        QFile f(amb.ficheiro(QStringLiteral("saft.xml")));
        ok = ok && f.open(QIODevice::WriteOnly) && f.write("<AuditFile/>") > 0;
        listas.ficheiro = f.fileName();
        listas.sha256 = "abc";
        listas.cabecalho.taxRegistrationNumber = QStringLiteral("999999990");
        listas.clientes = {cliente(QStringLiteral("A12"), QStringLiteral("501234560"), QStringLiteral("PT"), QStringLiteral("Um")),
                           cliente(QStringLiteral("B12"), QStringLiteral("502345670"), QStringLiteral("PT"), QStringLiteral("Dois"))};
        listas.faturas = {fatura("FT", "A12", "incNOR=100.00 ivaNOR=23.00", "100.00", "23.00", "123.00"),
                          fatura("FT", "B12", "incNOR=10.00 ivaNOR=2.30", "10.00", "2.30", "12.30")};
        linhasAntes = linhasNoDiario();
    }
    AmbienteDM amb;
    bool ok = false;
    Listas listas;
    qint64 linhasAntes = 0;
    NotesMemo notas;
};

} // namespace

class TstSaftImport : public QObject {
    Q_OBJECT
private slots:
    void importarFicheiro();
    void integrarListas();
    void recusas_data();
    void recusas();
};

void TstSaftImport::importarFicheiro()
{
    AmbienteDM amb;
    QVERIFY(AbrirFirmaExemplo(amb, true));
    QString ficheiro = qEnvironmentVariable("CALVINOR_IMPORT_FILE");
    if (ficheiro.isEmpty())
        ficheiro = testsupport::fixturesDir() + QStringLiteral("/interchange/saft-faturacao.xml");
    testsupport::TestOutputFolder saida;
    QVERIFY(saida.isValid());
    QStringList notas;
    // Whatever happens below, the company file and the notes are left for a look.
    struct Deixar {
        ~Deixar()
        {
            DM->DatabaseFirma.close();
            const QString destino = saida->filePath(QStringLiteral("SNC_Firma999_2019.abs"));
            QFile::remove(destino);
            QFile::copy(amb->ficheiro(TDM::NomeFicheiroFirma(999, 2019)), destino);
            QFile f(saida->filePath(QStringLiteral("notas.txt")));
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                f.write(linhas->join(QLatin1Char('\n')).toUtf8() + '\n');
        }
        testsupport::TestOutputFolder *saida;
        AmbienteDM *amb;
        QStringList *linhas;
    } deixar{&saida, &amb, &notas};

    // The company takes the file's tax number.
    const ResultadoLeitura cabecalho = SaftInvoicingReader().lerFicheiro(ficheiro);
    if (!cabecalho.lido)
        notas << cabecalho.erro;
    QVERIFY2(cabecalho.lido, qPrintable(cabecalho.erro));
    darContribuinteAFirma(cabecalho.listas.cabecalho.taxRegistrationNumber);

    TFormImportarSaftPT janela;
    janela.FormShow();
    responderSimSoAOutrosAnos();
    const bool lido = janela.LerFicheiro(ficheiro);
    notas = janela.MemoNotas->lines();
    QVERIFY(lido);
    QVERIFY(janela.btnIntegrar->isEnabled());
    QCOMPARE(janela.ComboBoxDiario->currentData().toInt(), 10);
    janela.SpinEditNint->setValue(70001);
    const qint64 ultimaAntes = valor(QStringLiteral("SELECT max(rowid) FROM PLA_MOV"));
    const bool integrado = janela.btnIntegrarClick();
    notas = janela.MemoNotas->lines();
    QStringList perguntas;
    for (const modalseam::Asked &a : modalseam::asked())
        perguntas << a.question.text;
    QVERIFY2(integrado, qPrintable(perguntas.join(QStringLiteral(" / ")) + QStringLiteral(" / ") + notas.join(QLatin1Char('/'))));

    // The documents numbered from 70001 on, one number each, in the default journal.
    const QString daCorrida = QStringLiteral(" FROM PLA_MOV WHERE rowid > %1").arg(ultimaAntes);
    const qint64 linhas = valor(QStringLiteral("SELECT count(*)") + daCorrida);
    const qint64 documentos = valor(QStringLiteral("SELECT count(DISTINCT MovNint)") + daCorrida);
    QVERIFY(documentos > 0);
    QVERIFY(notas.contains(QStringLiteral("Importação concluída. Importadas %1 linhas de movimentos.").arg(linhas)));
    QCOMPARE(valor(QStringLiteral("SELECT min(MovNint)") + daCorrida), 70001);
    QCOMPARE(valor(QStringLiteral("SELECT max(MovNint)") + daCorrida), 70000 + documentos);
    QCOMPARE(valor(QStringLiteral("SELECT count(*)") + daCorrida + QStringLiteral(" AND MovDiario <> 10")), 0);
    // No customer is taken for another: no account's tax number disagrees with its documents.
    for (const QString &l : notas)
        QVERIFY2(!l.contains(QStringLiteral("ATENÇÃO")), qPrintable(l));
    // Every customer of the file has its account, with its number.
    for (const Cliente &c : cabecalho.listas.clientes) {
        TStatement q(DM->DatabaseFirma, "SELECT count(*) FROM PLA_GER WHERE PlaTip = 'M' AND PlaNumGes = ?1 AND PlaCon LIKE '211%'");
        q.bind(1, c.numero);
        QVERIFY(q.step());
        QVERIFY2(q.toInt64(0) >= 1, qPrintable(c.customerID));
    }
    // Posted totals follow the lines: the customers' ledger moved by what its lines say.
    QCOMPARE(valor(QStringLiteral("SELECT sum(PLADEB1 + PLADEB2 + PLADEB3 + PLADEB4 + PLADEB5 + PLADEB6 + PLADEB7 + PLADEB8 + "
                                  "PLADEB9 + PLADEB10 + PLADEB11 + PLADEB12 - PLACRE1 - PLACRE2 - PLACRE3 - PLACRE4 - PLACRE5 - "
                                  "PLACRE6 - PLACRE7 - PLACRE8 - PLACRE9 - PLACRE10 - PLACRE11 - PLACRE12) FROM PLA_GER WHERE PlaCon = '21'")),
             valor(QStringLiteral("SELECT sum(CASE WHEN MovDeb THEN MovValor ELSE -MovValor END) FROM PLA_MOV "
                                  "WHERE MovCon LIKE '21%' AND MovMes BETWEEN 1 AND 12")));
    QVERIFY(AppID->Ini->ValueExists(SeccaoSaft, QStringLiteral("Código do diário")));
    janela.PaginaContas->resize(900, 560);
    janela.PaginaContas->grab().save(saida.filePath(QStringLiteral("configuracao_contas.png")));

    // Read again and integrated again: the repeat is asked about first, and No leaves all.
    const qint64 total = linhasNoDiario();
    QVERIFY(janela.LerFicheiro(ficheiro));
    janela.SpinEditNint->setValue(80001);
    modalseam::reset();
    modalseam::setResponder([](const modalseam::Question &) -> std::optional<QVariant> { return mrNo; });
    QVERIFY(!janela.btnIntegrarClick());
    QVERIFY(!modalseam::asked().isEmpty());
    QVERIFY2(modalseam::asked().first().question.text.contains(QStringLiteral("Importar novamente?")),
             qPrintable(modalseam::asked().first().question.text));
    QCOMPARE(linhasNoDiario(), total);
}

void TstSaftImport::integrarListas()
{
    Cenario c;
    QVERIFY(c.ok);
    responderSimSoAOutrosAnos();
    const QString iva = QStringLiteral("SELECT PLACRE5 FROM PLA_GER WHERE PlaCon = '243313'");
    const qint64 ivaAntes = valor(iva);
    const ResultadoIntegracao r = IntegrarMovimentos(SessaoFirma::Actual(), c.listas, pedidoPadrao(70001), &c.notas, nullptr);
    QVERIFY(r.integrado);
    QVERIFY(modalseam::asked().isEmpty());
    QCOMPARE(r.resultado.linhas, 6);
    QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM PLA_MOV WHERE MovNint = 70002 AND MovMes = 5 AND MovCon = '2111102345670'")), 1);
    QCOMPARE(DM->DatabaseFirma.selectValue(QStringLiteral("SELECT PlaContrib FROM PLA_GER WHERE PlaCon = '2111102345670'")).toString(),
             QStringLiteral("502345670"));
    QCOMPARE(DM->DatabaseFirma.selectValue(QStringLiteral("SELECT PlaContrib FROM PLA_GER WHERE PlaCon = '2111100000012'")).toString(),
             QStringLiteral("501234560"));
    const QStringList l = c.notas.lines();
    QVERIFY(l.contains(QStringLiteral(" - Cliente B12 (contribuinte 502345670): a conta 2111100000012 é de outro contribuinte; "
                                      "fica na conta 2111102345670")));
    QCOMPARE(valor(iva) - ivaAntes, 253000);
    QCOMPARE(AppID->Ini->ReadInteger(SeccaoSaft, QStringLiteral("Código do diário"), 0), 10);
    QCOMPARE(AppID->Ini->ReadString(SeccaoSaft, QStringLiteral("Contas IVA - Nor ............"), QString()), QStringLiteral("243313"));

    // A later run where the stored account of "A12" now holds "B12"'s alternative, too.
    c.listas.sha256 = "def";
    c.listas.clientes[0].customerTaxID = QStringLiteral("601234560");
    c.listas.clientes[1].customerTaxID = QStringLiteral("603456780");
    const qint64 antes = linhasNoDiario();
    DM->DatabaseFirma.execSQL(QStringLiteral("INSERT INTO PLA_GER (PlaTip, PlaCon, PlaDes, PlaContrib) VALUES ('M', '2111103456780', 'X', '509999999')"));
    modalseam::reset();
    modalseam::scriptAnswer(mrOk);
    QVERIFY(!IntegrarMovimentos(SessaoFirma::Actual(), c.listas, pedidoPadrao(70101), &c.notas, nullptr).integrado);
    QCOMPARE(modalseam::asked().size(), 1);
    QVERIFY2(modalseam::asked().first().question.text.contains(QStringLiteral("não tem conta própria")),
             qPrintable(modalseam::asked().first().question.text));
    QCOMPARE(linhasNoDiario(), antes);
}

void TstSaftImport::recusas_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("pergunta");
    QTest::newRow("outra firma") << "firma" << "Este ficheiro SAFT não é da firma corrente.\r\n\r\nNão pode integrar este ficheiro nesta firma.";
    QTest::newRow("sem número") << "numero" << "Por favor introduza o número interno para o primeiro lançamento e carregue novamente no botão INTEGRAR";
    QTest::newRow("número usado") << "usado" << "Já existem movimentos com esse número interno: 70002";
    QTest::newRow("totais de controlo") << "totais" << "Os totais de controlo do ficheiro não conferem. Integrar mesmo assim?";
    QTest::newRow("outros anos") << "anos"
                                 << "1 documentos não são de 2019 (de 31-12-2018 a 31-12-2018). Integrar nos períodos do seu mês?";
    QTest::newRow("ficheiro apagado") << "ficheiro" << "O ficheiro a importar não foi encontrado: \r\n\r\n";
}

void TstSaftImport::recusas()
{
    QFETCH(QString, caso);
    QFETCH(QString, pergunta);
    Cenario c;
    QVERIFY(c.ok);
    qint64 primeiro = 70001;
    if (caso == QLatin1String("firma"))
        c.listas.cabecalho.taxRegistrationNumber = QStringLiteral("PT 501 234 560");
    else if (caso == QLatin1String("numero"))
        primeiro = 0;
    else if (caso == QLatin1String("usado"))
        DM->DatabaseFirma.execSQL(QStringLiteral("INSERT INTO PLA_MOV (MovCon, MovMes, MovDia, MovDiario, MovNint, MovDeb, MovValor) "
                                                 "VALUES ('111', 5, 1, 10, 70002, 1, 10000)"));
    else if (caso == QLatin1String("totais"))
        c.listas.controloFaturas = {true, 3, std::nullopt, std::nullopt, 2, {}, {}};
    else if (caso == QLatin1String("anos"))
        c.listas.faturas[1].invoiceDate = QDate(2018, 12, 31);
    else if (caso == QLatin1String("ficheiro")) {
        QFile::remove(c.listas.ficheiro);
        pergunta += c.listas.ficheiro;
    }
    const qint64 antes = linhasNoDiario();
    const QString ini = AppID->Ini->ReadString(SeccaoSaft, QStringLiteral("Contas IVA - Nor ............"), QStringLiteral("nada"));
    modalseam::setResponder([](const modalseam::Question &) -> std::optional<QVariant> { return mrNo; });
    const ResultadoIntegracao r = IntegrarMovimentos(SessaoFirma::Actual(), c.listas, pedidoPadrao(primeiro), &c.notas, nullptr);
    QVERIFY(!r.integrado);
    QCOMPARE(r.faltaNumero, caso == QLatin1String("numero"));
    QCOMPARE(modalseam::asked().size(), 1);
    QCOMPARE(modalseam::asked().first().question.text, pergunta);
    QCOMPARE(linhasNoDiario(), antes);
    QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM PLA_GER WHERE PlaCon LIKE '21111%'")),
             valor(QStringLiteral("SELECT count(*) FROM PLA_GER WHERE PlaCon LIKE '21111%' AND PlaCon NOT IN ('2111100000012', '2111102345670')")));
    // Settings are kept by a completed run only.
    QCOMPARE(AppID->Ini->ReadString(SeccaoSaft, QStringLiteral("Contas IVA - Nor ............"), QStringLiteral("nada")), ini);
}

QTEST_MAIN(TstSaftImport)
#include "tst_saftimport.moc"
