// The fixed-column listing: lines into numbered documents of one month, refused whole on a bad
// line, and every number it will use checked free before it writes.
#include "core/data/dmfixture.h"
#include "interchange/imports/formimportarmovap.h"
#include "interchange/imports/listagem_ap.h"
#include "platform/ui/notesmemo.h"

#include <QSpinBox>
#include <QtTest>

using namespace importacao;

namespace {

// One listing line at its columns: day 2-3, account 5-20, document 21-33, description 44-76,
// debit 89-101, credit 104-116, "**" 130-131.
QByteArray linha(const QString &dia, const QString &conta, const QString &doc, const QString &des, const QString &deb,
                 const QString &cre, bool fim = false)
{
    // The line starts as 131 blanks, and por writes each text at its 1-based column. Amounts are
    // right-justified to 13 characters, so they end at columns 101 and 116, as 89 + 13 - 1 = 101.
    QString s(131, QLatin1Char(' '));
    auto por = [&s](int coluna, const QString &t) { s.replace(coluna - 1, t.size(), t); };
    por(2, dia);
    por(5, conta);
    por(21, doc);
    por(44, des);
    por(89, deb.rightJustified(13));
    por(104, cre.rightJustified(13));
    if (fim)
        por(130, QStringLiteral("**"));
    // An all-blank line becomes no bytes at all. Otherwise the line stays 131 characters wide,
    // which is why the cut cases shorten it with left().
    return s.trimmed().isEmpty() ? QByteArray() : s.toLatin1() + "\r\n";
}

const QByteArray CabecalhoListagem = "LISTAGEM DE MOVIMENTOS\r\nDia Conta Documento\r\n-----\r\n";

// Each planned line becomes "document index, day, D or C, account, amount with two decimals, first
// 30 characters of description", for example "0 3 D 6221 10.50 Luz".
QStringList resumo(const PlanoImportacao &p)
{
    QStringList r;
    for (int d = 0; d < p.documentos.size(); ++d)
        for (const LinhaPlaneada &l : p.documentos[d].linhas)
            r << QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(d)
                     .arg(l.dia)
                     .arg(l.debito ? QLatin1Char('D') : QLatin1Char('C'))
                     .arg(l.conta, l.valor.toPlainString(2), l.descricao.left(30));
    return r;
}

// February 2019 has 28 days, so day 28 is accepted and 29 is refused.
OpcoesAP opcoes()
{
    OpcoesAP o;
    o.mes = 2;
    o.ano = 2019;
    o.diario = 5;
    o.primeiroNumero = 40;
    return o;
}

} // namespace

class TstListagemAP : public QObject {
    Q_OBJECT
private slots:
    void linhas_data();
    void linhas();
    void recusas_data();
    void recusas();
    void numerosUsadosRecusados();
    void janelaImporta();
    void janelaRecusaListagemCortada();
};

void TstListagemAP::linhas_data()
{
    QTest::addColumn<QByteArray>("corpo");
    QTest::addColumn<QStringList>("esperado");
    QTest::addColumn<int>("ignoradas");
    // The "**" at columns 130-131 closes a document. The last line has none and still becomes
    // document 1.
    QTest::newRow("último sem **") << linha("03", "6221", "A1", "Luz", "10.50", "") + linha("03", "111", "A1", "Luz", "", "10.50", true)
                                          + linha("04", "6222", "A2", "Água", "5", "")
                                   << QStringList{"0 3 D 6221 10.50 Luz", "0 3 C 111 10.50 Luz", "1 4 D 6222 5.00 Água"} << 0;
    // Two zero amounts, or two blank ones, give a single credit line of 0.00.
    QTest::newRow("0 e 0") << linha("05", "111", "B", "Nada", "0.00", "0.00", true) << QStringList{"0 5 C 111 0.00 Nada"} << 0;
    QTest::newRow("vazios") << linha("05", "111", "B", "Nada", "", "", true) << QStringList{"0 5 C 111 0.00 Nada"} << 0;
    // The dots in the account are dropped, so "21.1.1" becomes "2111".
    QTest::newRow("pontos na conta") << linha("06", "21.1.1", "C", "Cliente", "1", "", true) << QStringList{"0 6 D 2111 1.00 Cliente"} << 0;
    // The expected description has its run of blanks collapsed to one and ends at 30 characters.
    QTest::newRow("35 caracteres") << linha("07", "111", "D", "Pagamento da renda    de Fevereiro", "", "2", true)
                                   << QStringList{"0 7 C 111 2.00 Pagamento da renda de Fevereir"} << 0;
    // The account-9 line is skipped and counted in ignoradas, yet its "**" still closes document
    // 0. That leaves the 6221 and 111 lines in separate documents.
    QTest::newRow("9 com ** fecha") << linha("08", "6221", "E", "Luz", "3", "") + linha("08", "921", "E", "Luz", "3", "", true)
                                           + linha("08", "111", "F", "Luz", "", "3", true)
                                    << QStringList{"0 8 D 6221 3.00 Luz", "1 8 C 111 3.00 Luz"} << 1;
    // Here the ignored line comes first, when nothing is pending. No empty document results, and
    // both remaining lines form document 0.
    QTest::newRow("9 com ** sem linhas") << linha("08", "921", "E", "Luz", "3", "", true) + linha("08", "6221", "E", "Luz", "3", "")
                                                + linha("08", "111", "E", "Luz", "", "3", true)
                                         << QStringList{"0 8 D 6221 3.00 Luz", "0 8 C 111 3.00 Luz"} << 1;
    // The blank line between them is skipped without being counted as ignored.
    QTest::newRow("linha em branco") << linha("09", "6221", "G", "X", "1", "") + "\r\n   \r\n" + linha("09", "111", "G", "X", "", "1", true)
                                     << QStringList{"0 9 D 6221 1.00 X", "0 9 C 111 1.00 X"} << 0;
    // Blanks after the last amount are not part of it.
    QTest::newRow("acaba no débito") << linha("10", "6221", "I", "Z", "1234567.89", "").left(101) + "\r\n"
                                            + linha("10", "111", "I", "Z", "", "1234567.89").left(116)
                                     << QStringList{"0 10 D 6221 1234567.89 Z", "0 10 C 111 1234567.89 Z"} << 0;
    QTest::newRow("último dia") << linha("28", "111", "H", "Y", "1", "", true) << QStringList{"0 28 D 111 1.00 Y"} << 0;
}

void TstListagemAP::linhas()
{
    QFETCH(QByteArray, corpo);
    QFETCH(QStringList, esperado);
    QFETCH(int, ignoradas);
    // valor() is taken directly, so every row here must be accepted.
    const PlanoImportacao p = LerFicheiroAP(CabecalhoListagem + corpo, opcoes()).valor();
    QCOMPARE(resumo(p), esperado);
    QCOMPARE(p.ignoradasNaLeitura, ignoradas);
    // Each document must be numbered and opened under a name starting with "* ". The plan must
    // also ask for numbers already in use to be refused.
    QVERIFY(p.recusarNumerosUsados);
    for (const DocumentoPlaneado &d : p.documentos)
        QVERIFY(d.numerar && d.nomeAbertura.startsWith(QStringLiteral("* ")));
}

void TstListagemAP::recusas_data()
{
    QTest::addColumn<QByteArray>("corpo");
    QTest::addColumn<QString>("erro");
    const QByteArray boa = linha("03", "6221", "A1", "Luz", "10.50", "");
    // A footer line is refused because columns 2-3 read "TO" as its day.
    QTest::newRow("rodapé") << boa + " TOTAL GERAL                        10.50\r\n" << "Linha 5: o dia \"TO\" não é um número";
    QTest::newRow("ambos") << boa + linha("03", "111", "A1", "Luz", "1.00", "2.00") << "Linha 5: tem débito e crédito";
    QTest::newRow("vírgula") << linha("03", "111", "A1", "Luz", "1.234,56", "") << "Linha 4: o débito \"1.234,56\" não é um valor (o separador decimal é \".\", sem separador de milhares)";
    QTest::newRow("crédito texto") << linha("03", "111", "A1", "Luz", "", "doze") << "Linha 4: o crédito \"doze\" não é um valor";
    QTest::newRow("dia fora do mês") << linha("29", "111", "A1", "Luz", "1", "") << "Linha 4: o dia 29 está fora do mês";
    QTest::newRow("débito negativo") << linha("03", "6221", "A1", "Luz", "-10.50", "") << "Linha 4: o débito \"-10.50\" é negativo";
    QTest::newRow("crédito negativo") << boa + linha("03", "111", "A1", "Luz", "", "-10.50")
                                      << "Linha 5: o crédito \"-10.50\" é negativo";
    // " 03 6221" ends at column 8, before either amount column begins.
    QTest::newRow("linha cortada") << boa + " 03 6221\r\n"
                                   << "Linha 5: a linha acaba na coluna 8, antes do débito e do crédito (colunas 89 a 116)";
    QTest::newRow("cortada antes do débito") << boa + linha("03", "111", "A1", "Luz", "1", "").left(88) + "\r\n"
                                             << "Linha 5: a linha acaba na coluna 88, antes do débito e do crédito (colunas 89 a 116)";
    // The amounts stand at the right of their columns: a line ending inside one lost its last digits.
    QTest::newRow("cortada no débito") << boa + linha("03", "111", "A1", "Luz", "1234567.89", "").left(95) + "\r\n"
                                       << "Linha 5: a linha acaba na coluna 95, dentro do débito (colunas 89 a 101)";
    // This is the last line of the file with no line end, cut one column short of the debit's end.
    QTest::newRow("cortada no fim do débito") << linha("03", "111", "A1", "Luz", "1234567.89", "").left(100)
                                              << "Linha 4: a linha acaba na coluna 100, dentro do débito (colunas 89 a 101)";
    QTest::newRow("cortada no crédito") << boa + linha("03", "111", "A1", "Luz", "", "1234567.89").left(110) + "\r\n"
                                        << "Linha 5: a linha acaba na coluna 110, dentro do crédito (colunas 104 a 116)";
    // Day 0 is out of the month just as day 29 is.
    QTest::newRow("dia 0") << linha("00", "111", "A1", "Luz", "1", "") << "Linha 4: o dia 0 está fora do mês";
}

void TstListagemAP::recusas()
{
    QFETCH(QByteArray, corpo);
    QFETCH(QString, erro);
    const Resultado<PlanoImportacao> r = LerFicheiroAP(CabecalhoListagem + corpo, opcoes());
    QVERIFY2(r.falhou(CodigoErro::Recusado), "aceite");
    QCOMPARE(r.erro().texto, erro);
}

// Not only the first number: every document's number must be free in the month.
void TstListagemAP::numerosUsadosRecusados()
{
    AmbienteDM amb;
    QVERIFY(AbrirFirmaExemplo(amb));
    // This seeds one February movement numbered 9042, which is the third of the four numbers this
    // listing will ask for.
    DM->DatabaseFirma.execSQL(QStringLiteral("INSERT INTO PLA_MOV (MovCon, MovMes, MovDia, MovDiario, MovNint, MovDeb, MovValor) "
                                             "VALUES ('111', 2, 1, 1, 9042, 1, 0)"));
    QByteArray corpo;
    // Each line carries "**", so the four lines make four documents, numbered 9040 to 9043.
    for (int i = 0; i < 4; ++i)
        corpo += linha("10", "111", "X", "Doc", "1", "", true);
    OpcoesAP o = opcoes();
    o.primeiroNumero = 9040;
    const PlanoImportacao p = LerFicheiroAP(CabecalhoListagem + corpo, o).valor();
    QCOMPARE(p.documentos.size(), 4);
    const Resultado<ResumoImportacao> r = Executar(DM->DatabaseFirma, p, {});
    QVERIFY2(r.falhou(CodigoErro::Recusado), "aceite");
    QCOMPARE(r.erro().texto, QStringLiteral("Já existem movimentos com esse número interno: 9042"));
    // Only the seeded row stands in that range, which shows the refusal wrote none of the four
    // documents.
    QCOMPARE(DM->DatabaseFirma.selectValue(QStringLiteral("SELECT count(*) FROM PLA_MOV WHERE MovMes = 2 AND MovNint BETWEEN 9040 AND 9043")).toInt64(), 1);
}

void TstListagemAP::janelaImporta()
{
    AmbienteDM amb;
    QVERIFY(AbrirFirmaExemplo(amb, true));
    QTemporaryDir pasta;
    const QString ficheiro = pasta.filePath(QStringLiteral("listagem.TXT"));
    QFile f(ficheiro);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(CabecalhoListagem + linha("03", "6221", "AP77", "Luz", "10.50", "") + linha("03", "921", "AP77", "Luz", "10.50", "")
            + linha("03", "27888", "AP77", "Luz", "", "10.50", true));
    f.close();
    TFormImportarMovAP janela;
    janela.FormShow();
    janela.EditFileName->setText(ficheiro);
    janela.SpinEditMes->setValue(2);
    // The scripted mrOk answers the window's message box. asked() keeps each question shown, so
    // the test can check its text.
    modalseam::scriptAnswer(mrOk);
    // With no first internal number set, the window refuses and asks for one.
    QVERIFY(!janela.LerFicheiroAP());
    QCOMPARE(modalseam::asked().last().question.text, QStringLiteral("Por favor introduza o número interno para o primeiro lançamento"));
    janela.SpinEditNint->setValue(700);
    QVERIFY(janela.LerFicheiroAP());
    // The 6221 debit and the 27888 credit share number 700 on day 3. The 921 line is ignored,
    // which gives a count of 2 and the memo's note of one ignored line.
    QCOMPARE(DM->DatabaseFirma.selectValue(QStringLiteral("SELECT count(*) FROM PLA_MOV WHERE MovMes = 2 AND MovNint = 700 AND MovDia = 3")).toInt64(), 2);
    // Account 27888 is then found in PLA_GER with the description "* AP77", which is "* " followed
    // by the document.
    QCOMPARE(DM->DatabaseFirma.selectValue(QStringLiteral("SELECT PlaDes FROM PLA_GER WHERE PlaCon = '27888'")).toString(), QStringLiteral("* AP77"));
    QVERIFY(janela.MemoNotas->toPlainText().contains(QStringLiteral(" * * * IGNORADAS 1 LINHAS DE MOVIMENTOS (Contas 9) * * *")));
    // The imported file's name is kept in the ini section for the listing.
    QCOMPARE(AppID->Ini->ReadString(SeccaoAP, QStringLiteral("Nome do ficheiro a importar"), QString()), ficheiro);
    janela.EditFileName->setText(pasta.filePath(QStringLiteral("listagem.csv")));
    // A file ending in .csv is refused by its name before anything is read.
    QVERIFY(!janela.LerFicheiroAP());
    QCOMPARE(modalseam::asked().last().question.text, QStringLiteral("O ficheiro a importar tem de terminar em .ASC ou .TXT"));
}

// A listing cut inside its amounts: refused naming the file and the line, nothing written.
void TstListagemAP::janelaRecusaListagemCortada()
{
    AmbienteDM amb;
    QVERIFY(AbrirFirmaExemplo(amb, true));
    const qint64 antes = DM->DatabaseFirma.selectValue(QStringLiteral("SELECT count(*) FROM PLA_MOV")).toInt64();
    testsupport::TestOutputFolder pasta;
    const QString ficheiro = pasta.filePath(QStringLiteral("cortada.txt"));
    QFile f(ficheiro);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(CabecalhoListagem + linha("03", "6221", "AP78", "Luz", "1234567.89", "")
            + linha("03", "27888", "AP78", "Luz", "", "1234567.89", true).left(108));
    f.close();
    TFormImportarMovAP janela;
    janela.FormShow();
    janela.EditFileName->setText(ficheiro);
    janela.SpinEditMes->setValue(2);
    janela.SpinEditNint->setValue(710);
    modalseam::scriptAnswer(mrOk);
    QVERIFY(!janela.LerFicheiroAP());
    QCOMPARE(modalseam::asked().last().question.text,
             QStringLiteral("O ficheiro foi recusado e nada foi importado: \r\n\r\n%1\r\n\r\n"
                            "Linha 5: a linha acaba na coluna 108, dentro do crédito (colunas 104 a 116)")
                 .arg(ficheiro));
    // Nothing is written: the movement count is unchanged and account 27888 does not appear.
    QCOMPARE(DM->DatabaseFirma.selectValue(QStringLiteral("SELECT count(*) FROM PLA_MOV")).toInt64(), antes);
    QCOMPARE(DM->DatabaseFirma.selectValue(QStringLiteral("SELECT count(*) FROM PLA_GER WHERE PlaCon = '27888'")).toInt64(), 0);
}

QTEST_MAIN(TstListagemAP)
#include "tst_listagem_ap.moc"
