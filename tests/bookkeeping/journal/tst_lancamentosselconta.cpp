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
        p_ = FormLancamentosSelConta = new TFormLancamentosSelConta();
        modalseam::setShowUnattended(true);
    }
    void cleanupTestCase()
    {
        delete p_;
        FormLancamentosSelConta = nullptr;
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

    // The Part's rule on pages 1 to 3: a changed Codigo is a choice.
    void textoVazioEEscolha()
    {
        p_->SetPagina(1);
        p_->Codigo.clear();
        // Enter on the grid chooses.
        mostrar(*p_, [] {
            irPara(DM->tbSelPlaGer, "6241");
            QTest::keyClick(FormLancamentosSelConta->GrelhaGeral->view(), Qt::Key_Return);
        });
        QCOMPARE(p_->Codigo, QString("6241"));
        QCOMPARE(p_->ContaAna, QString("923"));
        QCOMPARE(p_->ContaCus, QString("013"));
        QVERIFY(p_->Escolheu);
    }

    void mesmoCodigoNaoMuda()
    {
        p_->SetPagina(1);
        p_->Codigo = "111";
        QString posicionado;
        mostrar(*p_, [&posicionado] {
            posicionado = contaActual();
            FormLancamentosSelConta->btnSeleccionarClick();
        });
        QCOMPARE(posicionado, QString("111"));
        QCOMPARE(p_->Codigo, QString("111"));
    }

    void reflexoesVaziasACadaAbertura()
    {
        p_->SetPagina(1);
        p_->Codigo = "111";
        p_->ContaAna = "921";
        p_->ContaCus = "013";
        bool aberto = true;
        // Escape from the grid cancels.
        mostrar(*p_, [] {
            irPara(DM->tbSelPlaGer, "6241");
            QTest::keyClick(FormLancamentosSelConta->GrelhaGeral->view(), Qt::Key_Escape);
        }, &aberto);
        QVERIFY(!aberto);
        QVERIFY(p_->ContaAna.isEmpty());
        QVERIFY(p_->ContaCus.isEmpty());
        QCOMPARE(p_->Codigo, QString("111"));
        QVERIFY(!p_->Escolheu);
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
        p_->SetPagina(pagina);
        p_->Codigo = "x";
        if (adicionar) {
            p_->btnSelGeral->setText("&Adicionar");
            p_->btnSelAna->setText("&Adicionar");
            p_->btnSelCus->setText("&Adicionar");
        }
        bool aberto = false;
        mostrar(*p_, [t, codigo] {
            irPara(t, codigo);
            FormLancamentosSelConta->btnSeleccionarClick();
        }, &aberto);
        QCOMPARE(aberto, !aceite);
        QCOMPARE(p_->Codigo, aceite ? codigo : QString("x"));
        QCOMPARE(p_->btnSelGeral->text(), QString("&Seleccionar"));
        p_->btnSelAna->setText("Seleccionar");
        p_->btnSelCus->setText("Seleccionar");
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
        p_->SetPagina(4);
        p_->Codigo = codigo;
        int posicionado = -1;
        mostrar(*p_, [&posicionado] {
            posicionado = DM->tbSelTabLan->fieldByName("LanCodigo").asInteger();
            FormLancamentosSelConta->btnSeleccionarClick();
        });
        QCOMPARE(posicionado, esperado);
        QCOMPARE(p_->CodigoLan, esperado);
        QVERIFY(p_->Escolheu);
    }

    // Codes 20 and 21 share their document text: picking 21 for a line that reads so is a
    // choice all the same, and the caller takes CodigoLan.
    void tipoDocMesmaDescricao()
    {
        p_->SetPagina(4);
        p_->Codigo = "Venda de mercadorias";
        mostrar(*p_, [] {
            QVERIFY(DM->tbSelTabLan->findKey(DbValue(21)));
            FormLancamentosSelConta->btnSeleccionarClick();
        });
        QCOMPARE(p_->Codigo, QString("Venda de mercadorias"));
        QVERIFY(p_->Escolheu);
        QCOMPARE(p_->CodigoLan, 21);

        p_->Codigo = "Venda de mercadorias";
        mostrar(*p_, [] {});
        QVERIFY(!p_->Escolheu);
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
        p_->SetPagina(1);
        p_->Ordem = 2;
        p_->Codigo = texto;
        QString vista;
        bool descricao = false;
        mostrar(*p_, [&] {
            vista = DM->tbSelPlaGer->fieldByName("PlaDes").asString();
            descricao = FormLancamentosSelConta->OrdemGeralDescricao->isChecked();
        });
        QCOMPARE(vista, primeira);
        QVERIFY(descricao);
        QCOMPARE(p_->Ordem, 1);
        QCOMPARE(DM->tbSelPlaGer->indexName(), QString("ixPlaCon"));
        // The next caller gets code order.
        p_->Codigo = "21";
        QString seguinte;
        mostrar(*p_, [&] { seguinte = contaActual(); });
        QCOMPARE(seguinte, QString("21"));
        QVERIFY(p_->OrdemGeralConta->isChecked());
    }

    void novaContaSemEditor()
    {
        Registo().Limpar();
        p_->SetPagina(1);
        p_->Codigo = "2299";
        mostrar(*p_, [] { FormLancamentosSelConta->NovaConta(1); });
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
        Registo().RegistarJanela("FormPlanoGerInserir", [&] {
            TTable *t = DM->tbPlaGer;
            dado = t->fieldByName("PlaDes").asString();
            codigoDado = t->fieldByName("PlaCon").asString();
            caption = FormLancamentosSelConta->PedidoNovaConta.caption;
            escondidas = FormLancamentosSelConta->PedidoNovaConta.esconderReflexoes;
            if (t->state() != TDataSetState::Insert || t->fieldByName("PlaTip").asString() != "M")
                return int(mrCancel);
            t->fieldByName("PlaCon").setAsString("27899");
            t->post();
            return int(mrOk);
        });
        p_->SetPagina(1);
        p_->Ordem = 2;
        p_->Codigo = "Clientes de feira";
        bool aberto = false;
        QString posicionado;
        bool ordemConta = false;
        mostrar(*p_, [&] {
            FormLancamentosSelConta->NovaConta(1);
            aberto = FormLancamentosSelConta->isVisible();
            posicionado = contaActual();
            ordemConta = FormLancamentosSelConta->OrdemGeralConta->isChecked();
            FormLancamentosSelConta->btnSeleccionarClick();
        });
        Registo().Limpar();
        QCOMPARE(dado, QString("Clientes de feira"));
        QVERIFY(codigoDado.isEmpty());
        QCOMPARE(caption, QString(" Nova conta ..."));
        QVERIFY(escondidas);
        QVERIFY(aberto);
        QVERIFY(ordemConta);
        QCOMPARE(posicionado, QString("27899"));
        QCOMPARE(p_->Codigo, QString("27899"));
        QVERIFY(!p_->PedidoNovaConta.activo);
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
        p_->SetPagina(4);
        p_->Codigo = "1";
        bool comentVisivel = false, descriVisivel = true;
        mostrar(*p_, [&] {
            FormLancamentosSelConta->CheckBoxTrocaDescri->setChecked(true);
            FormLancamentosSelConta->CheckBoxTrocaDescriClick();
            TDataSetModel *m = FormLancamentosSelConta->GrelhaTiposDoc->dataSetModel();
            comentVisivel = m->columnOfField("LanComent") >= 0;
            descriVisivel = m->columnOfField("LanDescri") >= 0;
        });
        QVERIFY(!comentVisivel);
        QVERIFY(descriVisivel);
        // Each show starts on the comment column.
        mostrar(*p_, [&] {
            TDataSetModel *m = FormLancamentosSelConta->GrelhaTiposDoc->dataSetModel();
            comentVisivel = m->columnOfField("LanComent") >= 0;
        });
        QVERIFY(comentVisivel);
    }
};

QTEST_MAIN(TstLancamentosSelConta)
#include "tst_lancamentosselconta.moc"
