// The code tables without a window, over a copy of the common database and the sample company:
// code checks and saves, the group's company option, the entry types' colours, the side panel's
// marks and the taxonomy assignment.
#include "bookkeeping/tables/painellateral.h"
#include "bookkeeping/tables/tabelascodigos.h"
#include "bookkeeping/tables/taxonomias.h"
#include "core/data/dmfixture.h"

#include <QTest>

namespace {

int contar(TDatabase &db, const QString &sql, const DbValues &p = {})
{
    return int(db.selectValue(sql, p).toInt64());
}

// PlaCon -> "type:code" of the whole chart.
QMap<QString, QString> taxonomiasDoPlano()
{
    QMap<QString, QString> m;
    TStatement st(DM->DatabaseFirma, QByteArrayLiteral("SELECT PlaCon, PlaTaxoType, PlaTaxoCode FROM PLA_GER"),
                  TStatement::Prepare::Own);
    while (st.step())
        m.insert(st.toText(0), st.toText(1) + ':' + (st.isNull(2) ? QStringLiteral("-") : st.toText(2)));
    return m;
}

} // namespace

class TstTabelasCodigos : public QObject {
    Q_OBJECT
    std::unique_ptr<AmbienteDM> amb_;

private slots:
    void initTestCase()
    {
        amb_ = std::make_unique<AmbienteDM>();
        QVERIFY(DM);
        QVERIFY(AbrirFirmaExemplo(*amb_, true));
    }
    void cleanupTestCase() { amb_.reset(); }

    void diarioCodigos_data()
    {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<int>("erro");   // -1: saved
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("zero") << 0 << int(CodigoErro::Recusado) << QString();
        QTest::newRow("existente") << 10 << int(CodigoErro::CodigoRepetido) << "Já existe um registo com esse código.";
        QTest::newRow("novo") << 77 << -1 << QString();
    }
    void diarioCodigos()
    {
        QFETCH(int, codigo);
        QFETCH(int, erro);
        QFETCH(QString, mensagem);
        TDatabase &c = DM->DatabaseComum;
        const int antes = contar(c, "SELECT count(*) FROM Tab_Diarios");
        const QString desAntes = c.selectValue("SELECT DiaDes FROM Tab_Diarios WHERE DiaCod = ?", {codigo}).toString();
        const TResultadoTabela r = tabelas::GravarDiario(*DM->tbTabDia, true, {codigo, "Diário de teste"});
        QCOMPARE(r.ok() ? -1 : int(r.erro().codigo), erro);
        QCOMPARE(r.ok() ? QString() : r.erro().texto, mensagem);
        QCOMPARE(DM->tbTabDia->state(), TDataSetState::Browse);
        if (r.ok()) {
            QCOMPARE(contar(c, "SELECT count(*) FROM Tab_Diarios"), antes + 1);
            QCOMPARE(c.selectValue("SELECT DiaDes FROM Tab_Diarios WHERE DiaCod = ?", {codigo}).toString(), "Diário de teste");
        } else {
            QCOMPARE(r.erro().campo, "DiaCod");
            QCOMPARE(contar(c, "SELECT count(*) FROM Tab_Diarios"), antes);
            QCOMPARE(c.selectValue("SELECT DiaDes FROM Tab_Diarios WHERE DiaCod = ?", {codigo}).toString(), desAntes);
        }
    }

    // Every account typed must be a movement account; the first one that is not is named.
    void tipoContas_data()
    {
        QTest::addColumn<int>("caixa");      // 0..3 counterparts, 4..6 VAT accounts
        QTest::addColumn<QString>("conta");
        QTest::addColumn<QString>("recusada");   // empty: saved
        QTest::newRow("contrapartida de razão") << 0 << "21" << "21";
        QTest::newRow("contrapartida intermédia") << 0 << "2111" << "2111";
        QTest::newRow("conta de IVA inexistente") << 4 << "2432999" << "2432999";
        QTest::newRow("portes inexistentes") << 3 << "999999" << "999999";
        QTest::newRow("conta de movimento") << 0 << "2112" << "";
    }
    void tipoContas()
    {
        QFETCH(int, caixa);
        QFETCH(QString, conta);
        QFETCH(QString, recusada);
        tabelas::TTipoMovimento t;
        static int proximo = 80;
        t.codigo = ++proximo;
        t.descri = "Venda a dinheiro";
        t.automatico = true;
        if (caixa < 4)
            t.contas[caixa] = conta;
        else
            t.contasIva[caixa - 4] = conta;
        const TResultadoTabela r = tabelas::GravarTipoMovimento(*DM->tbTabLan, DM->DatabaseFirma, true, t);
        const int gravados = contar(DM->DatabaseComum, "SELECT count(*) FROM Tab_Lanca WHERE LanCodigo = ?", {t.codigo});
        if (recusada.isEmpty()) {
            QVERIFY(r.ok());
            QCOMPARE(gravados, 1);
            return;
        }
        QVERIFY(r.falhou(CodigoErro::Recusado));
        QCOMPARE(r.erro().texto, "A conta \"" + recusada + "\" não existe ou não é de movimento.");
        QCOMPARE(r.erro().campo, tabelas::ColunasContasTipo().at(caixa));
        QCOMPARE(gravados, 0);
    }

    // An empty selection text takes the document text; a typed one stays.
    void tipoTextoSeleccao()
    {
        TDatabase &c = DM->DatabaseComum;
        for (const auto &[codigo, coment] : {std::pair{91, QString()}, std::pair{92, QStringLiteral("Só para escolher")}}) {
            tabelas::TTipoMovimento t;
            t.codigo = codigo;
            t.descri = "Pagamento a fornecedor";
            t.coment = coment;
            QVERIFY(tabelas::GravarTipoMovimento(*DM->tbTabLan, DM->DatabaseFirma, true, t).ok());
            QCOMPARE(c.selectValue("SELECT LanComent FROM Tab_Lanca WHERE LanCodigo = ?", {codigo}).toString(),
                     coment.isEmpty() ? t.descri : coment);
            QCOMPARE(c.selectValue("SELECT LanDescri FROM Tab_Lanca WHERE LanCodigo = ?", {codigo}).toString(), t.descri);
        }
        // A repeated code is refused before any account is looked at.
        tabelas::TTipoMovimento t;
        t.codigo = 91;
        t.contas[0] = "21";
        QVERIFY(tabelas::GravarTipoMovimento(*DM->tbTabLan, DM->DatabaseFirma, true, t).falhou(CodigoErro::CodigoRepetido));
    }

    // (AT_SoFirmaX, company open): what the option shows in amend mode and what a save stores,
    // ticked and unticked by the user where it can be changed.
    void opcaoFirma_data()
    {
        QTest::addColumn<int>("soFirma");
        QTest::addColumn<int>("firma");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("marcada");
        QTest::addColumn<bool>("activa");
        QTest::addColumn<int>("marcandoGrava");
        QTest::addColumn<int>("desmarcandoGrava");
        QTest::newRow("todas as firmas") << 0 << 7 << "Uso exclusivo da firma 7" << false << true << 7 << 0;
        QTest::newRow("outra firma") << 3 << 7 << "Uso exclusivo da firma 3" << true << false << 3 << 3;
        QTest::newRow("esta firma") << 7 << 7 << "Uso exclusivo da firma 7" << true << true << 7 << 0;
    }
    void opcaoFirma()
    {
        QFETCH(int, soFirma);
        QFETCH(int, firma);
        QFETCH(QString, texto);
        QFETCH(bool, marcada);
        QFETCH(bool, activa);
        QFETCH(int, marcandoGrava);
        QFETCH(int, desmarcandoGrava);
        tabelas::TOpcaoFirma o = tabelas::OpcaoFirma(false, soFirma, firma);
        QCOMPARE(o.texto, texto);
        QCOMPARE(o.marcada, marcada);
        QCOMPARE(o.activa, activa);

        // Through the table: the group stored with soFirma, amended and saved both ways.
        const int codigo = 500 + soFirma;
        DM->DatabaseComum.execSQL("DELETE FROM Tab_AutoTit WHERE AT_Codigo = ?", {codigo});
        DM->DatabaseComum.execSQL("INSERT INTO Tab_AutoTit (AT_Codigo, AT_Descricao, AT_SoFirmaX, AT_OrdemConOri) "
                                  "VALUES (?, 'Grupo', ?, 0)", {codigo, soFirma});
        if (!DM->tbTabAutoTit->active())
            DM->tbTabAutoTit->open();
        DM->tbTabAutoTit->refresh();
        for (const auto &[marcar, esperado] : {std::pair{true, marcandoGrava}, std::pair{false, desmarcandoGrava}}) {
            QVERIFY(DM->tbTabAutoTit->findKey(DbValue(codigo)));
            tabelas::TGrupo g;
            g.codigo = codigo;
            g.descricao = "Grupo emendado";
            g.opcao = tabelas::OpcaoFirma(false, DM->tbTabAutoTit->fieldByName("AT_SoFirmaX").asInteger(), firma);
            if (g.opcao.activa)
                g.opcao.marcada = marcar;
            QVERIFY(tabelas::GravarGrupo(*DM->tbTabAutoTit, false, g, firma).ok());
            QCOMPARE(contar(DM->DatabaseComum, "SELECT AT_SoFirmaX FROM Tab_AutoTit WHERE AT_Codigo = ?", {codigo}), esperado);
            if (!activa)   // the other company's binding survives every save
                QCOMPARE(esperado, soFirma);
        }
        // A new group is offered to the company open, unticked.
        o = tabelas::OpcaoFirma(true, soFirma, firma);
        QCOMPARE(o.texto, "Uso exclusivo da firma " + QString::number(firma));
        QVERIFY(!o.marcada);
        QVERIFY(o.activa);
    }

    void coresTipos_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<bool>("automatico");
        QTest::addColumn<int>("taxa");
        QTest::addColumn<bool>("metade");
        QTest::addColumn<QString>("fundo");   // "" the grid's, "J" window, "F" light fixed
        QTest::addColumn<QString>("texto");   // "" the grid's, "T" window text, "C" grey, "V" red
        QTest::newRow("tipo automático") << "LanAuto" << true << 23 << false << "" << "T";
        QTest::newRow("tipo normal") << "LanAuto" << false << 0 << false << "" << "C";
        QTest::newRow("contrapartida automática") << "LanConta1" << true << 0 << false << "J" << "T";
        QTest::newRow("contrapartida normal") << "LanConta1" << false << 23 << false << "F" << "C";
        QTest::newRow("taxa sem valor") << "LanPerIva1" << true << 0 << false << "F" << "T";
        QTest::newRow("taxa com valor") << "LanPerIva1" << true << 23 << false << "J" << "T";
        QTest::newRow("taxa a metade") << "LanPerIva1" << false << 23 << true << "J" << "V";
        QTest::newRow("conta de IVA sem taxa") << "LanContaIva1" << true << 0 << true << "F" << "T";
        QTest::newRow("descritivo") << "LanDescri" << false << 0 << true << "" << "";
    }
    void coresTipos()
    {
        QFETCH(QString, campo);
        QFETCH(bool, automatico);
        QFETCH(int, taxa);
        QFETCH(bool, metade);
        QFETCH(QString, fundo);
        QFETCH(QString, texto);
        const QColor janela(Qt::white), textoJanela(Qt::black), fixa(230, 230, 250);
        const tabelas::TCores c = tabelas::CoresTipoMovimento(campo, automatico, taxa, metade, janela, textoJanela, fixa);
        const QHash<QString, QColor> cores{{"", QColor()},          {"J", janela},           {"F", fixa},
                                           {"T", textoJanela},      {"C", QColor(128, 128, 128)}, {"V", QColor(255, 0, 0)}};
        QCOMPARE(c.fundo, cores.value(fundo));
        QCOMPARE(c.texto, cores.value(texto));
    }

    // Side panel page, tab, inner page, "Tabelas" marked -> the groups cleared and the marks.
    void painel_data()
    {
        using namespace painellateral;
        QTest::addColumn<int>("pagina");
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("interna");
        QTest::addColumn<bool>("comEscolha");
        QTest::addColumn<QList<int>>("limpar");
        QTest::addColumn<QList<int>>("marcar");   // group, item, group, item...
        const QList<int> todos{TabelasGenericas, MapasGerais, MapasIES, Lancamentos, PlanosDeContas, Tabelas, Firmas};
        const QList<int> tres{TabelasGenericas, MapasGerais, MapasIES};
        QTest::newRow("principal, movimentos") << 0 << 1 << 0 << false << todos << QList<int>{TabelasGenericas, 0, Tabelas, 0};
        QTest::newRow("principal, diários") << 0 << 2 << 0 << true << todos << QList<int>{TabelasGenericas, 1, Tabelas, 1};
        QTest::newRow("principal, taxonomias") << 0 << 9 << 0 << false << todos << QList<int>{};
        QTest::newRow("tabelas, automáticos") << 1 << 3 << 0 << false << tres << QList<int>{TabelasGenericas, 2};
        QTest::newRow("tabelas, diários com escolha") << 1 << 2 << 0 << true << tres << QList<int>{Tabelas, 1, TabelasGenericas, 1};
        QTest::newRow("tabelas, balanço com escolha") << 1 << 5 << 0 << true << (tres + QList<int>{Tabelas}) << QList<int>{MapasGerais, 1};
        QTest::newRow("tabelas, naturezas") << 1 << 7 << 1 << false << tres << QList<int>{MapasGerais, 4};
        QTest::newRow("tabelas, funções") << 1 << 7 << 0 << false << tres << QList<int>{MapasGerais, 3};
        QTest::newRow("tabelas, IES recapitulativos") << 1 << 8 << 4 << false << tres << QList<int>{MapasIES, 4};
        QTest::newRow("tabelas, taxonomias") << 1 << 9 << 0 << false << tres << QList<int>{TabelasGenericas, 3};
        QTest::newRow("mapas") << 2 << 1 << 0 << true << QList<int>{} << QList<int>{};
    }
    void painel()
    {
        QFETCH(int, pagina);
        QFETCH(int, tab);
        QFETCH(int, interna);
        QFETCH(bool, comEscolha);
        QFETCH(QList<int>, limpar);
        QFETCH(QList<int>, marcar);
        const painellateral::TMarcas m = painellateral::Marcas(pagina, tab, interna, comEscolha);
        QList<int> l, k;
        for (auto g : m.limpar)
            l << g;
        for (const auto &[g, i] : m.marcar)
            k << g << i;
        QCOMPARE(l, limpar);
        QCOMPARE(k, marcar);
    }

    void correspondencia_data()
    {
        QTest::addColumn<QString>("conta");
        QTest::addColumn<int>("taxonomia");   // -1: none
        QTest::newRow("exacta") << "2111" << 12;
        QTest::newRow("pai") << "2112" << 11;
        QTest::newRow("avô") << "2121" << 10;
        QTest::newRow("mais longa que a referência") << "211101" << 12;
        QTest::newRow("um carácter não procura") << "2" << -1;
        QTest::newRow("sem referência") << "6" << -1;
    }
    void correspondencia()
    {
        QFETCH(QString, conta);
        QFETCH(int, taxonomia);
        taxonomias::TReferencia ref;
        ref.porConta = {{"21", 10}, {"211", 11}, {"2111", 12}, {"2", 99}};
        const auto t = taxonomias::Correspondencia(conta, ref);
        QCOMPARE(t.value_or(-1), taxonomia);
    }

    // Over the sample chart with a small reference table of framework M.
    void atribuicao()
    {
        TDatabase &f = DM->DatabaseFirma;
        f.execSQL("DELETE FROM Taxonomias_M");
        f.execSQL("INSERT INTO Taxonomias_M (Taxonomia, Conta, Descrição) VALUES "
                  "(10, '21', 'Clientes'), (11, '211', 'Clientes c/c'), (12, '2111', 'Clientes gerais'), "
                  "(13, '2111', 'Segunda linha da mesma conta'), (40, '99', 'Sem conta no plano')");
        // Accounts with no reference: one keeps a code framework M knows, one holds a code of S.
        QCOMPARE(f.execSQL("UPDATE PLA_GER SET PlaTaxoType = 'M', PlaTaxoCode = 40 WHERE PlaCon = '6'"), 1);
        QCOMPARE(f.execSQL("UPDATE PLA_GER SET PlaTaxoType = 'S', PlaTaxoCode = 500 WHERE PlaCon = '7'"), 1);
        f.execSQL("UPDATE PLA_GER SET PlaTaxoType = 'S' WHERE PlaCon LIKE '3%'");

        const taxonomias::TResultado r = taxonomias::Atribuir(f, "M");
        const QMap<QString, QString> depois = taxonomiasDoPlano();
        QCOMPARE(r.contas, depois.size());
        QCOMPARE(depois.value("21"), "M:10");
        QCOMPARE(depois.value("2111"), "M:12");
        QCOMPARE(depois.value("2112"), "M:11");
        QCOMPARE(depois.value("2121"), "M:10");
        QCOMPARE(depois.value("6"), "M:40");
        QCOMPARE(depois.value("7"), "M:-");
        QCOMPARE(contar(f, "SELECT count(*) FROM PLA_GER WHERE PlaTaxoType IS NOT 'M'"), 0);
        QVERIFY(r.limpas >= 1);
        QCOMPARE(r.atribuidas, contar(f, "SELECT count(*) FROM PLA_GER WHERE PlaCon LIKE '21%'"));
    }

    // A failure on the way leaves the chart exactly as it was.
    void atribuicaoInterrompida()
    {
        TDatabase &f = DM->DatabaseFirma;
        f.execSQL("UPDATE PLA_GER SET PlaTaxoType = 'M'");
        const QMap<QString, QString> antes = taxonomiasDoPlano();
        f.execSQL("CREATE TRIGGER falha_taxo BEFORE UPDATE ON PLA_GER WHEN NEW.PlaCon = '2121' "
                  "BEGIN SELECT RAISE(ABORT, 'falha simulada'); END");
        bool falhou = false;
        try {
            taxonomias::Atribuir(f, "S");
        } catch (const std::exception &) {
            falhou = true;
        }
        f.execSQL("DROP TRIGGER falha_taxo");
        QVERIFY(falhou);
        QCOMPARE(taxonomiasDoPlano(), antes);
        QVERIFY(!f.inTransaction());
    }

    void codigoDaTabela()
    {
        QVERIFY(taxonomias::CodigoExiste(DM->DatabaseFirma, "M", 40));
        QVERIFY(!taxonomias::CodigoExiste(DM->DatabaseFirma, "M", 41));
        QVERIFY(taxonomias::CodigoExiste(DM->DatabaseFirma, "S", 1));
    }
};

QTEST_MAIN(TstTabelasCodigos)
#include "tst_tabelascodigos.moc"
