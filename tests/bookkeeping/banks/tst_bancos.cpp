// The banks page offscreen over a copy of the sample company 999/2019: choosing an account,
// ticking its lines against the statement, the totals and their refreshing, the filter, the
// refusals (a beep and nothing written) and the printed sheet.
#include "bookkeeping/banks/tframebancos.h"
#include "support/janelaprincipal.h"
#include "core/app/registo.h"
#include "core/app/tapp.h"
#include "core/data/dmfixture.h"
#include "core/mainwindow/tform1.h"
#include "platform/report/reportexport.h"
#include "platform/sys/desktopseam.h"
#include "platform/ui/datagrid.h"
#include "reports/kit/contextomapas.h"
#include "reports/kit/mapaskit.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// A journal line of the small fixture, straight into the file: reconciliation never posts.
void linha(const QString &conta, int mes, int nint, bool debito, qint64 unidades, bool conciliada,
           const QString &descricao = QStringLiteral("Movimento de teste"))
{
    DM->DatabaseFirma.execSQL(
        QStringLiteral("INSERT INTO PLA_MOV (MovCon, MovMes, MovDia, MovDiario, MovNint, MovDes, MovDeb, MovValor, "
                       "MovTipo, MovDataLan, MovBanConciliado, MovBanDataCon) VALUES (?, ?, 10, 5, ?, ?, ?, ?, '1', ?, ?, ?)"),
        DbValues{conta, mes, nint, descricao, debito, qint64(unidades), QDate(2019, mes, 10), conciliada,
                 conciliada ? DbValue(QDate(2019, mes, 20)) : DbValue()});
}

// The marks of every line of an account, in a fixed order: what a refusal must leave alone.
QString marcas(const QString &conta)
{
    return DM->DatabaseFirma
        .selectValue(QStringLiteral("SELECT group_concat(m, '|') FROM (SELECT MovId || ':' || COALESCE(MovBanConciliado, 'n') "
                                    "|| ':' || COALESCE(MovBanDataCon, 'n') AS m FROM PLA_MOV WHERE MovCon = ? ORDER BY MovId)"),
                     {conta})
        .toString();
}

// The account's balance as the chart's period totals hold it: debits less credits of every period.
Montante saldoDoPlano(const QString &conta)
{
    QStringList partes;
    TQuery colunas(&DM->DatabaseFirma);
    colunas.setSQL(QStringLiteral("SELECT name FROM pragma_table_info('PLA_GER') WHERE name LIKE 'PLADEB%'"));
    colunas.open();
    for (colunas.first(); !colunas.eof(); colunas.next()) {
        const QString deb = colunas.fieldByName(QStringLiteral("name")).asString();
        partes << deb + QStringLiteral(" - PLACRE") + deb.mid(6);
    }
    return Montante::fromUnidades(
        DM->DatabaseFirma.selectValue(QStringLiteral("SELECT ") + partes.join(QStringLiteral(" + ")) +
                                          QStringLiteral(" FROM PLA_GER WHERE PlaCon = ?"),
                                      {conta})
            .toInt64());
}

} // namespace

class TstBancos : public QObject {
    Q_OBJECT
    std::unique_ptr<AmbienteDM> amb_;
    testsupport::TestOutputFolder saida_;
    TFrameBancos *f_ = nullptr;
    int beeps_ = 0;
    QList<report::PreparedReport> mostrados_;
    QStringList variaveis_;

    ConciliacaoBancaria *c() const { return f_->Conciliacao(); }
    TQuery *linhas() const { return c()->Q_BancoDetalhe(); }

    // Chooses the account in the list with "&Seleccionar".
    bool escolher(const QString &conta)
    {
        f_->SetTab(1);
        if (!c()->Q_BancosLista()->locate(QStringLiteral("PlaCon"), {conta}))
            return false;
        QTest::mouseClick(f_->btnSeleccionar, Qt::LeftButton);
        return true;
    }
    bool irPara(int mes, int nint)
    {
        return linhas()->locate(QStringLiteral("MovMes;MovNint"), {mes, nint});
    }
    QStringList contasMostradas()
    {
        QStringList r;
        const qint64 id = c()->MovIdActual();
        for (linhas()->first(); !linhas()->eof(); linhas()->next())
            r << linhas()->fieldByName(QStringLiteral("MovCon")).asString();
        c()->Reposicionar(id, 1);
        r.removeDuplicates();
        return r;
    }
    void clicar(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

private slots:
    void initTestCase()
    {
        amb_ = std::make_unique<AmbienteDM>();
        QVERIFY(DM);
        Registo().Limpar();
        Registo().RegistarFrame(QStringLiteral("FrameBancos"), [](QWidget *pai, TForm1 &) { return new TFrameBancos(pai); });
        APP = new TAPP();
        new TForm1();
        QVERIFY(AbrirFirmaExemplo(*amb_, true));
        NomearFirma(QStringLiteral("Empresa de Exemplo, Lda."), QStringLiteral("999.999.990"));
        f_ = dynamic_cast<TFrameBancos *>(JanelaPrincipal()->FrameBancos());
        QVERIFY(f_);
        desktopseam::setHandler([this](const desktopseam::Request &r) {
            if (r.kind == desktopseam::Request::Beep)
                ++beeps_;
            return true;
        });
        VisorMapas.preview = [this](report::Report &r, const report::PreparedReport &p, const TOpcoesVisor &) {
            mostrados_ << p;
            variaveis_.clear();
            for (const auto &e : r.variables.entries())
                variaveis_ << e.name + QLatin1Char('=') + e.value.toString();
        };
        JanelaPrincipal()->resize(1200, 760);
        JanelaPrincipal()->show();
        JanelaPrincipal()->ExecutarOpcao(61);
        QCOMPARE(JanelaPrincipal()->PaginaActual(), int(TForm1::PagBancos));
        QVERIFY(c()->Q_BancosLista()->active());
        QVERIFY(saida_.isValid());
    }
    void cleanupTestCase()
    {
        desktopseam::setHandler({});
        VisorMapas = {};
        delete JanelaPrincipal();
        delete APP;
        APP = nullptr;
        amb_.reset();
    }
    void cleanup() { DM->DatabaseFirma.execSQL(QStringLiteral("DELETE FROM PLA_MOV WHERE MovNint = 5010")); }
    void init()
    {
        beeps_ = 0;
        modalseam::reset();
        if (f_->btnActualizarAuto->isChecked())
            clicar(f_->btnActualizar);
        if (f_->checkPorConsolidar->isChecked())
            clicar(f_->checkPorConsolidar);
    }

    // The list holds the bank accounts of both classes, summaries included, in code order.
    void lista()
    {
        QStringList contas;
        TQuery *l = c()->Q_BancosLista();
        for (l->first(); !l->eof(); l->next())
            contas << l->fieldByName(QStringLiteral("PlaTip")).asString() + l->fieldByName(QStringLiteral("PlaCon")).asString();
        QCOMPARE(contas, (QStringList{"R12", "M121", "M122", "R13"}));
        f_->SetTab(1);
        QVERIFY(JanelaPrincipal()->grab().toImage().save(saida_.filePath(QStringLiteral("FrameBancosLista.png"))));
        DataGridStyle s;
        TFrameBancos::EstiloConta(QStringLiteral("R"), s);
        QCOMPARE(s.background, QColor(255, 192, 192));
        QVERIFY(s.font && s.font->bold());
    }

    // D 1.000,00 and C 250,00 of which the credit is reconciled.
    void casoDaConta()
    {
        DM->DatabaseFirma.execSQL(QStringLiteral("INSERT INTO PLA_GER (PlaTip, PlaCon, PlaDes) VALUES ('M', '1291', 'Banco de Teste')"));
        linha(QStringLiteral("1291"), 3, 5001, true, 10000000, false);
        linha(QStringLiteral("1291"), 4, 5002, false, 2500000, true);
        c()->Q_BancosLista()->refresh();
        QVERIFY(escolher(QStringLiteral("1291")));
        QCOMPARE(f_->Tab(), 2);
        QCOMPARE(c()->ValorLancado(), Montante::fromInteiro(750));
        QCOMPARE(c()->ValorConsolidado(), Montante::fromInteiro(-250));
        QCOMPARE(f_->LabelValorLancado->text(), QStringLiteral("750,00"));
        QCOMPARE(f_->LabelValorConsolidado->text(), QStringLiteral("-250,00"));
        QVERIFY(f_->LabelConta->text().contains(QStringLiteral("Banco de Teste")));
        QCOMPARE(linhas()->recordCount(), 2);
        QCOMPARE(linhas()->recNo(), 2);   // on the last line
        QCOMPARE(beeps_, 0);
    }

    // Reconciling counts in the totals at once only while automatic refreshing is on.
    void actualizacao_data()
    {
        QTest::addColumn<QList<int>>("cliques");   // "Actualizar" tags clicked before reconciling
        QTest::addColumn<bool>("automatica");
        QTest::newRow("desligada") << QList<int>{} << false;
        QTest::newRow("automatica") << QList<int>{2} << true;
        QTest::newRow("automatica desligada por Actualizar") << QList<int>{2, 1} << false;
        QTest::newRow("automatica desligada por segundo clique") << QList<int>{2, 2} << false;
        QTest::newRow("Actualizar depois de automatica") << QList<int>{1, 2} << true;
    }
    void actualizacao()
    {
        QFETCH(QList<int>, cliques);
        QFETCH(bool, automatica);
        QVERIFY(escolher(QStringLiteral("1291")));
        for (int tag : cliques)
            clicar(tag == 1 ? f_->btnActualizar : f_->btnActualizarAuto);
        QCOMPARE(f_->btnActualizar->isChecked(), automatica);
        QCOMPARE(f_->btnActualizarAuto->isChecked(), automatica);

        QVERIFY(irPara(3, 5001));
        clicar(f_->btnConsolidar);
        QCOMPARE(beeps_, 0);
        QCOMPARE(DM->DatabaseFirma.selectValue(QStringLiteral("SELECT MovBanDataCon FROM PLA_MOV WHERE MovNint = 5001")).toString(),
                 QDate::currentDate().toString(Qt::ISODate));
        const QString antes = QStringLiteral("-250,00"), depois = QStringLiteral("750,00");
        QCOMPARE(f_->LabelValorConsolidado->text(), automatica ? depois : antes);
        clicar(f_->btnActualizar);
        QCOMPARE(f_->LabelValorConsolidado->text(), depois);
        QVERIFY(!f_->btnActualizarAuto->isChecked());

        // Back as it was, for the next row.
        QVERIFY(irPara(3, 5001));
        clicar(f_->btnAnularConsolidacao);
        QVERIFY(DM->DatabaseFirma.selectValue(QStringLiteral("SELECT MovBanDataCon FROM PLA_MOV WHERE MovNint = 5001")).isNull());
        clicar(f_->btnActualizar);
        QCOMPARE(f_->LabelValorConsolidado->text(), antes);
    }

    // Only the lines to reconcile: the reconciled hidden, a line reconciled leaves the list.
    void filtro()
    {
        linha(QStringLiteral("1291"), 5, 5003, true, 1230000, false);
        QVERIFY(escolher(QStringLiteral("1291")));
        QCOMPARE(linhas()->recordCount(), 3);
        clicar(f_->checkPorConsolidar);
        QCOMPARE(linhas()->recordCount(), 2);
        QCOMPARE(linhas()->recNo(), 1);
        QCOMPARE(linhas()->fieldByName(QStringLiteral("MovNint")).asLargeInt(), 5001);
        clicar(f_->btnConsolidar);
        QCOMPARE(linhas()->recordCount(), 1);
        QCOMPARE(linhas()->fieldByName(QStringLiteral("MovNint")).asLargeInt(), 5003);
        QCOMPARE(f_->grelhaMovimentos->view()->model()->rowCount(), 1);
        clicar(f_->checkPorConsolidar);
        QCOMPARE(linhas()->recordCount(), 3);
        QCOMPARE(linhas()->recNo(), 3);
        QVERIFY(irPara(3, 5001));
        clicar(f_->btnAnularConsolidacao);
        QCOMPARE(beeps_, 0);
    }

    // Refusals sound the beep and write nothing.
    void recusas_data()
    {
        QTest::addColumn<QString>("accao");
        QTest::addColumn<int>("mes");
        QTest::addColumn<int>("nint");
        QTest::newRow("consolidar uma consolidada") << "consolidar" << 4 << 5002;
        QTest::newRow("anular uma por consolidar") << "anular" << 3 << 5001;
        QTest::newRow("escolher uma conta de razão") << "razao" << 0 << 0;
    }
    void recusas()
    {
        QFETCH(QString, accao);
        QFETCH(int, mes);
        QFETCH(int, nint);
        QVERIFY(escolher(QStringLiteral("1291")));
        const QString antes = marcas(QStringLiteral("1291"));
        const int mudancas = DM->DatabaseFirma.totalChanges();
        if (accao == QLatin1String("razao")) {
            f_->SetTab(1);
            QVERIFY(c()->Q_BancosLista()->locate(QStringLiteral("PlaCon"), {QStringLiteral("12")}));
            clicar(f_->btnSeleccionar);
            QCOMPARE(f_->Tab(), 1);
        } else {
            QVERIFY(irPara(mes, nint));
            clicar(accao == QLatin1String("consolidar") ? f_->btnConsolidar : f_->btnAnularConsolidacao);
        }
        QCOMPARE(beeps_, 1);
        QCOMPARE(marcas(QStringLiteral("1291")), antes);
        QCOMPARE(DM->DatabaseFirma.totalChanges(), mudancas);
    }

    // A line changed or removed on another workstation since it was read: refused and reloaded.
    void marcaDesactualizada_data()
    {
        QTest::addColumn<QString>("outroPosto");
        QTest::addColumn<int>("linhasDepois");
        QTest::newRow("consolidada noutro posto")
            << "UPDATE PLA_MOV SET MovBanConciliado = 1, MovBanDataCon = '2019-12-31' WHERE MovNint = 5010" << 4;
        QTest::newRow("apagada noutro posto") << "DELETE FROM PLA_MOV WHERE MovNint = 5010" << 3;
        QTest::newRow("passada a outra conta") << "UPDATE PLA_MOV SET MovCon = '122' WHERE MovNint = 5010" << 3;
    }
    void marcaDesactualizada()
    {
        QFETCH(QString, outroPosto);
        QFETCH(int, linhasDepois);
        linha(QStringLiteral("1291"), 6, 5010, true, 1230000, false);
        QVERIFY(escolher(QStringLiteral("1291")));
        QVERIFY(irPara(6, 5010));
        const QString depoisDoOutro = [&] {
            sqlNoFicheiro(DM->DatabaseFirma.fileName(), outroPosto);
            return marcas(QStringLiteral("1291")) + marcas(QStringLiteral("122"));
        }();
        clicar(f_->btnConsolidar);
        QCOMPARE(beeps_, 1);
        QCOMPARE(marcas(QStringLiteral("1291")) + marcas(QStringLiteral("122")), depoisDoOutro);
        QCOMPARE(linhas()->recordCount(), linhasDepois);
        if (linhasDepois == 4) {
            QVERIFY(irPara(6, 5010));
            QVERIFY(linhas()->fieldByName(QStringLiteral("MovBanConciliado")).asBoolean());
        }
    }

    // Choosing another bank shows that bank's lines and totals, never the previous account's.
    void outroBanco()
    {
        linha(QStringLiteral("122"), 7, 6001, true, 4000000, false, QStringLiteral("Depósito na Caixa"));
        linha(QStringLiteral("122"), 8, 6002, false, 150000, true, QStringLiteral("Comissão"));
        QVERIFY(escolher(QStringLiteral("121")));
        QCOMPARE(contasMostradas(), QStringList{"121"});
        QVERIFY(escolher(QStringLiteral("122")));
        QCOMPARE(f_->Tab(), 2);
        QCOMPARE(contasMostradas(), QStringList{"122"});
        QCOMPARE(linhas()->recordCount(), 2);
        QCOMPARE(f_->LabelValorLancado->text(), QStringLiteral("385,00"));
        QCOMPARE(f_->LabelValorConsolidado->text(), QStringLiteral("-15,00"));
        QVERIFY(f_->LabelConta->text().contains(QStringLiteral("122")));
        // Going to the tab by hand after picking another row in the list reloads too.
        f_->SetTab(1);
        QVERIFY(c()->Q_BancosLista()->locate(QStringLiteral("PlaCon"), {QStringLiteral("1291")}));
        f_->SetTab(2);
        QCOMPARE(contasMostradas(), QStringList{"1291"});
    }

    // The sample's bank account at period 12: three December lines reconciled and one of
    // November cancelled; the totals agree with the journal and the printed sheet with both.
    void exemplo121()
    {
        QVERIFY(escolher(QStringLiteral("121")));
        QCOMPARE(c()->ValorLancado(), saldoDoPlano(QStringLiteral("121")));
        clicar(f_->btnActualizarAuto);
        for (int nint : {289, 292, 298}) {
            QVERIFY(irPara(12, nint));
            clicar(f_->btnConsolidar);
        }
        QVERIFY(irPara(11, 288));
        clicar(f_->btnAnularConsolidacao);
        QCOMPARE(beeps_, 0);
        QCOMPARE(f_->LabelValorLancado->text(), QStringLiteral("20.359,18"));
        QCOMPARE(f_->LabelValorConsolidado->text(), QStringLiteral("1.693,90"));
        QCOMPARE(c()->ValorLancado(), saldoDoPlano(QStringLiteral("121")));
        const Montante conciliado = Montante::fromUnidades(
            DM->DatabaseFirma
                .selectValue(QStringLiteral("SELECT SUM(CASE WHEN MovDeb THEN MovValor ELSE -MovValor END) FROM PLA_MOV "
                                            "WHERE MovCon = '121' AND MovBanConciliado"))
                .toInt64());
        QCOMPARE(c()->ValorConsolidado(), conciliado);

        QVERIFY(irPara(12, 292));
        const qint64 noLinha = c()->MovIdActual();
        mostrados_.clear();
        clicar(f_->BtnImprimir);
        QCOMPARE(mostrados_.size(), 1);
        QCOMPARE(c()->MovIdActual(), noLinha);
        QVERIFY(variaveis_.contains(QStringLiteral("Numero da Conta='121'")));
        QVERIFY(variaveis_.contains(QStringLiteral("Valor Lançado='20.359,18'")));
        QVERIFY(variaveis_.contains(QStringLiteral("Valor Conciliado='1.693,90'")));
        const QString pdf = saida_.filePath(QStringLiteral("BancosDetalhe.pdf"));
        QString erro;
        QVERIFY2(report::exportReport(mostrados_.last(), report::ExportFormat::Pdf, pdf, {}, &erro), qPrintable(erro));
        const QString texto = testsupport::pdfText(pdf);
        QVERIFY2(texto.contains(QStringLiteral("Banco Exemplo - conta à ordem")), qPrintable(texto.left(2000)));
        for (const char *valor : {"20.359,18", "1.693,90", "7.589,63", "7.040,78", "800,00"})
            QVERIFY2(texto.contains(QLatin1String(valor)), valor);
        QVERIFY(texto.contains(QStringLiteral("Débito")) && texto.contains(QStringLiteral("Crédito")));
        // The debit of 12/289 sits in the debit column, left of the credit column's heading.
        const QStringList l = texto.split(QLatin1Char('\n'));
        const auto coluna = [&](const QString &procura) -> qsizetype {
            for (const QString &s : l)
                if (s.contains(procura))
                    return s.indexOf(procura);
            return -1;
        };
        QVERIFY(coluna(QStringLiteral("7.589,63")) < coluna(QStringLiteral("Crédito")));
        QVERIFY(coluna(QStringLiteral("7.040,78")) > coluna(QStringLiteral("Débito")));
        QVERIFY(f_->MapaImpresso());
        QCOMPARE(f_->MapaImpresso()->relatorio.datasets.indexOf(QStringLiteral("frxBancoDetalhe")), -1);

        const QImage imagem = JanelaPrincipal()->grab().toImage();
        QVERIFY(imagem.save(saida_.filePath(QStringLiteral("FrameBancos.png"))));
    }
};

QTEST_MAIN(TstBancos)
#include "tst_bancos.moc"
