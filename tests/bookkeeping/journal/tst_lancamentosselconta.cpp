// The account picker driven as its callers drive it: page, text handed in, shown modally, the
// result read back. Over a copy of the sample company, with a few rows of our own.
#include "bookkeeping/journal/lancamentosselconta.h"
#include "core/app/registo.h"
#include "core/data/dmfixture.h"
#include "platform/ui/datagrid.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include "bookkeeping/journal/mostrarjanela.h"
#include <QTimer>

namespace {


QString contaActual() { return DM->tbSelPlaGer->fieldByName("PlaCon").asString(); }

void irPara(TTable *t, const QString &codigo) { QVERIFY(t->findKey(DbValue(codigo))); }

} // namespace

class TstLancamentosSelConta : public QObject {
    Q_OBJECT
    std::unique_ptr<AmbienteDM> amb_;
    TFormLancamentosSelConta *p_ = nullptr;

    // The picker asked `pedido` as its callers ask it, `accao` run inside once it is up.
    EscolhaConta escolher(const PedidoConta &pedido, const std::function<void()> &accao, bool *aberto = nullptr)
    {
        EscolhaConta e;
        mostrarPor(*p_, [&] { e = p_->Escolher(pedido); }, accao, aberto);
        return e;
    }

private slots:
    void initTestCase()
    {
        amb_ = std::make_unique<AmbienteDM>();
        QVERIFY(DM);
        QVERIFY(AbrirFirmaExemplo(*amb_, true));
        // Descriptions that only a case- and accent-blind order puts side by side.
        DM->DatabaseFirma.execSQL("INSERT INTO PLA_GER (PlaTip, PlaCon, PlaDes) VALUES ('M', '2781', 'ágio de teste'), "
                                  "('M', '2782', 'AGIO DE TESTE B'), ('M', '2783', 'Agência')");
        DM->tbSelPlaGer->refresh();
        p_ = new TFormLancamentosSelConta();
        modalseam::setShowUnattended(true);
    }
    void cleanupTestCase()
    {
        delete p_;
        modalseam::setShowUnattended(false);
        amb_.reset();
    }
    // Message boxes are answered OK; the picker itself is shown.
    void init()
    {
        modalseam::reset();
        modalseam::setShowUnattended(true);
        modalseam::setResponder([](const modalseam::Question &q) -> std::optional<QVariant> {
            if (q.kind == "MsgDlg")
                return int(mrOk);
            return std::nullopt;
        });
    }

    // On pages 1 to 3 a changed text is a choice; the account comes back with its reflections.
    void textoVazioEEscolha()
    {
        // Enter on the grid chooses.
        const EscolhaConta e = escolher({.pagina = 1, .texto = QString()}, [this] {
            irPara(DM->tbSelPlaGer, "6241");
            QTest::keyClick(p_->GrelhaGeral->view(), Qt::Key_Return);
        });
        QVERIFY(e.escolheu);
        QCOMPARE(e.codigo, QString("6241"));
        QCOMPARE(e.analitica, QString("923"));
        QCOMPARE(e.custo, QString("013"));
    }

    void mesmoCodigoNaoMuda()
    {
        QString posicionado;
        const EscolhaConta e = escolher({.pagina = 1, .texto = "111"}, [this, &posicionado] {
            posicionado = contaActual();
            p_->btnSeleccionarClick();
        });
        QCOMPARE(posicionado, QString("111"));
        QCOMPARE(e.codigo, QString("111"));
        QVERIFY(!e.escolheu);
    }

    // A cancelled opening after a choice brings back the caller's text and no reflections.
    void reflexoesVaziasACadaAbertura()
    {
        QCOMPARE(escolher({.pagina = 1, .texto = "111"}, [this] {
                     irPara(DM->tbSelPlaGer, "6241");
                     p_->btnSeleccionarClick();
                 }).analitica,
                 QString("923"));
        bool aberto = true;
        // Escape from the grid cancels.
        const EscolhaConta e = escolher({.pagina = 1, .texto = "111"}, [this] {
            irPara(DM->tbSelPlaGer, "6241");
            QTest::keyClick(p_->GrelhaGeral->view(), Qt::Key_Escape);
        }, &aberto);
        QVERIFY(!aberto);
        QVERIFY(e.analitica.isEmpty());
        QVERIFY(e.custo.isEmpty());
        QCOMPARE(e.codigo, QString("111"));
        QVERIFY(!e.escolheu);
    }

    // Only movement rows can be chosen, but "&Adicionar" opens page 1 to any kind.
    void tiposRecusados_data()
    {
        QTest::addColumn<int>("pagina");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<bool>("adicionar");
        QTest::addColumn<bool>("aceite");
        QTest::newRow("geral C") << 1 << "1" << false << false;
        QTest::newRow("geral R") << 1 << "11" << false << false;
        QTest::newRow("geral I") << 1 << "2111" << false << false;
        QTest::newRow("geral M") << 1 << "111" << false << true;
        QTest::newRow("geral R adicionar") << 1 << "11" << true << true;
        QTest::newRow("geral I adicionar") << 1 << "2111" << true << true;
        QTest::newRow("analitica R") << 2 << "91" << false << false;
        QTest::newRow("analitica R adicionar") << 2 << "91" << true << false;
        QTest::newRow("analitica M") << 2 << "911" << false << true;
        QTest::newRow("custos R adicionar") << 3 << "01" << true << false;
        QTest::newRow("custos M") << 3 << "012" << false << true;
    }
    void tiposRecusados()
    {
        QFETCH(int, pagina);
        QFETCH(QString, codigo);
        QFETCH(bool, adicionar);
        QFETCH(bool, aceite);
        TTable *t = pagina == 1 ? DM->tbSelPlaGer : pagina == 2 ? DM->tbSelPlaAna : DM->tbSelPlaCus;
        bool aberto = false;
        QString legenda;
        const EscolhaConta e = escolher({.pagina = pagina, .texto = "x", .qualquerTipo = adicionar}, [&] {
            legenda = p_->btnSelGeral->text();
            irPara(t, codigo);
            p_->btnSeleccionarClick();
        }, &aberto);
        QCOMPARE(aberto, !aceite);
        QCOMPARE(e.codigo, aceite ? codigo : QString("x"));
        QCOMPARE(legenda, pagina == 1 && adicionar ? QString("&Adicionar") : QString("&Seleccionar"));
        QCOMPARE(p_->btnSelGeral->text(), QString("&Seleccionar"));
    }

    void tipoDocPosicionamento_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<int>("esperado");
        QTest::newRow("existe") << "12" << 12;
        QTest::newRow("seguinte acima") << "14" << 20;
        QTest::newRow("descricao") << "Venda de mercadorias" << 1;
        QTest::newRow("vazio") << "" << 1;
    }
    void tipoDocPosicionamento()
    {
        QFETCH(QString, codigo);
        QFETCH(int, esperado);
        int posicionado = -1;
        const EscolhaConta e = escolher({.pagina = 4, .texto = codigo}, [this, &posicionado] {
            posicionado = DM->tbSelTabLan->fieldByName("LanCodigo").asInteger();
            p_->btnSeleccionarClick();
        });
        QCOMPARE(posicionado, esperado);
        QCOMPARE(e.codigoLan, esperado);
        QVERIFY(e.escolheu);
    }

    // Codes 20 and 21 share their document text: picking 21 for a line that reads so is a
    // choice all the same, and the caller takes the code.
    void tipoDocMesmaDescricao()
    {
        EscolhaConta e = escolher({.pagina = 4, .texto = "Venda de mercadorias"}, [this] {
            QVERIFY(DM->tbSelTabLan->findKey(DbValue(21)));
            p_->btnSeleccionarClick();
        });
        QCOMPARE(e.codigo, QString("Venda de mercadorias"));
        QVERIFY(e.escolheu);
        QCOMPARE(e.codigoLan, 21);

        e = escolher({.pagina = 4, .texto = "Venda de mercadorias"}, [] {});
        QVERIFY(!e.escolheu);
    }

    void ordemPorDescricao_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("primeira");
        QTest::newRow("minusculas") << "caix" << "Caixa";
        QTest::newRow("maiusculas") << "CAIXA" << "Caixa";
        QTest::newRow("maiusculas e minusculas lado a lado") << "agio" << "AGIO DE TESTE B";
        QTest::newRow("acentuada") << "ágio" << "ágio de teste";
    }
    void ordemPorDescricao()
    {
        QFETCH(QString, texto);
        QFETCH(QString, primeira);
        QString vista;
        bool descricao = false;
        escolher({.pagina = 1, .texto = texto, .porDescricao = true}, [&] {
            vista = DM->tbSelPlaGer->fieldByName("PlaDes").asString();
            descricao = p_->OrdemGeralDescricao->isChecked();
        });
        QCOMPARE(vista, primeira);
        QVERIFY(descricao);
        QCOMPARE(DM->tbSelPlaGer->indexName(), QString("ixPlaCon"));
        // The next caller gets code order.
        QString seguinte;
        escolher({.pagina = 1, .texto = "21"}, [&] { seguinte = contaActual(); });
        QCOMPARE(seguinte, QString("21"));
        QVERIFY(p_->OrdemGeralConta->isChecked());
    }

    // A caller that takes no new accounts opens the page without its button; the next caller,
    // asking nothing of it, has it back.
    void novaContaSoQuandoPedida()
    {
        for (int pagina : {1, 2, 3}) {
            QPushButton *b = pagina == 1 ? p_->btnNovaContaGer : pagina == 2 ? p_->btnNovaContaAna : p_->btnNovoCentroCusto;
            bool activo = true;
            escolher({.pagina = pagina, .novaConta = false}, [&] { activo = b->isEnabled(); });
            QVERIFY(!activo);
            escolher({.pagina = pagina}, [&] { activo = b->isEnabled(); });
            QVERIFY(activo);
        }
    }

    void novaContaSemEditor()
    {
        Registo().Limpar();
        escolher({.pagina = 1, .texto = "2299"}, [this] { p_->NovaConta(1); });
        bool avisou = false;
        for (const auto &a : modalseam::asked())
            avisou = avisou || a.question.text == "Opção não disponível";
        QVERIFY(avisou);
        QCOMPARE(DM->tbPlaGer->state(), TDataSetState::Browse);
        QVERIFY(!DM->tbPlaGer->findKey(DbValue(QString("2299"))));
    }

    // In description order the text is the new account's description; the editor fills the code.
    void novaContaPorDescricao()
    {
        QString dado, codigoDado, caption;
        bool escondidas = false;
        Registo().Limpar();
        Registo().RegistarJanela("FormPlanoGerInserir", [&](QWidget *) {
            TTable *t = DM->tbPlaGer;
            dado = t->fieldByName("PlaDes").asString();
            codigoDado = t->fieldByName("PlaCon").asString();
            caption = p_->NovaContaPedida().caption;
            escondidas = p_->NovaContaPedida().esconderReflexoes;
            if (t->state() != TDataSetState::Insert || t->fieldByName("PlaTip").asString() != "M")
                return int(mrCancel);
            t->fieldByName("PlaCon").setAsString("27899");
            t->post();
            return int(mrOk);
        });
        bool aberto = false;
        QString posicionado;
        bool ordemConta = false;
        const EscolhaConta e = escolher({.pagina = 1, .texto = "Clientes de feira", .porDescricao = true}, [&] {
            p_->NovaConta(1);
            aberto = p_->isVisible();
            posicionado = contaActual();
            ordemConta = p_->OrdemGeralConta->isChecked();
            p_->btnSeleccionarClick();
        });
        Registo().Limpar();
        QCOMPARE(dado, QString("Clientes de feira"));
        QVERIFY(codigoDado.isEmpty());
        QCOMPARE(caption, QString(" Nova conta ..."));
        QVERIFY(escondidas);
        QVERIFY(aberto);
        QVERIFY(ordemConta);
        QCOMPARE(posicionado, QString("27899"));
        QCOMPARE(e.codigo, QString("27899"));
        QVERIFY(e.escolheu);
        QVERIFY(!p_->NovaContaPedida().activo);
    }

    // Every colour rule of the two kinds of grid: a chart row by its kind, an entry-type cell by
    // its field and the code's settings.
    void cores_data()
    {
        QTest::addColumn<bool>("plano");
        QTest::addColumn<QString>("tipoOuCampo");
        QTest::addColumn<bool>("automatico");
        QTest::addColumn<int>("taxa");
        QTest::addColumn<bool>("iva50");
        QTest::addColumn<QColor>("fundo");
        QTest::addColumn<QColor>("texto");
        QTest::addColumn<bool>("italico");
        const QColor fixa(10, 20, 30), janela(Qt::white), cinza(Qt::gray), vermelho(Qt::red), nenhuma;
        QTest::newRow("plano R") << true << "R" << false << 0 << false << QColor(255, 244, 244) << cinza << true;
        QTest::newRow("plano I") << true << "I" << false << 0 << false << QColor(244, 255, 244) << cinza << true;
        QTest::newRow("plano M") << true << "M" << false << 0 << false << nenhuma << nenhuma << false;
        QTest::newRow("plano C") << true << "C" << false << 0 << false << nenhuma << nenhuma << false;
        QTest::newRow("normal descricao") << false << "LanComent" << false << 0 << false << nenhuma << cinza << false;
        QTest::newRow("auto descricao") << false << "LanComent" << true << 23 << false << nenhuma << nenhuma << false;
        QTest::newRow("auto conta") << false << "LanConta1" << true << 0 << false << janela << nenhuma << false;
        QTest::newRow("normal conta") << false << "LanConta1" << false << 0 << false << fixa << cinza << false;
        QTest::newRow("com taxa") << false << "LanPerIva1" << true << 23 << false << janela << nenhuma << false;
        QTest::newRow("sem taxa") << false << "LanContaIva1" << true << 0 << false << fixa << nenhuma << false;
        QTest::newRow("iva a 50") << false << "LanPerIva1" << true << 23 << true << janela << vermelho << false;
        QTest::newRow("iva a 50 conta") << false << "LanContaIva1" << true << 23 << true << janela << nenhuma << false;
    }
    void cores()
    {
        QFETCH(bool, plano);
        QFETCH(QString, tipoOuCampo);
        QFETCH(bool, automatico);
        QFETCH(int, taxa);
        QFETCH(bool, iva50);
        QFETCH(QColor, fundo);
        QFETCH(QColor, texto);
        QFETCH(bool, italico);
        DataGridStyle s;
        if (plano)
            TFormLancamentosSelConta::EstiloDaConta(tipoOuCampo, s);
        else
            TFormLancamentosSelConta::EstiloDoTipoDoc(tipoOuCampo, automatico, taxa, iva50, QColor(10, 20, 30), s);
        QCOMPARE(s.background, fundo);
        QCOMPARE(s.foreground, texto);
        QCOMPARE(s.font.has_value() && s.font->italic(), italico);
        if (italico)
            QCOMPARE(s.font->pointSize(), 7);
    }

    void trocaDescricoes()
    {
        bool comentVisivel = false, descriVisivel = true;
        escolher({.pagina = 4, .texto = "1"}, [&] {
            p_->CheckBoxTrocaDescri->setChecked(true);
            p_->CheckBoxTrocaDescriClick();
            TDataSetModel *m = p_->GrelhaTiposDoc->dataSetModel();
            comentVisivel = m->columnOfField("LanComent") >= 0;
            descriVisivel = m->columnOfField("LanDescri") >= 0;
        });
        QVERIFY(!comentVisivel);
        QVERIFY(descriVisivel);
        // Each show starts on the comment column.
        escolher({.pagina = 4, .texto = "1"}, [&] {
            TDataSetModel *m = p_->GrelhaTiposDoc->dataSetModel();
            comentVisivel = m->columnOfField("LanComent") >= 0;
        });
        QVERIFY(comentVisivel);
    }
};

QTEST_MAIN(TstLancamentosSelConta)
#include "tst_lancamentosselconta.moc"
