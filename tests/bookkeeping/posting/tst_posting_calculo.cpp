// The in-memory side of the set-based rebuild against the naive line-by-line model.
#include "bookkeeping/posting/calculo_acumulados.h"
#include "modelo_referencia.h"

#include <QTest>
#include <limits>

namespace {

CalculoAcumulados comPlano(const modelo::Resultado &plano, int maxInt)
{
    CalculoAcumulados c(maxInt);
    for (int p = 0; p < 3; ++p) {
        QList<CalculoAcumulados::Conta> contas;
        for (const auto &[codigo, conta] : plano.planos[p])
            contas.append({codigo, conta.tipo});
        c.definirPlano(Plano(p + 1), contas);
    }
    return c;
}

// `bruta`: the lines handed over as the journal's scan reads them, codes in UTF-8.
void acrescentar(CalculoAcumulados &c, const modelo::Linha &l, bool bruta)
{
    if (!bruta) {
        c.acrescentar({l.id, l.conNulo, l.m});
        return;
    }
    // Fresh bytes for every line: a code equal to the last one must be found by its bytes.
    const QByteArray con = l.m.movCon.toUtf8(), ana = l.m.movAna.toUtf8(), cus = l.m.movCus.toUtf8();
    c.acrescentar(LinhaJornalBruta{l.id, l.conNulo, con, ana, cus, l.m.movMes, l.m.movDeb, l.m.movValor.unidades()});
}

// `partes` > 1: the lines dealt out at random to copies of the calculation, then put together.
CalculoAcumulados calcular(const modelo::Resultado &plano, const std::vector<modelo::Linha> &linhas, int maxInt,
                           bool bruta = false, int partes = 1)
{
    CalculoAcumulados c = comPlano(plano, maxInt);
    std::vector<CalculoAcumulados> outras(size_t(partes - 1), c);
    QRandomGenerator sorte(quint32(linhas.size() * 31 + size_t(partes)));
    // Any order will do: feed the journal backwards.
    for (auto it = linhas.rbegin(); it != linhas.rend(); ++it) {
        const int parte = int(sorte.bounded(partes));
        acrescentar(parte == 0 ? c : outras[size_t(parte - 1)], *it, bruta);
    }
    for (CalculoAcumulados &o : outras)
        if (!c.juntar(std::move(o)))
            qFatal("partes recusadas");
    c.concluir();
    return c;
}

QString texto(const TotaisConta &t)
{
    QStringList s;
    for (qint64 v : t)
        s << QString::number(v);
    return s.join(',');
}

// Totals, opened accounts and logged lines as the naive model has them.
void comoOModelo(const modelo::Resultado &inicial, const std::vector<modelo::Linha> &jornal, int maxInt, bool bruta,
                 int partes = 1)
{
    const modelo::Resultado esperado = modelo::reconstruir(inicial, jornal, maxInt);
    const CalculoAcumulados c = calcular(inicial, jornal, maxInt, bruta, partes);

    for (int p = 0; p < 3; ++p) {
        const QHash<QString, TotaisConta> obtidos = c.totais(Plano(p + 1));
        for (const auto &[codigo, conta] : esperado.planos[p])
            QCOMPARE(texto(obtidos.value(codigo)), texto(conta.totais));
        for (auto it = obtidos.begin(); it != obtidos.end(); ++it)
            QVERIFY2(esperado.planos[p].count(it.key()), qPrintable(it.key()));
    }
    QCOMPARE(c.contasAbertas().size(), esperado.abertas.size());
    for (size_t i = 0; i < esperado.abertas.size(); ++i) {
        QCOMPARE(int(c.contasAbertas()[i].plano), esperado.abertas[i].first);
        QCOMPARE(c.contasAbertas()[i].codigo, esperado.abertas[i].second);
        const auto &pl = esperado.planos[esperado.abertas[i].first - 1];
        QCOMPARE(c.contasAbertas()[i].tipo, pl.at(esperado.abertas[i].second).tipo);
    }
    QCOMPARE(c.linhasComErro().size(), esperado.erros.size());
    for (size_t i = 0; i < esperado.erros.size(); ++i) {
        QCOMPARE(c.linhasComErro()[i].movId, esperado.erros[i].first);
        QCOMPARE(c.linhasComErro()[i].eventos, esperado.erros[i].second);
    }
    QCOMPARE(c.linhas(), qint64(jornal.size()));
}

} // namespace

class TstPostingCalculo : public QObject {
    Q_OBJECT
private slots:
    void igualAoModelo_data()
    {
        QTest::addColumn<quint32>("semente");
        QTest::addColumn<int>("maxInt");
        QTest::addColumn<int>("contas");
        QTest::addColumn<int>("linhas");
        QTest::addColumn<bool>("bruta");
        for (quint32 s = 1; s <= 60; ++s)
            for (bool bruta : {false, true})
                QTest::addRow("semente %u%s", s, bruta ? ", em bytes" : "")
                    << s << int(3 + s % 13) << int(5 + s % 40) << int(20 + (s * 37) % 400) << bruta;
    }
    void igualAoModelo()
    {
        QFETCH(quint32, semente);
        QFETCH(int, maxInt);
        QFETCH(int, contas);
        QFETCH(int, linhas);
        QFETCH(bool, bruta);
        modelo::Gerador g(semente);
        const modelo::Resultado inicial = g.plano(contas);
        const std::vector<modelo::Linha> jornal = g.jornal(inicial, linhas);
        comoOModelo(inicial, jornal, maxInt, bruta);
    }

    // Lines dealt out to several calculations, put together: the same as one given them all.
    void emPartesIgualAoModelo_data()
    {
        QTest::addColumn<quint32>("semente");
        QTest::addColumn<int>("partes");
        for (quint32 s = 1; s <= 30; ++s)
            QTest::addRow("semente %u", s) << s << int(2 + s % 6);
        QTest::addRow("mais partes que linhas") << 31u << 40;
    }
    void emPartesIgualAoModelo()
    {
        QFETCH(quint32, semente);
        QFETCH(int, partes);
        modelo::Gerador g(semente);
        const modelo::Resultado inicial = g.plano(int(5 + semente % 40));
        const std::vector<modelo::Linha> jornal = g.jornal(inicial, partes > 20 ? 25 : int(20 + (semente * 37) % 400));
        comoOModelo(inicial, jornal, int(3 + semente % 13), semente % 2 == 0, partes);
    }

    // Amounts so large that a part's sum could leave 64 bits where the sums in row id order do
    // not: the parts are not put together, and the one that would take the other is left as it was.
    void partesDeMontantesGrandes()
    {
        const qint64 quase = std::numeric_limits<qint64>::max() - 5;
        modelo::Resultado plano;
        plano.planos[0]["2"].tipo = "C";
        plano.planos[0]["221"].tipo = "M";
        const auto linha = [](qint64 id, qint64 valor) {
            return modelo::Linha{id, false, {"221", "", "", 4, false, Montante::fromUnidades(valor)}};
        };
        CalculoAcumulados primeira = comPlano(plano, 10), segunda = primeira;
        acrescentar(primeira, linha(1, -quase), true);
        acrescentar(segunda, linha(2, quase), true);
        acrescentar(segunda, linha(3, quase), true);
        QVERIFY(!primeira.juntar(std::move(segunda)));
        primeira.concluir();
        QCOMPARE(primeira.linhas(), 1);
        QCOMPARE(primeira.totais(Plano::Geral).value("221")[indiceSlot(4, false)], -quase);

        // Within 63 bits together: put together.
        CalculoAcumulados terceira = comPlano(plano, 10), quarta = terceira;
        acrescentar(terceira, linha(1, -quase / 2), false);
        acrescentar(quarta, linha(2, quase / 2), false);
        acrescentar(quarta, linha(3, 5), false);
        QVERIFY(terceira.juntar(std::move(quarta)));
        terceira.concluir();
        QCOMPARE(terceira.linhas(), 3);
        QCOMPARE(terceira.totais(Plano::Geral).value("221")[indiceSlot(4, false)], 5);
    }

    // Codes that share a long start and part only further on, or only in length, stay apart, in
    // a chart of any size; half of them exist (movement accounts), half are opened by the lines.
    void codigosParecidos_data()
    {
        QTest::addColumn<QStringList>("codigos");
        const QString treze = QStringLiteral("2111111111111");
        QTest::newRow("partem depois do 13.º") << QStringList{treze + "1", treze + "2", treze + "21", treze + "22"};
        QTest::newRow("partem no 13.º") << QStringList{treze.left(12) + "2", treze, treze.left(12) + "3"};
        QTest::newRow("só no tamanho") << QStringList{treze.left(11), treze.left(12), treze, treze + "1", treze + "11"};
        QTest::newRow("não ASCII") << QStringList{"2ç", "2ç1", "2c1", "2ç" + treze, "2c" + treze};
        // Longer in UTF-8 than a place holds, parting only in their last bytes.
        const QString cedilhas = QStringLiteral("2ççççççççççç");
        QTest::newRow("longos em bytes") << QStringList{cedilhas + "1", cedilhas + "2", cedilhas + "ç", cedilhas + "ã",
                                                          cedilhas, cedilhas.left(11) + "ã"};
        QStringList muitas;
        for (int i = 0; i < 5000; ++i)
            muitas << QStringLiteral("21%1").arg(i * 7919 % 100000, i % 3 ? 5 : 14, 10, QLatin1Char('0'));
        QTest::newRow("milhares") << muitas;
    }
    void codigosParecidos()
    {
        QFETCH(QStringList, codigos);
        modelo::Resultado inicial;
        inicial.planos[0]["2"].tipo = "C";
        inicial.planos[0]["21"].tipo = "R";
        inicial.planos[1]["9"].tipo = "C";
        std::vector<modelo::Linha> jornal;
        for (qsizetype i = 0; i < codigos.size(); ++i) {
            if (i % 2 == 0)
                inicial.planos[0][codigos[i]].tipo = "M";
            for (int vez = 0; vez < 2; ++vez) {
                modelo::Linha l;
                l.id = qint64(jornal.size()) + 1;
                l.m = {codigos[i], "9" + codigos[i].mid(1), "", int(i % 16), vez == 0,
                       Montante::fromUnidades(1000 * l.id + 3)};
                jornal.push_back(l);
            }
        }
        comoOModelo(inicial, jornal, 10, false);
        comoOModelo(inicial, jornal, 10, true);
    }

    // A missing 2-character analytic code named by one line and reached as a prefix by another:
    // whichever comes first in account order (by general account) decides its kind.
    void prefixoOuContaConformeAOrdem_data()
    {
        QTest::addColumn<QString>("conDaLinhaCurta");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("erros");
        QTest::newRow("curta primeiro") << "211" << "M" << 2;
        QTest::newRow("longa primeiro") << "222" << "R" << 2;
    }
    void prefixoOuContaConformeAOrdem()
    {
        QFETCH(QString, conDaLinhaCurta);
        QFETCH(QString, tipo);
        QFETCH(int, erros);
        CalculoAcumulados c(10);
        c.definirPlano(Plano::Geral, {{"2", "C"}, {"21", "R"}, {"22", "R"}, {"211", "M"}, {"222", "M"}});
        c.definirPlano(Plano::Analitico, {{"9", "C"}});
        LinhaMovimento curta{conDaLinhaCurta, "91", "", 1, true, Montante::fromInteiro(5)};
        LinhaMovimento longa{conDaLinhaCurta == "211" ? "222" : "211", "9123", "", 1, true, Montante::fromInteiro(7)};
        c.acrescentar({1, false, curta});
        c.acrescentar({2, false, longa});
        c.concluir();
        QCOMPARE(c.contasAbertas().size(), size_t(2));
        const auto &contas = c.contasAbertas();
        const auto it = std::find_if(contas.begin(), contas.end(), [](const auto &a) { return a.codigo == "91"; });
        QVERIFY(it != contas.end());
        QCOMPARE(it->tipo, tipo);
        QCOMPARE(int(c.linhasComErro().size()), erros);
        const TotaisConta t91 = c.totais(Plano::Analitico).value("91");
        QCOMPARE(t91[indiceSlot(1, true)], tipo == "M" ? 50000 : 70000);
    }
};

QTEST_GUILESS_MAIN(TstPostingCalculo)
#include "tst_posting_calculo.moc"
