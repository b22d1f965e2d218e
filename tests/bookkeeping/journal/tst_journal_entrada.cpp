// Typing journal lines without a screen, over a copy of the sample company 999/2019: the VAT
// split, the line check, the look-ups of the key driver, the posting sequence with its
// counterparts and document marks, and the faults of the posting path that the journal mends.
#include "bookkeeping/journal/alteracaolancamentos.h"
#include "bookkeeping/journal/entradalancamentos.h"
#include "bookkeeping/journal/escritadiario.h"
#include "bookkeeping/posting/planos.h"
#include "core/data/dmfixture.h"
#include "support/holderprocess.h"

#include <QTest>

namespace {

Montante M(const char *texto) { return *Montante::parse(QString::fromLatin1(texto)); }

// The screen, answered by the test: picker answers queued, everything asked written down.
struct ServicosTeste : ServicosEntrada {
    QList<Escolha> respostas;
    QStringList pedidos;   // "picker pagina ordem codigo", "semcontrib conta"
    int sonsErro = 0;
    Escolha Escolher(int pagina, int ordem, const QString &codigo) override
    {
        pedidos << QStringLiteral("picker %1 %2 %3").arg(pagina).arg(ordem).arg(codigo);
        return respostas.isEmpty() ? Escolha{} : respostas.takeFirst();
    }
    void SemContribuinte(const QString &conta) override { pedidos << QStringLiteral("semcontrib ") + conta; }
    void SomErro() override { ++sonsErro; }
    void SomOk() override {}
    void LimparTeclado() override {}
};

struct LinhaGravada {
    QString conta, ana, cus;
    bool debito;
    qint64 valor;
    bool erro;
    QString des;
    int cod;
};

QList<LinhaGravada> documento(int mes, qint64 nint)
{
    QList<LinhaGravada> r;
    TQuery q(&DM->DatabaseFirma);
    q.setSQL("SELECT IFNULL(MovCon, ''), IFNULL(MovAna, ''), IFNULL(MovCus, ''), MovDeb, MovValor, IFNULL(MovErro, 0), "
             "MovDes, MovDesCod FROM PLA_MOV WHERE MovMes = :m AND MovNint = :n ORDER BY MovId");
    q.setParam("m", mes);
    q.setParam("n", nint);
    q.open();
    for (q.first(); !q.eof(); q.next())
        r << LinhaGravada{q.field(0).asString(),         q.field(1).asString(),         q.field(2).asString(),
                          q.field(3).asInteger() != 0,   q.field(4).asCurrency().unidades(),q.field(5).asInteger() != 0,
                          q.field(6).asString(),         q.field(7).asInteger()};
    return r;
}

qint64 somaSql(const QString &sql, const DbValues &p = {}) { return DM->DatabaseFirma.selectValue(sql, p).toInt64(); }

// Every period total of the three charts in one number per column, to compare before and after.
QString totais()
{
    QStringList r;
    for (Plano p : TodosPlanos) {
        const QString t = QString::fromLatin1(descritorPlano(p).tabela);
        QStringList cols;
        for (int i = 0; i < NumPeriodos; ++i)
            cols << QStringLiteral("SUM(%1) || '/' || SUM(%2)").arg(nomeSlot(p, true, i), nomeSlot(p, false, i));
        r << DM->DatabaseFirma.selectValue("SELECT " + cols.join(" || ';' || ") + " FROM " + t).toString();
        r << DM->DatabaseFirma.selectValue(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)).toString();
    }
    return r.join('|');
}

} // namespace

class TstJournalEntrada : public QObject {
    Q_OBJECT
    std::unique_ptr<AmbienteDM> amb_;
    std::unique_ptr<GravacaoLancamentos> grav_;
    ServicosTeste serv_;
    std::unique_ptr<EntradaLancamentos> e_;

    // A valid line of a new document in period 3: D 100,00 to the bank.
    void linhaValida(qint64 nint = 7001)
    {
        e_->Repor(3, 2019, 15, QDate(2019, 3, 15));
        e_->linha.nint = nint;
        e_->linha.diario = 30;
        e_->linha.ger = "121";
        e_->linha.valor = M("100.00");
        e_->linha.des = "Depósito";
        e_->linha.lado = EntradaLancamentos::Debito;
    }
    bool lancar(const QString &conta, const char *valor, int lado, int codigo = 0)
    {
        e_->linha.ger = conta;
        e_->linha.valor = M(valor);
        e_->linha.lado = lado;
        e_->linha.codigoDescricao = codigo;
        return e_->Lancar();
    }

    // The line `id` of period 3 rewritten as the amend window writes it, `mudar` applied.
    Resultado<void> emendar(qint64 id, const std::function<void(LinhaLancamento &)> &mudar)
    {
        AlteracaoLancamentos alteracao(DM->DatabaseFirma, SessaoFirma::Actual(), 10);
        alteracao.mes = 3;
        const auto aberta = alteracao.Ler(id);
        if (!aberta)
            return Erro{CodigoErro::RegistoApagado, QStringLiteral("linha %1 em falta").arg(id), {}};
        LinhaLancamento nova = aberta->linha;
        mudar(nova);
        return alteracao.Emendar(*aberta, nova);
    }

private slots:
    void init()
    {
        amb_ = std::make_unique<AmbienteDM>();
        QVERIFY(DM);
        QVERIFY(AbrirFirmaExemplo(*amb_, true));
        modalseam::reset();
        modalseam::setResponder([](const modalseam::Question &) -> std::optional<QVariant> { return int(mrOk); });
        grav_ = std::make_unique<GravacaoLancamentos>(DM->DatabaseFirma, DM->DatabaseComum, SessaoFirma::Actual(), 10);
        serv_ = ServicosTeste();
        e_ = std::make_unique<EntradaLancamentos>(*grav_, serv_);
        linhaValida();
    }
    void cleanup()
    {
        e_.reset();
        grav_.reset();
        amb_.reset();
    }

    void divisao_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<int>("taxa");
        QTest::addColumn<bool>("iva50");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("iva");
        QTest::newRow("23% de 10,00") << "10.00" << 23 << false << "8.13" << "1.87";
        QTest::newRow("23% de 10,00, metade dedutivel") << "10.00" << 23 << true << "9.06" << "0.94";
        QTest::newRow("23% exacto") << "123.00" << 23 << false << "100.00" << "23.00";
        QTest::newRow("23% exacto, metade") << "123.00" << 23 << true << "111.50" << "11.50";
        QTest::newRow("gasoleo") << "61.50" << 23 << true << "55.75" << "5.75";
        QTest::newRow("6%") << "100.00" << 6 << false << "94.34" << "5.66";
        QTest::newRow("13%") << "100.00" << 13 << false << "88.50" << "11.50";
        QTest::newRow("meio centimo sobe") << "0.05" << 23 << false << "0.04" << "0.01";
        QTest::newRow("um centimo") << "0.01" << 23 << false << "0.01" << "0.00";
        QTest::newRow("sem taxa") << "1000.00" << 0 << false << "1000.00" << "0.00";
        QTest::newRow("100%") << "1.01" << 100 << false << "0.51" << "0.50";
        QTest::newRow("decimas de centimo") << "10.0050" << 23 << false << "8.13" << "1.8750";
        QTest::newRow("grande") << "92233720368.5477" << 23 << false << "74986764527.27" << "17246955841.2777";
        QTest::newRow("zero") << "0" << 23 << true << "0" << "0";
    }
    void divisao()
    {
        QFETCH(QString, valor);
        QFETCH(int, taxa);
        QFETCH(bool, iva50);
        QFETCH(QString, base);
        QFETCH(QString, iva);
        const DivisaoIva d = DividirIva(*Montante::parse(valor), taxa, iva50);
        QCOMPARE(d.base.toPlainString(), Montante::parse(base)->toPlainString());
        QCOMPARE(d.iva.toPlainString(), Montante::parse(iva)->toPlainString());
        QCOMPARE(d.base + d.iva, *Montante::parse(valor));
    }

    // Each check broken alone: refused, one error sound, the focus on the field named.
    void validarLinha_data()
    {
        QTest::addColumn<QString>("quebra");
        QTest::addColumn<bool>("aceitaZero");
        QTest::addColumn<bool>("valida");
        QTest::addColumn<int>("foco");
        QTest::addColumn<QString>("caixa");   // how the refusal's box begins
        using E = EntradaLancamentos;
        QTest::newRow("valida") << "" << true << true << int(E::Nenhum) << "";
        QTest::newRow("sem numero") << "nint" << true << false << int(E::EditInt) << "Indique o número interno";
        QTest::newRow("sem diario") << "diario" << true << false << int(E::EditDia) << "Escolha o diário";
        QTest::newRow("sem contas") << "contas" << true << false << int(E::EditGer) << "Indique a conta da linha";
        QTest::newRow("zero aceite") << "zero" << true << true << int(E::Nenhum) << "";
        QTest::newRow("zero recusado") << "zero" << false << false << int(E::EditVal) << "O valor da linha não pode ser zero";
        QTest::newRow("negativo") << "negativo" << true << false << int(E::EditVal) << "O valor da linha não pode ser negativo";
        QTest::newRow("sem descricao") << "des" << true << false << int(E::EditDes) << "Indique a descrição";
        QTest::newRow("sem lado") << "lado" << true << false << int(E::EditDC) << "Indique se a linha é a débito (D)";
        QTest::newRow("geral nao de movimento") << "ger" << true << false << int(E::EditGer) << "A conta geral 12 não existe";
        QTest::newRow("analitica inexistente") << "ana" << true << false << int(E::EditAna) << "A conta analítica 999999";
        QTest::newRow("centro de resumo") << "cus" << true << false << int(E::EditCus) << "O centro de custo 01 ";
        QTest::newRow("so analitica") << "soana" << true << true << int(E::Nenhum) << "";
        // A document date of any year, and a tax number that fails its check, are never refused.
        QTest::newRow("data do ano anterior") << "dataantes" << true << true << int(E::Nenhum) << "";
        QTest::newRow("data do ano seguinte") << "datadepois" << true << true << int(E::Nenhum) << "";
        QTest::newRow("primeiro dia do ano") << "primeiro" << true << true << int(E::Nenhum) << "";
        QTest::newRow("ultimo dia do ano") << "ultimo" << true << true << int(E::Nenhum) << "";
        QTest::newRow("sem data") << "semdata" << true << true << int(E::Nenhum) << "";
        QTest::newRow("NIF valido") << "nif:509000010:PT" << true << true << int(E::Nenhum) << "";
        QTest::newRow("NIF com digito errado") << "nif:509000011:PT" << true << true << int(E::Nenhum) << "";
        QTest::newRow("NIF sem pais conta como PT") << "nif:800:" << true << true << int(E::Nenhum) << "";
        QTest::newRow("NIF estrangeiro") << "nif:B12345678:ES" << true << true << int(E::Nenhum) << "";
    }
    void validarLinha()
    {
        QFETCH(QString, quebra);
        QFETCH(bool, aceitaZero);
        QFETCH(bool, valida);
        QFETCH(int, foco);
        QFETCH(QString, caixa);
        e_->opcoes.aceitaZero = aceitaZero;
        if (quebra == "nint") e_->linha.nint = 0;
        if (quebra == "diario") e_->linha.diario = 0;
        if (quebra == "contas") e_->linha.ger.clear();
        if (quebra == "zero") e_->linha.valor = Montante();
        if (quebra == "negativo") e_->linha.valor = M("-1");
        if (quebra == "des") e_->linha.des.clear();
        if (quebra == "lado") e_->linha.lado = EntradaLancamentos::SemLado;
        if (quebra == "ger") e_->linha.ger = "12";
        if (quebra == "ana") e_->linha.ana = "999999";
        if (quebra == "cus") e_->linha.cus = "01";
        if (quebra == "soana") { e_->linha.ger.clear(); e_->linha.ana = "911"; }
        if (quebra == "dataantes") e_->linha.dataDocumento = QDate(2018, 12, 31);
        if (quebra == "datadepois") e_->linha.dataDocumento = QDate(2020, 1, 1);
        if (quebra == "primeiro") e_->linha.dataDocumento = QDate(2019, 1, 1);
        if (quebra == "ultimo") e_->linha.dataDocumento = QDate(2019, 12, 31);
        if (quebra == "semdata") e_->linha.dataDocumento = QDate();
        if (quebra.startsWith("nif:")) {
            e_->linha.contrib = quebra.section(':', 1, 1);
            e_->linha.pais = quebra.section(':', 2, 2);
        }
        QCOMPARE(e_->ValidarLinha(true), valida);
        QCOMPARE(int(e_->foco), foco);
        QCOMPARE(serv_.sonsErro, valida ? 0 : 1);
        // Every refusal says why.
        const auto perguntas = modalseam::asked();
        QCOMPARE(perguntas.size(), valida ? 0 : 1);
        if (!valida)
            QVERIFY2(perguntas.first().question.text.startsWith(caixa), qPrintable(perguntas.first().question.text));
        // Asked quietly, nothing is told.
        modalseam::reset();
        modalseam::setResponder([](const modalseam::Question &) -> std::optional<QVariant> { return int(mrOk); });
        QCOMPARE(e_->ValidarLinha(false), valida);
        QVERIFY(modalseam::asked().isEmpty());
    }

    // A tax number that fails its check, and a document date of another year: the number is
    // warned about as the country is left, and the line is posted with both as typed.
    void contribuinteInvalidoEDataDeOutroAno()
    {
        e_->linha.contrib = "509000011";
        e_->linha.pais = "PT";
        e_->linha.dataDocumento = QDate(2018, 12, 28);
        QVERIFY(!e_->SairDocPais());
        QCOMPARE(modalseam::asked().size(), 1);
        QCOMPARE(modalseam::asked().first().question.text, QStringLiteral("Esse numero de contribuinte parece inválido !"));
        QCOMPARE(int(e_->foco), int(EntradaLancamentos::EditDocContrib));
        // Left again unchanged, the number is let through; another one is warned about anew.
        QVERIFY(e_->SairDocPais());
        e_->linha.contrib = "509000012";
        QVERIFY(!e_->SairDocPais());
        QCOMPARE(modalseam::asked().size(), 2);
        e_->linha.contrib = "509000011";
        QVERIFY(!e_->SairDocPais());
        QVERIFY(e_->SairDocPais());
        QCOMPARE(modalseam::asked().size(), 3);
        QCOMPARE(e_->Premir(EntradaLancamentos::EditDes, EntradaLancamentos::Tecla::MaisTeclado),
                 EntradaLancamentos::Efeito::Tratada);
        QCOMPARE(modalseam::asked().size(), 3);
        QCOMPARE(somaSql("SELECT COUNT(*) FROM PLA_MOV WHERE MovMes = 3 AND MovNint = 7001 AND MovContrib = '509000011' "
                         "AND MovFullNIF = 'PT509000011' AND MovDataDoc = '2018-12-28'"),
                 1);
    }

    // A customer whose account holds a number that fails its check (typed in the missing-number
    // window, or old data): Enter fills the document fields and shows the country, and every
    // line to the customer is posted.
    void clienteComContribuinteInvalido()
    {
        using E = EntradaLancamentos;
        DM->DatabaseFirma.execSQL("UPDATE PLA_GER SET PlaContrib = '123456789', PlaPais = 'PT' WHERE PlaCon = '211111'");
        for (const char *valor : {"10.00", "20.00"}) {
            e_->linha.ger = "211111";
            QCOMPARE(e_->Premir(E::EditGer, E::Tecla::Enter), E::Efeito::Tratada);
            QCOMPARE(e_->linha.pais + e_->linha.contrib, "PT123456789");
            QCOMPARE(int(e_->foco), int(E::EditDocPais));
            QVERIFY(lancar("211111", valor, E::Debito));
        }
        QVERIFY(modalseam::asked().isEmpty());
        QCOMPARE(somaSql("SELECT COUNT(*) FROM PLA_MOV WHERE MovMes = 3 AND MovNint = 7001 AND MovContrib = '123456789'"), 2);
    }

    // Enter in the general account field, by what was typed.
    void enterGeral_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("passa");      // the key moves on
        QTest::addColumn<QString>("ger");
        QTest::addColumn<QString>("ana");
        QTest::addColumn<QString>("cus");
        QTest::addColumn<QString>("docs");    // pais + contrib
        QTest::addColumn<QString>("pedidos");
        QTest::addColumn<QString>("caixa");
        QTest::newRow("vazio") << "" << true << "" << "" << "" << "" << "" << "";
        QTest::newRow("analitica de movimento") << "911" << false << "" << "911" << "" << "" << "" << "";
        QTest::newRow("analitica de resumo") << "91" << false << "91" << "" << "" << "" << "" << "Essa conta Analítica";
        QTest::newRow("centro de movimento") << "012" << false << "" << "" << "012" << "" << "" << "";
        QTest::newRow("centro inexistente") << "0999" << false << "0999" << "" << "" << "" << "" << "Esse Centro de Custo";
        QTest::newRow("texto procura") << "Banco" << false << "Banco" << "" << "" << "" << "picker 1 2 Banco" << "";
        QTest::newRow("codigo desconhecido") << "7999" << false << "7999" << "" << "" << "" << "picker 1 1 7999" << "";
        QTest::newRow("com reflexos") << "71113" << true << "71113" << "911" << "012" << "" << "" << "";
        QTest::newRow("cliente com contribuinte") << "211111" << false << "211111" << "" << "" << "PT509000010" << "" << "";
        QTest::newRow("cliente sem contribuinte") << "2111999" << true << "2111999" << "" << "" << "" << "semcontrib 2111999" << "";
    }
    void enterGeral()
    {
        QFETCH(QString, typed);
        QFETCH(bool, passa);
        DM->DatabaseFirma.execSQL("INSERT INTO PLA_GER (PlaTip, PlaCon, PlaDes) VALUES ('M', '2111999', 'Sem NIF')");
        e_->linha.ana.clear();
        e_->linha.cus.clear();
        e_->linha.pais = "ES";
        e_->linha.contrib = "X";
        e_->linha.ger = typed;
        const auto r = e_->Premir(EntradaLancamentos::EditGer, EntradaLancamentos::Tecla::Enter);
        QCOMPARE(r == EntradaLancamentos::Efeito::Passar, passa);
        QTEST(e_->linha.ger, "ger");
        QTEST(e_->linha.ana, "ana");
        QTEST(e_->linha.cus, "cus");
        QTEST(e_->linha.pais + e_->linha.contrib, "docs");
        QTEST(serv_.pedidos.join(','), "pedidos");
        QFETCH(QString, caixa);
        const auto perguntas = modalseam::asked();
        QCOMPARE(perguntas.size(), caixa.isEmpty() ? 0 : 1);
        if (!caixa.isEmpty())
            QVERIFY(perguntas.first().question.text.startsWith(caixa));
        // The filled country takes the focus, where it shows.
        if (typed == "211111")
            QCOMPARE(int(e_->foco), int(EntradaLancamentos::EditDocPais));
        if (typed == "911" || typed == "012")
            QCOMPARE(int(e_->foco), int(EntradaLancamentos::EditGer));
    }

    // Two digits name an entry-type code; other texts are descriptions.
    void enterDescricao_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("des");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("pedidos");
        QTest::newRow("07") << "07" << "Pagamento de salários " << 7 << "";
        QTest::newRow("7") << "7" << "7" << 0 << "";
        QTest::newRow("007") << "007" << "007" << 0 << "";
        QTest::newRow("desconhecido, cancelado") << "99" << "99" << 0 << "picker 4 1 99";
    }
    void enterDescricao()
    {
        QFETCH(QString, typed);
        e_->linha.des = typed;
        e_->linha.codigoDescricao = 0;
        e_->Premir(EntradaLancamentos::EditDes, EntradaLancamentos::Tecla::Enter);
        QTEST(e_->linha.des, "des");
        QTEST(e_->linha.codigoDescricao, "codigo");
        QTEST(serv_.pedidos.join(','), "pedidos");
        QCOMPARE(e_->cursorNoFim, typed.size() == 2);
    }

    // The document fields as they are left: the country follows the tax number, a number that
    // fails its check is told and kept, the day gives the document date where the period has one.
    void eventosDosCampos_data()
    {
        QTest::addColumn<QString>("evento");
        QTest::addColumn<int>("mes");
        QTest::addColumn<int>("dia");
        QTest::addColumn<QString>("contrib");
        QTest::addColumn<QString>("pais");
        QTest::addColumn<QString>("paisDepois");
        QTest::addColumn<QDate>("dataDepois");
        QTest::addColumn<bool>("aviso");
        const QDate antes(2019, 3, 15);
        QTest::newRow("contribuinte sem pais") << "contrib" << 3 << 15 << "509000010" << "" << "PT" << antes << false;
        QTest::newRow("pais sem contribuinte") << "contrib" << 3 << 15 << "" << "ES" << "" << antes << false;
        QTest::newRow("pais estrangeiro mantem-se") << "contrib" << 3 << 15 << "B123" << "ES" << "ES" << antes << false;
        QTest::newRow("NIF valido") << "pais" << 3 << 15 << "509000010" << "PT" << "PT" << antes << false;
        QTest::newRow("NIF invalido") << "pais" << 3 << 15 << "509000011" << "PT" << "PT" << antes << true;
        QTest::newRow("NIF invalido sem pais") << "pais" << 3 << 15 << "509000011" << "" << "" << antes << true;
        QTest::newRow("dia do periodo") << "dia" << 3 << 20 << "" << "" << "" << QDate(2019, 3, 20) << false;
        QTest::newRow("dia impossivel") << "dia" << 2 << 30 << "" << "" << "" << antes << false;
        QTest::newRow("periodo de abertura") << "dia" << 0 << 31 << "" << "" << "" << QDate(2019, 1, 1) << false;
        QTest::newRow("regularizacoes") << "dia" << 13 << 5 << "" << "" << "" << QDate(2019, 12, 31) << false;
        QTest::newRow("encerramento") << "dia" << 14 << 31 << "" << "" << "" << QDate(2019, 12, 31) << false;
    }
    void eventosDosCampos()
    {
        QFETCH(QString, evento);
        QFETCH(QString, pais);
        QFETCH(bool, aviso);
        QFETCH(int, mes);
        QFETCH(int, dia);
        QFETCH(QString, contrib);
        e_->mes = mes;
        e_->linha.dia = dia;
        e_->linha.contrib = contrib;
        e_->linha.pais = pais;
        e_->linha.dataDocumento = QDate(2019, 3, 15);
        if (evento == "contrib")
            e_->SairDocContrib();
        else if (evento == "pais")
            QCOMPARE(e_->SairDocPais(), !aviso);
        else
            e_->DiaMudou();
        QTEST(e_->linha.pais, "paisDepois");
        QTEST(e_->linha.dataDocumento, "dataDepois");
        QCOMPARE(e_->linha.contrib, contrib);
        QCOMPARE(modalseam::asked().size(), aviso ? 1 : 0);
        if (aviso) {
            QCOMPARE(modalseam::asked().first().question.text, QStringLiteral("Esse numero de contribuinte parece inválido !"));
            QCOMPARE(int(e_->foco), int(EntradaLancamentos::EditDocContrib));
        }
    }

    // The write classes keep what was typed: a tax number that fails its check and a document
    // date of another year, in a new line and in an amendment of a line an import wrote.
    void escritaGuardaContribuinteEData()
    {
        LinhaLancamento l = e_->Linha();
        l.contrib = "800";
        l.pais.clear();
        l.dataDocumento = QDate(2020, 1, 2);
        QVERIFY(grav_->GravarLinha(l));
        QCOMPARE(somaSql("SELECT COUNT(*) FROM PLA_MOV WHERE MovNint = 7001 AND MovContrib = '800' AND MovDataDoc = '2020-01-02'"), 1);

        DM->DatabaseFirma.execSQL("INSERT INTO PLA_MOV (MovCon, MovMes, MovDia, MovDiario, MovNint, MovDes, MovDeb, MovValor, "
                                  "MovTipo, MovErro, MovPais, MovContrib, MovFullNIF, MovDataDoc) VALUES ('221111', 3, 2, 30, "
                                  "7002, 'FT A/77', 0, 123000, '2', 0, 'PT', '509000011', 'PT509000011', '2018-12-28')");
        const qint64 id = somaSql("SELECT MovId FROM PLA_MOV WHERE MovNint = 7002");
        QVERIFY(emendar(id, [](LinhaLancamento &l) {
            QCOMPARE(l.dataDocumento, QDate(2018, 12, 28));
            l.valor = M("1231.00");
        }));
        QCOMPARE(somaSql("SELECT COUNT(*) FROM PLA_MOV WHERE MovId = ? AND MovValor = 12310000 AND MovContrib = '509000011' "
                         "AND MovDataDoc = '2018-12-28'",
                         {id}),
                 1);
    }

    // Each field by each key: the keypad's signs finish the line from the account, amount,
    // description and side fields only; in the other fields, and while amending, every key is
    // the field's own. Enter posts from the side field alone. The document holds D 100,00: the
    // line typed is 111, 30,00, on the credit side.
    void teclas()
    {
        using E = EntradaLancamentos;
        const QString ordinarias = "- - - -";
        const QString lancam = "- D30 C30 C100";
        // The field, amending or not, and per key (Enter, "+", "-", "/") the line posted or "-".
        const QList<std::tuple<E::Campo, bool, QString>> tabela{
            {E::EditDat, false, ordinarias},     {E::EditInt, false, ordinarias},
            {E::EditDia, false, ordinarias},     {E::EditGer, false, lancam},
            {E::EditVal, false, lancam},         {E::EditDes, false, lancam},
            {E::EditAna, false, lancam},         {E::EditCus, false, lancam},
            {E::EditDC, false, "C30 D30 C30 C100"}, {E::EditDocData, false, ordinarias},
            {E::EditDocContrib, false, ordinarias}, {E::EditDocPais, false, ordinarias},
            {E::EditVal, true, ordinarias},      {E::EditDC, true, ordinarias},
        };
        const QList<E::Tecla> teclas{E::Tecla::Enter, E::Tecla::MaisTeclado, E::Tecla::MenosTeclado, E::Tecla::DividirTeclado};
        for (const auto &[campo, emenda, efeitos] : tabela) {
            const QStringList esperados = efeitos.split(' ');
            for (qsizetype i = 0; i < teclas.size(); ++i) {
                const QString caso = QStringLiteral("campo %1%2, tecla %3").arg(int(campo)).arg(emenda ? " a emendar" : "").arg(i);
                DM->DatabaseFirma.execSQL("DELETE FROM PLA_MOV WHERE MovMes = 3 AND MovNint = 7001");
                linhaValida();
                QVERIFY(lancar("121", "100.00", E::Debito));
                e_->linha.ger = "111";
                e_->linha.valor = M("30.00");
                e_->linha.lado = E::Credito;
                e_->modoEmenda = emenda;
                QVERIFY2(e_->TomaTecla(campo, teclas[i]) == (teclas[i] == E::Tecla::Enter || esperados[i] != "-"), qPrintable(caso));
                e_->Premir(campo, teclas[i]);
                e_->modoEmenda = false;
                const auto d = documento(3, 7001);
                QVERIFY2(d.size() == 1 || d.size() == 2, qPrintable(caso));
                const QString lancada = d.size() == 1 ? QStringLiteral("-")
                                                      : (d.last().debito ? "D" : "C") + QString::number(d.last().valor / 10000);
                QVERIFY2(lancada == esperados[i], qPrintable(caso + ": " + lancada));
            }
        }
        QVERIFY(modalseam::asked().isEmpty());
    }

    // The number and journal the panel proposes: the next free number when the line has none or
    // its document is complete, the default journal when it has none; a document still being
    // typed keeps its number.
    void proporNumero_data()
    {
        QTest::addColumn<qint64>("nint");
        QTest::addColumn<int>("diario");
        QTest::addColumn<QString>("documento");   // the lines of 3/nint: "" none, "certo", "errado"
        QTest::addColumn<qint64>("proposto");
        QTest::addColumn<int>("diarioProposto");
        // Period 3 of the sample ends at 76; period 4 holds 77 to 102.
        QTest::newRow("sem numero nem diario") << qint64(0) << 0 << "" << qint64(77) << 10;
        QTest::newRow("documento certo") << qint64(7001) << 30 << "certo" << qint64(7002) << 30;
        QTest::newRow("documento errado") << qint64(7001) << 30 << "errado" << qint64(7001) << 30;
        QTest::newRow("numero ainda sem linhas") << qint64(7001) << 30 << "" << qint64(7001) << 30;
        QTest::newRow("documento da amostra") << qint64(76) << 0 << "amostra" << qint64(77) << 10;
    }
    void proporNumero()
    {
        QFETCH(qint64, nint);
        QFETCH(int, diario);
        QFETCH(QString, documento);
        e_->linha.nint = 7001;
        if (documento == "certo" || documento == "errado") {
            QVERIFY(lancar("121", "100.00", EntradaLancamentos::Debito));
            if (documento == "certo")
                QVERIFY(lancar("111", "100.00", EntradaLancamentos::Credito));
        }
        e_->linha.nint = nint;
        e_->linha.diario = diario;
        int avisos = 0;
        e_->mudou = [&avisos] { ++avisos; };
        e_->ProporNumero(10);
        QTEST(e_->linha.nint, "proposto");
        QTEST(e_->linha.diario, "diarioProposto");
        QFETCH(qint64, proposto);
        QFETCH(int, diarioProposto);
        QCOMPARE(avisos, proposto != nint || diarioProposto != diario ? 1 : 0);
    }

    // The number proposed in a period is its last document's plus one; a period without
    // documents starts at 1, whatever the periods before it hold.
    void numeroNoPeriodo_data()
    {
        QTest::addColumn<int>("mes");
        QTest::addColumn<bool>("vazio");   // its lines deleted first
        QTest::addColumn<qint64>("proposto");
        QTest::newRow("Março, até 76") << 3 << false << qint64(77);
        QTest::newRow("Fevereiro vazio, Janeiro até 21") << 2 << true << qint64(1);
        QTest::newRow("Dezembro vazio") << 12 << true << qint64(1);
        QTest::newRow("Abertura vazia") << 0 << true << qint64(1);
    }
    void numeroNoPeriodo()
    {
        QFETCH(int, mes);
        QFETCH(bool, vazio);
        if (vazio)
            DM->DatabaseFirma.execSQL("DELETE FROM PLA_MOV WHERE MovMes = ?", {mes});
        e_->Repor(mes, 2019, 15, QDate());
        e_->ProporNumero(10);
        QTEST(e_->linha.nint, "proposto");
    }

    // A document left wrong by the panel, balanced through the amend window's write: the panel
    // then proposes the next number instead of adding lines to a finished document.
    void documentoEquilibradoAoEmendar()
    {
        QVERIFY(lancar("121", "100.00", EntradaLancamentos::Debito));
        QVERIFY(lancar("111", "60.00", EntradaLancamentos::Credito));
        QCOMPARE(e_->linha.nint, 7001);
        const qint64 id = somaSql("SELECT MovId FROM PLA_MOV WHERE MovMes = 3 AND MovNint = 7001 AND MovCon = '111'");
        QVERIFY(emendar(id, [](LinhaLancamento &l) { l.valor = M("100.00"); }));
        e_->ProporNumero(10);
        QCOMPARE(e_->linha.nint, 7002);
    }

    // Back in the panel, a number the panel proposed, or moved to after a complete document,
    // moves on when its document was completed elsewhere; one the user typed stays, even of a
    // complete document.
    void reverSoONumeroProposto()
    {
        e_->linha.nint = 7001;
        QVERIFY(lancar("121", "100.00", EntradaLancamentos::Debito));
        QVERIFY(lancar("111", "100.00", EntradaLancamentos::Credito));
        QCOMPARE(e_->linha.nint, 7002);

        e_->linha.nint = 7001;
        e_->ReverNumero(10);
        QCOMPARE(e_->linha.nint, 7001);

        e_->linha.nint = 7002;
        DM->DatabaseFirma.execSQL("INSERT INTO PLA_MOV (MovCon, MovMes, MovDia, MovDiario, MovNint, MovDeb, MovValor, MovErro) "
                                  "VALUES ('121', 3, 15, 30, 7002, 1, 5000, 0), ('111', 3, 15, 30, 7002, 0, 5000, 0)");
        e_->ReverNumero(10);
        QCOMPARE(e_->linha.nint, 7003);
    }

    // Amending, Enter on the general account keeps the line's document fields and reflections
    // (no prefill, no tax-number prompt); a summary code opens the picker, whose reflections
    // are not copied.
    void enterGeralEmenda()
    {
        using E = EntradaLancamentos;
        e_->modoEmenda = true;
        e_->linha.ger = "211111";
        e_->linha.pais = "ES";
        e_->linha.contrib = "B12345678";
        e_->linha.ana = "912";
        e_->linha.cus.clear();
        QCOMPARE(e_->Premir(E::EditGer, E::Tecla::Enter), E::Efeito::Passar);
        QCOMPARE(e_->linha.pais + e_->linha.contrib + e_->linha.ana + e_->linha.cus, QString("ESB12345678912"));
        QVERIFY(serv_.pedidos.isEmpty());
        ServicosEntrada::Escolha escolha;
        escolha.escolheu = true;
        escolha.codigo = "6261";
        escolha.analitica = "923";
        escolha.custo = "013";
        serv_.respostas << escolha;
        e_->linha.ger = "62";
        QCOMPARE(e_->Premir(E::EditGer, E::Tecla::Enter), E::Efeito::Tratada);
        QCOMPARE(serv_.pedidos, QStringList{"picker 1 1 62"});
        QCOMPARE(e_->linha.ger + "|" + e_->linha.ana + "|" + e_->linha.cus, QString("6261|912|"));
        QCOMPARE(e_->foco, E::EditGer);
        QCOMPARE(documento(3, 7001).size(), 0);
    }

    // D 100 / C 60 / C 40: wrong after the second line with both marked, right after the third;
    // the number moves on only then.
    void documentoMarcado()
    {
        QVERIFY(lancar("121", "100.00", EntradaLancamentos::Debito));
        QCOMPARE(e_->linha.nint, 7001);
        QVERIFY(lancar("111", "60.00", EntradaLancamentos::Credito));
        QCOMPARE(e_->linha.nint, 7001);
        for (const LinhaGravada &l : documento(3, 7001))
            QVERIFY(l.erro);
        QVERIFY(lancar("111", "40.00", EntradaLancamentos::Credito));
        QCOMPARE(e_->linha.nint, 7002);
        const auto d = documento(3, 7001);
        QCOMPARE(d.size(), 3);
        for (const LinhaGravada &l : d)
            QVERIFY(!l.erro);
    }

    // A balanced document with one line on another day stays wrong and keeps its number.
    void outroDia()
    {
        QVERIFY(lancar("121", "100.00", EntradaLancamentos::Debito));
        e_->linha.dia = 16;
        QVERIFY(lancar("111", "100.00", EntradaLancamentos::Credito));
        QCOMPARE(e_->linha.nint, 7001);
        QVERIFY(documento(3, 7001).first().erro);
    }

    // The same number in period 4 is another document.
    void mesmoNumeroNoutroPeriodo()
    {
        DM->DatabaseFirma.execSQL("INSERT INTO PLA_MOV (MovCon, MovMes, MovDia, MovDiario, MovNint, MovDeb, MovValor) "
                                  "VALUES ('111', 4, 15, 30, 7001, 1, 5000000)");
        QVERIFY(lancar("121", "10.00", EntradaLancamentos::Debito));
        QVERIFY(lancar("111", "10.00", EntradaLancamentos::Credito));
        QCOMPARE(e_->linha.nint, 7002);
        QCOMPARE(somaSql("SELECT IFNULL(MovErro, 0) FROM PLA_MOV WHERE MovMes = 4 AND MovNint = 7001"), 0);
    }

    // Code 20 (23%) on a typed credit of 10,00: debit counterparts 8,13 with the account's
    // reflections and 1,87; the document balances.
    void contrapartidaAutomatica()
    {
        e_->linha.des = "Venda de mercadorias ";
        QVERIFY(lancar("211111", "10.00", EntradaLancamentos::Credito, 20));
        const auto d = documento(3, 7001);
        QCOMPARE(d.size(), 3);
        QCOMPARE(d[1].conta, "71113");
        QVERIFY(d[1].debito);
        QCOMPARE(d[1].valor, 81300);
        QCOMPARE(d[1].ana + "/" + d[1].cus, "911/012");
        QCOMPARE(d[1].des, "Venda de mercadorias ");
        QCOMPARE(d[1].cod, 20);
        QCOMPARE(d[2].conta, "243313");
        QCOMPARE(d[2].valor, 18700);
        QCOMPARE(e_->linha.nint, 7002);
        QCOMPARE(e_->linha.codigoDescricao, 0);
    }

    // Codes whose counterpart cannot be posted: none for a code without it, the warning for
    // accounts that are not movement accounts or a rate outside 0-100.
    void contrapartidaSemEfeito_data()
    {
        QTest::addColumn<QString>("alteracao");
        QTest::addColumn<bool>("aviso");
        QTest::newRow("sem automatico") << "LanAuto = 0" << false;
        QTest::newRow("sem conta") << "LanConta1 = NULL" << false;
        QTest::newRow("conta de resumo") << "LanConta1 = '71'" << true;
        QTest::newRow("conta de IVA inexistente") << "LanContaIva1 = '2499999'" << true;
        QTest::newRow("taxa -100") << "LanPerIva1 = -100" << true;
        QTest::newRow("taxa 150") << "LanPerIva1 = 150" << true;
    }
    void contrapartidaSemEfeito()
    {
        QFETCH(QString, alteracao);
        QFETCH(bool, aviso);
        DM->DatabaseComum.execSQL("UPDATE Tab_Lanca SET " + alteracao + " WHERE LanCodigo = 20");
        QVERIFY(lancar("211111", "10.00", EntradaLancamentos::Credito, 20));
        QCOMPARE(documento(3, 7001).size(), 1);
        const auto perguntas = modalseam::asked();
        QCOMPARE(perguntas.size(), aviso ? 1 : 0);
        if (aviso)
            QVERIFY(perguntas.first().question.text.startsWith("O movimento automático refere contas não"));
    }

    // An account whose two-character root is missing: the engine opens it and reports it, so
    // the line, the root and every total are rolled back; the panel keeps the line and its
    // number to be tried again.
    void raizEmFaltaCancelaALinha()
    {
        DM->DatabaseFirma.execSQL("DELETE FROM PLA_GER WHERE PlaCon = '71'");
        QVERIFY(lancar("121", "10.00", EntradaLancamentos::Debito));
        const QString antes = totais();
        const qint64 linhas = somaSql("SELECT COUNT(*) FROM PLA_MOV");
        e_->linha.ana = "911";
        QVERIFY(!lancar("71113", "10.00", EntradaLancamentos::Credito, 20));
        QCOMPARE(totais(), antes);
        QCOMPARE(somaSql("SELECT COUNT(*) FROM PLA_MOV"), linhas);
        const auto perguntas = modalseam::asked();
        QCOMPARE(perguntas.size(), 1);
        QVERIFY(perguntas.first().question.text.startsWith("Ocorreu um erro durante a gravação do documento."));
        QVERIFY(perguntas.first().question.text.contains("71 -> Conta aberta automaticamente"));
        QVERIFY(perguntas.first().question.text.contains(">>>   A OPERAÇÃO FOI CANCELADA   <<<"));
        // Nothing of the failed line is lost.
        QCOMPARE(e_->linha.nint, 7001);
        QCOMPARE(e_->linha.ger, "71113");
        QCOMPARE(e_->linha.ana, "911");
        QCOMPARE(e_->linha.valor, M("10.00"));
        QCOMPARE(e_->linha.codigoDescricao, 20);
        QCOMPARE(e_->linha.lado, int(EntradaLancamentos::Credito));
        QCOMPARE(int(e_->foco), int(EntradaLancamentos::EditGer));
    }

    // A total the posting would carry past 64 bits raises inside the engine: the line is rolled
    // back with the same box and kept in the panel.
    void excepcaoNaGravacaoCancelaALinha()
    {
        DM->DatabaseFirma.execSQL("UPDATE PLA_GER SET PLADEB3 = 9223372036854770000 WHERE PlaCon = '12'");
        const qint64 linhas = somaSql("SELECT COUNT(*) FROM PLA_MOV");
        QVERIFY(!lancar("121", "100.00", EntradaLancamentos::Debito));
        QCOMPARE(somaSql("SELECT COUNT(*) FROM PLA_MOV"), linhas);
        QCOMPARE(somaSql("SELECT PLADEB3 FROM PLA_GER WHERE PlaCon = '121'"),
                 somaSql("SELECT SUM(MovValor) FROM PLA_MOV WHERE MovCon = '121' AND MovMes = 3 AND MovDeb"));
        const auto perguntas = modalseam::asked();
        QCOMPARE(perguntas.size(), 1);
        QVERIFY(perguntas.first().question.text.contains("Total acumulado fora dos limites"));
        QVERIFY(perguntas.first().question.text.contains(">>>   A OPERAÇÃO FOI CANCELADA   <<<"));
        QCOMPARE(e_->linha.ger, "121");
        QCOMPARE(e_->linha.nint, 7001);
    }

    // Another workstation holding the file (writing, or reading while the posting commits): the
    // usual question to try again. "Não" writes nothing and keeps the line in the panel; "Sim",
    // once the other lets go, posts it with its counterparts.
    void ficheiroOcupado_data()
    {
        QTest::addColumn<QByteArray>("outro");
        QTest::addColumn<int>("codigo");
        QTest::newRow("a escrever") << QByteArray("BEGIN IMMEDIATE; UPDATE PLA_GER SET PlaDes = PlaDes WHERE PlaCon = '11'") << 0;
        QTest::newRow("a ler") << QByteArray("BEGIN; SELECT COUNT(*) FROM PLA_MOV") << 0;
        QTest::newRow("a ler, com contrapartida") << QByteArray("BEGIN; SELECT COUNT(*) FROM PLA_MOV") << 20;
    }
    void ficheiroOcupado()
    {
        QFETCH(QByteArray, outro);
        QFETCH(int, codigo);
        DM->DatabaseFirma.setBusyTimeout(100);
        const QString antes = totais();
        const qint64 linhas = somaSql("SELECT COUNT(*) FROM PLA_MOV");
        const QString bloqueado = QStringLiteral(" Erro: Ficheiro bloqueado");
        {
            HolderProcess posto(DM->DatabaseFirma.fileName(), false, outro.constData());
            QVERIFY(posto.opened());
            modalseam::setResponder([](const modalseam::Question &) -> std::optional<QVariant> { return int(mrNo); });
            QVERIFY(!lancar("211111", "123.00", EntradaLancamentos::Debito, codigo));
            const auto perguntas = modalseam::asked();
            QCOMPARE(perguntas.size(), 1);
            QCOMPARE(perguntas.first().question.caption, bloqueado);
            QCOMPARE(perguntas.first().question.text, QStringLiteral("O ficheiro encontra-se bloqueado. \r\n\r\nDeseja tentar a operação novamente ?"));
            QCOMPARE(somaSql("SELECT COUNT(*) FROM PLA_MOV"), linhas);
            QCOMPARE(totais(), antes);
            QCOMPARE(e_->linha.ger, "211111");
            QCOMPARE(e_->linha.valor, M("123.00"));
            QCOMPARE(e_->linha.codigoDescricao, codigo);
            QCOMPARE(e_->linha.nint, 7001);
            QCOMPARE(e_->linha.lado, int(EntradaLancamentos::Debito));

            modalseam::reset();
            modalseam::setResponder([&posto](const modalseam::Question &q) -> std::optional<QVariant> {
                if (q.caption == QStringLiteral(" Erro: Ficheiro bloqueado"))
                    posto.stop();
                return int(mrYes);
            });
            QVERIFY(lancar("211111", "123.00", EntradaLancamentos::Debito, codigo));
            QCOMPARE(modalseam::asked().size(), 1);
        }
        const auto d = documento(3, 7001);
        QCOMPARE(d.size(), codigo ? 3 : 1);
        QCOMPARE(somaSql("SELECT COUNT(*) FROM PLA_MOV"), linhas + d.size());
        QVERIFY(totais() != antes);
        QCOMPARE(somaSql("SELECT PLADEB3 FROM PLA_GER WHERE PlaCon = '211111'") - somaSql("SELECT PLACRE3 FROM PLA_GER WHERE PlaCon = '211111'"),
                 somaSql("SELECT SUM(CASE WHEN MovDeb THEN MovValor ELSE -MovValor END) FROM PLA_MOV WHERE MovMes = 3 AND MovCon = '211111'"));
    }

    // A file another workstation holds while a posted line is amended or deleted: the same
    // question as posting. "Não" changes nothing; "Sim", once the other lets go, makes the change.
    void ficheiroOcupadoAoAlterar_data()
    {
        QTest::addColumn<QString>("alteracao");
        QTest::addColumn<qint64>("linhasDepois");   // of the document, once changed
        QTest::newRow("emendar") << "emendar" << qint64(2);
        QTest::newRow("apagar a linha") << "linha" << qint64(1);
        QTest::newRow("apagar o documento") << "documento" << qint64(0);
    }
    void ficheiroOcupadoAoAlterar()
    {
        QFETCH(QString, alteracao);
        QVERIFY(lancar("121", "100.00", EntradaLancamentos::Debito));
        QVERIFY(lancar("111", "100.00", EntradaLancamentos::Credito));
        const qint64 id = somaSql("SELECT MovId FROM PLA_MOV WHERE MovMes = 3 AND MovNint = 7001 AND MovCon = '111'");
        AlteracaoLancamentos a(DM->DatabaseFirma, SessaoFirma::Actual(), 10);
        a.mes = 3;
        const auto aberta = a.Ler(id);
        QVERIFY(aberta);
        const auto alterar = [&]() -> Resultado<void> {
            if (alteracao == "linha")
                return a.ApagarLinha(*aberta);
            if (alteracao == "documento")
                return a.ApagarDocumento(*aberta);
            LinhaLancamento l = aberta->linha;
            l.valor = M("90.00");
            return a.Emendar(*aberta, l);
        };
        DM->DatabaseFirma.setBusyTimeout(100);
        const QString antes = totais();
        const QString caption = QStringLiteral(" Erro: Ficheiro bloqueado");
        HolderProcess posto(DM->DatabaseFirma.fileName(), false,
                            "BEGIN IMMEDIATE; UPDATE PLA_GER SET PlaDes = PlaDes WHERE PlaCon = '11'");
        QVERIFY(posto.opened());
        modalseam::reset();
        modalseam::setResponder([](const modalseam::Question &) -> std::optional<QVariant> { return int(mrNo); });
        QVERIFY(Alterar(a, alterar, alteracao == "emendar").falhou(CodigoErro::FicheiroBloqueado));
        QCOMPARE(modalseam::asked().size(), 1);
        QCOMPARE(modalseam::asked().first().question.caption, caption);
        QCOMPARE(modalseam::asked().first().question.text,
                 QStringLiteral("O ficheiro encontra-se bloqueado. \r\n\r\nDeseja tentar a operação novamente ?"));
        QCOMPARE(documento(3, 7001).size(), 2);
        QCOMPARE(totais(), antes);

        modalseam::reset();
        modalseam::setResponder([&posto, caption](const modalseam::Question &q) -> std::optional<QVariant> {
            if (q.caption == caption)
                posto.stop();
            return int(mrYes);
        });
        QVERIFY(Alterar(a, alterar, alteracao == "emendar"));
        QCOMPARE(modalseam::asked().size(), 1);
        QTEST(qint64(documento(3, 7001).size()), "linhasDepois");
        QVERIFY(totais() != antes);
    }

    // A document date of any year stays as typed; a year below 1900 is no date.
    void dataDoDocumento()
    {
        for (const auto &[escrita, fica] : {std::pair{QDate(1899, 12, 31), QDate()}, {QDate(1900, 1, 1), QDate(1900, 1, 1)},
                                            {QDate(2018, 12, 28), QDate(2018, 12, 28)}, {QDate(2031, 2, 3), QDate(2031, 2, 3)}}) {
            e_->linha.dataDocumento = escrita;
            e_->DataDocumentoMudou();
            QCOMPARE(e_->linha.dataDocumento, fica);
            QVERIFY(e_->ValidarLinha(true));
        }
        QVERIFY(modalseam::asked().isEmpty());
    }

    // The write class itself asks nothing: a file another workstation holds comes back as its
    // code, for the line and for a counterpart alike, with nothing written; the window asks.
    void ficheiroOcupadoDevolvido_data()
    {
        QTest::addColumn<QByteArray>("outro");
        QTest::newRow("a escrever") << QByteArray("BEGIN IMMEDIATE; UPDATE PLA_GER SET PlaDes = PlaDes WHERE PlaCon = '11'");
        QTest::newRow("a ler") << QByteArray("BEGIN; SELECT COUNT(*) FROM PLA_MOV");
    }
    void ficheiroOcupadoDevolvido()
    {
        QFETCH(QByteArray, outro);
        DM->DatabaseFirma.setBusyTimeout(100);
        const QString antes = totais();
        const qint64 linhas = somaSql("SELECT COUNT(*) FROM PLA_MOV");
        HolderProcess posto(DM->DatabaseFirma.fileName(), false, outro.constData());
        QVERIFY(posto.opened());
        const LinhaLancamento l = e_->Linha();
        bool certo = true;
        const Resultado<void> linha = grav_->GravarLinha(l, &certo);
        QVERIFY(linha.falhou(CodigoErro::FicheiroBloqueado));
        QCOMPARE(linha.erro().texto, QStringLiteral("O ficheiro está bloqueado por outro utilizador."));
        QVERIFY(grav_->GravarContrapartida(l, "71113", false, M("100.00")).falhou(CodigoErro::FicheiroBloqueado));
        QVERIFY(modalseam::asked().isEmpty());
        QCOMPARE(somaSql("SELECT COUNT(*) FROM PLA_MOV"), linhas);
        QCOMPARE(totais(), antes);
    }

    // Enter with or without the keypad; the keypad's three signs; the rest passes.
    void classificarTecla_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<int>("tecla");
        using T = EntradaLancamentos::Tecla;
        const int kp = int(Qt::KeypadModifier);
        QTest::newRow("Return") << int(Qt::Key_Return) << 0 << int(T::Enter);
        QTest::newRow("Enter do teclado") << int(Qt::Key_Enter) << kp << int(T::Enter);
        QTest::newRow("+ do teclado") << int(Qt::Key_Plus) << kp << int(T::MaisTeclado);
        QTest::newRow("- do teclado") << int(Qt::Key_Minus) << kp << int(T::MenosTeclado);
        QTest::newRow("/ do teclado") << int(Qt::Key_Slash) << kp << int(T::DividirTeclado);
        QTest::newRow("+ da linha") << int(Qt::Key_Plus) << 0 << int(T::Outra);
        QTest::newRow("- da linha") << int(Qt::Key_Minus) << 0 << int(T::Outra);
        QTest::newRow("/ da linha") << int(Qt::Key_Slash) << 0 << int(T::Outra);
        QTest::newRow("Shift+Return") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << int(T::Outra);
        QTest::newRow("Ctrl + do teclado") << int(Qt::Key_Plus) << (kp | int(Qt::ControlModifier)) << int(T::Outra);
        QTest::newRow("* do teclado") << int(Qt::Key_Asterisk) << kp << int(T::Outra);
        QTest::newRow("digito do teclado") << int(Qt::Key_5) << kp << int(T::Outra);
    }
    void classificarTecla()
    {
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(int, tecla);
        QCOMPARE(int(EntradaLancamentos::ClassificarTecla(key, Qt::KeyboardModifiers(mods))), tecla);
    }

    // A counterpart that fails leaves the typed line saved (it counts as saved) and the other
    // counterpart is still tried, in its own transaction; the box names the one cancelled. The
    // document stays wrong, its number kept for the line to be posted by hand.
    void contrapartidaFalhadaGuardaALinha_data()
    {
        QTest::addColumn<QString>("raiz");        // the root removed: the engine reports its opening
        QTest::addColumn<QString>("guardada");    // the counterpart saved
        QTest::addColumn<QString>("cancelada");   // the box's line naming the one cancelled
        QTest::newRow("IVA") << "24" << "71113" << "Contrapartida do IVA: conta 243313, 1,87 € a débito.";
        QTest::newRow("base") << "71" << "243313" << "Contrapartida da base: conta 71113, 8,13 € a débito.";
    }
    void contrapartidaFalhadaGuardaALinha()
    {
        QFETCH(QString, raiz);
        QFETCH(QString, cancelada);
        DM->DatabaseFirma.execSQL("DELETE FROM PLA_GER WHERE PlaCon = ?", {raiz});
        QVERIFY(lancar("211111", "10.00", EntradaLancamentos::Credito, 20));
        const auto d = documento(3, 7001);
        QCOMPARE(d.size(), 2);
        QCOMPARE(d[0].conta, "211111");
        QTEST(d[1].conta, "guardada");
        QVERIFY(d[0].erro && d[1].erro);
        const auto perguntas = modalseam::asked();
        QCOMPARE(perguntas.size(), 2);
        QCOMPARE(perguntas[0].question.caption, " Erro no lançamento");
        QVERIFY(perguntas[0].question.text.contains(raiz + " -> Conta aberta automaticamente"));
        const QString &caixa = perguntas[1].question.text;
        QVERIFY2(caixa.startsWith("Ocorreu um erro durante a gravação da contrapartida automática do documento.")
                     && caixa.contains(">>>   A CONTRAPARTIDA FOI CANCELADA   <<<") && caixa.contains(cancelada)
                     && caixa.endsWith("Por favor, lance a contrapartida manualmente."),
                 qPrintable(caixa));
        QCOMPARE(e_->linha.codigoDescricao, 0);
        QCOMPARE(e_->linha.nint, 7001);
        QCOMPARE(somaSql("SELECT COUNT(*) FROM PLA_GER WHERE PlaCon = ?", {raiz}), 0);
    }

    // The entry class shows and asks nothing itself: a file another workstation holds is asked
    // about through its services, and the boxes come back to them. "Não" writes nothing and keeps
    // the line; "Sim", once the other lets go, posts it.
    void perguntaPelosServicos_data()
    {
        QTest::addColumn<bool>("repetir");
        QTest::newRow("Não") << false;
        QTest::newRow("Sim") << true;
    }
    void perguntaPelosServicos()
    {
        QFETCH(bool, repetir);
        struct Servicos : ServicosTeste {
            std::function<bool()> resposta;
            int perguntas = 0;
            QList<MensagemEntrada> mostradas;
            bool RepetirBloqueado() override
            {
                ++perguntas;
                return resposta();
            }
            void Mostrar(const MensagemEntrada &m) override { mostradas << m; }
        } servicos;
        EntradaLancamentos e(*grav_, servicos);
        e.Repor(3, 2019, 15, QDate(2019, 3, 15));
        e.linha = e_->linha;
        DM->DatabaseFirma.setBusyTimeout(100);
        const QString antes = totais();
        const qint64 linhas = somaSql("SELECT COUNT(*) FROM PLA_MOV");
        {
            HolderProcess posto(DM->DatabaseFirma.fileName(), false,
                                "BEGIN IMMEDIATE; UPDATE PLA_GER SET PlaDes = PlaDes WHERE PlaCon = '11'");
            QVERIFY(posto.opened());
            servicos.resposta = [&] {
                if (repetir)
                    posto.stop();
                return repetir;
            };
            QCOMPARE(e.Lancar(), repetir);
        }
        QCOMPARE(servicos.perguntas, 1);
        QVERIFY(servicos.mostradas.isEmpty());
        QVERIFY(modalseam::asked().isEmpty());
        QCOMPARE(somaSql("SELECT COUNT(*) FROM PLA_MOV"), linhas + (repetir ? 1 : 0));
        QCOMPARE(totais() == antes, !repetir);
        QCOMPARE(e.linha.ger, "121");
        QCOMPARE(e.linha.lado, repetir ? int(EntradaLancamentos::SemLado) : int(EntradaLancamentos::Debito));
        QCOMPARE(e.linha.nint, 7001);
        // The line's document is one-sided: wrong, and told so by the check of its number.
        const Resultado<bool> certo = e.VerificarDocumento(7001);
        QVERIFY(certo);
        QCOMPARE(*certo, !repetir);
    }

    // The write path returns what failed: the cancelled line's text as the error, a cancelled
    // counterpart's boxes beside a saved line; the entry class hands both to its services.
    void erroDaEscritaDevolvido()
    {
        DM->DatabaseFirma.execSQL("DELETE FROM PLA_GER WHERE PlaCon IN ('71', '24')");
        const qint64 linhas = somaSql("SELECT COUNT(*) FROM PLA_MOV");
        const auto semPerguntas = [] {
            qFatal("nenhuma pergunta esperada");
            return false;
        };
        LinhaLancamento l = e_->Linha();
        l.conta = "71113";
        l.valor = M("10.00");
        l.debito = false;
        const Resultado<LinhaLancada> cancelada = LancarLinha(*grav_, l, semPerguntas);
        QVERIFY(!cancelada);
        QCOMPARE(cancelada.erro().codigo, CodigoErro::Lancamento);
        const QString &texto = cancelada.erro().texto;
        QVERIFY2(texto.startsWith("Ocorreu um erro durante a gravação do documento.") && texto.contains("71 -> Conta aberta automaticamente")
                     && texto.contains(">>>   A OPERAÇÃO FOI CANCELADA   <<<"),
                 qPrintable(texto));
        QCOMPARE(somaSql("SELECT COUNT(*) FROM PLA_MOV"), linhas);

        l.conta = "211111";
        l.codigoDescricao = 20;
        const Resultado<LinhaLancada> guardada = LancarLinha(*grav_, l, semPerguntas);
        QVERIFY(guardada);
        QVERIFY(!guardada->documentoCerto);
        QCOMPARE(guardada->mensagens.size(), 4);
        for (int i : {0, 2}) {
            QCOMPARE(guardada->mensagens[i].tipo, MensagemEntrada::Tipo::Erro);
            QCOMPARE(guardada->mensagens[i].titulo, " Erro no lançamento");
            QVERIFY(guardada->mensagens[i].texto.startsWith("Ocorreu o seguinte erro na integração do movimento:"));
        }
        QVERIFY(guardada->mensagens[0].texto.contains("71 -> Conta aberta automaticamente"));
        QVERIFY(guardada->mensagens[1].texto.contains("Contrapartida da base: conta 71113, 8,13 € a débito."));
        QVERIFY(guardada->mensagens[2].texto.contains("24 -> Conta aberta automaticamente"));
        QVERIFY(guardada->mensagens[3].texto.contains("Contrapartida do IVA: conta 243313, 1,87 € a débito."));
        QCOMPARE(somaSql("SELECT COUNT(*) FROM PLA_MOV"), linhas + 1);
        QVERIFY(modalseam::asked().isEmpty());

        // Posted through the entry class, the same boxes go to its services, in order.
        struct Servicos : ServicosTeste {
            QList<MensagemEntrada> mostradas;
            void Mostrar(const MensagemEntrada &m) override { mostradas << m; }
        } servicos;
        EntradaLancamentos e(*grav_, servicos);
        e.Repor(3, 2019, 15, QDate(2019, 3, 15));
        e.linha = e_->linha;
        e.linha.ger = "71113";
        e.linha.valor = M("10.00");
        e.linha.lado = EntradaLancamentos::Credito;
        QVERIFY(!e.Lancar());
        QCOMPARE(servicos.mostradas, (QList<MensagemEntrada>{{MensagemEntrada::Tipo::Erro, texto, {}}}));
        servicos.mostradas.clear();
        e.linha.ger = "211111";
        e.linha.codigoDescricao = 20;
        QVERIFY(e.Lancar());
        QCOMPARE(servicos.mostradas, guardada->mensagens);
        QVERIFY(modalseam::asked().isEmpty());
    }

    // Keypad "/" takes the difference of the document being typed, counting only lines with a
    // general account, whatever else holds other numbers.
    void dividirUsaODocumentoEmCurso()
    {
        DM->DatabaseFirma.execSQL("INSERT INTO PLA_MOV (MovCon, MovAna, MovMes, MovDia, MovDiario, MovNint, MovDeb, MovValor) "
                                  "VALUES (NULL, '911', 3, 15, 30, 7001, 1, 990000), "
                                  "('121', NULL, 3, 15, 30, 7000, 1, 120000)");
        QVERIFY(lancar("121", "100.00", EntradaLancamentos::Debito));
        QVERIFY(lancar("111", "60.00", EntradaLancamentos::Credito));
        e_->linha.ger = "111";
        e_->Premir(EntradaLancamentos::EditGer, EntradaLancamentos::Tecla::DividirTeclado);
        const auto d = documento(3, 7001);
        QCOMPARE(d.last().valor, 400000);
        QVERIFY(!d.last().debito);
        QCOMPARE(e_->linha.nint, 7002);
        // Nothing left: an error sound, the reason told and no line.
        e_->linha.nint = 7001;
        e_->Premir(EntradaLancamentos::EditGer, EntradaLancamentos::Tecla::DividirTeclado);
        QCOMPARE(serv_.sonsErro, 1);
        QCOMPARE(documento(3, 7001).size(), d.size());
        QCOMPARE(modalseam::asked().size(), 1);
        QVERIFY(modalseam::asked().first().question.text.startsWith("O documento nº 7001 não tem valor por lançar"));
    }

    // After a run of lines, the totals of every account are what a re-sum of the journal gives.
    void totaisIguaisAoDiario()
    {
        const auto saldo = [] {
            return somaSql("SELECT SUM(PLADEB3) - SUM(PLACRE3) FROM PLA_GER WHERE PlaTip = 'M'");
        };
        const auto diario = [] {
            return somaSql("SELECT SUM(CASE WHEN MovDeb THEN MovValor ELSE -MovValor END) FROM PLA_MOV WHERE MovMes = 3 "
                           "AND IFNULL(MovCon, '') <> ''");
        };
        const qint64 creditos71 = somaSql("SELECT PLACRE3 FROM PLA_GER WHERE PlaCon = '71'");
        QCOMPARE(saldo(), diario());
        e_->linha.des = "Venda";
        QVERIFY(lancar("211111", "1230.00", EntradaLancamentos::Debito, 20));
        QVERIFY(lancar("221111", "615.00", EntradaLancamentos::Credito, 40));
        QVERIFY(lancar("221113", "61.50", EntradaLancamentos::Credito, 53));
        QVERIFY(lancar("121", "33.33", EntradaLancamentos::Debito));
        QVERIFY(lancar("111", "33.33", EntradaLancamentos::Credito));
        QCOMPARE(saldo(), diario());
        QCOMPARE(somaSql("SELECT PLACRE3 FROM PLA_GER WHERE PlaCon = '71'") - creditos71, 10000000);
        QCOMPARE(somaSql("SELECT ANACRE3 FROM PLA_ANA WHERE AnaCon = '911'"),
                 somaSql("SELECT SUM(MovValor) FROM PLA_MOV WHERE MovMes = 3 AND MovAna = '911' AND NOT MovDeb"));
    }
};

QTEST_MAIN(TstJournalEntrada)
#include "tst_journal_entrada.moc"
