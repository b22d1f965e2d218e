// The rebuild of all totals: both paths against an independent recomputation and against each
// other, all-or-nothing on failure, and what the bars and the log are told.
#include "base_dados_teste.h"
#include "bookkeeping/posting/reconstrucao_acumulados.h"
#include "modelo_referencia.h"

#include <QTest>
#include <limits>

using teste::BaseDados;
using Metodo = ReconstrucaoAcumulados::Metodo;

namespace {

struct Registo : RegistoReconstrucao {
    QList<std::pair<qint64, QStringList>> linhas;
    int pararApos = -1;
    bool linhaComErro(qint64 id, const LinhaMovimento &, const QStringList &eventos) override
    {
        linhas.append({id, eventos});
        return pararApos < 0 || linhas.size() < pararApos;
    }
};

struct Barra : Progresso {
    qint64 maximo = -1;
    QList<qint64> posicoes;
    void iniciar(const QString &, qint64 m) override { maximo = m; posicoes.clear(); }
    void posicionar(qint64 p) override { posicoes << p; }
    void terminar() override {}
};

// A random chart and journal laid out in a database; the model keeps the same data.
struct Cenario {
    modelo::Resultado inicial;
    std::vector<modelo::Linha> jornal;
    int maxInt;

    Cenario(quint32 semente, int contas, int linhas)
    {
        modelo::Gerador g(semente);
        inicial = g.plano(contas);
        jornal = g.jornal(inicial, linhas);
        maxInt = 3 + int(semente % 13);
    }
    // A chart given as "G,2,C; A,91,R" (blanks in codes and kinds kept; kind "-" for none) and
    // lines given one by one.
    Cenario(int n, const QString &contas, std::vector<modelo::Linha> linhas)
        : jornal(std::move(linhas)), maxInt(n)
    {
        for (const QString &item : contas.split(';', Qt::SkipEmptyParts)) {
            const QStringList p = item.split(',');
            const QString tipo = p.at(2) == "-" ? QString() : p.at(2);
            inicial.planos[int(teste::planoDaLetra(p.at(0).trimmed().at(0))) - 1][p.at(1)].tipo = tipo;
        }
    }
    void gravar(BaseDados &b) const
    {
        b.db->startTransaction();
        for (int p = 0; p < 3; ++p)
            for (const auto &[codigo, conta] : inicial.planos[p])
                b.conta(Plano(p + 1), codigo, conta.tipo.isEmpty() ? QString() : conta.tipo);
        for (const auto &l : jornal)
            b.linha(l.id, l.m, l.conNulo);
        b.db->commit();
        b.sujarTotais();
    }
};

// The set-based path read by several connections at once, over ranges so short that lines next
// to each other (and those of one document) fall into different ones.
constexpr int EmParalelo = 2;
constexpr int LeitoresEmParalelo = 3;
constexpr int PartesEmParalelo = 64;

Metodo metodoDe(int modo) { return modo == EmParalelo ? Metodo::PorConjuntos : Metodo(modo); }

ResultadoReconstrucao executar(ReconstrucaoAcumulados &r, int modo)
{
    if (modo == EmParalelo)
        r.setLeitura(LeitoresEmParalelo, PartesEmParalelo);
    return r.executar(metodoDe(modo));
}

const char *nomeDoModo(int modo)
{
    return modo == EmParalelo ? "em paralelo" : modo == int(Metodo::PorConjuntos) ? "conjuntos" : "linha a linha";
}

void umaLinhaPorMetodo()
{
    QTest::addColumn<int>("metodo");
    for (int m : {int(Metodo::PorConjuntos), int(Metodo::LinhaALinha), EmParalelo})
        QTest::newRow(nomeDoModo(m)) << m;
}

// Rebuilds the scenario's file and compares totals, opened accounts and logged lines with the
// naive recomputation.
// The result goes to `res` when given.
void comoORecalculo(const Cenario &c, Metodo metodo, int leitores = 0, int partes = 0, ResultadoReconstrucao *saida = nullptr)
{
    BaseDados b;
    c.gravar(b);
    const modelo::Resultado esperado = modelo::reconstruir(c.inicial, c.jornal, c.maxInt);
    Registo registo;
    ReconstrucaoAcumulados r(*b.db, c.maxInt);
    r.setRegisto(&registo);
    r.setLeitura(leitores, partes);
    const ResultadoReconstrucao res = r.executar(metodo);
    if (saida)
        *saida = res;

    QCOMPARE(b.estadoTodos(), modelo::estado(esperado, c.inicial));
    QCOMPARE(res.linhas, qint64(c.jornal.size()));
    QCOMPARE(res.linhasComErro, qint64(esperado.erros.size()));
    QCOMPARE(res.contasAbertas, qint64(esperado.abertas.size()));
    QCOMPARE(registo.linhas.size(), qsizetype(esperado.erros.size()));
    for (size_t i = 0; i < esperado.erros.size(); ++i) {
        QCOMPARE(registo.linhas[i].first, esperado.erros[i].first);
        QCOMPARE(registo.linhas[i].second, esperado.erros[i].second);
    }
    QVERIFY(!b.db->inTransaction());
}

void comoORecalculo(const Cenario &c, int modo, ResultadoReconstrucao *saida = nullptr)
{
    if (modo == EmParalelo)
        comoORecalculo(c, Metodo::PorConjuntos, LeitoresEmParalelo, PartesEmParalelo, saida);
    else
        comoORecalculo(c, Metodo(modo), 0, 0, saida);
}

// The journal's row ids spread out, as lines deleted here and there leave them, with a long run
// of none in the middle.
Cenario comLacunas(Cenario c)
{
    for (size_t i = 0; i < c.jornal.size(); ++i)
        c.jornal[i].id = 1 + qint64(i) * 3 + (i % 7 == 0 ? 1 : 0) + (i >= c.jornal.size() / 2 ? 100000 : 0);
    return c;
}

} // namespace

class TstPostingRebuild : public QObject {
    Q_OBJECT
private slots:
    // For random charts and journals both paths give the totals, the opened accounts and the
    // logged events of a naive recomputation.
    void igualAoRecalculo_data()
    {
        QTest::addColumn<quint32>("semente");
        QTest::addColumn<int>("metodo");
        for (quint32 s = 1; s <= 12; ++s) {
            QTest::addRow("conjuntos %u", s) << s << int(Metodo::PorConjuntos);
            QTest::addRow("linha a linha %u", s) << s << int(Metodo::LinhaALinha);
            QTest::addRow("em paralelo %u", s) << s << EmParalelo;
        }
    }
    void igualAoRecalculo()
    {
        QFETCH(quint32, semente);
        QFETCH(int, metodo);
        const Cenario c(semente, 10 + int(semente % 30), 50 + int((semente * 53) % 300));
        comoORecalculo(c, metodo);
    }

    // Read by several connections at once, however the journal is cut: into fewer ranges than
    // readers, ranges of one line or none, more readers than lines, row ids with gaps.
    void emParaleloIgualAoRecalculo_data()
    {
        QTest::addColumn<quint32>("semente");
        QTest::addColumn<int>("linhas");
        QTest::addColumn<int>("leitores");
        QTest::addColumn<int>("partes");
        QTest::addColumn<bool>("lacunas");
        struct {
            const char *nome;
            int linhas, leitores, partes;
            bool lacunas;
        } casos[] = {
            {"dois leitores", 300, 2, 0, false},
            {"partes desiguais", 301, 3, 7, false},
            {"menos partes que leitores", 250, 4, 2, false},
            {"uma linha por parte e partes vazias", 120, 5, 400, false},
            {"mais leitores que linhas", 3, 8, 0, false},
            {"uma só linha", 1, 4, 4, false},
            {"linhas apagadas", 280, 4, 13, true},
            {"linhas apagadas, partes vazias", 200, 3, 500, true},
        };
        for (quint32 s = 1; s <= 4; ++s)
            for (const auto &c : casos)
                QTest::addRow("%s, semente %u", c.nome, s) << s << c.linhas << c.leitores << c.partes << c.lacunas;
        // Ranges of thousands of lines, along which each reader hands on how far it went.
        QTest::addRow("partes longas") << 5u << 15000 << 3 << 3 << false;
    }
    void emParaleloIgualAoRecalculo()
    {
        QFETCH(quint32, semente);
        QFETCH(int, linhas);
        QFETCH(int, leitores);
        QFETCH(int, partes);
        QFETCH(bool, lacunas);
        Cenario c(semente, 10 + int(semente % 30), linhas);
        if (lacunas)
            c = comLacunas(std::move(c));
        ResultadoReconstrucao res;
        comoORecalculo(c, Metodo::PorConjuntos, leitores, partes, &res);
        if (!QTest::currentTestFailed())
            QCOMPARE(res.leitores, leitores);
    }

    // The set-based path against the engine itself, line by line, on the same files.
    void conjuntosIgualALinhaALinha_data()
    {
        QTest::addColumn<quint32>("semente");
        QTest::addColumn<int>("leitores");
        for (quint32 s = 100; s < 110; ++s)
            for (int leitores : {1, 4})
                QTest::addRow("semente %u, %d leitores", s, leitores) << s << leitores;
    }
    void conjuntosIgualALinhaALinha()
    {
        QFETCH(quint32, semente);
        QFETCH(int, leitores);
        const Cenario c(semente, 40, 600);
        BaseDados a, b;
        c.gravar(a);
        c.gravar(b);
        Registo ra, rb;
        ReconstrucaoAcumulados porLinha(*a.db, c.maxInt), porConjuntos(*b.db, c.maxInt);
        porLinha.setRegisto(&ra);
        porConjuntos.setRegisto(&rb);
        porConjuntos.setLeitura(leitores, 17);
        const ResultadoReconstrucao x = porLinha.executar(Metodo::LinhaALinha);
        const ResultadoReconstrucao y = porConjuntos.executar(Metodo::PorConjuntos);
        QCOMPARE(y.leitores, leitores);
        QCOMPARE(b.estadoTodos(), a.estadoTodos());
        QCOMPARE(y.linhasComErro, x.linhasComErro);
        QCOMPARE(y.contasAbertas, x.contasAbertas);
        QVERIFY(x.linhasComErro > 0);
        QCOMPARE(rb.linhas, ra.linhas);
    }

    // Hand-made corners where the order of the lines, the kinds or the codes themselves could
    // make the set-based sums part from the engine's line-by-line result.
    void cantos_data()
    {
        QTest::addColumn<int>("cenario");
        QTest::addColumn<int>("metodo");
        const char *nomes[] = {"prefixo em falta alcançado por várias linhas", "aberta por uma linha, nomeada por outra",
                               "contas que não são de movimento", "sem conta geral", "períodos fora de 0..15",
                               "espaços e letras não ASCII", "códigos maiores que N"};
        for (int c = 0; c < int(std::size(nomes)); ++c)
            for (int m : {int(Metodo::PorConjuntos), int(Metodo::LinhaALinha), EmParalelo})
                QTest::addRow("%s, %s", nomes[c], nomeDoModo(m)) << c << m;
    }
    void cantos()
    {
        QFETCH(int, cenario);
        QFETCH(int, metodo);
        qint64 id = 0;
        const auto l = [&id](const char *con, const char *ana, const char *cus, int mes = 1, bool deb = true) {
            modelo::Linha x;
            x.id = ++id;
            x.conNulo = con == nullptr;
            x.m = {QString::fromUtf8(con), QString::fromUtf8(ana), QString::fromUtf8(cus), mes, deb,
                   Montante::fromUnidades(1000 * id + 7)};
            return x;
        };
        const Cenario c = [&]() -> Cenario {
            switch (cenario) {
            case 0: // 23 is opened once, as "R", by the first line in account order (a refused one)
                return {10, "G,2,C; G,2311,I; G,231,M; G,232,M; A,9,C; A,911,M",
                        {l("232", "", ""), l("2311", "9122", ""), l("231", "9133", ""), l("232", "9144", "")}};
            case 1: // 91 reached as a prefix before it is named (kind "R"), 24 named before it is reached
                return {10, "G,1,C; G,2,C; A,9,C",
                        {l("2", "91", "", 2, false), l("1", "9111", ""), l("2411", "", ""), l("24", "", ""),
                         l("241", "", "0123"), l("1", "", "01")}};
            case 2: // kinds "I", none, lower-case "m", "M " and an "M" ancestor
                return {10, "G,2,C; G,25,I; G,26,-; G,27,m; G,28,M ; G,29,M; G,291,M; G,2911,-; G,29111,M",
                        {l("25", "", ""), l("26", "", ""), l("27", "", ""), l("28", "", ""), l("29111", "", ""),
                         l("2711", "", "")}};
            case 3: // lines with only an analytic account or cost centre, NULL or empty MovCon
                return {10, "G,2,C; A,9,C; A,91,R; A,911,M; C,0,C; C,011,M",
                        {l(nullptr, "911", ""), l("", "", "011"), l(nullptr, "", "0999"), l("", "9222", "011"),
                         l(nullptr, "", ""), l("", "", "")}};
            case 4: // refused whole: nothing opened, nothing posted
                return {10, "G,2,C; G,22,R; G,221,M; C,0,C",
                        {l("221", "", "", 16), l("2999", "", "", -1), l(nullptr, "", "0555", 32767), l("", "", "", 99),
                         l("221", "", "", 15), l("221", "", "", 0, false)}};
            case 5: // codes that differ only by blanks; a non-ASCII code sorts after "z" byte-wise
                return {10, "G,2,C; G,22,R; G,221,M; G,221 ,M; A,9,C",
                        {l("221 ", "", ""), l("221", "", ""), l(" 221", "", ""), l("22 ", "", ""), l("221  ", "", ""),
                         l("2ç", "93", ""), l("2z", "9311", ""), l("2a", "9411", ""), l("2ç", "94", "")}};
            default: // N = 4: prefixes of 5 to 14 characters are never reached
                return {4, "G,2,C; G,21,R; G,211,I; G,2111,I; G,21111,I; G,2111111111111,I; G,21111111111111,I;"
                           "G,211111111111111,M; C,0,C; C,01,-; C,0111,-; C,01111,-",
                        {l("211111111111111", "", "011111111111111"), l("211111111111112", "", "01111"),
                         l("2111111111111113", "", "")}};
            }
        }();
        comoORecalculo(c, metodo);
    }

    // A failure halfway, or a log that asks to stop, leaves the previous totals and no new account.
    void tudoOuNada_data()
    {
        QTest::addColumn<int>("metodo");
        QTest::addColumn<bool>("falhar");
        QTest::addColumn<bool>("transacaoDoChamador");
        for (int m : {int(Metodo::PorConjuntos), int(Metodo::LinhaALinha), EmParalelo})
            for (bool f : {true, false})
                for (bool t : {false, true})
                    QTest::addRow("%s, %s%s", nomeDoModo(m), f ? "erro" : "interrompida",
                                  t ? ", dentro de transacção" : "")
                        << m << f << t;
    }
    void tudoOuNada()
    {
        QFETCH(int, metodo);
        QFETCH(bool, falhar);
        QFETCH(bool, transacaoDoChamador);
        const Cenario c(7, 30, 300);
        BaseDados b;
        c.gravar(b);
        const QStringList antes = b.estadoTodos();
        if (falhar)
            b.db->execSQL("CREATE TRIGGER falha BEFORE UPDATE OF CUSDEB3 ON PLA_CUS WHEN NEW.CUSDEB3 <> 0 "
                          "BEGIN SELECT RAISE(ABORT, 'disco cheio'); END");
        Registo registo;
        registo.pararApos = 2;
        ReconstrucaoAcumulados r(*b.db, c.maxInt);
        if (!falhar)
            r.setRegisto(&registo);
        if (transacaoDoChamador) {
            b.db->startTransaction();
            b.db->execSQL("UPDATE PLA_MOV SET MovDes = 'antes' WHERE MovId = 1");
        }
        if (falhar) {
            QVERIFY_THROWS_EXCEPTION(EDatabaseError, executar(r, metodo));
        } else {
            const ResultadoReconstrucao res = executar(r, metodo);
            QVERIFY(res.interrompida);
            QCOMPARE(registo.linhas.size(), 2);
        }
        if (transacaoDoChamador) {
            QVERIFY(b.db->inTransaction());
            QCOMPARE(b.db->selectValue("SELECT MovDes FROM PLA_MOV WHERE MovId = 1").toString(), QStringLiteral("antes"));
            b.db->commit();
        }
        QVERIFY(!b.db->inTransaction());
        QCOMPARE(b.estadoTodos(), antes);
    }

    // Sums that leave 64 bits stop either path with the engine's error and change nothing.
    void totalForaDosLimites_data() { umaLinhaPorMetodo(); }
    void totalForaDosLimites()
    {
        QFETCH(int, metodo);
        BaseDados b;
        b.contas("G 2 C; G 22 R; G 221 M; G 222 M");
        const qint64 metade = std::numeric_limits<qint64>::max() / 2 + 2;
        b.linha(1, {"221", "", "", 3, true, Montante::fromUnidades(metade)});
        b.linha(2, {"222", "", "", 3, true, Montante::fromUnidades(metade)});
        b.sujarTotais();
        const QStringList antes = b.estadoTodos();
        try {
            ReconstrucaoAcumulados r(*b.db);
            executar(r, metodo);
            QFAIL("sem erro");
        } catch (const EDatabaseError &e) {
            QCOMPARE(e.message(), QStringLiteral("Total acumulado fora dos limites"));
        }
        QCOMPARE(b.estadoTodos(), antes);
        QVERIFY(!b.db->inTransaction());
    }

    // Huge amounts on lines that are refused reach no total: no error, the same log either way
    // (25 is of kind "I"; 91 is opened as "R" by the first line, then named by two).
    void excessoEmLinhasRecusadas_data() { umaLinhaPorMetodo(); }
    void excessoEmLinhasRecusadas()
    {
        QFETCH(int, metodo);
        const qint64 metade = std::numeric_limits<qint64>::max() / 2 + 2;
        const char *codigos[][2] = {{"", "9111"}, {"", "91"}, {"", "91"}, {"25", ""}, {"25", ""}};
        std::vector<modelo::Linha> linhas;
        for (const auto &c : codigos) {
            modelo::Linha l;
            l.id = qint64(linhas.size()) + 1;
            l.m = {c[0], c[1], "", 1, true, Montante::fromUnidades(metade)};
            linhas.push_back(l);
        }
        ResultadoReconstrucao res;
        comoORecalculo(Cenario(10, "G,2,C; G,25,I; A,9,C", std::move(linhas)), metodo, &res);
        // Sums of parts could leave 64 bits where the whole does not: such a journal is read whole.
        if (!QTest::currentTestFailed())
            QCOMPARE(res.leitores, 1);
    }

    // Sums that stay within 64 bits in row id order, though that of the range of lines 2 and 3
    // alone would not: no error, the same totals either way.
    void somasDePartesNosLimites_data() { umaLinhaPorMetodo(); }
    void somasDePartesNosLimites()
    {
        QFETCH(int, metodo);
        const qint64 quase = std::numeric_limits<qint64>::max() - 5;
        std::vector<modelo::Linha> linhas;
        for (qint64 v : {-quase, quase, quase}) {
            modelo::Linha l;
            l.id = qint64(linhas.size()) + 1;
            l.m = {"221", "", "", 4, false, Montante::fromUnidades(v)};
            linhas.push_back(l);
        }
        const Cenario c(10, "G,2,C; G,22,R; G,221,M", std::move(linhas));
        if (metodo == EmParalelo)
            comoORecalculo(c, Metodo::PorConjuntos, 2, 2); // ranges [1, 1] and [2, 3]
        else
            comoORecalculo(c, metodo);
    }

    // Lines the caller's transaction has written are seen by the rebuild inside it, though
    // other connections would not see them yet; a rebuild outside any transaction reads in
    // parallel, and leaves an exclusive file locked as it found it.
    void linhasPorGravarContam()
    {
        Cenario c(21, 30, 400);
        const std::vector<modelo::Linha> todas = c.jornal;
        c.jornal.resize(250);
        BaseDados b;
        c.gravar(b);
        b.db->startTransaction();
        for (size_t i = 250; i < todas.size(); ++i)
            b.linha(todas[i].id, todas[i].m, todas[i].conNulo);
        ReconstrucaoAcumulados r(*b.db, c.maxInt);
        r.setLeitura(4, 8);
        QCOMPARE(r.executar().leitores, 1);
        c.jornal = todas;
        QCOMPARE(b.estadoTodos(), modelo::estado(modelo::reconstruir(c.inicial, c.jornal, c.maxInt), c.inicial));
        b.db->commit();

        b.sujarTotais();
        b.db->close();
        b.db->setExclusive(true);
        b.db->open();
        b.db->execSQL("UPDATE PLA_MOV SET MovDes = 'escrita' WHERE MovId = 1"); // the file stays locked
        QCOMPARE(r.executar().leitores, 4);
        QCOMPARE(b.estadoTodos(), modelo::estado(modelo::reconstruir(c.inicial, c.jornal, c.maxInt), c.inicial));
        QCOMPARE(b.db->selectValue("PRAGMA main.locking_mode").toString(), QStringLiteral("exclusive"));
    }

    // Readers that cannot read (an exclusive file held by a statement of the caller's still
    // running) leave the whole journal to the caller's connection: the same result.
    void leitoresRecusados()
    {
        const Cenario c(22, 30, 300);
        BaseDados b;
        c.gravar(b);
        b.sujarTotais();
        b.db->close();
        b.db->setExclusive(true);
        b.db->open();
        b.db->execSQL("UPDATE PLA_MOV SET MovDes = 'escrita' WHERE MovId = 1");
        TStatement aberta(*b.db, "SELECT MovId FROM PLA_MOV", TStatement::Prepare::Own);
        QVERIFY(aberta.step());
        ReconstrucaoAcumulados r(*b.db, c.maxInt);
        r.setLeitura(4, 8);
        QCOMPARE(r.executar().leitores, 1);
        aberta.reset();
        QCOMPARE(b.estadoTodos(), modelo::estado(modelo::reconstruir(c.inicial, c.jornal, c.maxInt), c.inicial));
    }

    // A commit refused by the file (another connection still reading) rolls back, leaving the
    // previous totals and no transaction open.
    void commitRecusado_data() { umaLinhaPorMetodo(); }
    void commitRecusado()
    {
        QFETCH(int, metodo);
        const Cenario c(5, 20, 100);
        BaseDados b;
        c.gravar(b);
        const QStringList antes = b.estadoTodos();
        TDatabase leitor(b.ficheiro());
        leitor.open();
        leitor.execSQL("BEGIN");
        QVERIFY(leitor.selectValue("SELECT COUNT(*) FROM PLA_GER").toInt64() > 0);
        b.db->setBusyTimeout(0);
        ReconstrucaoAcumulados r(*b.db, c.maxInt);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, executar(r, metodo));
        QVERIFY(!b.db->inTransaction());
        leitor.execSQL("COMMIT");
        QCOMPARE(b.estadoTodos(), antes);
    }

    void barras_data() { umaLinhaPorMetodo(); }
    void barras()
    {
        QFETCH(int, metodo);
        const Cenario c(3, 20, 1234);
        BaseDados b;
        c.gravar(b);
        const qint64 contas = b.db->selectValue("SELECT (SELECT COUNT(*) FROM PLA_GER) + (SELECT COUNT(*) FROM PLA_ANA)"
                                                " + (SELECT COUNT(*) FROM PLA_CUS)").toInt64();
        Barra limpeza, integracao;
        ReconstrucaoAcumulados r(*b.db, c.maxInt);
        r.setProgressoLimpeza(&limpeza);
        r.setProgressoIntegracao(&integracao);
        executar(r, metodo);
        QCOMPARE(limpeza.maximo, contas);
        QCOMPARE(limpeza.posicoes.last(), contas);
        QCOMPARE(integracao.maximo, 1234);
        QCOMPARE(integracao.posicoes.last(), 1234);
        // In parallel the bar moves as the ranges of this thread go by, and less often.
        QVERIFY(integracao.posicoes.size() >= (metodo == EmParalelo ? 10 : 50) && integracao.posicoes.size() <= 105);
        QVERIFY(std::is_sorted(integracao.posicoes.begin(), integracao.posicoes.end()));
    }

    // Opening a new year: the journal is empty, the totals become zero.
    void jornalVazio()
    {
        BaseDados b;
        b.contas("G 2 C; G 22 R; G 221 M; A 9 C; C 0 C");
        b.sujarTotais();
        const ResultadoReconstrucao res = ReconstrucaoAcumulados(*b.db).executar();
        QCOMPARE(res.linhas, 0);
        QCOMPARE(res.linhasComErro, 0);
        for (const QString &s : b.estadoTodos())
            QVERIFY2(s.endsWith(':'), qPrintable(s));
    }
};

QTEST_GUILESS_MAIN(TstPostingRebuild)
#include "tst_posting_rebuild.moc"
