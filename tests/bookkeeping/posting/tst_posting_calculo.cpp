// The in-memory side of the set-based rebuild against the naive line-by-line model.
#include "bookkeeping/posting/calculo_acumulados.h"
#include "modelo_referencia.h"

#include <QTest>

namespace {

CalculoAcumulados calcular(const modelo::Resultado &plano, const std::vector<modelo::Linha> &linhas, int maxInt)
{
    CalculoAcumulados c(maxInt);
    for (int p = 0; p < 3; ++p) {
        QList<CalculoAcumulados::Conta> contas;
        for (const auto &[codigo, conta] : plano.planos[p])
            contas.append({codigo, conta.tipo});
        c.definirPlano(Plano(p + 1), contas);
    }
    // Any order will do: feed the journal backwards.
    for (auto it = linhas.rbegin(); it != linhas.rend(); ++it)
        c.acrescentar({it->id, it->conNulo, it->m});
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
        for (quint32 s = 1; s <= 60; ++s)
            QTest::addRow("semente %u", s) << s << int(3 + s % 13) << int(5 + s % 40) << int(20 + (s * 37) % 400);
    }
    void igualAoModelo()
    {
        QFETCH(quint32, semente);
        QFETCH(int, maxInt);
        QFETCH(int, contas);
        QFETCH(int, linhas);
        modelo::Gerador g(semente);
        const modelo::Resultado inicial = g.plano(contas);
        const std::vector<modelo::Linha> jornal = g.jornal(inicial, linhas);
        const modelo::Resultado esperado = modelo::reconstruir(inicial, jornal, maxInt);
        const CalculoAcumulados c = calcular(inicial, jornal, maxInt);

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
        QCOMPARE(c.linhas(), qint64(linhas));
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
