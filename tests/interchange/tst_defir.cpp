// The DEFIR trial-balance file: amounts, the three kinds of trial balance, periods, code pages.
#include "interchange/exportacaodefir.h"

#include <QtTest>

namespace {

Montante euros(const char *t)
{
    return *Montante::parse(QLatin1String(t));
}

ContaExportacao conta(const char *tipo, const char *codigo, const QString &descricao)
{
    ContaExportacao c;
    c.tipo = QLatin1String(tipo);
    c.codigo = QLatin1String(codigo);
    c.descricao = descricao;
    return c;
}

void movimentar(ContaExportacao &c, int periodo, const char *debito, const char *credito)
{
    for (int p = periodo; p < 16; ++p) {
        c.debitosAte[size_t(p)] += euros(debito);
        c.creditosAte[size_t(p)] += euros(credito);
    }
}

// A ledger account over an intermediate one over two movement accounts, debit 100 and credit 40
// by period 12, with more in the opening and closing periods.
std::vector<ContaExportacao> planoPequeno()
{
    std::vector<ContaExportacao> p;
    p.push_back(conta("C", "2", QStringLiteral("Terceiros")));
    p.push_back(conta("R", "21", QStringLiteral("Clientes")));
    p.push_back(conta("I", "211", QStringLiteral("Clientes c/c")));
    p.push_back(conta("M", "2111", QStringLiteral("Cliente A")));
    movimentar(p.back(), 0, "30", "0");
    movimentar(p.back(), 3, "70", "0");
    movimentar(p.back(), 14, "0", "100");
    p.push_back(conta("M", "2112", QStringLiteral("Cliente B")));
    movimentar(p.back(), 5, "10", "50");
    p.push_back(conta("M", "2113", QStringLiteral("Cliente C")));   // debits equal credits
    movimentar(p.back(), 5, "25", "25");
    return p;
}

QByteArray linhas(std::initializer_list<const char *> l)
{
    QByteArray b;
    for (const char *x : l)
        b += QByteArray(x) + "\r\n";
    return b;
}

} // namespace

class TestDefir : public QObject {
    Q_OBJECT

private slots:
    void valores_data();
    void valores();
    void factorQueTransborda();
    void tiposEPeriodos_data();
    void tiposEPeriodos();
    void semDescricao();
    void descricoes_data();
    void descricoes();
};

void TestDefir::valores_data()
{
    QTest::addColumn<QString>("valor");
    QTest::addColumn<int>("factor");
    QTest::addColumn<int>("decimais");
    QTest::addColumn<bool>("ponto");
    QTest::addColumn<QString>("escrito");
    QTest::newRow("vírgula") << "1234.5" << 1 << 2 << false << "1234,50";
    QTest::newRow("ponto") << "1234.5" << 1 << 2 << true << "1234.50";
    QTest::newRow("factor 100 sem decimais") << "1234.5" << 100 << 0 << false << "123450";
    QTest::newRow("12,34 em cêntimos") << "12.34" << 100 << 0 << true << "1234";
    QTest::newRow("arredonda a meio") << "0.125" << 1 << 2 << true << "0.13";
    QTest::newRow("cinco casas") << "1.2345" << 1 << 5 << false << "1,23450";
    QTest::newRow("zero") << "0" << 1 << 2 << false << "0,00";
    QTest::newRow("factor máximo") << "1" << exportacaodefir::FactorMaximo << 0 << false << "10000";
}

void TestDefir::valores()
{
    QFETCH(QString, valor);
    QFETCH(int, factor);
    QFETCH(int, decimais);
    QFETCH(bool, ponto);
    QFETCH(QString, escrito);
    OpcoesDefir o;
    o.factor = factor;
    o.decimais = decimais;
    o.ponto = ponto;
    QCOMPARE(exportacaodefir::Valor(*Montante::parse(valor), o, QStringLiteral("11")), escrito);
}

void TestDefir::factorQueTransborda()
{
    auto plano = planoPequeno();
    plano[3].debitosAte.fill(Montante::fromUnidades(std::numeric_limits<int64_t>::max() / 2));
    OpcoesDefir o;
    o.factor = 100;
    try {
        exportacaodefir::GravarFicheiroDefir(plano, o);
        QFAIL("sem erro");
    } catch (const std::runtime_error &e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("conta 21 ")), e.what());
    }
}

void TestDefir::tiposEPeriodos_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("periodo");
    QTest::addColumn<QByteArray>("ficheiro");
    QTest::newRow("razão") << int(OpcoesDefir::Razao) << 12 << linhas({"21;Clientes;100,00;40,00"});
    QTest::newRow("intermédio") << int(OpcoesDefir::Intermedio) << 12
                                << linhas({"21;Clientes;100,00;40,00", "211;Clientes c/c;100,00;40,00"});
    QTest::newRow("analítico") << int(OpcoesDefir::Analitico) << 12
                               << linhas({"21;Clientes;100,00;40,00", "2111;Cliente A;100,00;0,00",
                                          "2112;Cliente B;0,00;40,00", "2113;Cliente C;0,00;0,00"});
    QTest::newRow("abertura") << int(OpcoesDefir::Analitico) << 0
                              << linhas({"21;Clientes;30,00;0,00", "2111;Cliente A;30,00;0,00", "2112;Cliente B;0,00;0,00",
                                         "2113;Cliente C;0,00;0,00"});
    QTest::newRow("encerramento") << int(OpcoesDefir::Razao) << 14 << linhas({"21;Clientes;0,00;40,00"});
}

void TestDefir::tiposEPeriodos()
{
    QFETCH(int, tipo);
    QFETCH(int, periodo);
    QFETCH(QByteArray, ficheiro);
    OpcoesDefir o;
    o.tipo = tipo;
    o.periodo = periodo;
    const FicheiroDefir f = exportacaodefir::GravarFicheiroDefir(planoPequeno(), o);
    QCOMPARE(f.bytes, ficheiro);
    QCOMPARE(f.itens, int(ficheiro.count('\n')));
    QVERIFY(f.semDescricao.isEmpty());
}

void TestDefir::semDescricao()
{
    auto plano = planoPequeno();
    plano[1].descricao = QStringLiteral("  ");   // with a balance
    plano.push_back(conta("R", "22", QString()));   // without
    OpcoesDefir o;
    const FicheiroDefir f = exportacaodefir::GravarFicheiroDefir(plano, o);
    QCOMPARE(f.bytes, QByteArray());
    QCOMPARE(f.itens, 0);
    QCOMPARE(f.semDescricao, QStringList{QStringLiteral("21")});
}

void TestDefir::descricoes_data()
{
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<bool>("dos");
    QTest::addColumn<QByteArray>("escrito");
    QTest::newRow("cp860") << QStringLiteral("Açúcar €") << true << QByteArray("A\x87\xA3" "car \xEE");
    QTest::newRow("ansi") << QStringLiteral("Açúcar €") << false << QByteArray("A\xE7\xFA" "car \x80");
    QTest::newRow("ponto e vírgula") << QStringLiteral("Caixa; sede") << false << QByteArray("Caixa, sede");
    QTest::newRow("quebra de linha") << QStringLiteral(" Caixa\r\nsede\t") << false << QByteArray("Caixa  sede");
}

void TestDefir::descricoes()
{
    QFETCH(QString, descricao);
    QFETCH(bool, dos);
    QFETCH(QByteArray, escrito);
    OpcoesDefir o;
    o.dos = dos;
    QCOMPARE(exportacaodefir::Linha(QStringLiteral("11 "), descricao, euros("1"), Montante(), o),
             QByteArray("11;") + escrito + ";1,00;0,00\r\n");
}

QTEST_MAIN(TestDefir)
#include "tst_defir.moc"
