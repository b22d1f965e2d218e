// The map-definition editors and the recapitulative settings on the program-tables page,
// offscreen over copies of the common database and the sample company; boxes and the account
// picker answered through the modal seam, the statements' windows stood in for in the registry.
#include "bookkeeping/journal/lancamentosselconta.h"
#include "support/janelaprincipal.h"
#include "bookkeeping/tables/tframetabelas.h"
#include "core/app/janelas.h"
#include "core/app/registo.h"
#include "core/app/tapp.h"
#include "core/data/dmfixture.h"
#include "core/mainwindow/comandos.h"
#include "core/mainwindow/idscomandos.h"
#include "core/mainwindow/tform1.h"
#include "ajudapedida.h"
#include "platform/ui/datacheckbox.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/datamemo.h"
#include "reports/editores/editormapa.h"
#include "reports/editores/editorrecapitulativo.h"

#include <QCheckBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

QStringList mensagens()
{
    QStringList m;
    for (const auto &a : modalseam::asked())
        if (a.question.kind == "MsgDlg")
            m << a.question.text;
    return m;
}

QString valor(TDatabase &db, const QString &sql, const DbValues &p = {})
{
    return db.selectValue(sql, p).toString();
}

bool emEdicao(TDataSet *t)
{
    return t->state() == TDataSetState::Edit || t->state() == TDataSetState::Insert;
}

// Replaces a memo's text the way a user does: everything selected, then typed ("\n" is Enter).
void escrever(QPlainTextEdit *memo, const QString &texto)
{
    memo->setFocus();
    memo->selectAll();
    if (texto.isEmpty()) {
        QTest::keyClick(memo, Qt::Key_Delete);
        return;
    }
    const QStringList linhas = texto.split(QLatin1Char('\n'));
    for (int i = 0; i < linhas.size(); ++i) {
        if (i)
            QTest::keyClick(memo, Qt::Key_Return);
        if (!linhas[i].isEmpty())
            QTest::keyClicks(memo, linhas[i]);
    }
}

// Forgets what was asked; boxes are answered OK.
// The main window's picker, shown, chooses `codigo` on the general chart (an empty one closes
// it): what a responder answers for it.
std::optional<QVariant> escolherNoPicker(const QString &codigo)
{
    TFormLancamentosSelConta *picker = Janelas::De(JanelaPrincipal()).Feita<TFormLancamentosSelConta>();
    if (!picker)
        return int(mrCancel);
    QTimer::singleShot(0, picker, [picker, codigo] {
        if (!codigo.isEmpty() && DM->tbSelPlaGer->findKey(DbValue(codigo)))
            picker->btnSeleccionarClick();
        else
            picker->done(mrCancel);
    });
    return std::nullopt;
}

void recomecarPerguntas()
{
    modalseam::reset();
    modalseam::setShowUnattended(true);
    modalseam::setResponder([](const modalseam::Question &q) -> std::optional<QVariant> {
        if (q.kind == "MsgDlg")
            return int(mrOk);
        return std::nullopt;
    });
}

// The help topic a button asks of the desktop.
QString ajudaPedida(QPushButton *botao)
{
    testsupport::AjudaPedida ajuda;
    botao->click();
    return ajuda.topicos.value(ajuda.topicos.size() - 1);
}

} // namespace

class TstEditoresMapas : public QObject {
    Q_OBJECT
    std::unique_ptr<AmbienteDM> amb_;
    testsupport::TestOutputFolder saida_;
    TFrameTabelas *f_ = nullptr;
    QStringList janelas_;   // statement windows asked of the registry

    TEditorMapa *abrir(const QString &membro)
    {
        const DescritorEditorMapa *d = DescritorEditorMapaDe(membro);
        f_->SetTab(d->separador);
        const auto interna = [&](QTabWidget *t) {
            for (int i = 0; i < t->count(); ++i)
                if (t->tabText(i) == d->pagina)
                    t->setCurrentIndex(i);
        };
        if (d->separador == TFrameTabelas::AbaDemonstracoes)
            interna(f_->paginasDemonstracoes);
        if (d->separador == TFrameTabelas::AbaIES)
            interna(f_->paginasIES);
        f_->TabControlTabelasEnter();
        QCoreApplication::processEvents();
        TEditorMapa *e = f_->EditorMapa(membro);
        return e && e->isVisible() ? e : nullptr;
    }

    TEditorRecapitulativo *abrirRecap()
    {
        f_->SetTab(TFrameTabelas::AbaIES);
        f_->SetPaginaNotebook(TFramePagina::NotebookIES, 4);
        f_->TabControlTabelasEnter();
        QCoreApplication::processEvents();
        return f_->EditorRecap && f_->EditorRecap->isVisible() ? f_->EditorRecap : nullptr;
    }

    // The list on the first line (in key order) that the condition picks.
    bool posicionar(TEditorMapa *e, const QString &onde)
    {
        const DescritorEditorMapa &d = e->Descritor();
        TStatement q(DM->DatabaseComum,
                     QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %1 LIMIT 1")
                         .arg(d.chave.join(QStringLiteral(", ")), d.tabela, onde)
                         .toUtf8(),
                     TStatement::Prepare::Own);
        if (!q.step())
            return false;
        DbValues chave;
        for (int i = 0; i < d.chave.size(); ++i)
            chave << q.value(i);
        const bool ok = e->Lista()->locate(d.chave.join(QLatin1Char(';')), chave);
        QCoreApplication::processEvents();
        return ok;
    }

    QString lista(const QString &coluna, int codigo)
    {
        return valor(DM->DatabaseComum, QStringLiteral("SELECT %1 FROM TabIvaMes WHERE Q6_Codigo = ?").arg(coluna), {codigo});
    }

private slots:
    void initTestCase()
    {
        amb_ = std::make_unique<AmbienteDM>();
        QVERIFY(DM);
        Registo().Limpar();
        Registo().RegistarFrame("FrameTabelas", [](QWidget *pai, TForm1 &janela) { return new TFrameTabelas(pai, &janela); });
        for (const DescritorEditorMapa &d : DescritoresEditoresMapas())
            Registo().RegistarJanela(d.janelaMapa, [this, nome = d.janelaMapa](QWidget *) {
                janelas_ << nome;
                return 0;
            });
        Registo().RegistarJanela("FormMapaRecapitulativo", [this](QWidget *) {
            janelas_ << "FormMapaRecapitulativo";
            return 0;
        });
        APP = new TAPP();
        new TForm1();
        JanelaPrincipal()->ConstruirMenus();   // as the login leaves it
        // The recapitulative editor prints through its command's window.
        Comandos().Registar(QStringLiteral("teste"),
                            {.id = Ids::Recapitulativos, .janela = QStringLiteral("FormMapaRecapitulativo")});
        QVERIFY(AbrirFirmaExemplo(*amb_, true));
        EscolherContaParaMapa = EscolherContaParaAdicionar;
        AppID->IsSupervisor = true;
        f_ = dynamic_cast<TFrameTabelas *>(JanelaPrincipal()->FrameTabelas());
        QVERIFY(f_);
        JanelaPrincipal()->resize(1280, 800);
        JanelaPrincipal()->show();
        JanelaPrincipal()->MAIN_DockPanel->show();
        JanelaPrincipal()->MAIN_OutlookSelect(TForm1::GrupoTabelas);
        QVERIFY(saida_.isValid());
    }
    void cleanupTestCase()
    {
        EscolherContaParaMapa = nullptr;
        delete JanelaPrincipal();
        delete APP;
        APP = nullptr;
        amb_.reset();
    }
    void init()
    {
        recomecarPerguntas();
        janelas_.clear();
        AppID->IsSupervisor = true;
    }
    void cleanup()
    {
        for (const DescritorEditorMapa &d : DescritoresEditoresMapas())
            if (TEditorMapa *e = f_->EditorMapa(d.membro); e && emEdicao(e->Tabela()))
                e->Tabela()->cancel();
    }

    // A field of Anexo L that ships with an empty definition is there to be filled: the user types
    // its accounts and the line keeps them.
    void campoVazioDoAnexoL()
    {
        TEditorMapa *e = abrir("IvaAno");
        QVERIFY(e);
        const auto contas = [] {
            return valor(DM->DatabaseComum, "SELECT COALESCE(AL_ContasD, '') || COALESCE(AL_ContasC, '') FROM TabIvaAno "
                                            "WHERE AL_Codigo = 'L39'", {});
        };
        QCOMPARE(contas(), QString());
        QVERIFY(posicionar(e, QStringLiteral("AL_Codigo = 'L39'")));
        QCOMPARE(e->Tabela()->fieldByName("AL_Descritivo").asString(), QStringLiteral("Importações - ativos não correntes"));
        e->btnEmendar->click();
        recomecarPerguntas();
        escrever(e->findChild<DataMemo *>("MemoIvaAnoContasD"), "3113");
        e->btnGravar->click();
        QVERIFY(mensagens().isEmpty());
        QVERIFY(!emEdicao(e->Tabela()));
        QCOMPARE(contas(), QStringLiteral("3113"));
    }

    // A doubled code is refused and nothing reaches the file; without it the line is saved.
    void gravarListas()
    {
        TEditorMapa *e = abrir("IvaMes");
        QVERIFY(e);
        const int primeiro = DM->DatabaseComum.selectValue("SELECT min(Q6_Codigo) FROM TabIvaMes").toInt64();
        QVERIFY(posicionar(e, QStringLiteral("Q6_Codigo = %1").arg(primeiro)));
        DataMemo *memo = e->findChild<DataMemo *>("MemoIvaMesContasD");
        QVERIFY(memo);
        QCOMPARE(memo, e->Memos[0]);
        const QString antes = lista("Q6_ContasD", primeiro);
        DM->DatabaseComum.backupTo(saida_.filePath("antes.abs"));

        escrever(memo, "211\n2111\n211");
        QVERIFY(e->btnGravar->isEnabled());
        e->btnGravar->click();
        QCOMPARE(mensagens(), QStringList{"O código 211 está repetido na lista \"Contas a somar - Devedoras\".\r\n\r\n"
                                          "A linha não foi gravada."});
        QVERIFY(emEdicao(e->Tabela()));
        QCOMPARE(memo->toPlainText(), "211\n2111\n211");
        // The box closed, the focus comes back to the page, which refreshes its lists.
        f_->TabControlTabelasEnter();
        QVERIFY(emEdicao(e->Tabela()));
        QCOMPARE(lista("Q6_ContasD", primeiro), antes);
        DM->DatabaseComum.backupTo(saida_.filePath("recusado.abs"));

        memo->setFocus();
        memo->moveCursor(QTextCursor::End);
        QTest::keyClick(memo, Qt::Key_Home, Qt::ShiftModifier);
        QTest::keyClick(memo, Qt::Key_Backspace);
        QTest::keyClick(memo, Qt::Key_Backspace);
        QCOMPARE(memo->toPlainText(), "211\n2111");
        recomecarPerguntas();
        e->btnGravar->click();
        QVERIFY(mensagens().isEmpty());   // both codes are in the chart
        QVERIFY(!emEdicao(e->Tabela()));
        QVERIFY(!e->btnGravar->isEnabled());
        QCOMPARE(lista("Q6_ContasD", primeiro), "211\r\n2111");
        DM->DatabaseComum.backupTo(saida_.filePath("SNC_DbFirmas.abs"));

        TDatabase recusado(saida_.filePath("recusado.abs"));
        recusado.open();
        QCOMPARE(valor(recusado, "SELECT Q6_ContasD FROM TabIvaMes WHERE Q6_Codigo = ?", {primeiro}), antes);
        recusado.close();
        QFile::remove(saida_.filePath("recusado.abs.lck"));
    }

    // One table over the nine editors: what a line opens, how its row is drawn, and the
    // statement its "Imprimir Mapa" opens.
    void linhas_data()
    {
        QTest::addColumn<QString>("membro");
        QTest::addColumn<QString>("preparar");   // SQL run first on the common database
        QTest::addColumn<QString>("onde");
        QTest::addColumn<QString>("abertas");    // lists 1 to 4 open ("1") or not
        QTest::addColumn<int>("anoAnterior");    // -1 no such lists; 0 box hidden; 1 box only; 2 lists shown
        QTest::addColumn<QColor>("fundo");
        QTest::addColumn<QColor>("texto");
        QTest::addColumn<bool>("negrito");
        QTest::addColumn<bool>("italico");
        const QColor nada, destaque = CorLinhaDestacada;
        // The VAT editors keep their subtract lists shut until the supervisors' box is ticked.
        QTest::newRow("IvaMes") << "IvaMes" << "" << "1 = 1" << "1100" << -1 << nada << nada << false << false;
        QTest::newRow("IvaAno") << "IvaAno" << "" << "1 = 1" << "1100" << -1 << nada << nada << false << false;
        QTest::newRow("BalCon T") << "BalCon" << "" << "BC_Total = 'T'" << "0000" << 0 << destaque << nada << true << false;
        QTest::newRow("BalCon C") << "BalCon" << "" << "BC_Total = 'C'" << "1111" << 1 << nada << nada << false << false;
        QTest::newRow("BalCon C ano anterior")
            << "BalCon" << "UPDATE TabBalCon SET BC_Diferente_1 = 1 WHERE BC_Ordem = 40" << "BC_Ordem = 40" << "1111" << 2
            << nada << nada << false << false;
        QTest::newRow("Fluxos T") << "Fluxos" << "" << "FC_Total = 'T'" << "0000" << 0 << destaque << nada << true << false;
        QTest::newRow("Fluxos C") << "Fluxos" << "" << "FC_Total = 'C'" << "1111" << 1 << nada << nada << false << false;
        QTest::newRow("DemFun A")
            << "DemFun" << "UPDATE TabDemFun SET DF_Total = 'A' WHERE DF_Ordem = (SELECT max(DF_Ordem) FROM TabDemFun)"
            << "DF_Total = 'A'" << "0000" << 0 << nada << QColor(192, 192, 192) << false << true;
        QTest::newRow("DemFun C") << "DemFun" << "" << "DF_Total = 'C'" << "1111" << 1 << nada << nada << false << false;
        QTest::newRow("DemNat") << "DemNat" << "" << "DN_Total = 'C'" << "1111" << 1 << nada << nada << false << false;
        QTest::newRow("BalA04 T") << "BalA04" << "" << "A4_Total = 'T'" << "0000" << -1 << destaque << nada << true << false;
        QTest::newRow("BalA04 bruto") << "BalA04" << "" << "A4_PedeAB = 1 AND A4_PedeAA = 0" << "1100" << -1 << nada << nada
                                      << false << false;
        QTest::newRow("BalA04 ambos") << "BalA04" << "" << "A4_PedeAB = 1 AND A4_PedeAA = 1" << "1111" << -1 << nada << nada
                                      << false << false;
        QTest::newRow("DemA03 A0122") << "DemA03" << "" << "A3_Quadro = 'A0122'" << "0000" << -1 << nada
                                      << QColor(128, 128, 128) << false << true;
        QTest::newRow("DemA03 sem quadro")
            << "DemA03" << "UPDATE TabDemA03 SET A3_Quadro = '' WHERE A3_Ordem = (SELECT min(A3_Ordem) FROM TabDemA03)"
            << "A3_Quadro = ''" << "0000" << -1 << destaque << nada << true << false;
        QTest::newRow("DemA03") << "DemA03" << "" << "A3_Quadro > 'A0122'" << "1111" << -1 << nada << nada << false << false;
        QTest::newRow("DemI05") << "DemI05" << "" << "1 = 1" << "1111" << -1 << nada << nada << false << false;
    }
    void linhas()
    {
        QFETCH(QString, membro);
        QFETCH(QString, preparar);
        QFETCH(QString, onde);
        QFETCH(QString, abertas);
        QFETCH(int, anoAnterior);
        QFETCH(QColor, fundo);
        QFETCH(QColor, texto);
        QFETCH(bool, negrito);
        QFETCH(bool, italico);
        if (!preparar.isEmpty())
            DM->DatabaseComum.execSQL(preparar);
        TEditorMapa *e = abrir(membro);
        QVERIFY(e);
        const DescritorEditorMapa &d = e->Descritor();
        QVERIFY(e->Grelha->objectName() == "Grelha" + membro);
        QVERIFY(posicionar(e, onde));
        for (int i = 0; i < 4; ++i) {
            const bool aberta = abertas[i] == QLatin1Char('1');
            QCOMPARE(e->Memos[i]->isEnabled(), aberta);
            QVERIFY(e->Memos[i]->objectName().startsWith("Memo" + membro));
            QCOMPARE(e->BotoesEscolher[i] != nullptr, d.botoesEscolher.contains(31 + i));
            if (e->BotoesEscolher[i])
                QCOMPARE(e->BotoesEscolher[i]->isEnabled(), aberta);
        }
        if (anoAnterior < 0) {
            QVERIFY(!e->CheckBoxDiferente);
        } else {
            e->PaginasAno->setCurrentIndex(1);
            QCOMPARE(e->CheckBoxDiferente->isVisible(), anoAnterior >= 1);
            QCOMPARE(e->PainelAnoAnterior->isVisible(), anoAnterior == 2);
            e->PaginasAno->setCurrentIndex(0);
        }
        // The row as drawn: the style, and its background on screen once the list stands elsewhere.
        const int linha = e->Grelha->currentRow();
        const EstiloLinhaMapa s = e->EstiloLinha(linha);
        QCOMPARE(s.fundo, fundo);
        QCOMPARE(s.texto, texto);
        QCOMPARE(s.negrito, negrito);
        QCOMPARE(s.italico, italico);
        QVERIFY(e->Grelha->setCurrentRow(linha == 0 ? 1 : 0));
        QTableView *v = e->Grelha->view();
        const QModelIndex celula = v->model()->index(linha, v->model()->columnCount() - 1);
        v->scrollTo(celula);
        QCoreApplication::processEvents();
        const QRect r = v->visualRect(celula);
        const QColor pintado = v->viewport()->grab().toImage().pixelColor(r.left() + r.width() - 3, r.center().y());
        QCOMPARE(pintado == CorLinhaDestacada, fundo.isValid());

        e->btnImprimirMapa->click();
        QCOMPARE(janelas_, QStringList{d.janelaMapa});
        QCOMPARE(e->btnImprimirTabela != nullptr, d.tagImprimirTabela != 0);
        const QHash<QString, QString> topicos{{"IvaMes", "Tabelas_IVA"},          {"IvaAno", "Tabelas_IVA"},
                                              {"BalCon", "Tabelas_Balancos"},     {"BalA04", "Tabelas_Balancos"},
                                              {"Fluxos", "Tabelas_Fluxos"},       {"DemFun", "Tabelas_Demonstracao"},
                                              {"DemNat", "Tabelas_Demonstracao"}, {"DemA03", "Tabelas_Demonstracao"},
                                              {"DemI05", "Tabelas_Demonstracao"}};
        QCOMPARE(ajudaPedida(e->btnAjuda), topicos.value(membro));
    }

    // Every editor: a doubled code is refused naming its list, Enter is stored as CR LF, the
    // picker appends to the first list.
    void gravarPorEditor_data()
    {
        QTest::addColumn<QString>("membro");
        QTest::addColumn<QString>("onde");   // a line whose lists are open
        QTest::newRow("IvaMes") << "IvaMes" << "1 = 1";
        QTest::newRow("IvaAno") << "IvaAno" << "1 = 1";
        QTest::newRow("BalCon") << "BalCon" << "BC_Total = 'C'";
        QTest::newRow("Fluxos") << "Fluxos" << "FC_Total = 'C'";
        QTest::newRow("DemFun") << "DemFun" << "DF_Total = 'C'";
        QTest::newRow("DemNat") << "DemNat" << "DN_Total = 'C'";
        QTest::newRow("BalA04") << "BalA04" << "A4_PedeAB = 1";
        QTest::newRow("DemA03") << "DemA03" << "A3_Quadro > 'A0122'";
        QTest::newRow("DemI05") << "DemI05" << "1 = 1";
    }
    void gravarPorEditor()
    {
        QFETCH(QString, membro);
        QFETCH(QString, onde);
        TEditorMapa *e = abrir(membro);
        QVERIFY(e);
        const DescritorEditorMapa &d = e->Descritor();
        QVERIFY(posicionar(e, onde));
        QStringList condicoes;
        DbValues chave;
        for (const QString &c : d.chave) {
            condicoes << c + " = ?";
            chave << e->Tabela()->fieldByName(c).asDbValue();
        }
        const auto guardado = [&] {
            return valor(DM->DatabaseComum,
                         QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(d.listas[0], d.tabela, condicoes.join(" AND ")), chave);
        };
        const QString antes = guardado();

        escrever(e->Memos[0], "2111\n221\n2111");
        e->btnGravar->click();
        QCOMPARE(mensagens().size(), 1);
        QVERIFY(mensagens().first().startsWith(QStringLiteral("O código 2111 está repetido na lista \"%1\".").arg(NomeDaLista(d, 0))));
        QVERIFY(emEdicao(e->Tabela()));
        QCOMPARE(guardado(), antes);

        recomecarPerguntas();
        modalseam::setResponder([](const modalseam::Question &q) -> std::optional<QVariant> {
            if (q.kind == "FormLancamentosSelConta")
                return escolherNoPicker("211");
            return int(mrOk);
        });
        escrever(e->Memos[0], "2111\n221");
        e->BotoesEscolher[0]->click();
        QCOMPARE(e->Memos[0]->toPlainText(), "2111\n221\n211");
        e->btnGravar->click();
        QVERIFY(mensagens().isEmpty());
        QVERIFY(!emEdicao(e->Tabela()));
        QCOMPARE(guardado(), "2111\r\n221\r\n211");
    }

    // The check names each missing code of the lists in their order, a code missing from two
    // lists twice, a code typed with a blank before it as missing; the list turns red while a
    // missing code is in it and black again without it. Nothing refuses the save.
    void verificacao()
    {
        TEditorMapa *e = abrir("IvaMes");
        QVERIFY(e);
        QVERIFY(posicionar(e, "Q6_Codigo = 3"));
        e->CheckBoxSubtrair->click();
        QVERIFY(e->Memos[2]->isEnabled());
        const QColor preto = e->palette().color(QPalette::Text);
        escrever(e->Memos[0], "71111\n\n7999");
        QCOMPARE(e->Memos[0]->palette().color(QPalette::Text), CorCodigoEmFalta);
        escrever(e->Memos[0], "71111\n");
        QCOMPARE(e->Memos[0]->palette().color(QPalette::Text), preto);
        escrever(e->Memos[0], "71111\n\n7999");
        escrever(e->Memos[2], "7999\n 71111");
        QCOMPARE(e->Memos[2]->palette().color(QPalette::Text), CorCodigoEmFalta);
        e->btnGravar->click();
        const QString esperado = "Contas não existentes :\r\n\r\n      7999\r\n      7999\r\n       71111";
        QCOMPARE(mensagens(), QStringList{esperado});
        QCOMPARE(modalseam::asked().last().question.caption, " Atenção");
        QVERIFY(!emEdicao(e->Tabela()));
        QCOMPARE(lista("Q6_ContasD", 3), "71111\r\n\r\n7999");
        QCOMPARE(lista("Q6_ContasMenosD", 3), "7999\r\n 71111");

        // "&Emendar" checks and opens the buttons without touching the line.
        recomecarPerguntas();
        e->btnEmendar->click();
        QCOMPARE(mensagens(), QStringList{esperado});
        QVERIFY(e->btnGravar->isEnabled());
        QVERIFY(!emEdicao(e->Tabela()));
        e->btnCancelar->click();
        QVERIFY(!e->btnGravar->isEnabled());
        // What "&Emendar" opens belongs to its line.
        e->btnEmendar->click();
        QVERIFY(posicionar(e, "Q6_Codigo = 4"));
        QVERIFY(!e->btnGravar->isEnabled());
        QVERIFY(posicionar(e, "Q6_Codigo = 3"));

        // The details show the codes found, padded to 8, with their descriptions.
        e->CheckBoxDetalhes->click();
        QVERIFY(e->PainelDetalhes->isVisible());
        const QStringList detalhes = e->TextoDetalhes->toPlainText().split('\n');
        QCOMPARE(detalhes.first(), "71111    Mercado nacional - taxa reduzida");
        QCOMPARE(detalhes.filter("7999").size() + detalhes.filter(" 71111").size(), 0);
        e->CheckBoxDetalhes->click();
        QVERIFY(!e->PainelDetalhes->isVisible());
        e->CheckBoxSubtrair->click();
    }

    // Enter typed in a list is stored as CR LF; a list that came with bare LF or CR is written
    // back with CR LF when the line is saved.
    void fimDeLinha()
    {
        TEditorMapa *e = abrir("IvaMes");
        QVERIFY(e);
        DM->DatabaseComum.execSQL("UPDATE TabIvaMes SET Q6_ContasC = '71111' || char(10) || '243311' || char(13) || '71112' "
                                  "WHERE Q6_Codigo = 5");
        e->Lista()->refresh();
        e->Tabela()->refresh();
        QVERIFY(posicionar(e, "Q6_Codigo = 5"));
        QCOMPARE(e->Memos[1]->toPlainText(), "71111\n243311\n71112");
        escrever(e->Memos[0], "71111\n243311");
        QCOMPARE(e->Tabela()->fieldByName("Q6_ContasD").asString(), "71111\r\n243311");
        e->btnGravar->click();
        QCOMPARE(lista("Q6_ContasD", 5), "71111\r\n243311");
        QCOMPARE(lista("Q6_ContasC", 5), "71111\r\n243311\r\n71112");
    }

    // The picker opens on the general chart as "&Adicionar" with the caret's line; the same code
    // back appends nothing (the line is opened for edit); another code becomes the last line.
    void escolherConta()
    {
        TEditorMapa *e = abrir("IvaMes");
        QVERIFY(e);
        QVERIFY(posicionar(e, "Q6_Codigo = 1"));
        QString devolver, legenda;
        QStringList entregues;
        QList<int> paginas;
        modalseam::setResponder([&](const modalseam::Question &q) -> std::optional<QVariant> {
            if (q.kind == "FormLancamentosSelConta") {
                entregues << q.text;
                legenda = Janelas::De(JanelaPrincipal()).Obter<TFormLancamentosSelConta>().btnSelGeral->text();
                paginas << q.details.value("pagina").toInt();
                return escolherNoPicker(devolver);
            }
            return int(mrOk);
        });
        DataMemo *memo = e->Memos[1];   // "71111"
        memo->moveCursor(QTextCursor::End);
        devolver = "71111";
        e->BotoesEscolher[1]->click();
        QCOMPARE(entregues, QStringList{"71111"});
        QCOMPARE(paginas, QList<int>{int(TFormLancamentosSelConta::PagGeral)});
        QCOMPARE(legenda, "&Adicionar");
        QCOMPARE(memo->toPlainText(), "71111");
        QVERIFY(emEdicao(e->Tabela()));
        QVERIFY(e->btnGravar->isEnabled());
        e->btnCancelar->click();

        devolver = "243311";
        memo->moveCursor(QTextCursor::End);
        e->BotoesEscolher[1]->click();
        QCOMPARE(memo->toPlainText(), "71111\n243311");
        QVERIFY(e->btnGravar->isEnabled());
        QCOMPARE(Janelas::De(JanelaPrincipal()).Obter<TFormLancamentosSelConta>().btnSelGeral->text() == "&Adicionar", false);
        e->btnGravar->click();
        QCOMPARE(lista("Q6_ContasC", 1), "71111\r\n243311");

        // An empty line hands nothing in; nothing chosen changes nothing.
        entregues.clear();
        devolver.clear();
        QVERIFY(posicionar(e, "Q6_Codigo = 2"));
        QVERIFY(e->Memos[0]->toPlainText().isEmpty());
        e->BotoesEscolher[0]->click();
        QCOMPARE(entregues, QStringList{""});
        QVERIFY(!emEdicao(e->Tabela()));
        QVERIFY(!e->btnGravar->isEnabled());
    }

    // Only supervisors may open the subtract lists of the VAT editors; the box stores nothing.
    void supervisor_data()
    {
        QTest::addColumn<QString>("membro");
        QTest::newRow("IvaMes") << "IvaMes";
        QTest::newRow("IvaAno") << "IvaAno";
    }
    void supervisor()
    {
        QFETCH(QString, membro);
        const QString utilizadores = valor(DM->DatabaseComum, "SELECT group_concat(uNome || uIsSupervisor) FROM Utilizadores");
        AppID->IsSupervisor = false;
        f_->SetTab(TFrameTabelas::AbaMovimentos);
        TEditorMapa *e = abrir(membro);
        QVERIFY(e);
        QVERIFY(!e->CheckBoxSubtrair->isEnabled());
        QTest::mouseClick(e->CheckBoxSubtrair, Qt::LeftButton);
        QVERIFY(!e->CheckBoxSubtrair->isChecked());
        QVERIFY(!e->Memos[2]->isEnabled());
        QVERIFY(!e->Memos[3]->isEnabled());

        AppID->IsSupervisor = true;
        f_->SetTab(TFrameTabelas::AbaMovimentos);
        e = abrir(membro);
        QVERIFY(e->CheckBoxSubtrair->isEnabled());
        QTest::mouseClick(e->CheckBoxSubtrair, Qt::LeftButton);
        QVERIFY(e->CheckBoxSubtrair->isChecked());
        QVERIFY(e->Memos[2]->isEnabled());
        QVERIFY(e->Memos[3]->isEnabled());
        QVERIFY(!emEdicao(e->Tabela()));
        QTest::mouseClick(e->CheckBoxSubtrair, Qt::LeftButton);
        QVERIFY(!e->Memos[2]->isEnabled());
        QCOMPARE(valor(DM->DatabaseComum, "SELECT group_concat(uNome || uIsSupervisor) FROM Utilizadores"), utilizadores);
    }

    // Moving the list off a line being edited saves it as "&Gravar" does: a doubled code keeps
    // the list where it is and the line in edit; a sound line is saved and the list moves on.
    void moverLinha()
    {
        TEditorMapa *e = abrir("IvaMes");
        QVERIFY(e);
        QVERIFY(posicionar(e, "Q6_Codigo = 7"));
        const QString antes = lista("Q6_ContasD", 7);
        QTableView *v = e->Grelha->view();
        escrever(e->Memos[0], "71111\n71111");
        v->setFocus();
        QTest::keyClick(v, Qt::Key_Down);
        QCOMPARE(mensagens().size(), 1);
        QVERIFY(mensagens().first().contains("71111"));
        QCOMPARE(e->Lista()->fieldByName("Q6_Codigo").asInteger(), 7);
        QVERIFY(emEdicao(e->Tabela()));
        QCOMPARE(lista("Q6_ContasD", 7), antes);

        escrever(e->Memos[0], "71111");
        v->setFocus();
        QTest::keyClick(v, Qt::Key_Down);
        QCOMPARE(lista("Q6_ContasD", 7), "71111");
        QVERIFY(e->Lista()->fieldByName("Q6_Codigo").asInteger() > 7);
        QCOMPARE(e->Tabela()->fieldByName("Q6_Codigo").asInteger(), e->Lista()->fieldByName("Q6_Codigo").asInteger());

        // A click on another row does the same.
        escrever(e->Memos[0], "243311");
        const int codigo = e->Lista()->fieldByName("Q6_Codigo").asInteger();
        const QRect r = v->visualRect(v->model()->index(e->Grelha->currentRow() + 1, 1));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(lista("Q6_ContasD", codigo), "243311");
        QVERIFY(!emEdicao(e->Tabela()));
    }

    // A file held by another workstation: the post is refused (-13, asked through the data
    // module's handler) and the line stays in edit with what was typed; once free it saves.
    void ficheiroBloqueado()
    {
        TEditorMapa *e = abrir("IvaMes");
        QVERIFY(e);
        QVERIFY(posicionar(e, "Q6_Codigo = 9"));
        const QString antes = lista("Q6_ContasD", 9);
        QStringList legendas;
        modalseam::setResponder([&](const modalseam::Question &q) -> std::optional<QVariant> {
            legendas << q.caption;
            return int(mrNo);
        });
        const int espera = DM->DatabaseComum.busyTimeout();
        DM->DatabaseComum.setBusyTimeout(50);
        {
            TDatabase outro(amb_->ficheiro(TDM::FicheiroComum));
            outro.open();
            TTransaction t(outro);
            escrever(e->Memos[0], "71111");
            e->btnGravar->click();
            QCOMPARE(legendas, QStringList{" Erro: Ficheiro bloqueado"});
            QVERIFY(emEdicao(e->Tabela()));
            QCOMPARE(e->Memos[0]->toPlainText(), "71111");
            QVERIFY(e->btnGravar->isEnabled());
            t.rollback();
            outro.close();
        }
        QCOMPARE(lista("Q6_ContasD", 9), antes);
        e->btnGravar->click();
        QCOMPARE(lista("Q6_ContasD", 9), "71111");
        QVERIFY(!emEdicao(e->Tabela()));
        DM->DatabaseComum.setBusyTimeout(espera);
    }

    // --- the recapitulative settings

    // Journal lines are whole numbers 1 to 99: "12a" is refused by name and nothing is stored;
    // good lines are stored trimmed, blank ones dropped, CR LF between them.
    void recapDiarios()
    {
        TEditorRecapitulativo *r = abrirRecap();
        QVERIFY(r);
        const QString antes = valor(DM->DatabaseComum, "SELECT OP_CliDiarios FROM TabRecOeP");
        r->btnEmendar->click();
        QVERIFY(r->btnGravar->isEnabled());
        QVERIFY(!r->btnEmendar->isEnabled());
        if (r->CheckBoxRecapCli->isChecked())
            r->CheckBoxRecapCli->click();
        QVERIFY(r->memoDiariosClientes->isEnabled());
        escrever(r->memoDiariosClientes, "10\n12a");
        r->btnGravar->click();
        QCOMPARE(mensagens().size(), 1);
        QVERIFY(mensagens().first().contains("\"12a\""));
        QVERIFY(emEdicao(r->Tabela()));
        QCOMPARE(valor(DM->DatabaseComum, "SELECT OP_CliDiarios FROM TabRecOeP"), antes);

        for (const char *mau : {"0", "100", "-3", "1.5"}) {
            recomecarPerguntas();
            escrever(r->memoDiariosClientes, mau);
            r->btnGravar->click();
            QCOMPARE(mensagens().size(), 1);
            QVERIFY(emEdicao(r->Tabela()));
        }
        recomecarPerguntas();
        escrever(r->memoDiariosClientes, " 10 \n\n12\n");
        escrever(r->memoDescricoesClientes, "venda ");
        r->btnGravar->click();
        QVERIFY(mensagens().isEmpty());
        QVERIFY(!emEdicao(r->Tabela()));
        QVERIFY(r->btnEmendar->isEnabled());
        QVERIFY(!r->btnGravar->isEnabled());
        QCOMPARE(valor(DM->DatabaseComum, "SELECT OP_CliDiarios FROM TabRecOeP"), "10\r\n12");
        QCOMPARE(valor(DM->DatabaseComum, "SELECT OP_CliDescritivos FROM TabRecOeP"), "venda ");
        QCOMPARE(valor(DM->DatabaseComum, "SELECT OP_CliDiariosTodos FROM TabRecOeP"), "0");
    }

    // "Incluir movimentos de qualquer diário" disables the journals memo at once and keeps its
    // lines, stored as they were.
    void recapCaixa()
    {
        TEditorRecapitulativo *r = abrirRecap();
        QVERIFY(r);
        DM->DatabaseComum.execSQL("UPDATE TabRecOeP SET OP_ForDiariosTodos = 0, OP_ForDiarios = '40' || char(13) || char(10) || '41'");
        r->Tabela()->refresh();
        QCoreApplication::processEvents();
        QVERIFY(r->memoDiariosFornecedores->isEnabled());
        r->CheckBoxRecapFor->click();
        QVERIFY(r->CheckBoxRecapFor->isChecked());
        QVERIFY(!r->memoDiariosFornecedores->isEnabled());
        QCOMPARE(r->memoDiariosFornecedores->toPlainText(), "40\n41");
        QVERIFY(r->btnGravar->isEnabled());
        r->btnGravar->click();
        QCOMPARE(valor(DM->DatabaseComum, "SELECT OP_ForDiariosTodos FROM TabRecOeP"), "1");
        QCOMPARE(valor(DM->DatabaseComum, "SELECT OP_ForDiarios FROM TabRecOeP"), "40\r\n41");
        r->CheckBoxRecapFor->click();
        QVERIFY(r->memoDiariosFornecedores->isEnabled());
        r->btnCancelar->click();
        QVERIFY(!r->memoDiariosFornecedores->isEnabled());
        QVERIFY(r->CheckBoxRecapFor->isChecked());
    }

    // Settings refused by a held file stay in edit as typed, and save once it is free.
    void recapFicheiroBloqueado()
    {
        TEditorRecapitulativo *r = abrirRecap();
        QVERIFY(r);
        const QString antes = valor(DM->DatabaseComum, "SELECT OP_ForDescritivos FROM TabRecOeP");
        modalseam::setResponder([](const modalseam::Question &) -> std::optional<QVariant> { return int(mrNo); });
        const int espera = DM->DatabaseComum.busyTimeout();
        DM->DatabaseComum.setBusyTimeout(50);
        r->btnEmendar->click();
        {
            TDatabase outro(amb_->ficheiro(TDM::FicheiroComum));
            outro.open();
            TTransaction t(outro);
            escrever(r->memoDescricoesFornecedores, "COMPRA");
            r->btnGravar->click();
            QVERIFY(emEdicao(r->Tabela()));
            QCOMPARE(r->memoDescricoesFornecedores->toPlainText(), "COMPRA");
            QVERIFY(r->btnGravar->isEnabled());
            t.rollback();
            outro.close();
        }
        QCOMPARE(valor(DM->DatabaseComum, "SELECT OP_ForDescritivos FROM TabRecOeP"), antes);
        r->btnGravar->click();
        QVERIFY(!emEdicao(r->Tabela()));
        QCOMPARE(valor(DM->DatabaseComum, "SELECT OP_ForDescritivos FROM TabRecOeP"), "COMPRA");
        DM->DatabaseComum.setBusyTimeout(espera);
    }

    // Without its row the table gets one on "&Emendar"; "Imprimir Mapa" opens the map.
    void recapEmendarVazia()
    {
        DM->DatabaseComum.execSQL("DELETE FROM TabRecOeP");
        TEditorRecapitulativo *r = abrirRecap();
        QVERIFY(r);
        QVERIFY(r->Tabela()->isEmpty());
        r->btnEmendar->click();
        QCOMPARE(r->Tabela()->state(), TDataSetState::Insert);
        QVERIFY(r->memoDescricoesClientes->hasFocus() || !r->memoDescricoesClientes->isReadOnly());
        escrever(r->memoDescricoesClientes, "VENDA\nFACTURA");
        r->btnGravar->click();
        QCOMPARE(valor(DM->DatabaseComum, "SELECT count(*) FROM TabRecOeP"), "1");
        QCOMPARE(valor(DM->DatabaseComum, "SELECT OP_CliDescritivos FROM TabRecOeP"), "VENDA\r\nFACTURA");
        QCOMPARE(valor(DM->DatabaseComum, "SELECT OP_CliDiariosTodos FROM TabRecOeP"), "0");
        r->btnImprimirMapa->click();
        QCOMPARE(janelas_, QStringList{"FormMapaRecapitulativo"});
        QCOMPARE(ajudaPedida(r->btnAjuda), "Tabelas_Recapitulativos");
    }

    // Each editor drawn as a user sees it (left in the output folder).
    void desenho_data()
    {
        QTest::addColumn<QString>("membro");
        for (const DescritorEditorMapa &d : DescritoresEditoresMapas())
            QTest::newRow(qPrintable(d.membro)) << d.membro;
        QTest::newRow("Recap") << "Recap";
    }
    void desenho()
    {
        QFETCH(QString, membro);
        QWidget *w = membro == "Recap" ? static_cast<QWidget *>(abrirRecap()) : abrir(membro);
        QVERIFY(w);
        QVERIFY(JanelaPrincipal()->grab().toImage().save(saida_.filePath("editor_" + membro + ".png")));
    }
};

QTEST_MAIN(TstEditoresMapas)
#include "tst_editoresmapas.moc"
