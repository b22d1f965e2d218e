// The headless import core: account naming, the document patterns, and a run that writes all or
// nothing, logs the engine's messages, refuses locked periods and marks unbalanced documents.
#include "core/data/dmfixture.h"
#include "holderprocess.h"
#include "interchange/imports/execucao_importacao.h"
#include "interchange/imports/importacoes_concluidas.h"
#include "interchange/imports/nucleo_importacao.h"
#include "interchange/imports/padroes_documentos.h"
#include "interchange/imports/resumo_ficheiro.h"
#include "interchange/imports/texto_ficheiro.h"
#include "platform/sys/progresso.h"
#include "platform/ui/notesmemo.h"

#include <QtTest>

using namespace importacao;

namespace {

// Builds a line in whole euros, by default in month 3, day 10, journal 5.
LinhaPlaneada linha(const QString &conta, bool debito, qint64 euros, int mes = 3, int dia = 10)
{
    LinhaPlaneada l;
    l.conta = conta;
    l.debito = debito;
    l.valor = Montante::fromInteiro(euros);
    l.mes = mes;
    l.dia = dia;
    l.diario = 5;
    l.descricao = QStringLiteral("Teste");
    return l;
}

DocumentoPlaneado documento(QList<LinhaPlaneada> linhas)
{
    DocumentoPlaneado d;
    d.linhas = std::move(linhas);
    return d;
}

// The digest is derived from the first number only, so two plans with the same first number share
// it. Repeat detection relies on this when the same plan runs twice.
PlanoImportacao plano(QList<DocumentoPlaneado> docs, qint64 primeiro = 9001)
{
    PlanoImportacao p;
    p.tipo = QStringLiteral("Teste");
    p.sha256 = Sha256(QByteArray::number(qHash(primeiro)));
    p.primeiroNumero = primeiro;
    p.documentos = std::move(docs);
    return p;
}

qint64 contar(const QString &sql)
{
    return DM->DatabaseFirma.selectValue(sql).toInt64();
}

// Everything an import can change: lines, accounts, totals.
QByteArray estado()
{
    // The four group_concat results are joined with newlines. The total columns with suffix 3 are
    // those of month 3, the month linha() uses by default.
    QByteArray r;
    for (const char *sql : {"SELECT group_concat(MovId || MovCon || MovValor || IFNULL(MovErro,0)) FROM PLA_MOV",
                            "SELECT group_concat(PlaCon || IFNULL(PlaContrib,'') || PLADEB3 || PLACRE3) FROM PLA_GER",
                            "SELECT group_concat(AnaCon || ANADEB3 || ANACRE3) FROM PLA_ANA",
                            "SELECT group_concat(CusCon || CUSDEB3 || CUSCRE3) FROM PLA_CUS"})
        r += DM->DatabaseFirma.selectValue(QString::fromLatin1(sql)).toString().toUtf8() + '\n';
    return r;
}

} // namespace

class TstImportacoes : public QObject {
    Q_OBJECT
private slots:
    void textoWindows1252_data();
    void textoWindows1252();
    void linhasDoFicheiro_data();
    void linhasDoFicheiro();
    void textoVisivel_data();
    void textoVisivel();
    void resumoDoFicheiro_data();
    void resumoDoFicheiro();
    void nomeConta_data();
    void nomeConta();
    void padroes_data();
    void padroes();
    void falhaNoDocumentoKDesfazTudo_data();
    void falhaNoDocumentoKDesfazTudo();
    void mensagemDoMotorRegistadaEContinua();
    void periodosBloqueadosRecusados();
    void codigosLongosRecusados();
    void documentoDesequilibradoMarcado();
    void motivoDoDocumentoErrado();
    void repeticaoRecusadaNaoMudaNada();
    void perguntasPelaJanela_data();
    void perguntasPelaJanela();
    void ficheiroOcupadoPerguntaETentaDeNovo();
    void abrirPartes();
    void codigoTaxonomia_data();
    void codigoTaxonomia();
    void duplicadosContraLinhasGuardadas();
    void linhasEscritasComoPlaneadas();
    void barraMovidaCemVezes();
};

// Line by line, ASCII lines apart: every byte must come out once, in its place.
void TstImportacoes::textoWindows1252_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("texto");
    QTest::newRow("vazio") << QByteArray() << QString();
    QTest::newRow("ASCII") << QByteArray("Conta 2111\r\nDiario 5\r\n") << QStringLiteral("Conta 2111\r\nDiario 5\r\n");
    QTest::newRow("acentos e euro") << QByteArray("Jo\xE3o \x80 1,00\r\n") << QString::fromUtf8("João € 1,00\r\n");
    QTest::newRow("ASCII entre outras, sem fim de linha")
        << QByteArray("Fatura\r\nN\xBA 7\r\nTotal\r\nAc\xE7\xE3o") << QString::fromUtf8("Fatura\r\nNº 7\r\nTotal\r\nAcção");
    // 0x81 has no character in Windows-1252 and becomes U+FFFD. The bytes around it still decode
    // normally.
    QTest::newRow("byte sem carácter") << QByteArray("a\x81\xE7\nb") << QString::fromUtf8("a\xEF\xBF\xBD" "ç\nb");
    QTest::newRow("aspas curvas") << QByteArray("\x93x\x94\n") << QString::fromUtf8("“x”\n");
    // The length 4 is given so the NUL byte stays inside the array and must come through
    // unchanged.
    QTest::newRow("NUL") << QByteArray("a\0b\n", 4) << QString::fromLatin1("a\0b\n", 4);
}

void TstImportacoes::textoWindows1252()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, texto);
    QCOMPARE(TextoWindows1252(bytes), texto);
}

void TstImportacoes::linhasDoFicheiro_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("cabecalho");
    QTest::addColumn<QString>("linhas");   // "número:texto" joined by "|"
    QTest::newRow("CRLF") << "a\r\nb\r\n" << 0 << "1:a|2:b";
    QTest::newRow("LF, sem fim de linha") << "a\nb" << 0 << "1:a|2:b";
    // Blank and whitespace-only lines are dropped but still counted, so b keeps line number 4.
    QTest::newRow("brancas fora, contadas") << "a\r\n\r\n  \t\r\nb\r\n" << 0 << "1:a|4:b";
    QTest::newRow("cabeçalho") << "Cab\r\nCab2\r\nx\r\n" << 2 << "3:x";
    // A header longer than the text leaves no lines at all.
    QTest::newRow("só cabeçalho") << "Cab\r\n" << 3 << "";
    QTest::newRow("espaços ficam") << " a \r\n" << 0 << "1: a ";
    // A lone CR is not a line break; only LF ends a line, and a CR just before it is removed.
    QTest::newRow("CR no meio fica") << "a\rb\r\n" << 0 << "1:a\rb";
}

void TstImportacoes::linhasDoFicheiro()
{
    QFETCH(QString, texto);
    QFETCH(int, cabecalho);
    QFETCH(QString, linhas);
    QStringList r;
    for (const LinhaDeTexto &l : LinhasDoFicheiro(texto, cabecalho))
        r << QString::number(l.numero) + QLatin1Char(':') + l.texto;
    QCOMPARE(r.join(QLatin1Char('|')), linhas);
}

void TstImportacoes::textoVisivel_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("visivel");
    QTest::newRow("acentos ficam") << QString::fromUtf8("Acção € 1,00") << QString::fromUtf8("Acção € 1,00");
    QTest::newRow("TAB e NUL") << QString::fromLatin1("a\tb\0", 4) << "a\\x09b\\x00";
    QTest::newRow("fim de linha") << "a\r\n" << "a\\x0D\\x0A";
    // The edges of the escaping: 0x1F, 0x7F and the C1 control 0x9F are written as \xHH in upper
    // case, while 0x20, 0x7E and 0xA0 are kept.
    QTest::newRow("limites") << QString(QChar(0x1F)) + QChar(0x20) + QChar(0x7E) + QChar(0x7F) + QChar(0x9F) + QChar(0xA0)
                             << QStringLiteral("\\x1F ~\\x7F\\x9F") + QChar(0xA0);
}

void TstImportacoes::textoVisivel()
{
    QFETCH(QString, texto);
    QFETCH(QString, visivel);
    QCOMPARE(TextoVisivel(texto), visivel);
}

// The published SHA-256 test vectors, in the lower-case hexadecimal the table of completed imports
// keeps: another form would miss every file imported before.
void TstImportacoes::resumoDoFicheiro_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("resumo");
    QTest::newRow("vazio") << QByteArray() << QByteArray("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    QTest::newRow("abc") << QByteArray("abc") << QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    QTest::newRow("dois blocos") << QByteArray("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")
                                 << QByteArray("248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    QTest::newRow("um milhão de a") << QByteArray(1000000, 'a')
                                    << QByteArray("cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

void TstImportacoes::resumoDoFicheiro()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, resumo);
    // Sha256 returns lower-case hex as a QByteArray, compared byte for byte with the test vectors.
    QCOMPARE(Sha256(bytes), resumo);
}

void TstImportacoes::nomeConta_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<int>("digitos");
    QTest::addColumn<QString>("conta");
    // The prefix 21111 is followed by the number. With 0 digits the number is kept whole.
    // Otherwise it is padded or cut to that many digits, keeping the end: 123 at 8 digits becomes
    // 00000123, and 501234567 at 6 digits becomes 234567.
    QTest::newRow("N 0") << "123" << 0 << "21111123";
    QTest::newRow("N 6") << "123" << 6 << "21111000123";
    QTest::newRow("N 8 corta") << "123" << 8 << "2111100000123";
    QTest::newRow("N 0 NIF") << "501234567" << 0 << "21111501234567";
    QTest::newRow("N 6 NIF") << "501234567" << 6 << "21111234567";
    QTest::newRow("N 8 NIF perde o primeiro") << "501234567" << 8 << "2111101234567";
}

void TstImportacoes::nomeConta()
{
    QFETCH(QString, numero);
    QFETCH(int, digitos);
    QFETCH(QString, conta);
    QCOMPARE(NomeConta(QStringLiteral("21111"), numero, digitos), conta);
}

// Each step as side + role: "D:Parte", "C:Doc", "D:VB", "C:Dev"; "abrir" first when the party is opened.
void TstImportacoes::padroes_data()
{
    QTest::addColumn<int>("padrao");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<bool>("comParte");
    QTest::addColumn<QString>("passos");
    const int V = int(Padrao::Vendas), C = int(Padrao::Compras);
    using T = TipoDocumento;
    QTest::newRow("V FT sem") << V << int(T::FT) << false << "abrir D:Parte C:Doc";
    QTest::newRow("V FT com") << V << int(T::FT) << true << "abrir D:Parte C:Doc";
    QTest::newRow("V FS sem") << V << int(T::FS) << false << "D:VB C:Doc";
    QTest::newRow("V FS com") << V << int(T::FS) << true << "D:VB C:Doc";
    QTest::newRow("V FR sem") << V << int(T::FR) << false << "D:VD C:Doc";
    QTest::newRow("V FR com") << V << int(T::FR) << true << "abrir D:Parte C:Doc D:VD C:Parte";
    QTest::newRow("V ND sem") << V << int(T::ND) << false << "D:VD C:Doc";
    QTest::newRow("V ND com") << V << int(T::ND) << true << "abrir D:Parte C:Doc";
    QTest::newRow("V NC sem") << V << int(T::NC) << false << "C:VD D:Dev";
    QTest::newRow("V NC com") << V << int(T::NC) << true << "abrir C:Parte D:Dev";
    QTest::newRow("V recibo") << V << int(T::Recibo) << true << "abrir C:Parte D:Rec";
    QTest::newRow("C FT com") << C << int(T::FT) << true << "abrir C:Parte D:Doc";
    QTest::newRow("C FS com") << C << int(T::FS) << true << "C:FS D:Doc";
    QTest::newRow("C FR sem") << C << int(T::FR) << false << "C:FR D:Doc";
    QTest::newRow("C FR com") << C << int(T::FR) << true << "abrir C:Parte D:Doc C:FR D:Parte";
    QTest::newRow("C ND sem") << C << int(T::ND) << false << "C:FR D:Doc";
    QTest::newRow("C ND com") << C << int(T::ND) << true << "abrir C:Parte D:Doc";
    QTest::newRow("C NC sem") << C << int(T::NC) << false << "D:FR C:Dev";
    QTest::newRow("C NC com") << C << int(T::NC) << true << "abrir D:Parte C:Dev";
}

void TstImportacoes::padroes()
{
    QFETCH(int, padrao);
    QFETCH(int, tipo);
    QFETCH(bool, comParte);
    QFETCH(QString, passos);
    // Only the pattern is asked for; nothing is written. The steps are turned into the short text
    // of the data rows.
    const PadraoDocumento p = PassosDocumento(Padrao(padrao), TipoDocumento(tipo), comParte);
    QStringList r;
    if (p.abrirParte)
        r << QStringLiteral("abrir");
    for (const Passo &s : p.passos) {
        // Steps with a role other than party, document or returns are labelled by their generic
        // account name.
        const QString papel = s.papel == Papel::Parte ? QStringLiteral("Parte")
            : s.papel == Papel::Documento           ? QStringLiteral("Doc")
            : s.papel == Papel::Devolucoes          ? QStringLiteral("Dev")
                                                    : s.generica;
        r << (s.debito ? QStringLiteral("D:") : QStringLiteral("C:")) + papel;
    }
    QCOMPARE(r.join(QLatin1Char(' ')), passos);
}

void TstImportacoes::falhaNoDocumentoKDesfazTudo_data()
{
    QTest::addColumn<int>("k");
    QTest::newRow("primeiro") << 0;
    QTest::newRow("meio") << 2;
    QTest::newRow("último") << 4;
}

// A file that fails at document k of n leaves the company-year file as it was, byte for byte.
void TstImportacoes::falhaNoDocumentoKDesfazTudo()
{
    QFETCH(int, k);
    AmbienteDM amb;
    QVERIFY(AbrirFirmaExemplo(amb, true));
    // Documents are numbered from 9001, so the trigger aborts the first line insert of document k.
    const qint64 falha = 9001 + k;
    DM->DatabaseFirma.execSQL(QStringLiteral("CREATE TRIGGER falhar BEFORE INSERT ON PLA_MOV WHEN NEW.MovNint = %1 "
                                             "BEGIN SELECT RAISE(ABORT, 'disco cheio'); END")
                                  .arg(falha));
    const QString ficheiro = DM->DatabaseFirma.fileName();
    const QByteArray antes = estado();
    // A hash of the whole database file is taken before the run, to show the file is unchanged
    // byte for byte, beyond the rows that estado() reads.
    const QByteArray bytes = hashFicheiro(ficheiro);
    QList<DocumentoPlaneado> docs;
    for (int i = 0; i < 5; ++i) {
        // Each document also opens a new party with a tax number, so a partial commit would leave
        // new accounts behind.
        DocumentoPlaneado d = documento({linha(QStringLiteral("6221"), true, 100), linha(QStringLiteral("221199"), false, 100)});
        Parte nova;
        nova.codigo = QStringLiteral("22119%1").arg(i);
        nova.nome = QStringLiteral("Nova");
        nova.contrib = QStringLiteral("50000000%1").arg(i);
        nova.pais = QStringLiteral("PT");
        d.abrir << nova;
        docs << d;
    }
    // mrOk closes the error message. The checks below show it is the only question asked.
    modalseam::scriptAnswer(mrOk);
    NotesMemo notas;
    QVERIFY(!CorrerImportacao(plano(docs), SessaoFirma::Actual(), MaxIntermediasPadrao, &notas, nullptr));
    QCOMPARE(hashFicheiro(ficheiro), bytes);
    QCOMPARE(estado(), antes);
    // A failed run does not even create the table of completed imports.
    QCOMPARE(contar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'ImportacoesConcluidas'")), 0);
    QCOMPARE(modalseam::asked().size(), 1);
    QVERIFY(modalseam::asked().first().question.text.startsWith(
        QStringLiteral("Não foi possível importar os Movimentos\r\n\r\nMensagem de erro:\r\n\r\n")));
    QVERIFY(modalseam::asked().first().question.text.contains(QStringLiteral("disco cheio")));
}

void TstImportacoes::mensagemDoMotorRegistadaEContinua()
{
    AmbienteDM amb;
    QVERIFY(AbrirFirmaExemplo(amb, true));
    NotesMemo notas;
    // Account 22 is refused by the engine as not a movement account, and 68889 does not exist yet.
    // The run still writes all four lines and logs a message for each.
    const auto r = CorrerImportacao(plano({documento({linha(QStringLiteral("22"), true, 10), linha(QStringLiteral("68889"), false, 10),
                                                      linha(QStringLiteral("6221"), true, 5), linha(QStringLiteral("111"), false, 5)})}),
                                    SessaoFirma::Actual(), MaxIntermediasPadrao, &notas, nullptr);
    QVERIFY(r);
    QCOMPARE(r->linhas, 4);
    QCOMPARE(contar(QStringLiteral("SELECT count(*) FROM PLA_MOV WHERE MovNint = 9001 AND MovMes = 3 AND MovTipo = 'I'")), 4);
    const QStringList l = notas.lines();
    QCOMPARE(l.first(), InicioRegisto);
    QVERIFY2(l.contains(QStringLiteral(" - Nº 9001 Conta 22 -> A conta não é de movimento")), qPrintable(l.join('\n')));
    // Exactly one message reports an account opened automatically under the code starting 688.
    QCOMPARE(l.filter(QRegularExpression(QStringLiteral("^ - Nº 9001 Conta 688\\d* -> Conta aberta automaticamente$"))).size(), 1);
    QCOMPARE(DM->DatabaseFirma.selectValue(QStringLiteral("SELECT PlaDes FROM PLA_GER WHERE PlaCon = '68889'")).toString(),
             descricaoAbertaAutomaticamente());
    QVERIFY(l.contains(QStringLiteral("Importação concluída. Importadas 4 linhas de movimentos.")));
}

void TstImportacoes::periodosBloqueadosRecusados()
{
    AmbienteDM amb;
    QVERIFY(AbrirFirmaExemplo(amb, true));
    // Periods 2 and 13 of the sample company's year are locked. The three documents use months 2,
    // 4 and 13.
    DM->DatabaseComum.execSQL(QStringLiteral("UPDATE FirmasControl SET FBL02 = 1, FBL13 = 1 WHERE FNumero = 999 AND FAno = 2019"));
    const QByteArray antes = estado();
    modalseam::scriptAnswer(mrOk);
    NotesMemo notas;
    QVERIFY(!CorrerImportacao(plano({documento({linha(QStringLiteral("6221"), true, 1, 2), linha(QStringLiteral("111"), false, 1, 2)}),
                                     documento({linha(QStringLiteral("6221"), true, 1, 4), linha(QStringLiteral("111"), false, 1, 4)}),
                                     documento({linha(QStringLiteral("6221"), true, 1, 13), linha(QStringLiteral("111"), false, 1, 13)})}),
                              SessaoFirma::Actual(), MaxIntermediasPadrao, &notas, nullptr));
    QCOMPARE(estado(), antes);
    QCOMPARE(modalseam::asked().size(), 1);
    QCOMPARE(modalseam::asked().first().question.caption, QStringLiteral(" ATENÇÃO"));
    // One message lists both locked months the file touches and leaves out month 4, and nothing is
    // written.
    QVERIFY(modalseam::asked().first().question.text.endsWith(QStringLiteral("Fevereiro, Regularizações")));
}

void TstImportacoes::codigosLongosRecusados()
{
    AmbienteDM amb;
    QVERIFY(AbrirFirmaExemplo(amb));
    PlanoImportacao p = plano({documento({linha(QStringLiteral("2211100001234567"), true, 1), linha(QStringLiteral("111"), false, 1)})});
    // An empty context is used here, so no log and no progress are involved.
    const Resultado<ResumoImportacao> r = Executar(DM->DatabaseFirma, p, {});
    QVERIFY2(r.falhou(CodigoErro::Recusado), "sem recusa");
    // The refusal names the code that is too long, and nothing is written under the plan's first
    // number.
    QVERIFY(r.erro().texto.contains(QStringLiteral("2211100001234567")));
    QCOMPARE(contar(QStringLiteral("SELECT count(*) FROM PLA_MOV WHERE MovNint = 9001")), 0);
}

void TstImportacoes::documentoDesequilibradoMarcado()
{
    AmbienteDM amb;
    QVERIFY(AbrirFirmaExemplo(amb));
    QStringList log;
    ContextoImportacao ctx;
    ctx.registar = [&](const QString &l) { log << l; };
    const ResumoImportacao r = Executar(
        DM->DatabaseFirma,
        plano({documento({linha(QStringLiteral("6221"), true, 100), linha(QStringLiteral("111"), false, 90)}),
               documento({linha(QStringLiteral("6221"), true, 7), linha(QStringLiteral("111"), false, 7)})}),
        ctx).valor();
    // The 100/90 document is reported as a pair of 3 (the month all these lines use) and its
    // number. The balanced second document is not listed.
    QCOMPARE(r.desequilibrados, (QList<QPair<int, qint64>>{{3, 9001}}));
    QVERIFY(log.contains(QStringLiteral(" - Documento Nº 9001 desequilibrado")));
    // Both lines of the unbalanced document carry MovErro = 1, and the balanced one's lines carry
    // 0.
    QCOMPARE(contar(QStringLiteral("SELECT count(*) FROM PLA_MOV WHERE MovNint = 9001 AND MovErro = 1")), 2);
    QCOMPARE(contar(QStringLiteral("SELECT count(*) FROM PLA_MOV WHERE MovNint = 9002 AND MovErro = 0")), 2);
}

// The log says why each wrong document is wrong; a right one is not named.
void TstImportacoes::motivoDoDocumentoErrado()
{
    AmbienteDM amb;
    QVERIFY(AbrirFirmaExemplo(amb));
    QStringList log;
    ContextoImportacao ctx;
    ctx.registar = [&](const QString &l) { log << l; };
    LinhaPlaneada outroDiario = linha(QStringLiteral("111"), false, 5);
    outroDiario.diario = 6;
    // In order: 10 against 9; two journals (5 and 6); days 10 and 11; 4 against 3 on days 10 and
    // 12; and a correct document, which must not be named.
    const ResumoImportacao r =
        Executar(DM->DatabaseFirma,
                 plano({documento({linha(QStringLiteral("6221"), true, 10), linha(QStringLiteral("111"), false, 9)}),
                        documento({linha(QStringLiteral("6221"), true, 5), outroDiario}),
                        documento({linha(QStringLiteral("6221"), true, 4), linha(QStringLiteral("111"), false, 4, 3, 11)}),
                        documento({linha(QStringLiteral("6221"), true, 4), linha(QStringLiteral("111"), false, 3, 3, 12)}),
                        documento({linha(QStringLiteral("6221"), true, 2), linha(QStringLiteral("111"), false, 2)})}),
                 ctx)
            .valor();
    QCOMPARE(r.desequilibrados, (QList<QPair<int, qint64>>{{3, 9001}, {3, 9002}, {3, 9003}, {3, 9004}}));
    QCOMPARE(log.filter(QStringLiteral(" - Documento Nº ")),
             (QStringList{" - Documento Nº 9001 desequilibrado", " - Documento Nº 9002 com linhas de vários diários",
                          " - Documento Nº 9003 com linhas de vários dias",
                          " - Documento Nº 9004 desequilibrado e com linhas de vários dias"}));
}

void TstImportacoes::repeticaoRecusadaNaoMudaNada()
{
    AmbienteDM amb;
    QVERIFY(AbrirFirmaExemplo(amb, true));
    const PlanoImportacao p = plano({documento({linha(QStringLiteral("6221"), true, 3), linha(QStringLiteral("111"), false, 3)})});
    // The digest is unknown before the first run. Success records it under the plan's type.
    QVERIFY(!ImportacaoAnterior(DM->DatabaseFirma, p.sha256, p.tipo));
    NotesMemo notas;
    QVERIFY(CorrerImportacao(p, SessaoFirma::Actual(), MaxIntermediasPadrao, &notas, nullptr));
    // The import is recorded with today's date and found only under its own type.
    QCOMPARE(ImportacaoAnterior(DM->DatabaseFirma, p.sha256, p.tipo), std::optional<QDate>(QDate::currentDate()));
    QVERIFY(!ImportacaoAnterior(DM->DatabaseFirma, p.sha256, QStringLiteral("Outro")));
    const QByteArray antes = estado();
    modalseam::reset();
    // mrNo declines the repeat, and the state stays exactly as after the first import.
    modalseam::scriptAnswer(mrNo);
    QVERIFY(!CorrerImportacao(p, SessaoFirma::Actual(), MaxIntermediasPadrao, &notas, nullptr));
    QCOMPARE(estado(), antes);
    QCOMPARE(modalseam::asked().first().question.text,
             QStringLiteral("Este ficheiro já foi importado em %1. Importar novamente?")
                 .arg(QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy"))));
}

// The run shows nothing itself: the repeat is asked through the window it is given, and a
// declined repeat logs nothing and changes nothing; a yes imports the file again, its log handed
// over in one piece.
void TstImportacoes::perguntasPelaJanela_data()
{
    QTest::addColumn<bool>("sim");
    QTest::newRow("Não") << false;
    QTest::newRow("Sim") << true;
}

void TstImportacoes::perguntasPelaJanela()
{
    QFETCH(bool, sim);
    struct Janela : PerguntasImportacao {
        bool resposta = false;
        QStringList perguntas, notas;
        int limpezas = 0;
        bool Confirmar(const QString &pergunta) override
        {
            perguntas << pergunta;
            return resposta;
        }
        bool ConfirmarAnoTransportado(TDatabase &, SessaoFirma &, int) override { return false; }
        bool RepetirBloqueado() override { return false; }
        void LimparNotas() override
        {
            ++limpezas;
            notas.clear();
        }
        void Anotar(const QStringList &linhas) override { notas << linhas; }
    } janela;
    AmbienteDM amb;
    QVERIFY(AbrirFirmaExemplo(amb, true));
    modalseam::reset();
    const PlanoImportacao p = plano({documento({linha(QStringLiteral("6221"), true, 3), linha(QStringLiteral("111"), false, 3)})});
    QVERIFY(CorrerImportacao(p, SessaoFirma::Actual(), MaxIntermediasPadrao, janela));
    QVERIFY(janela.perguntas.isEmpty());
    // A first run asks nothing, clears the notes once, and hands over a log that starts with
    // InicioRegisto.
    QCOMPARE(janela.limpezas, 1);
    QCOMPARE(janela.notas.first(), InicioRegisto);
    const QStringList primeiro = janela.notas;
    const QByteArray antes = estado();
    janela.resposta = sim;
    const Resultado<ResumoImportacao> r = CorrerImportacao(p, SessaoFirma::Actual(), MaxIntermediasPadrao, janela);
    QCOMPARE(janela.perguntas,
             QStringList{QStringLiteral("Este ficheiro já foi importado em %1. Importar novamente?")
                             .arg(QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")))});
    QCOMPARE(r.ok(), sim);
    QCOMPARE(r.falhou(CodigoErro::Abandonado), !sim);
    // Only an accepted repeat clears the notes again. A declined one leaves the first log
    // untouched, as the else branch checks.
    QCOMPARE(janela.limpezas, sim ? 2 : 1);
    if (sim) {
        QCOMPARE(janela.notas.first(), InicioRegisto);
    } else {
        QCOMPARE(janela.notas, primeiro);
        QCOMPARE(estado(), antes);
    }
    // No question went through the modal channel; every question reached the window.
    QVERIFY(modalseam::asked().isEmpty());
}

// A file another workstation holds gets the posting's question: "No" leaves the year as it was,
// "Yes" once the other lets go imports it whole, with the log of that try alone.
void TstImportacoes::ficheiroOcupadoPerguntaETentaDeNovo()
{
    AmbienteDM amb;
    QVERIFY(AbrirFirmaExemplo(amb, true));
    const PlanoImportacao p = plano({documento({linha(QStringLiteral("6221"), true, 3), linha(QStringLiteral("111"), false, 3)})});
    // A 100 ms busy timeout makes the lock show up quickly instead of the run waiting on it.
    DM->DatabaseFirma.setBusyTimeout(100);
    const QByteArray antes = estado();
    const QString caption = QStringLiteral(" Erro: Ficheiro bloqueado");
    // The other process opens an immediate write transaction on the company file and holds its
    // lock while it runs.
    HolderProcess posto(DM->DatabaseFirma.fileName(), false,
                        "BEGIN IMMEDIATE; UPDATE PLA_GER SET PlaDes = PlaDes WHERE PlaCon = '11'");
    QVERIFY(posto.opened());
    NotesMemo notas;
    modalseam::reset();
    // Every question is answered No, so the lock question ends the run with FicheiroBloqueado.
    modalseam::setResponder([](const modalseam::Question &) -> std::optional<QVariant> { return int(mrNo); });
    QVERIFY(CorrerImportacao(p, SessaoFirma::Actual(), MaxIntermediasPadrao, &notas, nullptr).falhou(CodigoErro::FicheiroBloqueado));
    QCOMPARE(modalseam::asked().first().question.caption, caption);
    QCOMPARE(estado(), antes);
    QVERIFY(!ImportacaoAnterior(DM->DatabaseFirma, p.sha256, p.tipo));

    modalseam::reset();
    // On the lock question, the holder is stopped before answering Yes, so the retry finds the
    // file free.
    modalseam::setResponder([&posto, caption](const modalseam::Question &q) -> std::optional<QVariant> {
        if (q.caption == caption)
            posto.stop();
        return int(mrYes);
    });
    QVERIFY(CorrerImportacao(p, SessaoFirma::Actual(), MaxIntermediasPadrao, &notas, nullptr));
    QCOMPARE(modalseam::asked().first().question.caption, caption);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV WHERE MovNint = 9001")), 2);
    // The retry's log replaces the earlier one: InicioRegisto appears only once.
    QCOMPARE(notas.lines().count(InicioRegisto), 1);
}

void TstImportacoes::abrirPartes()
{
    AmbienteDM amb;
    QVERIFY(AbrirFirmaExemplo(amb));
    // An existing account with no tax number; the first party completes it.
    DM->DatabaseFirma.execSQL(QStringLiteral("INSERT INTO PLA_GER (PlaTip, PlaCon, PlaDes) VALUES ('M', '221119', 'Sem NIF')"));
    auto parte = [](const QString &codigo, const QString &contrib, bool completa) {
        Parte p;
        p.codigo = codigo;
        p.nome = QStringLiteral("Fornecedor ") + codigo;
        p.pais = QStringLiteral("PT");
        p.contrib = contrib;
        p.completa = completa;
        return p;
    };
    PlanoImportacao p = plano({});
    p.partes = {parte(QStringLiteral("221119"), QStringLiteral("509999990"), true),    // completes the blank one
                parte(QStringLiteral("221111"), QStringLiteral("501111111"), true),    // another party, cut number
                parte(QStringLiteral("221198"), QString(), true),                      // created without tax number
                parte(QStringLiteral("221197"), QString(), false)};                    // left to the engine
    QStringList log;
    ContextoImportacao ctx;
    ctx.registar = [&](const QString &l) { log << l; };
    QVERIFY(Executar(DM->DatabaseFirma, p, ctx));
    // Three log lines for four parties. The incomplete party 221197 is left to the engine, so it
    // logs nothing and opens no account.
    QCOMPARE(log, (QStringList{QStringLiteral(" - Contribuinte actualizado: 221119 Fornecedor 221119"),
                               QStringLiteral(" - ATENÇÃO: a conta 221111 tem o contribuinte 509000118 e não 501111111 (Fornecedor 221111)"),
                               QStringLiteral(" - Nova conta: 221198 Fornecedor 221198")}));
    QCOMPARE(DM->DatabaseFirma.selectValue(QStringLiteral("SELECT PlaFullNIF || PlaDes FROM PLA_GER WHERE PlaCon = '221119'")).toString(),
             QStringLiteral("PT509999990Sem NIF"));
    // The tax number already stored on 221111 stays, and the differing one is only reported in the
    // log.
    QCOMPARE(DM->DatabaseFirma.selectValue(QStringLiteral("SELECT PlaContrib FROM PLA_GER WHERE PlaCon = '221111'")).toString(),
             QStringLiteral("509000118"));
    // Type, taxonomy type and taxonomy code are read in one concatenated string.
    QCOMPARE(DM->DatabaseFirma.selectValue(QStringLiteral("SELECT PlaTip || PlaTaxoType || PlaTaxoCode FROM PLA_GER WHERE PlaCon = '221198'")).toString(),
             QStringLiteral("MM12"));
    QCOMPARE(contar(QStringLiteral("SELECT count(*) FROM PLA_GER WHERE PlaCon = '221197'")), 0);
}

void TstImportacoes::codigoTaxonomia_data()
{
    QTest::addColumn<QString>("taxo");
    QTest::addColumn<QString>("conta");
    QTest::addColumn<int>("codigo");
    // The same supplier account gets 12 for M and 37 for both S and N. The client account gets 10
    // under S.
    QTest::newRow("M fornecedor") << "M" << "2211100000123" << 12;
    QTest::newRow("S fornecedor") << "S" << "2211100000123" << 37;
    QTest::newRow("N fornecedor") << "N" << "2211100000123" << 37;
    QTest::newRow("S cliente") << "S" << "21111000123" << 10;
}

void TstImportacoes::codigoTaxonomia()
{
    QFETCH(QString, taxo);
    QFETCH(QString, conta);
    QFETCH(int, codigo);
    AmbienteDM amb;
    QVERIFY(AbrirFirmaExemplo(amb));
    QCOMPARE(CodigoTaxonomia(DM->DatabaseFirma, taxo, conta), std::optional<int>(codigo));
}

// Two equal lines of one document both land; against lines stored before the run each stored
// line takes one file line at most, in every period.
void TstImportacoes::duplicadosContraLinhasGuardadas()
{
    AmbienteDM amb;
    QVERIFY(AbrirFirmaExemplo(amb));
    // Three lines with the fixed number 7000 and numerar off: two identical 5-euro debits and a
    // 10-euro credit.
    auto fixo = [](int mes) {
        DocumentoPlaneado d = documento({linha(QStringLiteral("6221"), true, 5, mes, 1), linha(QStringLiteral("6221"), true, 5, mes, 1),
                                         linha(QStringLiteral("111"), false, 10, mes, 1)});
        d.numerar = false;
        for (LinhaPlaneada &l : d.linhas)
            l.nint = 7000;
        return d;
    };
    // Months 0 and 14 are included as well as month 6, so the duplicate rule is checked beyond the
    // ordinary months.
    for (int mes : {0, 6, 14}) {
        PlanoImportacao p = plano({fixo(mes)});
        p.saltarDuplicados = true;
        // Inside one document, the two equal debits are both written even though duplicates are
        // skipped.
        QCOMPARE(Executar(DM->DatabaseFirma, p, {})->linhas, 3);
        DocumentoPlaneado mais = fixo(mes);
        // The first debit is added again, giving three debits against the two stored. Two debits
        // and the credit match stored lines (3 ignored), and the extra debit is written (1),
        // leaving 4 lines.
        mais.linhas << mais.linhas.first();
        p.documentos = {mais};
        const ResumoImportacao r = Executar(DM->DatabaseFirma, p, {}).valor();
        QCOMPARE(r.ignoradas, 3);
        QCOMPARE(r.linhas, 1);
        QCOMPARE(contar(QStringLiteral("SELECT count(*) FROM PLA_MOV WHERE MovNint = 7000 AND MovMes = %1").arg(mes)), 4);
    }
}

// Every column of every line as planned, in the plan's order, over several blocks of writing: an
// empty text NULL, texts cut to their column, no country 'PT', the run's working date for a line
// without its own, and the moment of writing for a line without one.
void TstImportacoes::linhasEscritasComoPlaneadas()
{
    AmbienteDM amb;
    QVERIFY(AbrirFirmaExemplo(amb));
    struct Caso {
        LinhaPlaneada linha;
        QString esperado;   // the columns from MovAna on, as quote() gives them
    };
    QList<Caso> casos;
    {
        // A default line with null description and type is written with NULL texts, the run's
        // working date and country 'PT'.
        LinhaPlaneada l;
        l.descricao = QString();
        l.tipo = QString();
        casos << Caso{l, QStringLiteral("NULL|NULL|NULL|0|NULL|0|'2026-03-31'|0|NULL|'PT'|NULL|NULL")};
        l.analitica = QStringLiteral("A1");
        l.custo = QStringLiteral("C1");
        l.descricao = QStringLiteral("Descrição que não cabe em trinta caracteres");
        l.codigoDescricao = 7;
        l.tipo = QStringLiteral("XY");
        l.convertedV7 = true;
        l.dataLancamento = QDate(2026, 3, 6);
        l.dataDocumento = QDate(2026, 3, 5);
        l.pais = QStringLiteral("ES");
        l.contrib = QStringLiteral("ESB1234567890123");
        l.fullNif = QStringLiteral("ESESB1234567890123");
        l.sysDate = QStringLiteral("2026-03-06T09:00:00");
        // The description is cut to 30 characters, the type to one character, and the tax numbers
        // to their column width.
        casos << Caso{l, QStringLiteral("'A1'|'C1'|'Descrição que não cabe em trin'|7|'X'|0|'2026-03-06'|1|'2026-03-05'|'ES'|"
                                        "'ESB123456789012'|'ESESB123456789012'")};
        LinhaPlaneada m;
        m.descricao = QStringLiteral("€ só");
        m.pais = QStringLiteral("PT");
        // A line left with its default type gets 'I', unlike the first case, which sets a null
        // type and gets NULL.
        casos << Caso{m, QStringLiteral("NULL|NULL|'€ só'|0|'I'|0|'2026-03-31'|0|NULL|'PT'|NULL|NULL")};
    }
    QList<DocumentoPlaneado> docs;
    // 18000 lines span several writing blocks, so ordering and numbering are checked across block
    // boundaries.
    constexpr int Documentos = 9000;   // 18000 lines
    for (int d = 0; d < Documentos; ++d) {
        DocumentoPlaneado doc;
        for (int lado = 0; lado < 2; ++lado) {
            // The cases cycle by line index 2d + lado, which is the same n % casos.size() the
            // reading loop uses.
            LinhaPlaneada l = casos[(2 * d + lado) % casos.size()].linha;
            l.conta = lado == 0 ? QStringLiteral("6221") : QStringLiteral("111");
            l.debito = lado == 0;
            l.valor = Montante::fromUnidades(100 + d);
            l.mes = 1 + d % 12;
            l.dia = 1 + d % 28;
            l.diario = 1 + d % 9;
            doc.linhas << l;
        }
        docs << doc;
    }
    // Only rows written by this run, those with a MovId above the previous maximum, are read back.
    const qint64 antes = contar(QStringLiteral("SELECT MAX(MovId) FROM PLA_MOV"));
    ContextoImportacao ctx;
    ctx.dataTrabalho = QDate(2026, 3, 31);
    QCOMPARE(Executar(DM->DatabaseFirma, plano(docs, 40001), ctx)->linhas, 2 * Documentos);

    TStatement q(DM->DatabaseFirma,
                 "SELECT quote(MovCon), MovMes, MovDia, MovDiario, MovNint, MovDeb, MovValor, quote(MovAna) || '|' || "
                 "quote(MovCus) || '|' || quote(MovDes) || '|' || MovDesCod || '|' || quote(MovTipo) || '|' || MovErro "
                 "|| '|' || quote(MovDataLan) || '|' || MovConvertedV7 || '|' || quote(MovDataDoc) || '|' || "
                 "quote(MovPais) || '|' || quote(MovContrib) || '|' || quote(MovFullNIF), MovSysDate FROM PLA_MOV "
                 "WHERE MovId > ?1 ORDER BY MovId",
                 TStatement::Prepare::Own);
    q.bind(1, antes);
    const QString agora = QDate::currentDate().toString(Qt::ISODate);
    int n = 0;
    for (; q.step(); ++n) {
        const int d = n / 2;
        const int lado = n % 2;
        const Caso &c = casos[n % casos.size()];
        QCOMPARE(q.toText(0), lado == 0 ? QStringLiteral("'6221'") : QStringLiteral("'111'"));
        QCOMPARE(q.toInt64(1), 1 + d % 12);
        QCOMPARE(q.toInt64(2), 1 + d % 28);
        QCOMPARE(q.toInt64(3), 1 + d % 9);
        // Each document takes the next number from 40001, and both of its lines share it.
        QCOMPARE(q.toInt64(4), 40001 + d);
        QCOMPARE(q.toInt64(5), lado == 0 ? 1 : 0);
        QCOMPARE(q.toInt64(6), 100 + d);
        QCOMPARE(q.toText(7), c.esperado);
        if (c.linha.sysDate.isEmpty())
            QVERIFY2(q.toText(8).startsWith(agora), qPrintable(q.toText(8)));
        else
            QCOMPARE(q.toText(8), c.linha.sysDate);
    }
    QCOMPARE(n, 2 * Documentos);
}

// A window's bar is redrawn at each step it is given: a large file moves it about a hundred
// times, in order, and ends at its last step.
void TstImportacoes::barraMovidaCemVezes()
{
    AmbienteDM amb;
    QVERIFY(AbrirFirmaExemplo(amb));
    struct Barra : Progresso {
        qint64 maximo = -1;
        QList<qint64> posicoes;
        bool terminada = false;
        void iniciar(const QString &, qint64 m) override { maximo = m; }
        void posicionar(qint64 p) override { posicoes << p; }
        void terminar() override { terminada = true; }
    } barra;
    QList<DocumentoPlaneado> docs;
    // 3000 two-line documents give 6000 lines.
    for (int d = 0; d < 3000; ++d)
        docs << documento({linha(QStringLiteral("6221"), true, 1 + d), linha(QStringLiteral("111"), false, 1 + d)});
    PlanoImportacao p = plano(docs, 60001);
    for (int i = 0; i < 3; ++i) {
        Parte parte;
        parte.codigo = QStringLiteral("21119%1").arg(i);
        parte.nome = QStringLiteral("Cliente");
        parte.contrib = QStringLiteral("50000000%1").arg(i);
        parte.pais = QStringLiteral("PT");
        p.partes << parte;
    }
    ContextoImportacao ctx;
    ctx.progresso = &barra;
    QCOMPARE(Executar(DM->DatabaseFirma, p, ctx)->linhas, 6000);
    // The maximum counts the three parties as steps along with the 6000 lines: 6003.
    QCOMPARE(barra.maximo, 6003);
    QVERIFY2(barra.posicoes.size() >= 100 && barra.posicoes.size() <= 101, qPrintable(QString::number(barra.posicoes.size())));
    // With less_equal as the comparison, is_sorted passes only when each position is above the one
    // before it.
    QVERIFY(std::is_sorted(barra.posicoes.cbegin(), barra.posicoes.cend(), std::less_equal<qint64>()));
    // The last position reaches the maximum, so the bar ends full.
    QCOMPARE(barra.posicoes.constLast(), barra.maximo);
    QVERIFY(barra.terminada);
}

QTEST_MAIN(TstImportacoes)
#include "tst_importacoes.moc"
