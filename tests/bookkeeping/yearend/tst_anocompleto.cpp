// A new company's whole year through the windows' classes, as a new user runs it: the company
// created, its customer and supplier made from the journal's picker, a month of documents typed,
// the VAT return and Anexo L printed, the SAF-T exported, the year closed, opened and carried
// forward, a late correction and the carry-forward again. Every figure is checked against a
// re-sum of the journal lines, never against the code that produced it.
#include "bookkeeping/charts/formplanogerinserir.h"
#include "core/data/sessaofirma.h"
#include "support/janelaprincipal.h"
#include "bookkeeping/journal/entradalancamentos.h"
#include "bookkeeping/journal/lancamentosselconta.h"
#include "bookkeeping/journal/mostrarjanela.h"
#include "bookkeeping/tables/taxonomias.h"
#include "bookkeeping/yearend/aberturaano.h"
#include "core/firmas/anotransportado.h"
#include "bookkeeping/yearend/saldosano.h"
#include "bookkeeping/yearend/transferencias.h"
#include "core/app/janelas.h"
#include "core/app/periodos.h"
#include "core/firmas/criacaofirma.h"
#include "core/firmas/firmasfixture.h"
#include "core/firmas/seleccaofirma.h"
#include "interchange/exportacoesfirma.h"
#include "interchange/tst_saft_verificar.h"
#include "platform/report/expression.h"
#include "platform/report/reportexport.h"
#include "platform/report/reportmodel.h"
#include "platform/ui/dataedit.h"
#include "reports/kit/contextomapas.h"
#include "reports/mapas/formmapaivaano.h"
#include "reports/mapas/formmapaivames.h"

#include <QComboBox>
#include <QDirIterator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTest>

#include <map>

namespace {

using Saldos = std::map<QString, qint64>;

QString ficheiroAno(const AmbienteDM &amb, int ano) { return amb.ficheiro(TDM::NomeFicheiroFirma(1, ano)); }

// Debits less credits of every account of the general chart, each summing the lines of the
// accounts its code begins (summary accounts included), from the lines of `periodos` alone.
Saldos saldosDoDiario(const QString &ficheiro, const QString &periodos)
{
    TDatabase db(ficheiro);
    db.open();
    std::map<QString, qint64> porConta;
    {
        TStatement st(db, QStringLiteral("SELECT MovCon, SUM(CASE WHEN MovDeb THEN MovValor ELSE -MovValor END) FROM PLA_MOV "
                                         "WHERE COALESCE(MovCon, '') <> '' AND (%1) GROUP BY MovCon")
                              .arg(periodos)
                              .toUtf8(),
                      TStatement::Prepare::Own);
        while (st.step())
            porConta[st.toText(0)] = st.toInt64(1);
    }
    Saldos r;
    TStatement st(db, QByteArrayLiteral("SELECT PlaCon FROM PLA_GER"), TStatement::Prepare::Own);
    while (st.step()) {
        const QString c = st.toText(0);
        qint64 s = 0;
        for (auto i = porConta.lower_bound(c); i != porConta.end() && i->first.startsWith(c); ++i)
            s += i->second;
        r[c] = s;
    }
    db.close();
    return r;
}

// Sum of one side of the lines of the accounts beginning with `prefixo`, in periods primeiro..ultimo.
Montante lado(TDatabase &db, const QString &prefixo, bool debito, int primeiro, int ultimo)
{
    return Montante::fromUnidades(db.selectValue(QStringLiteral("SELECT COALESCE(SUM(MovValor), 0) FROM PLA_MOV WHERE "
                                                                "substr(MovCon, 1, length(?1)) = ?1 AND MovDeb = ?2 "
                                                                "AND MovMes BETWEEN ?3 AND ?4"),
                                                 DbValues{prefixo, debito, primeiro, ultimo})
                                      .toInt64());
}

struct Servicos : ServicosEntrada {
    Escolha Escolher(int, int, const QString &) override { return {}; }
    void SemContribuinte(const QString &) override {}
    void SomErro() override { ++erros; }
    void SomOk() override {}
    void LimparTeclado() override {}
    int erros = 0;
};

struct Linha {
    QString conta;
    QString valor;
    bool debito;
};

} // namespace

class TstAnoCompleto : public QObject {
    Q_OBJECT

private slots:
    void anoCompleto();
};

void TstAnoCompleto::anoCompleto()
{
    AmbienteFirmas ambiente(true);
    QVERIFY(ambiente.ok);
    const AmbienteDM &amb = ambiente.dm;
    modalseam::setShowUnattended(true);
    QStringList perguntas;
    int respostaTransporte = mrNo;
    modalseam::setResponder([&](const modalseam::Question &q) -> std::optional<QVariant> {
        if (q.kind != "MsgDlg")
            return std::nullopt;
        perguntas << q.text;
        if (q.text.startsWith(u"Os saldos deste ano já foram transportados"))
            return respostaTransporte;
        return int(mrOk);
    });
    anotransportado::Esquecer(SessaoFirma::Actual());

    // --- Company 1, year 2025, a micro-entity with the normal chart.
    QVERIFY(!TCriacaoFirma::PrepararDetalhes(1));
    TTable &fir = *DM->tbFirmas;
    fir.fieldByName("FirNome").setAsString(QStringLiteral("Papelaria do Ano Completo, Lda."));
    fir.fieldByName("FirContrib").setAsString(QStringLiteral("509999999"));
    fir.fieldByName("FirMorada").setAsString(QStringLiteral("Rua do Comércio, 25"));
    fir.fieldByName("FirLocal").setAsString(QStringLiteral("Braga"));
    fir.fieldByName("FirCodPostal").setAsString(QStringLiteral("4700-001"));
    fir.fieldByName("FirPais").setAsString(QStringLiteral("PT"));
    fir.fieldByName("FirTaxoType").setAsString(QStringLiteral("M"));
    TDadosFirmaNova nova;
    nova.numero = 1;
    nova.ano = 2025;
    QCOMPARE(int(TCriacaoFirma().Gravar(nova)), int(TCriacaoFirma::Criada));
    QVERIFY(QFileInfo::exists(ficheiroAno(amb, 2025)));

    DM->tbFirmas->refresh();
    DM->tbFirCtr->refresh();
    QVERIFY(ambiente.destacar(1, 2025));
    TSeleccaoFirma seleccao(JanelaPrincipal()->Sessao());
    QVERIFY(seleccao.SeleccionarFirma(1, false));
    QCOMPARE(JanelaPrincipal()->Sessao().FirmaNumero(), 1);
    QCOMPARE(JanelaPrincipal()->Sessao().Ano(), 2025);
    TDatabase &firma = DM->DatabaseFirma;

    // --- The bank account from the charts page, the customer and the suppliers from the journal's
    // picker: each through the general editor.
    TFormPlanoGerInserir *editor = &Janelas::De(JanelaPrincipal()).Obter<TFormPlanoGerInserir>();
    struct Parte {
        QString conta, nome, pais, contrib;
    };
    Parte preencher;
    const auto preencherEditor = [&] {
        escreverTexto(editor->EditDescritivo, preencher.nome);
        if (!preencher.contrib.isEmpty()) {
            escreverTexto(editor->EditContrib, preencher.contrib);
            DM->tbPlaGer->fieldByName("PlaPais").setAsString(preencher.pais);
            escreverTexto(editor->EditMorada, QStringLiteral("Avenida Central, 1"));
            escreverTexto(editor->EditCodPostal, QStringLiteral("4700-100"));
            escreverTexto(editor->EditLocal, QStringLiteral("Braga"));
        }
        editor->btnGravarClick();
    };
    Registo().RegistarJanela("FormPlanoGerInserir", [&](QWidget *) { return mostrar(*editor, preencherEditor); });

    preencher = {QStringLiteral("121"), QStringLiteral("Banco do Minho - conta à ordem"), {}, {}};
    DM->tbPlaGer->insert();
    DM->tbPlaGer->fieldByName("PlaTip").setAsString("M");
    mostrar(*editor, [&] {
        escreverTexto(editor->EditConta, preencher.conta);
        preencherEditor();
    });
    if (DM->tbPlaGer->state() != TDataSetState::Browse)
        DM->tbPlaGer->cancel();

    const QList<Parte> partes{
        {QStringLiteral("2111001"), QStringLiteral("Escola Básica do Vale"), QStringLiteral("PT"), QStringLiteral("509000029")},
        {QStringLiteral("2211001"), QStringLiteral("Distribuidora de Papel do Norte, S.A."), QStringLiteral("PT"),
         QStringLiteral("509000118")},
        {QStringLiteral("2211002"), QStringLiteral("Papeles del Sur, S.L."), QStringLiteral("ES"), QStringLiteral("B12345678")},
    };
    TFormLancamentosSelConta *picker = &Janelas::De(JanelaPrincipal()).Obter<TFormLancamentosSelConta>();
    for (const Parte &p : partes) {
        preencher = p;
        EscolhaConta escolha;
        mostrarPor(*picker, [&] { escolha = EscolherConta(JanelaPrincipal(), {.texto = p.conta}); }, [&] {
            picker->NovaConta(TFormLancamentosSelConta::PagGeral);
            picker->btnSeleccionarClick();
        });
        QCOMPARE(escolha.codigo, p.conta);
    }
    for (const QString &c : {QStringLiteral("121"), QStringLiteral("2111001"), QStringLiteral("2211001"), QStringLiteral("2211002")}) {
        QCOMPARE(firma.selectValue("SELECT PlaTip FROM PLA_GER WHERE PlaCon = ?", {c}).toString(), QStringLiteral("M"));
        const std::optional<int> esperada = taxonomias::CodigoPara(firma, QStringLiteral("M"), c);
        QVERIFY(esperada);
        QCOMPARE(firma.selectValue("SELECT PlaTaxoCode FROM PLA_GER WHERE PlaCon = ?", {c}).toInt64(), qint64(*esperada));
    }
    QCOMPARE(firma.selectValue("SELECT PlaContrib FROM PLA_GER WHERE PlaCon = '2211002'").toString(), QStringLiteral("B12345678"));

    // --- January typed in the journal, then the quarter's VAT settlement in March.
    GravacaoLancamentos gravacao(firma, DM->DatabaseComum, JanelaPrincipal()->Sessao(), JanelaPrincipal()->Opcoes().maxIntermedias);
    Servicos servicos;
    EntradaLancamentos entrada(gravacao, servicos);
    qint64 numero = 1;
    const auto lancarDocumento = [&](int mes, int dia, int diario, const QString &descricao, const QList<Linha> &linhas,
                                     const QString &pais = {}, const QString &contrib = {}) {
        entrada.Repor(mes, 2025, dia, DataDoPeriodo(2025, mes, dia));
        entrada.linha.dia = dia;
        entrada.DiaMudou();
        entrada.linha.nint = numero;
        entrada.linha.diario = diario;
        entrada.linha.des = descricao;
        for (const Linha &l : linhas) {
            entrada.linha.pais = pais;
            entrada.linha.contrib = contrib;
            entrada.linha.ger = l.conta;
            entrada.linha.valor = *Montante::parse(l.valor);
            entrada.linha.lado = l.debito ? EntradaLancamentos::Debito : EntradaLancamentos::Credito;
            if (!entrada.Lancar())
                return false;
        }
        // A balanced document moves the number on.
        if (entrada.linha.nint != numero + 1)
            return false;
        ++numero;
        return true;
    };
    const QString cli = QStringLiteral("2111001"), forn = QStringLiteral("2211001"), ue = QStringLiteral("2211002");
    QVERIFY(seleccao.SeleccionarFirma(1, true));
    // Sales at the three rates.
    QVERIFY(lancarDocumento(1, 6, 10, "Fatura 1", {{cli, "1230.00", true}, {"71113", "1000.00", false}, {"243313", "230.00", false}},
                            "PT", "509000029"));
    QVERIFY(lancarDocumento(1, 8, 10, "Fatura 2", {{cli, "1130.00", true}, {"71112", "1000.00", false}, {"243312", "130.00", false}},
                            "PT", "509000029"));
    QVERIFY(lancarDocumento(1, 9, 10, "Fatura 3", {{cli, "1060.00", true}, {"71111", "1000.00", false}, {"243311", "60.00", false}},
                            "PT", "509000029"));
    // Purchases at the three rates.
    QVERIFY(lancarDocumento(1, 10, 20, "Compra FT 88", {{"31113", "500.00", true}, {"243213", "115.00", true}, {forn, "615.00", false}},
                            "PT", "509000118"));
    QVERIFY(lancarDocumento(1, 11, 20, "Compra FT 89", {{"31112", "500.00", true}, {"243212", "65.00", true}, {forn, "565.00", false}},
                            "PT", "509000118"));
    QVERIFY(lancarDocumento(1, 12, 20, "Compra FT 90", {{"31111", "500.00", true}, {"243211", "30.00", true}, {forn, "530.00", false}},
                            "PT", "509000118"));
    // Goods bought in Spain: the VAT self-assessed, deducted and due.
    QVERIFY(lancarDocumento(1, 15, 20, "Compra intracomunitária",
                            {{"3112", "1800.00", true}, {"243213", "414.00", true}, {ue, "1800.00", false}, {"243341", "414.00", false}},
                            "ES", "B12345678"));
    // A service bought in another member state, reverse charge.
    QVERIFY(lancarDocumento(1, 16, 20, "Serviço do estrangeiro",
                            {{"6221", "500.00", true}, {"243233", "115.00", true}, {ue, "500.00", false}, {"243342", "115.00", false}},
                            "ES", "B12345678"));
    // The bank: the customer pays, the supplier is paid.
    QVERIFY(lancarDocumento(1, 20, 50, "Recebimento", {{"121", "3420.00", true}, {cli, "3420.00", false}}, "PT", "509000029"));
    QVERIFY(lancarDocumento(1, 21, 50, "Pagamento", {{forn, "1710.00", true}, {"121", "1710.00", false}}, "PT", "509000118"));
    // Salaries and their charges, and the net paid.
    QVERIFY(lancarDocumento(1, 31, 60, "Salários de Janeiro",
                            {{"632", "2000.00", true}, {"2312", "1600.00", false}, {"242", "180.00", false}, {"245", "220.00", false}}));
    QVERIFY(lancarDocumento(1, 31, 60, "Encargos de Janeiro", {{"635", "475.00", true}, {"245", "475.00", false}}));
    QVERIFY(lancarDocumento(1, 31, 50, "Pagamento de salários", {{"2312", "1600.00", true}, {"121", "1600.00", false}}));
    QCOMPARE(servicos.erros, 0);

    // The quarter's settlement, as the accountant posts it: the VAT accounts into 2435, the rest
    // of 2435 into 2436.
    const Montante liquidado = lado(firma, "2433", false, 1, 3) - lado(firma, "2433", true, 1, 3);
    const Montante dedutivel = lado(firma, "2432", true, 1, 3) - lado(firma, "2432", false, 1, 3);
    QCOMPARE(liquidado, *Montante::parse("949.00"));
    QCOMPARE(dedutivel, *Montante::parse("739.00"));
    QVERIFY(seleccao.SeleccionarFirma(3, true));
    QVERIFY(lancarDocumento(3, 31, 30, "Apuramento do IVA",
                            {{"243311", "60.00", true}, {"243312", "130.00", true}, {"243313", "230.00", true}, {"243341", "414.00", true},
                             {"243342", "115.00", true},
                             {"2435", "739.00", true}, {"2435", "210.00", true}, {"2435", "949.00", false}, {"243211", "30.00", false},
                             {"243212", "65.00", false}, {"243213", "529.00", false}, {"243233", "115.00", false},
                             {"2436", "210.00", false}}));

    // --- Quadro 06 of the 1st quarter and Anexo L, printed.
    testsupport::TestOutputFolder saida;
    QVERIFY(saida.isValid());
    QList<report::PreparedReport> mostrados;
    QMap<QString, QVariant> q;
    VisorMapas.preview = [&](report::Report &r, const report::PreparedReport &p, const TOpcoesVisor &) {
        mostrados << p;
        for (const char *campo : {"Q12", "Q13", "Q16", "Q17", "Q22", "Q24", "Q65", "FirmaNome", "FirmaNumero", "FirmaContrib",
                                  "Titulo do Mapa"})
            q.insert(QString::fromLatin1(campo), r.variables.value(QString::fromLatin1(campo)));
    };
    {
        TFormMapaIvaMes mapa;
        mapa.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mapa));
        mapa.ComboBoxMes->setCurrentIndex(0);
        mapa.BtnImprimir->click();
        mapa.reject();
    }
    QCOMPARE(mostrados.size(), 1);
    // The company and year the companies page chose head the statement.
    QCOMPARE(q["FirmaNome"].toString(), report::quotedLiteral(QStringLiteral("Papelaria do Ano Completo, Lda.")));
    QCOMPARE(q["FirmaNumero"].toString(), report::quotedLiteral(QStringLiteral("1")));
    QCOMPARE(q["FirmaContrib"].toString(), report::quotedLiteral(QStringLiteral("509.999.999")));
    QVERIFY2(q["Titulo do Mapa"].toString().endsWith(QStringLiteral(" de 2025'")), qPrintable(q["Titulo do Mapa"].toString()));
    QString erro;
    const QString pdfMes = saida.filePath(QStringLiteral("MapaIvaMes.pdf"));
    QVERIFY2(report::exportReport(mostrados[0], report::ExportFormat::Pdf, pdfMes, {}, &erro), qPrintable(erro));
    const auto montanteDe = [](const QVariant &v) { return v.canConvert<Montante>() ? v.value<Montante>() : Montante::fromUnidades(-1); };
    // The tax due to the State is the settlement: what 2436 received in the quarter, and what
    // the VAT accounts' lines give before it.
    const Montante aPagar = lado(firma, "2436", false, 1, 3) - lado(firma, "2436", true, 1, 3);
    QCOMPARE(aPagar, liquidado - dedutivel);
    QVERIFY2(montanteDe(q["Q65"]) == aPagar, qPrintable(montanteDe(q["Q65"]).toPlainString(2) + " / " + aPagar.toPlainString(2)));
    QCOMPARE(montanteDe(q["Q12"]), lado(firma, "3112", true, 1, 3));
    // The self-assessed VAT: the goods from Spain in field 13, the service in 17, each once; both
    // deducted with the other purchases. The service's base has no account of its own (field 16).
    QCOMPARE(montanteDe(q["Q13"]), lado(firma, "243341", false, 1, 3));
    QCOMPARE(montanteDe(q["Q13"]), *Montante::parse("414.00"));
    QCOMPARE(montanteDe(q["Q17"]), lado(firma, "243342", false, 1, 3));
    QCOMPARE(montanteDe(q["Q17"]), *Montante::parse("115.00"));
    // Field 16 names no account: the template gets no amount and prints it as not defined.
    QVERIFY(!q["Q16"].isValid());
    QCOMPARE(montanteDe(q["Q22"]), lado(firma, "243213", true, 1, 3));
    QCOMPARE(montanteDe(q["Q24"]), lado(firma, "24323", true, 1, 3));
    {
        TFormMapaIvaAno mapa;
        mapa.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mapa));
        mapa.BtnImprimir->click();
        mapa.reject();
    }
    QCOMPARE(mostrados.size(), 2);
    QVERIFY2(report::exportReport(mostrados[1], report::ExportFormat::Pdf, saida.filePath(QStringLiteral("MapaIvaAno.pdf")), {}, &erro),
             qPrintable(erro));
    QVERIFY(testsupport::pdfText(saida.filePath(QStringLiteral("MapaIvaAno.pdf"))).contains(u"ANEXO L"));

    // --- The SAF-T of 2025, valid at the first try.
    const QString saft = saida.filePath(QStringLiteral("SAF-T-PT-2025.xml"));
    const auto exportarSaft = [&] {
        ExportacaoSaft e = exportacoesfirma::Saft(SessaoFirma::Actual(), QStringLiteral("PT"), 23, 13, 6);
        e.Gravar(saft, nullptr, exportacoesfirma::LinhasDiario());
        QVERIFY2(e.Erros() == 0, qPrintable(e.Notas().join(QLatin1Char('\n'))));
        QCOMPARE(xmllint(saft, exportacoesfirma::EsquemaSaft()), QString());
        QFile f(saft);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const LeituraSaft r = lerSaft(f.readAll());
        QVERIFY2(r.falhas.isEmpty(), qPrintable(r.falhas.join(QLatin1Char('\n'))));
        QCOMPARE(r.totalDebito, r.totalCredito);
        QCOMPARE(r.totalDebito, Montante::fromUnidades(firma.selectValue("SELECT SUM(MovValor) FROM PLA_MOV WHERE MovDeb AND MovMes > 0").toInt64()));
    };
    exportarSaft();
    if (QTest::currentTestFailed())
        return;

    // --- Year end: the transfers to 811 and 818, 2026 opened, the balances carried.
    QVERIFY(seleccao.SeleccionarFirma(14, true));
    // The transfers to 811 and 818; the pairs each wrote.
    const auto transferir = [&] {
        QList<int> pares;
        for (auto janela : {TransferenciasFimDeAno::Janela::Para811, TransferenciasFimDeAno::Janela::Para818}) {
            TransferenciasFimDeAno::Pedido p;
            p.janela = janela;
            for (int g = 0; g < TransferenciasFimDeAno::NumeroGrupos(janela); ++g) {
                p.grupos << true;
                p.destinos << TransferenciasFimDeAno::DestinoPorOmissao(janela);
            }
            p.numero = TransferenciasFimDeAno::NumeroPorOmissao(janela);
            p.diario = 30;
            p.mes = 14;
            p.dataLan = QDate(2025, 12, 31);
            const auto r = TransferenciasFimDeAno(firma).Executar(p);
            if (!r || r->falhados != 0)
                return QList<int>();
            pares << r->pares;
        }
        return pares;
    };
    // No account of classes 6 and 7 and no 81x but 818 keeps a balance in 2025, re-summed from the journal.
    const auto resultadosSaldados = [&] {
        const Saldos fecho = saldosDoDiario(ficheiroAno(amb, 2025), QStringLiteral("1"));
        for (const auto &[c, v] : fecho)
            if ((c.startsWith(u'6') || c.startsWith(u'7') || (c.startsWith(QLatin1String("81")) && c.size() >= 3 && !c.startsWith(QLatin1String("818")))) && v != 0)
                return false;
        return fecho.at("818") != 0;
    };
    QCOMPARE(transferir().size(), 2);
    QVERIFY(resultadosSaldados());
    QVERIFY(TransferenciaSaldos::ResultadosPorTransferir(firma).isEmpty());
    const auto r2026 = AberturaAno(firma, DM->DatabaseComum).Executar(1, 2025, ficheiroAno(amb, 2026));
    QVERIFY2(r2026.ok(), qPrintable(r2026 ? QString() : r2026.erro().texto));
    const auto transportar = [&] {
        TransferenciaSaldos::Pedido p;
        p.ficheiroNovo = ficheiroAno(amb, 2026);
        p.anoNovo = 2026;
        p.diario = 1;
        p.dataLan = QDate(2026, 1, 1);
        return TransferenciaSaldos(firma, DM->DbNovoAno).Executar(p);
    };
    const auto primeiro = transportar();
    QVERIFY2(primeiro.ok(), qPrintable(primeiro ? QString() : primeiro.erro().texto));
    QVERIFY(!primeiro->desequilibrado);

    // --- A late correction into 2025: a payment forgotten. Asked first; "No" keeps the year.
    const qint64 linhasAntes = firma.selectValue("SELECT COUNT(*) FROM PLA_MOV").toInt64();
    QVERIFY(seleccao.SeleccionarFirma(12, true));
    perguntas.clear();
    respostaTransporte = mrNo;
    QVERIFY(!lancarDocumento(12, 30, 50, "Pagamento esquecido", {{forn, "300.00", true}, {"121", "300.00", false}}, "PT", "509000118"));
    QCOMPARE(firma.selectValue("SELECT COUNT(*) FROM PLA_MOV").toInt64(), linhasAntes);
    QCOMPARE(perguntas, QStringList{anotransportado::Pergunta(2026)});
    // The question names both steps to redo.
    QVERIFY2(perguntas.first().contains(u"as transferências para 811 e 818 e o transporte de saldos"), qPrintable(perguntas.first()));
    respostaTransporte = mrYes;
    QVERIFY(lancarDocumento(12, 30, 50, "Pagamento esquecido", {{forn, "300.00", true}, {"121", "300.00", false}}, "PT", "509000118"));
    QCOMPARE(perguntas.filter(u"Os saldos deste ano").size(), 2);
    // A late expense: agreed once, not asked again; it leaves a result behind the transfers.
    QVERIFY(lancarDocumento(12, 31, 50, "Electricidade de Dezembro", {{"6241", "10.00", true}, {"121", "10.00", false}}));
    QCOMPARE(perguntas.filter(u"Os saldos deste ano").size(), 2);
    QVERIFY(!resultadosSaldados());
    {
        // What the carry-forward asks about before it writes.
        const QList<TransferenciaSaldos::SaldoPorTransferir> porTransferir = TransferenciaSaldos::ResultadosPorTransferir(firma);
        QCOMPARE(porTransferir.size(), 1);
        QCOMPARE(porTransferir.first().conta, QStringLiteral("6241"));
        QCOMPARE(porTransferir.first().saldo, *Montante::parse("10.00"));
    }
    // Until carried again, 2026 opens on the old closing of the bank.
    QVERIFY(saldosDoDiario(ficheiroAno(amb, 2026), QStringLiteral("MovMes = 0")).at("121")
            != saldosDoDiario(ficheiroAno(amb, 2025), QStringLiteral("1")).at("121"));

    // The transfers again move only what is left: the expense into 811, 811 into 818.
    QCOMPARE(transferir(), QList<int>({1, 1}));
    QVERIFY(resultadosSaldados());
    QVERIFY(TransferenciaSaldos::ResultadosPorTransferir(firma).isEmpty());
    const auto segundo = transportar();
    QVERIFY2(segundo.ok(), qPrintable(segundo ? QString() : segundo.erro().texto));
    QCOMPARE(segundo->substituidas, qint64(primeiro->linhas));

    // --- Every account of 2025's chart opens 2026 on its closing, both re-summed from PLA_MOV.
    const Saldos fecho = saldosDoDiario(ficheiroAno(amb, 2025), QStringLiteral("1"));
    const Saldos abertura = saldosDoDiario(ficheiroAno(amb, 2026), QStringLiteral("MovMes = 0"));
    int contas = 0;
    for (const auto &[c, v] : fecho) {
        QVERIFY2(abertura.count(c), qPrintable(c));
        QCOMPARE(abertura.at(c), v);
        ++contas;
    }
    QVERIFY(contas > 100);
    QCOMPARE(fecho.at("121"), Montante::parse("-200.00")->unidades());
    // 2026 opens with no result account of 2025 but 818.
    {
        TDatabase novo(ficheiroAno(amb, 2026));
        novo.open();
        QCOMPARE(novo.selectValue("SELECT COUNT(*) FROM PLA_MOV WHERE MovMes = 0 AND (substr(MovCon, 1, 1) IN ('6', '7') "
                                  "OR (substr(MovCon, 1, 2) = '81' AND substr(MovCon, 1, 3) <> '818'))")
                     .toInt64(),
                 qint64(0));
        novo.close();
    }
    QCOMPARE(abertura.at("818"), fecho.at("818"));
    QCOMPARE(abertura.at("6"), qint64(0));

    // The 2025 SAF-T again, after the correction; every movement account of both years has its
    // taxonomy.
    QVERIFY(seleccao.SeleccionarFirma(12, false));
    exportarSaft();
    for (int ano : {2025, 2026}) {
        TDatabase db(ficheiroAno(amb, ano));
        db.open();
        QCOMPARE(db.selectValue("SELECT COUNT(*) FROM PLA_GER WHERE PlaTip = 'M' AND PlaTaxoCode IS NULL").toInt64(), qint64(0));
        db.close();
    }

    // The company's folder for whoever wants to open it.
    DM->DatabaseFirma.close();
    const QDir origem(amb.ficheiro(QStringLiteral("UserDB")));
    QDirIterator it(origem.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        if (f.endsWith(QLatin1String(".lck")))
            continue;
        const QString destino = saida.filePath(QStringLiteral("UserDB/") + origem.relativeFilePath(f));
        QDir().mkpath(QFileInfo(destino).path());
        QFile::remove(destino);
        QVERIFY(QFile::copy(f, destino));
    }
    QVERIFY(QFileInfo::exists(saida.filePath(QStringLiteral("UserDB/001/SNC_Firma001_2025.abs"))));
    QVERIFY(QFileInfo::exists(saida.filePath(QStringLiteral("UserDB/001/SNC_Firma001_2026.abs"))));
}

QTEST_MAIN(TstAnoCompleto)
#include "tst_anocompleto.moc"
