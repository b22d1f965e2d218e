// The charts' rules without a window: the code check, the proposed summary accounts, the save of
// an account with its ancestors and their totals, the delete decision and the balance evolution.
#include "bookkeeping/charts/planoscontas.h"
#include "bookkeeping/posting/base_dados_teste.h"
#include "bookkeeping/posting/reconstrucao_acumulados.h"

#include <QTest>

using teste::BaseDados;

Q_DECLARE_METATYPE(Plano)

namespace {

// Maps an absent refusal to an empty string, so rows expecting no refusal can compare against ""
// with no special case.
QString texto(const std::optional<RecusaEstrutura> &r) { return r ? r->mensagem : QString(); }

// An absent amount prints as "-", which is what the expected lines of the evolution table use for
// an empty cell.
QString celula(const std::optional<Montante> &m) { return m ? m->toDisplayString(2, false) : QStringLiteral("-"); }

// A journal line in the general chart (and, when given, the analytic one), valued in cents.
LinhaMovimento linha(const QString &con, int mes, bool deb, qint64 centimos, const QString &ana = {})
{
    LinhaMovimento l;
    l.movCon = con;
    l.movAna = ana;
    l.movMes = mes;
    l.movDeb = deb;
    // The argument is multiplied by 100 before fromUnidades. For example, linha(...,3) stores 300
    // units, and that is the figure slot later reports in emendarCriaAscendente; 40 in
    // gravarAnalitico likewise becomes 4000.
    l.movValor = Montante::fromUnidades(centimos * 100);
    return l;
}

} // namespace

class TstPlanosContas : public QObject {
    Q_OBJECT

    std::unique_ptr<TTable> cursor(BaseDados &b, Plano p)
    {
        // Opens the chart's table on the index named "ix" plus the chart's code field. findKey in
        // emendarCriaAscendente searches through it, and GravarConta receives this cursor already
        // in insert or edit state.
        auto t = std::make_unique<TTable>(b.db.get(), teste::tabela(p));
        t->setIndexName(QStringLiteral("ix") + teste::campoConta(p));
        t->open();
        return t;
    }

    // The chart after the save, then after a rebuild of every total: they must agree.
    void comparaComReconstrucao(BaseDados &b, int maxIntermedias)
    {
        // The state is captured right after the save, and then every total is rebuilt with the
        // same cap on intermediates. Equal snapshots mean the totals GravarConta wrote for the new
        // summary accounts match what a full rebuild produces.
        const QStringList depois = b.estadoTodos();
        ReconstrucaoAcumulados(*b.db, maxIntermedias).executar();
        QCOMPARE(depois, b.estadoTodos());
    }

private slots:
    // Each row loads the "chart code kind" triples in contas, then asks whether code may take kind
    // tipo in plano; insercao false means the code belongs to the record being amended.
    void validarEstrutura_data()
    {
        QTest::addColumn<Plano>("plano");
        QTest::addColumn<QString>("contas");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<bool>("insercao");
        QTest::addColumn<QString>("mensagem");
        // The message has a %1 placeholder, which the rows fill with the existing movement account
        // found above the code.
        const QString primeiroGer = QStringLiteral("As contas da Contabilidade Geral não podem começar por \"0\" ou \"9\"");
        const QString anterior = QStringLiteral("A conta de nível anterior já é de movimento (Conta %1)");
        const QString seguinte = QStringLiteral("Já existe uma conta de nível seguinte acumuladora (Conta %1)");
        // G, A and C select the general chart, the analytic chart and the cost centres; the
        // analytic codes start with 9 and the cost-centre codes with 0, matching the prefix rules
        // checked below.
        const QString base = QStringLiteral("G 6 C; G 62 R; G 621 M; G 63 R; G 631 I; G 6311 I; G 72 R; "
                                            "A 91 R; A 911 M; C 01 R; C 011 I");
        QTest::newRow("vazio passa") << Plano::Geral << base << "M" << "" << true << "";
        QTest::newRow("movimento novo") << Plano::Geral << base << "M" << "7211" << true << "";
        // On insert an existing code is refused as a duplicate, while the next row shows the same
        // code accepted when amending.
        QTest::newRow("repetida ao inserir") << Plano::Geral << base << "M" << "621" << true
                                              << "Já existe uma conta com esse número";
        QTest::newRow("a mesma ao emendar") << Plano::Geral << base << "M" << "621" << false << "";
        QTest::newRow("geral por 0") << Plano::Geral << base << "M" << "0123" << true << primeiroGer;
        QTest::newRow("geral por 9") << Plano::Geral << base << "M" << "911" << true << primeiroGer;
        QTest::newRow("analitica sem 9") << Plano::Analitico << base << "M" << "811" << true
                                          << "As contas da Contabilidade Analítica têm de começar por \"9\"";
        QTest::newRow("custo sem 0") << Plano::CentroCusto << base << "M" << "111" << true
                                      << "Os Centros de Custo têm de começar por \"0\"";
        QTest::newRow("classe de 2") << Plano::Geral << base << "C" << "81" << true << "As contas de Classe têm de ter um dígito";
        QTest::newRow("classe de 1") << Plano::Geral << base << "C" << "8" << true << "";
        QTest::newRow("razao de 3") << Plano::Geral << base << "R" << "811" << true << "As contas de Razão têm de ter dois dígitos";
        QTest::newRow("razao analitica de 1") << Plano::Analitico << base << "R" << "9" << true
                                               << "As contas de Razão têm de ter dois dígitos";
        QTest::newRow("intermedia de 2") << Plano::Geral << base << "I" << "81" << true
                                          << "As contas Intermédias têm de ter mais de dois dígitos";
        QTest::newRow("movimento de 2") << Plano::CentroCusto << base << "M" << "02" << true
                                         << "As contas Movimentos têm de ter mais de dois dígitos";
        // 6211 falls under 621, which is a movement account, so the refusal names 621.
        QTest::newRow("movimento sob movimento") << Plano::Geral << base << "M" << "6211" << true << anterior.arg("621");
        QTest::newRow("intermedia sob movimento") << Plano::Geral << base << "I" << "62155" << true << anterior.arg("621");
        // The refusal holds even when amending: 631 cannot become a movement account while the
        // summary account 6311 lies below it.
        QTest::newRow("movimento sobre intermedia") << Plano::Geral << base << "M" << "631" << false << seguinte.arg("6311");
        // 63 is a ledger account, and no 632 exists, so 6321 raises no structure complaint.
        QTest::newRow("movimento sob razao") << Plano::Geral << base << "M" << "6321" << true << "";
        QTest::newRow("analitica sob movimento") << Plano::Analitico << base << "M" << "9111" << true << anterior.arg("911");
        // The existing intermediate 011 lies below 01, yet the expected message is the length
        // rule, so a two-character movement code is rejected on length before any check of
        // accounts below it.
        QTest::newRow("custo sobre intermedia") << Plano::CentroCusto << base << "M" << "01" << false
                                                 << "As contas Movimentos têm de ter mais de dois dígitos";
        QTest::newRow("custo em intermedia") << Plano::CentroCusto << base << "M" << "0111" << true << "";
        // The ancestor look-up cuts long codes to 6 characters: the movement account 621 still holds.
        QTest::newRow("codigo longo sob movimento") << Plano::Geral << base << "M" << "62100000001" << true << anterior.arg("621");
    }
    // A fresh database is built for each row; only the message is compared in every row, and the
    // title only when something was refused.
    void validarEstrutura()
    {
        QFETCH(Plano, plano);
        QFETCH(QString, contas);
        QFETCH(QString, tipo);
        QFETCH(QString, codigo);
        QFETCH(bool, insercao);
        QFETCH(QString, mensagem);
        BaseDados b;
        b.contas(contas);
        const auto r = ValidarEstrutura(*b.db, plano, tipo, codigo, insercao);
        QCOMPARE(texto(r), mensagem);
        // Duplicates carry their own title; every other refusal shares the structure title.
        if (r)
            QCOMPARE(r->titulo, mensagem.startsWith("Já existe uma conta com") ? QStringLiteral(" Erro: Conta repetida")
                                                                            : QStringLiteral(" Erro: Estrutura incorrecta"));
    }

    void propostas_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("razao");
        QTest::addColumn<QString>("intermedia");
        // "code" for a proposal to create, "code=description" for one that exists.
        QTest::newRow("7211 propoe 72 e 721") << "M" << "7211" << "72" << "721";
        QTest::newRow("6201 so 62") << "M" << "6201" << "62" << "";
        QTest::newRow("621 so 62") << "M" << "621" << "62" << "";
        QTest::newRow("intermedia tambem") << "I" << "7211" << "72" << "721";
        QTest::newRow("razao nada") << "R" << "72" << "" << "";
        QTest::newRow("classe nada") << "C" << "7" << "" << "";
        QTest::newRow("existentes mostradas") << "M" << "2211" << "22=Clientes" << "221=Clientes c/c";
    }
    // The ledger and intermediate proposals are shown in the form described by the comment in the
    // data function, so a row expecting "" means nothing is proposed at that level.
    void propostas()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, codigo);
        QFETCH(QString, razao);
        QFETCH(QString, intermedia);
        BaseDados b;
        // Only 22 and 221 are seeded, so the 2211 row finds both existing accounts with their
        // descriptions, while the 72 and 62 codes of the other rows come back as codes to create.
        b.conta(Plano::Geral, "22", "R", "Clientes");
        b.conta(Plano::Geral, "221", "I", "Clientes c/c");
        const PropostaAcumuladoras p = PrepararAcumuladoras(*b.db, Plano::Geral, tipo, codigo);
        const auto mostrar = [](const Acumuladora &a) { return a.existe ? a.codigo + '=' + a.descricao : a.codigo; };
        QCOMPARE(mostrar(p.razao), razao);
        QCOMPARE(mostrar(p.intermedia), intermedia);
    }

    // A new account with the ancestors typed: what is created, and the totals each summary account
    // starts with are those a rebuild gives.
    void gravar_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("razao");       // description typed for the ledger ("" none)
        QTest::addColumn<QString>("intermedia");  // for the intermediate
        QTest::addColumn<int>("maxIntermedias");
        QTest::addColumn<QStringList>("criadas"); // "code kind" of the rows added
        QTest::newRow("7211 sem intermedia") << "M" << "7211" << "Vendas" << "" << 10 << QStringList{"72 R", "7211 M"};
        QTest::newRow("7211 com ambas") << "M" << "7211" << "Vendas" << "Mercadorias" << 10
                                        << QStringList{"72 R", "721 I", "7211 M"};
        // 621 over the movement accounts 6211 and 62121 that already carry totals.
        QTest::newRow("621 acima de movimentos") << "I" << "621" << "" << "" << 10 << QStringList{"621 I"};
        QTest::newRow("razao acima de movimentos") << "R" << "62" << "" << "" << 10 << QStringList{"62 R"};
        QTest::newRow("classe acima de movimentos") << "C" << "6" << "" << "" << 10 << QStringList{"6 C"};
        // With the walk capped at 3 characters, 6212 is skipped by the lines of 62121.
        QTest::newRow("intermedia fora do limite") << "I" << "6212" << "" << "" << 3 << QStringList{"6212 I"};
        QTest::newRow("intermedia dentro do limite") << "I" << "6212" << "" << "" << 4 << QStringList{"6212 I"};
    }
    void gravar()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, codigo);
        QFETCH(QString, razao);
        QFETCH(QString, intermedia);
        QFETCH(int, maxIntermedias);
        QFETCH(QStringList, criadas);
        BaseDados b;
        // Two movement accounts sit under a future 62 and 621, 6212 is a prefix of 62121 only, and
        // 631 lies outside every code tested, so its line must never reach the new totals.
        b.contas("G 6211 M; G 62121 M; G 631 M; G 7 C");
        // In whole units, these are 15,00 debit in period 1 on 6211, 7,00 credit in period 3 and
        // 0,20 debit in period 0 on 62121, and 9,99 debit in period 3 on 631.
        b.linha(1, linha("6211", 1, true, 1500));
        b.linha(2, linha("62121", 3, false, 700));
        b.linha(3, linha("62121", 0, true, 20));
        b.linha(4, linha("631", 3, true, 999));
        // Totals exist before the save, so the comparison with a later rebuild checks only what
        // GravarConta adds.
        ReconstrucaoAcumulados(*b.db, maxIntermedias).executar();
        // The engine opened the ledgers of the lines; one deleted since is made again here.
        b.db->execSQL("DELETE FROM PLA_GER WHERE PlaCon = ?", {codigo});
        const QStringList antes = b.estado(Plano::Geral);

        auto t = cursor(b, Plano::Geral);
        t->insert();
        t->fieldByName("PlaTip").setAsString(tipo);
        t->fieldByName("PlaCon").setAsString(codigo);
        t->fieldByName("PlaDes").setAsString("Nova");
        // Only the proposal codes are taken from PrepararAcumuladoras; the descriptions come from
        // the row, and an empty one means that ancestor is not created, as the "7211 sem
        // intermedia" row expects.
        const PropostaAcumuladoras p = PrepararAcumuladoras(*b.db, Plano::Geral, tipo, codigo);
        GravarConta(*t, Plano::Geral, {p.razao.codigo, razao, p.intermedia.codigo, intermedia}, maxIntermedias);

        // After a successful save the cursor is back in browse state on the account just typed.
        QCOMPARE(t->state(), TDataSetState::Browse);
        QCOMPARE(t->fieldByName("PlaCon").asString(), codigo);
        QStringList novas;
        // A created row is any code and kind pair, taken from the first two space-separated fields
        // of a state line, that was absent from the snapshot before the save; the list keeps the
        // order of the state lines.
        for (const QString &l : b.estado(Plano::Geral)) {
            const QString chave = l.section(' ', 0, 1);
            bool existia = false;
            for (const QString &a : antes)
                existia = existia || a.section(' ', 0, 1) == chave;
            if (!existia)
                novas << chave;
        }
        QCOMPARE(novas, criadas);
        comparaComReconstrucao(b, maxIntermedias);
        // The new summary account must carry some total: 621 and 62 get the period-1 debit of
        // 6211, and 6212 gets the period-3 credit of 62121 when the cap is 4. With a cap of 3,
        // 6212 is left out of the walk, so both slots may be zero.
        if (tipo != "M")
            QVERIFY(b.slot(Plano::Geral, codigo, 1, true) + b.slot(Plano::Geral, codigo, 3, false) > 0
                    || maxIntermedias == 3);
    }

    // The line has no general account, only the analytic 9111. After the rebuild the ledger 91 is
    // deleted, so saving 911 must create 91 again as a ledger account and give it the 40-cent
    // debit of period 2.
    void gravarAnalitico()
    {
        BaseDados b;
        b.contas("A 9111 M");
        b.linha(1, linha("", 2, true, 40, "9111"));
        ReconstrucaoAcumulados(*b.db).executar();
        b.db->execSQL("DELETE FROM PLA_ANA WHERE AnaCon = '91'");
        auto t = cursor(b, Plano::Analitico);
        t->insert();
        t->fieldByName("AnaTip").setAsString("I");
        t->fieldByName("AnaCon").setAsString("911");
        t->fieldByName("AnaDes").setAsString("Intermédia");
        // The empty intermediate code and description mean no ancestor is made at that level; 911
        // itself is the intermediate.
        GravarConta(*t, Plano::Analitico, {"91", "Razão", "", ""}, 10);
        QCOMPARE(b.tipoDe(Plano::Analitico, "91"), QStringLiteral("R"));
        QCOMPARE(b.slot(Plano::Analitico, "91", 2, true), 4000);
        QCOMPARE(b.slot(Plano::Analitico, "911", 2, true), 4000);
        comparaComReconstrucao(b, 10);
    }

    // An ancestor the database refuses: neither the account nor the other ancestor stays, and the
    // row is back in insert state with what was typed.
    void ascendenteFalhado()
    {
        BaseDados b;
        // The trigger makes the insert of the intermediate 721 fail, after 72 may already have
        // been written in the same save.
        b.db->execSQL("CREATE TRIGGER recusa BEFORE INSERT ON PLA_GER WHEN NEW.PlaCon = '721' "
                      "BEGIN SELECT RAISE(ABORT, 'recusado'); END");
        const QStringList antes = b.estado(Plano::Geral);
        auto t = cursor(b, Plano::Geral);
        t->insert();
        t->fieldByName("PlaTip").setAsString("M");
        t->fieldByName("PlaCon").setAsString("7211");
        t->fieldByName("PlaDes").setAsString("Vendas de mercadorias");
        bool falhou = false;
        try {
            GravarConta(*t, Plano::Geral, {"72", "Vendas", "721", "Mercadorias"}, 10);
        } catch (const EDatabaseError &) {
            falhou = true;
        }
        QVERIFY(falhou);
        // The chart is exactly as before, so neither the ledger 72 nor the account 7211 survives
        // the failed save.
        QCOMPARE(b.estado(Plano::Geral), antes);
        // The cursor stays in insert state with the typed values intact, so the user can retry
        // without typing again.
        QCOMPARE(t->state(), TDataSetState::Insert);
        QCOMPARE(t->fieldByName("PlaCon").asString(), QStringLiteral("7211"));
        QCOMPARE(t->fieldByName("PlaDes").asString(), QStringLiteral("Vendas de mercadorias"));
        b.db->execSQL("DROP TRIGGER recusa");
        // The same untouched cursor is saved again once the trigger is gone, and the chart is
        // expected to hold three rows afterwards.
        GravarConta(*t, Plano::Geral, {"72", "Vendas", "721", "Mercadorias"}, 10);
        QCOMPARE(b.estado(Plano::Geral).size(), 3);
    }

    // Amending keeps kind and code; a missing ancestor of an existing account is made on save.
    void emendarCriaAscendente()
    {
        // 2211 holds 3 cents of credit in period 4; 22 is deleted after the rebuild so the amend
        // has an ancestor to recreate.
        BaseDados b;
        b.contas("G 2211 M");
        b.linha(1, linha("2211", 4, false, 3));
        ReconstrucaoAcumulados(*b.db).executar();
        b.db->execSQL("DELETE FROM PLA_GER WHERE PlaCon = '22'");
        auto t = cursor(b, Plano::Geral);
        QVERIFY(t->findKey(DbValue(QString("2211"))));
        t->edit();
        t->fieldByName("PlaDes").setAsString("Cliente A");
        // Ledger 22 comes with a description while the intermediate 221 has none, so only 22 must
        // appear, carrying 300 units in the period-4 credit slot.
        GravarConta(*t, Plano::Geral, {"22", "Clientes", "221", ""}, 10);
        QCOMPARE(t->fieldByName("PlaCon").asString(), QStringLiteral("2211"));
        QCOMPARE(b.descricaoDe(Plano::Geral, "2211"), QStringLiteral("Cliente A"));
        QVERIFY(!b.existe(Plano::Geral, "221"));
        QCOMPARE(b.slot(Plano::Geral, "22", 4, false), 300);
        comparaComReconstrucao(b, 10);
    }

    void decidirApagar_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("movimentos");
        // Each decision string reads as three digits in this order of flags; class accounts are
        // refused whether or not they have values, ledgers always warn, and movements warn only
        // when there are values.
        QTest::addColumn<QString>("decisao"); // recusar, aviso de razão, aviso de movimentos
        QTest::newRow("classe") << "C" << false << "100";
        QTest::newRow("classe com valores") << "C" << true << "100";
        QTest::newRow("razao com valores") << "R" << true << "011";
        QTest::newRow("razao sem valores") << "R" << false << "010";
        QTest::newRow("movimento com valores") << "M" << true << "001";
        QTest::newRow("intermedia vazia") << "I" << false << "000";
    }
    void decidirApagar()
    {
        QFETCH(QString, tipo);
        QFETCH(bool, movimentos);
        QFETCH(QString, decisao);
        const DecisaoApagar d = DecidirApagar(tipo, movimentos);
        // Each flag becomes 0 or 1, so the decision compares as one string.
        QCOMPARE(QStringLiteral("%1%2%3").arg(int(d.recusar)).arg(int(d.avisoRazao)).arg(int(d.avisoMovimentos)), decisao);
    }

    void saldosEvolutivos_data()
    {
        QTest::addColumn<QList<int>>("debitos");   // whole euros by period 0..15
        QTest::addColumn<QList<int>>("creditos");
        QTest::addColumn<int>("mesActual");
        QTest::addColumn<QStringList>("linhas");    // "Mes deb cre salMes salTot", "-" empty
        // Sixteen periods, from the opening (0) to the one after the close (15).
        QList<int> zeros(16, 0);
        QList<int> d = zeros, c = zeros;
        d[0] = 100;
        c[3] = 30;
        d[3] = 5;
        d[15] = 7777; // after the close: never shown nor summed
        c[15] = 1;
        // Fev shows no running total while Mar does: past the current month (1), the total appears
        // only in a period with movement. Mar's month balance is 5 − 30 = −25, and its total is
        // 100 − 25 = 75.
        QStringList esperado{"Abe 100,00 - 100,00 100,00", "Jan - - - 100,00", "Fev - - - -", "Mar 5,00 30,00 -25,00 75,00"};
        for (const char *m : {"Abr", "Mai", "Jun", "Jul", "Ago", "Set", "Out", "Nov", "Dez", "Reg", "Enc"})
            esperado << QString::fromLatin1(m) + " - - - -";
        // The twelve months, Reg and Enc follow empty, and period 15 has no line.
        QTest::newRow("periodos 0 e 3, mes 1") << d << c << 1 << esperado;
        QStringList tudo;
        QList<int> d2 = zeros, c2 = zeros;
        c2[14] = 50;
        for (int i = 0; i < 15; ++i)
            tudo << NomeCurtoPeriodo(i) + (i == 14 ? " - 50,00 -50,00 -50,00" : " - - - 0,00");
        QTest::newRow("encerramento no mes 14") << d2 << c2 << 14 << tudo;
    }
    void saldosEvolutivos()
    {
        QFETCH(QList<int>, debitos);
        QFETCH(QList<int>, creditos);
        QFETCH(int, mesActual);
        QFETCH(QStringList, linhas);
        // Each list has 16 entries, and the loop reads the first NumPeriodos of them, so
        // NumPeriodos must not exceed 16.
        std::array<Montante, NumPeriodos> d{}, c{};
        for (int i = 0; i < NumPeriodos; ++i) {
            d[size_t(i)] = Montante::fromInteiro(debitos[i]);
            c[size_t(i)] = Montante::fromInteiro(creditos[i]);
        }
        const QList<LinhaSalEvo> r = CalcularSaldosEvolutivos(d, c, mesActual);
        QStringList obtido;
        Montante somaDeb, somaCre;
        for (const LinhaSalEvo &l : r) {
            obtido << QStringLiteral("%1 %2 %3 %4 %5").arg(l.mes, celula(l.debito), celula(l.credito), celula(l.saldoMes),
                                                              celula(l.saldoTotal));
            // An empty cell adds zero, so these sums count only the figures the table shows.
            somaDeb += l.debito.value_or(Montante());
            somaCre += l.credito.value_or(Montante());
        }
        QCOMPARE(obtido, linhas);
        Montante esperadoDeb, esperadoCre;
        // Only periods 0 to 14 count: the 7777 debit and 1 credit in period 15 must appear in no
        // line, and the shown sums must equal these.
        for (int i = 0; i < 15; ++i) {
            esperadoDeb += d[size_t(i)];
            esperadoCre += c[size_t(i)];
        }
        QCOMPARE(somaDeb, esperadoDeb);
        QCOMPARE(somaCre, esperadoCre);
    }
};

// Runs the tests under a core application with no GUI, so the rules are checked without a window.
QTEST_GUILESS_MAIN(TstPlanosContas)
#include "tst_planoscontas.moc"
