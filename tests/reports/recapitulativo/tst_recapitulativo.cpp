// The recapitulative map of customers and suppliers: which lines it takes, with which class and
// sign; the work table; the printed map against the sample company and small crafted parties.
#include "core/app/abrirbasesdados.h"
#include "platform/db/dberror.h"
#include "platform/report/reportexport.h"
#include "platform/ui/moneyedit.h"
#include "platform/ui/radiomenu.h"
#include "reports/kit/kitfixture.h"
#include "reports/recapitulativo/formmaparecapitulativo.h"
#include "reports/tabelas/imprimirtabela.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLabel>
#include <QTest>

namespace {

// The lines of the printed pages, each as its texts left to right joined by "|".
QStringList linhasImpressas(const report::PreparedReport &r)
{
    // Groups text items by their top edge rounded to tenths, so tops 12.31 and 12.34 both key 123
    // and form one line; non-text and empty items are skipped, and the std::map yields each page's
    // lines from top to bottom.
    QStringList linhas;
    for (size_t p = 0; p < r.pages.size(); ++p) {
        std::map<int, std::vector<const report::PageItem *>> porLinha;
        for (const auto &i : r.pages[p].items)
            if (i.kind == report::PageItem::Kind::Text && !i.text.isEmpty())
                porLinha[qRound(i.rect.top() * 10)].push_back(&i);
        for (auto &[topo, itens] : porLinha) {
            // Orders a line's items by left edge so the joined texts read left to right; items
            // with equal left edges keep no defined order because std::sort is not stable.
            std::sort(itens.begin(), itens.end(), [](auto *a, auto *b) { return a->rect.left() < b->rect.left(); });
            QStringList t;
            for (auto *i : itens)
                t << i->text;
            linhas << t.join(QLatin1Char('|'));
        }
    }
    return linhas;
}

// Reads the work table ordered by Conta, MovNint and Valor so repeated builds compare in a fixed
// order; each row becomes "Conta CliFor MovDes Valor", with Valor in display form such as
// "123,45".
QStringList linhasDaTabela(TDatabase &db)
{
    QStringList l;
    TQuery q(&db);
    q.setSQL(QStringLiteral("SELECT * FROM memory.NewTable1 ORDER BY Conta, MovNint, Valor"));
    q.open();
    for (q.first(); !q.eof(); q.next())
        l << QStringLiteral("%1 %2 %3 %4")
                 .arg(q.fieldByName("Conta").asString(), q.fieldByName("CliFor").asString(),
                      q.fieldByName("MovDes").asString(), q.fieldByName("Valor").asCurrency().toDisplayString());
    return l;
}

} // namespace

// Each data-bound test opens the sample company through abrirAmostra; cleanup tears it down again
// so no test sees another's journal lines or shown reports.
class TstRecapitulativo : public QObject {
    Q_OBJECT

    std::unique_ptr<AmbienteKit> amb_;
    // Reports handed to the viewer installed by VisorQueGuarda; tests check that its size grew by
    // exactly one to know a print reached the screen.
    QList<report::PreparedReport> mostrados_;

    // Must run before anything touches DM: builds the kit environment, opens the common tables for
    // the current company session, then captures shown reports into mostrados_.
    void abrirAmostra()
    {
        amb_ = std::make_unique<AmbienteKit>();
        QVERIFY(amb_->abriu);
        QVERIFY(OpenComunTables(SessaoFirma::Actual()));
        VisorQueGuarda(&mostrados_);
    }
    // Adds a chart account of type 'M' with country and tax number; the values go in as bound
    // parameters, so quotes and semicolons are stored as typed.
    void conta(const QString &codigo, const QString &nome, const QString &pais, const QString &contrib)
    {
        DM->DatabaseFirma.execSQL(
            QStringLiteral("INSERT INTO PLA_GER (PlaTip, PlaCon, PlaDes, PlaPais, PlaContrib) VALUES ('M', ?, ?, ?, ?)"),
            DbValues{codigo, nome, pais, contrib});
    }
    // Writes a journal line in month 6, day 1; cents times 100 gives Montante units, so 12345
    // cents becomes 1234500 units, shown as 123,45 (30.000,05 is 300000500 units).
    void linha(const QString &conta, bool debito, qint64 centimos, const QString &descricao, int diario = 10,
               int nint = 9000)
    {
        DM->DatabaseFirma.execSQL(QStringLiteral("INSERT INTO PLA_MOV (MovCon, MovMes, MovDia, MovDiario, MovNint, "
                                                 "MovDes, MovDeb, MovValor) VALUES (?, 6, 1, ?, ?, ?, ?, ?)"),
                                  DbValues{conta, diario, nint, descricao, debito, Montante::fromUnidades(centimos * 100)});
    }

private slots:
    // Runs after every test: drops the captured reports and destroys the environment so the next
    // test starts from a fresh sample.
    void cleanup()
    {
        mostrados_.clear();
        amb_.reset();
    }

    // The rows expect prefix matching that ignores case and trailing blanks; an entry starting
    // with "+" matches only on the class's own side (debit for 'C', credit for 'F'), any other
    // entry on both sides.
    void descritivo_data()
    {
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QString>("classe");
        QTest::addColumn<bool>("debito");
        QTest::addColumn<QStringList>("lista");
        QTest::addColumn<bool>("passa");
        const QStringList mais{QStringLiteral("+VENDA")};
        // An empty list lets no description through.
        QTest::newRow("lista vazia") << "Venda 123" << "C" << true << QStringList{} << false;
        QTest::newRow("+VENDA a débito") << "Venda 123" << "C" << true << mais << true;
        QTest::newRow("+VENDA a crédito") << "Venda 123" << "C" << false << mais << false;
        QTest::newRow("VENDA dos dois lados") << "Venda 123" << "C" << false << QStringList{"VENDA"} << true;
        QTest::newRow("+ sozinho, lado próprio") << "qualquer" << "C" << true << QStringList{"+"} << true;
        QTest::newRow("+ sozinho, outro lado") << "qualquer" << "C" << false << QStringList{"+"} << false;
        QTest::newRow("fornecedor a crédito é o lado próprio") << "Compra" << "F" << false << QStringList{"+COMPRA"} << true;
        QTest::newRow("fornecedor a débito") << "Compra" << "F" << true << QStringList{"+COMPRA"} << false;
        // A lower-case description with trailing blanks still matches an upper-case entry.
        QTest::newRow("brancos e minúsculas") << "venda a dinheiro   " << "C" << true << QStringList{"VENDA A DINHEIRO"} << true;
        QTest::newRow("acentos em maiúsculas") << "venda à dinheiro" << "C" << true << QStringList{"VENDA À"} << true;
        // An entry longer than the description only because of trailing blanks still matches.
        QTest::newRow("entrada mais comprida que a descrição, até 20 brancos")
            << "Venda" << "C" << true << QStringList{"VENDA      "} << true;
        // Blank entries are skipped rather than matching everything, so only "VEN" decides here.
        QTest::newRow("entrada vazia saltada") << "Venda" << "C" << true << QStringList{"", "   ", "VEN"} << true;
        // Matching is anchored at the start: "REVENDA" does not begin with "VENDA".
        QTest::newRow("não começa") << "Revenda" << "C" << true << QStringList{"VENDA"} << false;
    }
    void descritivo()
    {
        QFETCH(QString, descricao);
        QFETCH(QString, classe);
        QFETCH(bool, debito);
        QFETCH(QStringList, lista);
        QFETCH(bool, passa);
        // Only the first character of the class column is passed, as the QChar the function takes.
        QCOMPARE(VerificarDescritivo(descricao, classe.at(0), debito, lista), passa);
    }

    void diario_data()
    {
        QTest::addColumn<bool>("todos");
        QTest::addColumn<QStringList>("lista");
        QTest::addColumn<int>("diario");
        QTest::addColumn<bool>("passa");
        QTest::newRow("qualquer diário") << true << QStringList{} << 77 << true;
        QTest::newRow("lista vazia") << false << QStringList{} << 10 << false;
        QTest::newRow("zero nunca") << false << QStringList{"0"} << 0 << false;
        QTest::newRow("com brancos") << false << QStringList{" 10 "} << 10 << true;
        QTest::newRow("não é número") << false << QStringList{"x", "10"} << 10 << true;
        QTest::newRow("só o não número") << false << QStringList{"x"} << 10 << false;
        QTest::newRow("outro") << false << QStringList{"11", "12"} << 10 << false;
    }
    void diario()
    {
        QFETCH(bool, todos);
        QFETCH(QStringList, lista);
        QFETCH(int, diario);
        QFETCH(bool, passa);
        QCOMPARE(VerificarDiario(diario, todos, lista), passa);
    }

    // forIni is the start of the suppliers' range; the rows expect the customers' range to run
    // from 211 to 211999 compared as text, so "2119991" sorts above "211999" and falls outside.
    void classeEValor_data()
    {
        QTest::addColumn<QString>("conta");
        QTest::addColumn<bool>("clientes");
        QTest::addColumn<bool>("fornecedores");
        QTest::addColumn<QString>("forIni");
        QTest::addColumn<QString>("classe");
        QTest::newRow("2111xxx dentro") << "2111234" << true << true << "221" << "C";
        QTest::newRow("211999x fora") << "2119991" << true << true << "221" << "";
        QTest::newRow("211999 dentro") << "211999" << true << true << "221" << "C";
        QTest::newRow("fornecedor") << "22111" << true << true << "221" << "F";
        QTest::newRow("fora dos dois") << "24" << true << true << "221" << "";
        QTest::newRow("clientes desmarcado") << "2111" << false << true << "221" << "";
        QTest::newRow("fornecedores desmarcado") << "22111" << true << false << "221" << "";
        // Overlapping ranges: a customer account stays a customer's even when only the suppliers'
        // box lets it in.
        QTest::newRow("sobreposição, ambos") << "2115" << true << true << "21" << "C";
        // With forIni "21" the suppliers' range covers 2115, yet the account stays 'C' because it
        // lies in the customers' range.
        QTest::newRow("sobreposição, só fornecedores") << "2115" << false << true << "21" << "C";
        // "2199" sorts above "211999", so only the suppliers' range claims it.
        QTest::newRow("sobreposição, conta só de fornecedor") << "2199" << false << true << "21" << "F";
        QTest::newRow("ambos desmarcados") << "2111" << false << false << "221" << "";
    }
    void classeEValor()
    {
        QFETCH(QString, conta);
        QFETCH(bool, clientes);
        QFETCH(bool, fornecedores);
        QFETCH(QString, forIni);
        QFETCH(QString, classe);
        TOpcoesRecapitulativo o;
        o.clientes = clientes;
        o.fornecedores = fornecedores;
        o.forIni = forIni;
        const QChar c = ClasseRecapitulativo(conta, o);
        // A null QChar means the account is left out; it is compared as an empty string so the
        // rows can write "".
        QCOMPARE(c.isNull() ? QString() : QString(c), classe);
    }
    // Customers count debits as positive and credits as negative; suppliers the reverse.
    void sinal()
    {
        const Montante cem = Montante::fromInteiro(100);
        QCOMPARE(ValorRecapitulativo('C', true, cem), cem);
        QCOMPARE(ValorRecapitulativo('C', false, cem), -cem);
        QCOMPARE(ValorRecapitulativo('F', true, cem), -cem);
        QCOMPARE(ValorRecapitulativo('F', false, cem), cem);
    }

    // The work table: codes and descriptions that would break SQL text go in as they are; a view
    // filter left on the journal's cursor narrows nothing; an account gone from the chart drops
    // out of the joined rows only.
    void tabelaDeTrabalho()
    {
        abrirAmostra();
        // Name and description carry a quote and a semicolon to show they reach the table
        // unchanged.
        conta(QStringLiteral("2111A"), QStringLiteral("Caixa D'Ouro; Lda"), QStringLiteral("PT"), QStringLiteral("500000001"));
        linha(QStringLiteral("2111A"), true, 12345, QStringLiteral("Venda D'Ouro; x"));
        // 211777 has no chart row; it must still appear in the work table, signed as a customer
        // credit.
        linha(QStringLiteral("211777"), false, 10000, QStringLiteral("VENDA sem conta"));
        // Journal 3 is the only supplier journal listed, so this line enters; a supplier debit
        // gives -50,00.
        linha(QStringLiteral("22199"), true, 5000, QStringLiteral("compra"), 3);
        // A month-1 view filter on the journal's cursor must not narrow the build; the
        // twelve-month count below checks it.
        DM->tbPlaMov->setFilter(QStringLiteral("MovMes = 1"));
        DM->tbPlaMov->setFiltered(true);
        TListasRecapitulativo l;
        l.cliDescritivos = {QStringLiteral("VENDA")};
        l.forDescritivos = {QStringLiteral("COMPRA")};
        l.forDiarios = {QStringLiteral("3")};
        // Customer lines of any journal count.
        l.cliDiariosTodos = true;
        QString erro;
        TOpcoesRecapitulativo extractos;
        // Statements mode: one work-table row per journal line.
        extractos.extractos = true;
        QVERIFY2(ConstruirTabelaRecapitulativo(DM->DatabaseFirma, extractos, l, &erro), qPrintable(erro));
        const QStringList t = linhasDaTabela(DM->DatabaseFirma);
        QVERIFY(t.contains(QStringLiteral("2111A C Venda D'Ouro; x 123,45")));
        QVERIFY(t.contains(QStringLiteral("211777 C VENDA sem conta -100,00")));
        QVERIFY(t.contains(QStringLiteral("22199 F compra -50,00")));
        // The sample's sales of the whole year, not only period 1.
        QCOMPARE(DM->DatabaseFirma.selectValue(QStringLiteral("SELECT COUNT(DISTINCT \"Mês\") FROM memory.NewTable1 "
                                                              "WHERE Conta = '211111'")).toInt64(),
                 qint64(12));

        // Runs the map's own SQL file over the work table; its join with the chart keeps 2111A and
        // drops 211777, which has no chart row.
        TQuery q(&DM->DatabaseFirma);
        QFile f(amb_->ficheiro(QStringLiteral("System/SQL/MapaRecapitulativo.sql")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        q.setSQL(QString::fromUtf8(f.readAll()));
        q.open();
        QStringList contas;
        for (q.first(); !q.eof(); q.next())
            contas << q.fieldByName(QStringLiteral("Conta")).asString();
        QVERIFY(contas.contains(QStringLiteral("2111A")));
        QVERIFY(!contas.contains(QStringLiteral("211777")));

        // The map's table: per account the sum of the statements' rows, nothing else.
        QStringList somas;
        {
            TQuery s(&DM->DatabaseFirma);
            // Per-account sums of the statement rows; MovDes is absent here, so the format leaves
            // two spaces where linhasDaTabela prints the empty MovDes field.
            s.setSQL(QStringLiteral("SELECT Conta, CliFor, SUM(Valor) AS Valor FROM memory.NewTable1 GROUP BY Conta, CliFor"));
            s.open();
            for (s.first(); !s.eof(); s.next())
                somas << QStringLiteral("%1 %2  %3").arg(s.fieldByName("Conta").asString(), s.fieldByName("CliFor").asString(),
                                                          s.fieldByName("Valor").asCurrency().toDisplayString());
        }
        // More than the three crafted accounts, so the sample's own lines are summed too.
        QVERIFY(somas.size() > 3);
        // Default options rebuild the table in per-account mode; it must match the sums row for
        // row and in the same order.
        QVERIFY2(ConstruirTabelaRecapitulativo(DM->DatabaseFirma, {}, l, &erro), qPrintable(erro));
        QStringList porConta = linhasDaTabela(DM->DatabaseFirma);
        QCOMPARE(porConta, somas);
        // Per-account rows carry no month, journal or line number.
        QCOMPARE(DM->DatabaseFirma.selectValue(QStringLiteral("SELECT COUNT(*) FROM memory.NewTable1 WHERE \"Mês\" IS NOT NULL "
                                                              "OR \"Diário\" IS NOT NULL OR MovNint IS NOT NULL")).toInt64(),
                 qint64(0));
    }

    // Another connection holding the work database: the engine's refusal comes back as a message
    // and leaves no table behind.
    void erroDoMotor()
    {
        abrirAmostra();
        LimparTabelasMapas(); // the process-wide work database outlives each test
        // A second connection to the same company file, independent of DM's.
        TDatabase outra(DM->DatabaseFirma.fileName());
        outra.open(false);
        // BEGIN IMMEDIATE takes the write lock and keeps it, so the build on DM's connection is
        // refused by the engine.
        outra.execSQL(QStringLiteral("BEGIN IMMEDIATE; CREATE TABLE memory.Bloqueio (x)"));
        QString erro;
        TListasRecapitulativo l;
        l.cliDescritivos = {QStringLiteral("+")};
        l.cliDiariosTodos = true;
        // The build reports failure and fills the message instead of throwing.
        QVERIFY(!ConstruirTabelaRecapitulativo(DM->DatabaseFirma, {}, l, &erro));
        QVERIFY(!erro.isEmpty());
        // Releases the lock and discards Bloqueio.
        outra.execSQL(QStringLiteral("ROLLBACK"));
        // Neither the schema-qualified nor the plain name of the work table may remain after the
        // failed build.
        QVERIFY(!DM->DatabaseFirma.tableExists(QStringLiteral("memory.NewTable1"))
                && !DM->DatabaseFirma.tableExists(QStringLiteral("NewTable1")));
    }

    // The printed page model on crafted parties: the limit exact to the cent, a party's accounts
    // summed, two parties of one name apart, a negative total out, class totals of the listed only.
    void modeloDaPagina()
    {
        abrirAmostra();
        // Clears the sample's journal so only the crafted lines below count.
        DM->DatabaseFirma.execSQL(QStringLiteral("DELETE FROM PLA_MOV"));
        // Alfa's two accounts share a tax number and form one party: 20.000,00 + 5.000,01 =
        // 25.000,01, just over the default 25.000,00, printed under its last account 2118002.
        conta(QStringLiteral("2118001"), QStringLiteral("Alfa"), QStringLiteral("PT"), QStringLiteral("500000010"));
        conta(QStringLiteral("2118002"), QStringLiteral("Alfa"), QStringLiteral("PT"), QStringLiteral("500000010"));
        // Same name, different country and tax number: Beta PT totals exactly 25.000,00 and is
        // left out because the limit is strict; Beta ES at 30.000,00 prints.
        conta(QStringLiteral("2118003"), QStringLiteral("Beta"), QStringLiteral("PT"), QStringLiteral("500000020"));
        conta(QStringLiteral("2118004"), QStringLiteral("Beta"), QStringLiteral("ES"), QStringLiteral("B0000001"));
        // Gama has no country or tax number; its credit gives -90.000,00, so it is left out.
        conta(QStringLiteral("2118005"), QStringLiteral("Gama"), QString(), QString());
        conta(QStringLiteral("2218001"), QStringLiteral("Delta"), QStringLiteral("PT"), QStringLiteral("500000030"));
        linha(QStringLiteral("2118001"), true, 2000000, QStringLiteral("Venda de mercadorias"));
        linha(QStringLiteral("2118002"), true, 500001, QStringLiteral("Venda de mercadorias")); // Alfa 25 000,01
        linha(QStringLiteral("2118003"), true, 2500000, QStringLiteral("Venda de mercadorias")); // Beta PT 25 000,00
        linha(QStringLiteral("2118004"), true, 3000000, QStringLiteral("Venda de mercadorias")); // Beta ES 30 000,00
        linha(QStringLiteral("2118005"), false, 9000000, QStringLiteral("Devolução de vendas")); // Gama -90 000,00
        linha(QStringLiteral("2218001"), false, 4000000, QStringLiteral("Compra de mercadorias"));
        TFormMapaRecapitulativo janela;
        // FormShow loads the stored settings and the default limit of 25.000,00.
        janela.FormShow();
        janela.BtnImprimirClick();
        QCOMPARE(mostrados_.size(), 1);
        QStringList corpo;
        for (const QString &l : linhasImpressas(mostrados_.last()))
            if (l.startsWith(QLatin1String("PT|")) || l.startsWith(QLatin1String("ES|")) || l.startsWith(QLatin1String("Total ")))
                corpo << l;
        // The customers' total adds only the listed parties: 25.000,01 + 30.000,00 = 55.000,01,
        // without Beta PT's 25.000,00.
        QCOMPARE(corpo, QStringList({"PT|500000010|Alfa|2118002|25.000,01", "ES|B0000001|Beta|2118004|30.000,00",
                                     "Total de Clientes|55.000,01", "PT|500000030|Delta|2218001|40.000,00",
                                     "Total de Fornecedores|40.000,00"}));
        janela.reject();
    }

    // The printed map against a re-sum of the journal lines written here in SQL: the ranges'
    // bounds, "+" entries, journals, both classes, parties by tax number and by account, the limit
    // to the cent, an account gone from the chart; the statements' party totals alike.
    void mapaContraReSoma_data()
    {
        // The limit is in whole euros; extractos selects the statements layout.
        QTest::addColumn<int>("limite");
        QTest::addColumn<bool>("extractos");
        QTest::newRow("limite 25000") << 25000 << false;
        QTest::newRow("limite 0") << 0 << false;
        QTest::newRow("extractos, limite 25000") << 25000 << true;
        QTest::newRow("extractos, limite 0") << 0 << true;
    }
    void mapaContraReSoma()
    {
        QFETCH(int, limite);
        QFETCH(bool, extractos);
        abrirAmostra();
        DM->DatabaseFirma.execSQL(QStringLiteral("DELETE FROM PLA_MOV"));
        // The settings store each list as entries separated by CR LF.
        const QString nl = QStringLiteral("\r\n");
        // Exactly one settings row must change: customers take FACTURA and +NOTA in journals x, 0
        // and 10, where only 10 can pass; suppliers take COMPRA and "+" in every journal.
        QCOMPARE(DM->DatabaseComum.execSQL(
                     QStringLiteral("UPDATE TabRecOeP SET OP_CliDescritivos = ?, OP_CliDiariosTodos = 0, OP_CliDiarios = ?, "
                                    "OP_ForDescritivos = ?, OP_ForDiariosTodos = 1, OP_ForDiarios = ''"),
                     DbValues{QStringList{"FACTURA", "+NOTA"}.join(nl), QStringList{"x", "0", "10"}.join(nl),
                              QStringList{"COMPRA", "+"}.join(nl)}),
                 1);
        struct Conta { const char *codigo, *nome, *pais, *contrib; };
        const Conta contas[] = {
            {"2118001", "Alfa", "PT", "500000010"}, {"2118002", "Alfa", "PT", "500000010"},
            {"2118003", "Beta", "PT", "500000020"}, {"2118004", "Beta", "ES", "B0000001"},
            {"2118005", "Gama", "", ""},            {"2118006", "Gama", "", ""},
            {"211999", "Omega", "", "500000040"},   {"2119991", "Fora", "PT", "500000050"},
            {"2111234", "Sete", "FR", "FR0000001"}, {"2218001", "Delta", "PT", "500000030"},
            {"2218002", "Epsilon", "PT", "500000060"}, {"2218003", "Zeta", "PT", "500000070"},
            {"2218004", "Alfa", "PT", "500000010"},
        };
        for (const Conta &c : contas)
            conta(QString::fromLatin1(c.codigo), QString::fromLatin1(c.nome), QString::fromLatin1(c.pais),
                  QString::fromLatin1(c.contrib));
        struct Linha { const char *conta; bool debito; qint64 centimos; const char *descricao; int diario; };
        const Linha linhas[] = {
            {"2118001", true, 2000000, "Factura 1", 10},      {"2118002", true, 500001, "factura 2   ", 10},
            {"2118002", false, 300000, "Nota de credito", 10}, // "+NOTA" wants the debit
            {"2118002", true, 700000, "Factura 3", 11},        // journal not listed
            {"2118002", true, 900000, "Factura 4", 0},         // journal 0 never
            {"2118003", true, 2500000, "FACTURA 5", 10},       {"2118003", true, 100, "Nota de debito", 10},
            {"2118003", true, 100, "Recibo", 10},              // description not listed
            {"2118004", true, 3000000, "Factura 6", 10},       {"2118004", false, 1, "Factura 6a", 10},
            {"2118005", false, 9000000, "Factura 7", 10},      {"2118006", true, 4000000, "Factura 8", 10},
            {"2118006", true, 100, "Factura 9", 10},            {"211", true, 2600000, "Factura 10", 10},
            {"211999", true, 2700000, "Factura 11", 10},       {"2119991", true, 9900000, "Factura 12", 10},
            {"2111234", true, 3100000, "Factura 13", 10},      {"2117777", true, 5000000, "Factura 14", 10},
            {"2218001", false, 4000000, "Compra 1", 3},        {"2218001", true, 100000, "Compra devolvida", 7},
            {"2218001", true, 999999, "Pagamento", 3},         // "+" is the credit side only
            {"2218002", false, 2500000, "Renda", 9},           {"2218003", false, 2500001, "Qualquer", 1},
            {"2218004", false, 2600000, "Compra 2", 1},
            // The same description on both sides, in two journals: each line judged as itself.
            {"2118006", false, 45600, "Nota 5", 10},             {"2118006", true, 12300, "Nota 5", 10},
            {"2118001", true, 700000, "Factura 1", 11},        {"2218001", false, 20000, "Pagamento", 3},
        };
        // Each line gets its own MovNint, counting from 1.
        int nint = 1;
        for (const Linha &l : linhas)
            linha(QString::fromLatin1(l.conta), l.debito, l.centimos, QString::fromLatin1(l.descricao), l.diario, nint++);

        // The rules restated for these lists, in plain SQL.
        const QString parte = QStringLiteral(
            "SELECT k, g.PlaDes AS nome, COALESCE(NULLIF(g.PlaPais, ''), 'PT') AS pais, COALESCE(g.PlaContrib, '') AS contrib, "
            "CASE WHEN COALESCE(g.PlaContrib, '') = '' THEN g.PlaCon ELSE COALESCE(NULLIF(g.PlaPais, ''), 'PT') || g.PlaContrib END AS chave, "
            "MAX(g.PlaCon) AS ultima, SUM(v) AS total FROM ("
            "  SELECT MovCon, 'C' AS k, CASE WHEN MovDeb THEN MovValor ELSE -MovValor END AS v FROM PLA_MOV"
            "   WHERE MovCon BETWEEN '211' AND '211999' AND MovDiario = 10"
            "     AND (upper(MovDes) LIKE 'FACTURA%' OR (upper(MovDes) LIKE 'NOTA%' AND MovDeb))"
            "  UNION ALL"
            "  SELECT MovCon, 'F', CASE WHEN MovDeb THEN -MovValor ELSE MovValor END FROM PLA_MOV"
            "   WHERE MovCon BETWEEN '221' AND '221999' AND (NOT MovDeb OR upper(MovDes) LIKE 'COMPRA%')"
            ") JOIN PLA_GER g ON g.PlaCon = MovCon GROUP BY k, nome, chave HAVING SUM(v) > :limite ORDER BY k, nome, chave");
        QStringList esperado, totais;
        qint64 somaClasse[2] = {0, 0};
        {
            TQuery q(&DM->DatabaseFirma);
            q.setSQL(parte);
            // The limit in euros times Montante::Escala gives units comparable with MovValor;
            // HAVING is strict, so a total equal to the limit is left out.
            q.setParam(QStringLiteral("limite"), DbValue(static_cast<long long>(limite) * Montante::Escala));
            q.open();
            for (q.first(); !q.eof(); q.next()) {
                const Montante total = q.fieldByName("total").asCurrency();
                // Class totals add only the parties that passed the limit, index 0 for customers
                // and 1 for suppliers.
                somaClasse[q.fieldByName("k").asString() == QLatin1String("C") ? 0 : 1] += total.unidades();
                // In statements mode each party prints as "Total de <name>|<total>".
                if (extractos) {
                    esperado << QStringLiteral("Total de %1|%2").arg(q.fieldByName("nome").asString(), total.toDisplayString());
                    continue;
                }
                QStringList t{q.fieldByName("pais").asString(), q.fieldByName("contrib").asString(),
                              q.fieldByName("nome").asString(), q.fieldByName("ultima").asString(), total.toDisplayString()};
                // Drops the empty tax number, so a party without one prints four fields, as on the
                // page.
                t.removeAll(QString());
                esperado << t.join(QLatin1Char('|'));
            }
        }
        // Guards that the crafted data yields enough parties, at least 5 at 25000 and 8 at 0, for
        // the comparison to mean something.
        QVERIFY(esperado.size() >= (limite ? 5 : 8));
        totais << QStringLiteral("Total de Clientes|%1").arg(Montante::fromUnidades(somaClasse[0]).toDisplayString())
               << QStringLiteral("Total de Fornecedores|%1").arg(Montante::fromUnidades(somaClasse[1]).toDisplayString());

        TFormMapaRecapitulativo janela;
        janela.FormShow();
        // Sets limit and layout through the form's own widgets, as a user would.
        janela.EditValor->setValue(Montante::fromInteiro(limite));
        janela.RadioGroupTipo->setItemIndex(extractos ? 1 : 0);
        janela.BtnImprimirClick();
        QCOMPARE(mostrados_.size(), 1);
        QStringList partes, classes;
        for (const QString &l : linhasImpressas(mostrados_.last())) {
            // Class totals are matched first so they never count as parties; in map mode a party
            // line has at least three separators, and the column header containing "Contribuinte"
            // is excluded.
            if (l.startsWith(QLatin1String("Total de Clientes|")) || l.startsWith(QLatin1String("Total de Fornecedores|")))
                classes << l;
            else if (extractos ? l.startsWith(QLatin1String("Total de ")) : l.count(QLatin1Char('|')) >= 3 && !l.contains(QLatin1String("Contribuinte")))
                partes << l;
        }
        // On failure prints the page's lines and the expected lines, separated by "--".
        QVERIFY2(partes == esperado, qPrintable(partes.join(QLatin1Char('\n')) + "\n--\n" + esperado.join(QLatin1Char('\n'))));
        QCOMPARE(classes, totais);
        janela.reject();
    }

    // The annual limit reads as money reads here, and what is typed is the exact amount the map
    // compares with.
    void limiteAnualEmEuros()
    {
        TFormMapaRecapitulativo janela;
        QLabel *rotulo = nullptr;
        // Finds the limit field through its label's buddy; the label text includes the "&"
        // mnemonic.
        for (QLabel *l : janela.findChildren<QLabel *>())
            if (l->text() == QLatin1String("&Valores anuais superiores a"))
                rotulo = l;
        QVERIFY(rotulo && rotulo->buddy());
        // Money shows a dot for thousands and a comma for decimals.
        QCOMPARE(rotulo->buddy()->property("text").toString(), QStringLiteral("25.000,00"));
        janela.show();
        QApplication::setActiveWindow(&janela);
        // The window must be active for the typed keys to reach the field.
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        auto *campo = qobject_cast<QLineEdit *>(rotulo->buddy());
        QVERIFY(campo);
        campo->setFocus();
        campo->selectAll();
        // Tab moves focus away so the field commits what was typed.
        QTest::keyClicks(campo, QStringLiteral("30000,05"));
        QTest::keyClick(campo, Qt::Key_Tab);
        // 30.000,05 must come through exactly as 300000500 units, with no rounding to whole euros.
        QCOMPARE(janela.Opcoes().valorLimite, Montante::fromUnidades(300000500));
        QCOMPARE(campo->text(), QStringLiteral("30.000,05"));
        janela.reject();
    }

    void imprimirAmostra()
    {
        abrirAmostra();
        testsupport::TestOutputFolder saida;
        QVERIFY(saida.isValid());
        TFormMapaRecapitulativo janela;
        janela.FormShow();
        // The default limit is 25.000,00 and both class boxes start ticked.
        QCOMPARE(janela.EditValor->value(), std::optional(Montante::fromInteiro(25000)));
        QVERIFY(janela.CheckBoxCli->isChecked() && janela.CheckBoxFor->isChecked());
        // Prints once; returns an empty string if no report was shown, only warns if the PDF or
        // CSV export fails, and returns the text read back from the PDF.
        const auto imprimir = [&](const QString &nome) {
            const int antes = int(mostrados_.size());
            janela.BtnImprimirClick();
            if (mostrados_.size() != antes + 1)
                return QString();
            QString erro;
            const QString pdf = saida.filePath(nome + ".pdf");
            if (!report::exportReport(mostrados_.last(), report::ExportFormat::Pdf, pdf, {}, &erro)
                || !report::exportReport(mostrados_.last(), report::ExportFormat::Csv, saida.filePath(nome + ".csv"), {},
                                         &erro))
                qWarning("%s", qPrintable(erro));
            return textoDoPdf(pdf);
        };
        QString texto = imprimir(QStringLiteral("MapaRecapitulativo"));
        QVERIFY2(texto.contains(QStringLiteral("Valores anuais superiores a 25.000,00 euros")), qPrintable(texto.left(500)));
        QVERIFY2(texto.contains(QStringLiteral("Mapa Recapitulativo de Clientes e Fornecedores - 2019")), qPrintable(texto));
        const QStringList linhas = linhasImpressas(mostrados_.last());
        // A sample customer party, printed under its account 211111 with a total of 82.252,74.
        QVERIFY2(linhas.contains(QStringLiteral("PT|509000010|Papelaria Central, Lda.|211111|82.252,74")), qPrintable(linhas.join('\n')));
        QVERIFY(linhas.contains(QStringLiteral("DE|123456789|Bürobedarf Schmidt GmbH|211121|27.000,00")));
        QVERIFY(linhas.contains(QStringLiteral("Total de Clientes|109.252,74")));
        QVERIFY(linhas.contains(QStringLiteral("Total de Fornecedores|92.572,98")));
        // At 25.000,00 exactly three party lines begin with PT, DE or ES.
        QCOMPARE(linhas.filter(QRegularExpression(QStringLiteral("^(PT|DE|ES)\\|"))).size(), 3);

        // At 27.000,00 the DE party, whose total is exactly 27.000,00, drops out because the limit
        // is strict.
        janela.EditValor->setValue(Montante::fromInteiro(27000));
        texto = imprimir(QStringLiteral("MapaRecapitulativo-27000"));
        QVERIFY(!texto.contains(QStringLiteral("123456789")));
        QVERIFY(texto.contains(QStringLiteral("509000010")) && texto.contains(QStringLiteral("509000118")));

        janela.EditValor->setValue(Montante::fromInteiro(25000));
        // Layout index 1 is the statements of accounts.
        janela.RadioGroupTipo->setItemIndex(1);
        texto = imprimir(QStringLiteral("ExtractosDeContas"));
        QVERIFY2(texto.contains(QStringLiteral("Extractos de Contas dos Clientes e Fornecedores - 2019")), qPrintable(texto.left(500)));
        QVERIFY(texto.contains(QStringLiteral("Total de Papelaria Central, Lda.")));
        // A party under the limit gets no statement.
        QVERIFY(!texto.contains(QStringLiteral("Escola Profissional do Vale")));
        janela.reject();
        // Closing the form puts the layout choice back to the map.
        QCOMPARE(janela.RadioGroupTipo->itemIndex(), 0);
    }

    // The six program tables: each Tag its template and rows; the balance sheet without its "G"
    // lines (and with those of no kind); the map query closed and back on the company-year file
    // after a print, an unknown Tag, a missing template and an engine error.
    void imprimirTabelas()
    {
        abrirAmostra();
        testsupport::TestOutputFolder saida;
        // BC_ContasSD holds two accounts separated by CR LF; the 'G' row must be hidden and the
        // row with no kind shown; the doubled quote stores Renda D'Ouro.
        DM->DatabaseComum.execSQL(QStringLiteral(
            "INSERT INTO TabBalCon (BC_Ordem, BC_Total, BC_Descritivo, BC_ContasSD) VALUES "
            "(9001, 'T', 'Activo fixo tangível', '43' || char(13, 10) || '453'), (9002, 'G', 'Grupo escondido', ''), "
            "(9003, NULL, 'Sem tipo', '');"
            "INSERT INTO TabIvaMes (Q6_Codigo, Q6_Descritivo, Q6_ContasD) VALUES (990, 'Base 23%', '2432');"
            "INSERT INTO TabIvaAno (AL_Codigo, AL_Descritivo) VALUES ('Z99', 'Operações de ensaio');"
            "INSERT INTO Tab_AutoTit (AT_Codigo, AT_Descricao) VALUES (7, 'Renda mensal');"
            "INSERT INTO Tab_AutoDet (AD_Codigo, AD_ContaD, AD_ContaC, AD_Descricao, AD_Valor) "
            "VALUES (7, '6261', '12', 'Renda D''Ouro', 7500000)"));
        // After every call, successful or not, the maps query must be closed and bound to the
        // company-year database.
        const auto naFirma = [] { return !DM->QueryMapas->active() && DM->QueryMapas->database() == &DM->DatabaseFirma; };
        const QList<QPair<int, QString>> esperado{{101, "Venda de mercadorias"}, {201, "Apuramento de Resultados (A)"},
                                                  {301, "Renda D'Ouro"}, {401, "Base 23%"},
                                                  {501, "Activo fixo tangível"}, {801, "Operações de ensaio"}};
        for (const auto &[tag, texto] : esperado) {
            const int antes = int(mostrados_.size());
            modalseam::reset();
            // On failure the message adds the first question shown to the user, if any.
            const bool impresso = ImprimirTabela(amb_->mapa, SessaoFirma::Actual(), tag);
            QVERIFY2(impresso, qPrintable(QString::number(tag) + (modalseam::asked().isEmpty() ? QString() : modalseam::asked().first().question.text.simplified())));
            QCOMPARE(mostrados_.size(), antes + 1);
            QVERIFY(naFirma());
            const QStringList linhas = linhasImpressas(mostrados_.last());
            QVERIFY2(!linhas.filter(texto).isEmpty(), qPrintable(linhas.join('\n')));
            // The PDF is named after the tag's template file, without its extension.
            const QString modelo = QFileInfo(QString::fromLatin1(TabelaDoTag(tag)->modelo)).completeBaseName();
            QString erro;
            QVERIFY2(report::exportReport(mostrados_.last(), report::ExportFormat::Pdf, saida.filePath(modelo + ".pdf"), {},
                                          &erro),
                     qPrintable(erro));
            if (tag == 501) {
                QVERIFY(linhas.filter(QStringLiteral("Grupo escondido")).isEmpty());
                QVERIFY(!linhas.filter(QStringLiteral("Sem tipo")).isEmpty());
                // The CR LF stored between the accounts prints as a single line break.
                QVERIFY(!linhas.filter(QStringLiteral("43\n453")).isEmpty());
            }
        }

        // Points the maps query at the common database first, so the check shows that an unknown
        // tag 601 still restores it to the company file.
        DM->QueryMapas->setDatabase(&DM->DatabaseComum);
        QVERIFY(!ImprimirTabela(amb_->mapa, SessaoFirma::Actual(), 601));
        QVERIFY(naFirma());

        // Renaming the template away makes tag 201 fail, with exactly one message shown.
        QFile::rename(amb_->ficheiro(QStringLiteral("System/Reports/TabDiarios.fr3")),
                      amb_->ficheiro(QStringLiteral("System/Reports/TabDiarios.fr3.x")));
        modalseam::reset();
        QVERIFY(!ImprimirTabela(amb_->mapa, SessaoFirma::Actual(), 201));
        QVERIFY(naFirma());
        QCOMPARE(modalseam::asked().size(), 1);

        modalseam::reset();
        // Dropping TabIvaAno makes the engine fail for tag 801; the message names the table.
        DM->DatabaseComum.execSQL(QStringLiteral("DROP TABLE TabIvaAno"));
        QVERIFY(!ImprimirTabela(amb_->mapa, SessaoFirma::Actual(), 801));
        QVERIFY(naFirma());
        QCOMPARE(modalseam::asked().size(), 1);
        QVERIFY(modalseam::asked().first().question.text.contains(QStringLiteral("TabIvaAno")));
    }

    // No settings row: empty lists, an empty map rather than a failure.
    void semLinhaDeConfiguracao()
    {
        abrirAmostra();
        // Without a settings row the lists load empty and the print still produces one report,
        // with no party lines.
        DM->DatabaseComum.execSQL(QStringLiteral("DELETE FROM TabRecOeP"));
        TFormMapaRecapitulativo janela;
        janela.FormShow();
        QVERIFY(janela.Listas().cliDescritivos.isEmpty());
        janela.BtnImprimirClick();
        QCOMPARE(mostrados_.size(), 1);
        QVERIFY(linhasImpressas(mostrados_.last()).filter(QRegularExpression(QStringLiteral("^(PT|DE|ES)\\|"))).isEmpty());
        janela.reject();
    }
};

QTEST_MAIN(TstRecapitulativo)
#include "tst_recapitulativo.moc"
