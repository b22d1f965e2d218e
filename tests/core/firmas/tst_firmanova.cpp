// The creation window as a user drives it: a fresh program folder, the supervisor logged in, two
// companies typed in and created, the first one opened from the companies page.
#include "core/firmas/tformfirmanova.h"
#include "support/janelaprincipal.h"
#include "core/firmas/criacaofirma.h"
#include "core/firmas/paineldadosfirma.h"
#include "core/firmas/tframefirmas.h"
#include "core/login/tframelogin.h"

#include "firmasfixture.h"
#include "platform/ui/datacheckbox.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dataedit.h"
#include "platform/ui/datalookupcombo.h"
#include "platform/ui/radiomenu.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <algorithm>

namespace {

// Types text as keystrokes; characters outside ASCII go as key events carrying their text.
void escrever(QWidget *w, const QString &texto)
{
    for (const QChar c : texto) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

void numero(QSpinBox *s, int valor)
{
    s->setFocus();
    s->selectAll();
    QTest::keyClicks(s, QString::number(valor));
}

// The window shown and active, as the user gets it.
bool activar(QWidget &w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    return QTest::qWaitForWindowActive(&w);
}

// Types the value and leaves the field with Tab.
void numeroETab(QSpinBox *s, int valor)
{
    numero(s, valor);
    QTest::keyClick(s, Qt::Key_Tab);
    QCoreApplication::processEvents();
}

// The widget of `janela` that owns the focus: a spin box rather than its inner line edit.
QWidget *dono(QWidget *janela, QWidget *w)
{
    while (w && w->parentWidget() != janela && !(w->focusPolicy() & Qt::TabFocus && w->parentWidget()
                                                  && !(w->parentWidget()->focusPolicy() & Qt::TabFocus)))
        w = w->parentWidget();
    return w;
}

// The widgets Tab reaches, from the one with the focus round to it again (or `maximo` steps).
QList<QWidget *> cadeiaDoFoco(QWidget *janela, bool paraTras, int maximo = 100)
{
    QList<QWidget *> cadeia;
    QWidget *inicio = dono(janela, QApplication::focusWidget());
    cadeia << inicio;
    for (int i = 0; i < maximo; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, paraTras ? Qt::ShiftModifier : Qt::NoModifier);
        QCoreApplication::processEvents();
        QWidget *w = dono(janela, QApplication::focusWidget());
        if (w == inicio)
            break;
        cadeia << w;
    }
    return cadeia;
}

// Screen order: a widget wholly above another comes first; on one row, the one to the left.
bool antes(QWidget *janela, QWidget *a, QWidget *b)
{
    const QRect ra(a->mapTo(janela, QPoint()), a->size()), rb(b->mapTo(janela, QPoint()), b->size());
    if (ra.top() <= rb.bottom() && rb.top() <= ra.bottom())
        return ra.left() < rb.left();
    return ra.top() < rb.top();
}

QString nomes(const QList<QWidget *> &ws)
{
    QStringList n;
    for (QWidget *w : ws)
        n << (w ? (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName()) : QStringLiteral("-"));
    return n.join(QStringLiteral(", "));
}

} // namespace

class TestFirmaNova : public QObject {
    Q_OBJECT

    std::unique_ptr<AmbienteFirmas> amb_;

    // Stands in for the login frame: what a successful login as SUPERVISOR sets. To be replaced
    // by typing into the login frame.
    // As a user logs in: name and key typed into the login frame, "&Continuar".
    bool entrarComoSupervisor()
    {
        auto *login = dynamic_cast<TFrameLogin *>(JanelaPrincipal()->FrameLogin());
        return login && login->Entrar(QStringLiteral("SUPERVISOR"), QStringLiteral("SUPERVISOR")) == TResultadoLogin::Entrou
               && AppID->IsSupervisor;
    }

    TFrameFirmas *frame() const { return dynamic_cast<TFrameFirmas *>(JanelaPrincipal()->FrameFirmas()); }

    // One company through the window; true when the window closed with the company created.
    bool criar(int firma, int ano, const QString &nome, const QString &contrib, const QString &pais, const QString &plano)
    {
        TFormFirmaNova w(JanelaPrincipal());
        if (!activar(w))
            return false;
        numeroETab(w.EditFirmaNum, firma);
        if (w.EditFirmaNum->isEnabled() || !w.EditFirmaAno->hasFocus())
            return false;
        numeroETab(w.EditFirmaAno, ano);
        if (!w.painelDetalhes->isVisible() || !w.PainelDados->EditNome->hasFocus())
            return false;
        escrever(w.PainelDados->EditNome, nome);
        if (!contrib.isEmpty()) {
            w.PainelDados->EditContrib->setFocus();
            escrever(w.PainelDados->EditContrib, contrib);
        }
        w.ComboBoxPais->setFocus();
        w.ComboBoxPais->setCurrentIndex(w.ComboBoxPais->findText(pais));
        const int opcao = TCriacaoFirma::Planos.indexOf(plano);
        QTest::mouseClick(w.RadioGroupPlano->button(opcao), Qt::LeftButton);
        QTest::mouseClick(w.btnGravar, Qt::LeftButton);
        return w.result() == 1 && !w.isVisible();
    }

private slots:
    void init()
    {
        amb_ = std::make_unique<AmbienteFirmas>(false, [](TRegisto &r) {
            r.RegistarFrame(QStringLiteral("FrameLogin"), [](QWidget *pai, TForm1 &janela) { return new TFrameLogin(pai, &janela); });
            r.RegistarFrame(QStringLiteral("FrameFirmas"), [](QWidget *pai, TForm1 &janela) { return new TFrameFirmas(pai, &janela); });
        });
        QVERIFY(amb_->ok);
    }
    void cleanup()
    {
        amb_.reset();
    }

    // After the first login and a selection the user lands on the working pages, not back on the login.
    void seleccaoDepoisDoPrimeiroLogin()
    {
        JanelaPrincipal()->show();
        QVERIFY(entrarComoSupervisor());
        QCOMPARE(JanelaPrincipal()->PaginaActual(), int(TForm1::PagFirmas));
        frame()->BtnSeleccionarFirmaClick();
        QVERIFY2(perguntas().isEmpty(), qPrintable(perguntas().value(0).question.text));
        QCOMPARE(JanelaPrincipal()->PaginaActual(), int(TForm1::PagClean));
        QVERIFY(JanelaPrincipal()->MAIN_TOOLBAR->isVisible());
    }

    void criarFirmasPelaJanela()
    {
        QVERIFY(entrarComoSupervisor());
        JanelaPrincipal()->show();
        JanelaPrincipal()->SetPagina(TForm1::PagFirmas);
        QVERIFY(frame());

        QVERIFY(criar(1, 2025, QStringLiteral("Empresa Nova, Lda"), QStringLiteral("500000000"), QStringLiteral("Portugal"),
                      QStringLiteral("Plano de Contas normal")));
        QVERIFY(criar(2, 2025, QStringLiteral("Sociedade Moçambicana, Lda"), QString(), QStringLiteral("Moçambique"),
                      QStringLiteral("Plano de Contas vazio (só contas de razão)")));
        QVERIFY2(perguntas().isEmpty(), qPrintable(perguntas().value(0).question.text));

        TDatabase &c = DM->DatabaseComum;
        QCOMPARE(c.selectValue(QStringLiteral("SELECT FirNome FROM Firmas WHERE FirNumero = 1")).toString(),
                 QStringLiteral("Empresa Nova, Lda"));
        QCOMPARE(c.selectValue(QStringLiteral("SELECT FirContrib FROM Firmas WHERE FirNumero = 1")).toInt64(), 500000000);
        QCOMPARE(c.selectValue(QStringLiteral("SELECT FirNome FROM Firmas WHERE FirNumero = 2")).toString(),
                 QStringLiteral("Sociedade Moçambicana, Lda"));
        QCOMPARE(c.selectValue(QStringLiteral("SELECT COUNT(*) FROM FirmasControl WHERE FAno = 2025 AND FMes = 0")).toInt64(), 2);
        const QString f2 = amb_->dm.ficheiro(TDM::NomeFicheiroFirma(2, 2025));
        {
            TDatabase db(f2);
            db.open();
            QVERIFY(db.tableExists(QStringLiteral("PLA_GER_PT")));
            QCOMPARE(db.selectValue(QStringLiteral("SELECT COUNT(*) FROM PLA_GER WHERE PlaTip NOT IN ('C', 'R')")).toInt64(), 0);
            QVERIFY(db.selectValue(QStringLiteral("SELECT COUNT(*) FROM PLA_GER")).toInt64() > 0);
            db.close();
        }

        // Company 1 opens from the companies page.
        QVERIFY(DM->tbFirmas->findKey(DbValue(1)));
        frame()->BtnSeleccionarFirmaClick();
        QCOMPARE(JanelaPrincipal()->Sessao().FirmaNumero(), 1);
        QCOMPARE(JanelaPrincipal()->Sessao().Ano(), 2025);
        QCOMPARE(JanelaPrincipal()->Sessao().FirmaContrib(), QStringLiteral("500.000.000"));
        QVERIFY(JanelaPrincipal()->Sessao().Seleccionada());
        QCOMPARE(QFileInfo(DM->DatabaseFirma.fileName()).fileName(), QStringLiteral("SNC_Firma001_2025.abs"));
        JanelaPrincipal()->ExecutarOpcao(1003);
        QCOMPARE(JanelaPrincipal()->Sessao().Mes(), 3);

        if (!qEnvironmentVariableIsEmpty("CALVINOR_TEST_OUT")) {
            CloseAllTables();
            testsupport::TestOutputFolder saida;
            QDir(saida.filePath(QStringLiteral("UserDB"))).removeRecursively();
            QVERIFY(testsupport::copyTree(amb_->dm.ficheiro(QStringLiteral("UserDB")), saida.filePath(QStringLiteral("UserDB"))));
        }
    }

    // With the details open, Tab visits every field and button once, in screen order, and
    // Shift+Tab walks the same way back.
    void tabPercorreOsCamposPelaOrdemDoEcra()
    {
        QVERIFY(entrarComoSupervisor());
        TFormFirmaNova w(JanelaPrincipal());
        QVERIFY(activar(w));
        numeroETab(w.EditFirmaNum, 3);
        numeroETab(w.EditFirmaAno, 2025);
        QVERIFY(w.PainelDados->EditNome->hasFocus());
        // The copy's company and year take part when that plan is chosen.
        QTest::mouseClick(w.RadioGroupPlano->button(2), Qt::LeftButton);
        w.PainelDados->EditNome->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();

        QList<QWidget *> esperados;
        for (QWidget *c : w.findChildren<QWidget *>())
            if (c->isVisibleTo(&w) && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus) && !c->focusProxy()
                && dono(&w, c) == c)
                esperados << c;
        std::sort(esperados.begin(), esperados.end(), [&](QWidget *a, QWidget *b) { return antes(&w, a, b); });

        const QList<QWidget *> frente = cadeiaDoFoco(&w, false);
        QVERIFY2(frente.contains(static_cast<QWidget *>(w.PainelDados->EditPais)) && frente.contains(w.ComboBoxPais), qPrintable(nomes(frente)));
        QCOMPARE(frente.indexOf(static_cast<QWidget *>(w.PainelDados->EditPais)),
                 frente.indexOf(static_cast<QWidget *>(w.PainelDados->EditCodPostal)) + 1);
        QVERIFY2(frente == esperados, qPrintable(nomes(frente) + QStringLiteral("\n") + nomes(esperados)));

        QList<QWidget *> tras = cadeiaDoFoco(&w, true);
        std::reverse(tras.begin() + 1, tras.end());
        QVERIFY2(tras == frente, qPrintable(nomes(tras)));
    }

    // The page and the window as a user sees them, left as PNG files.
    void ecras()
    {
        QVERIFY(entrarComoSupervisor());
        JanelaPrincipal()->show();
        JanelaPrincipal()->SetPagina(TForm1::PagFirmas);
        frame()->SetTab(1);
        QVERIFY(DM->tbFirmas->findKey(DbValue(999)));
        QVERIFY(frame()->SeleccionarFirma(false));
        testsupport::TestOutputFolder saida;
        QVERIFY(frame()->grab().save(saida.filePath(QStringLiteral("firmas_lista.png"))));
        frame()->SetTab(2);
        QCOMPARE(frame()->Tab(), 2);
        frame()->Executar(22);
        QVERIFY(frame()->grab().save(saida.filePath(QStringLiteral("firmas_dados.png"))));
        frame()->SetTab(3);
        QVERIFY(frame()->grab().save(saida.filePath(QStringLiteral("firmas_manutencao.png"))));

        TFormFirmaNova w(JanelaPrincipal());
        QVERIFY(activar(w));
        QVERIFY(w.grab().save(saida.filePath(QStringLiteral("firmanova_inicio.png"))));
        numeroETab(w.EditFirmaNum, 3);
        numeroETab(w.EditFirmaAno, 2025);
        w.adjustSize();
        QVERIFY(w.grab().save(saida.filePath(QStringLiteral("firmanova_detalhes.png"))));
    }

    // The data and maintenance tabs need the highlighted year open: a missing file brings the
    // user back to the list.
    void abaSemFicheiroVoltaALista_data()
    {
        QTest::addColumn<int>("aba");
        QTest::newRow("dados") << 2;
        QTest::newRow("manutencao") << 3;
    }
    void abaSemFicheiroVoltaALista()
    {
        QFETCH(int, aba);
        QVERIFY(entrarComoSupervisor());
        JanelaPrincipal()->SetPagina(TForm1::PagFirmas);
        amb_->registar(5, 2020);
        QVERIFY(amb_->destacar(5, 2020));
        modalseam::scriptAnswer(mrNo);
        frame()->SetTab(aba);
        QCOMPARE(frame()->Tab(), 1);
        QCOMPARE(perguntas().size(), 1);
        QVERIFY(!JanelaPrincipal()->Sessao().Seleccionada());
        QVERIFY(amb_->destacar(999, 2019));
        frame()->SetTab(aba);
        QCOMPARE(frame()->Tab(), aba);
        QVERIFY(JanelaPrincipal()->Sessao().Seleccionada());
    }

    // A lock ticked and saved on the data tab holds for the open period at once.
    void bloqueioGravadoNaAbaDeDados()
    {
        QVERIFY(entrarComoSupervisor());
        JanelaPrincipal()->show();
        JanelaPrincipal()->SetPagina(TForm1::PagFirmas);
        QVERIFY(amb_->destacar(999, 2019));
        frame()->grupoMeses->setItemIndex(2);
        frame()->SetTab(2);
        QCOMPARE(frame()->Tab(), 2);
        QCOMPARE(JanelaPrincipal()->Sessao().Mes(), 2);
        QVERIFY(!frame()->Seleccao()->Bloqueado());
        QVERIFY(!frame()->btnGravarDados->isEnabled());
        DataCheckBox *fev = frame()->CaixasBloqueio.at(2);
        QVERIFY(fev->isEnabled());
        fev->click();
        QVERIFY(frame()->btnGravarDados->isEnabled());
        QTest::mouseClick(frame()->btnGravarDados, Qt::LeftButton);
        QVERIFY(frame()->Seleccao()->Bloqueado());
        QVERIFY(!frame()->btnGravarDados->isEnabled());
        QCOMPARE(amb_->valor(QStringLiteral("SELECT FBL02 FROM FirmasControl WHERE FNumero = 999")).toInt64(), 1);
    }

    // In developer mode the focus calls of the grids say why they did nothing: another page or
    // tab, or a grid that cannot take the focus ("TRY").
    void focoDasGrelhasEmModoProgramador_data()
    {
        QTest::addColumn<bool>("anos");
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("activa");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("firmas") << false << 1 << true << QString();
        QTest::newRow("firmas sem foco") << false << 1 << false << "Erro: TRY GridFirmas_SetFocus";
        QTest::newRow("firmas noutro separador") << false << 2 << true << "Erro: GridFirmas_SetFocus";
        QTest::newRow("anos sem foco") << true << 1 << false << "Erro: TRY GridFirmasAnos_SetFocus";
        QTest::newRow("anos noutro separador") << true << 2 << true << "Erro: GridFirmasAnos_SetFocus";
    }
    void focoDasGrelhasEmModoProgramador()
    {
        QFETCH(bool, anos);
        QFETCH(int, tab);
        QFETCH(bool, activa);
        QFETCH(QString, mensagem);
        QVERIFY(entrarComoSupervisor());
        JanelaPrincipal()->show();
        JanelaPrincipal()->SetPagina(TForm1::PagFirmas);
        QVERIFY(amb_->destacar(999, 2019));
        frame()->SetTab(tab);
        DataGrid *grelha = anos ? frame()->grelhaAnos : frame()->grelhaFirmas;
        grelha->setEnabled(activa);
        AppID->Develop = true;
        modalseam::reset();
        modalseam::scriptAnswer(mrOk);
        const bool focou = anos ? frame()->GridFirmasAnos_SetFocus() : frame()->GridFirmas_SetFocus();
        AppID->Develop = false;
        grelha->setEnabled(true);
        QCOMPARE(focou, mensagem.isEmpty());
        QStringList ditas;
        for (const auto &p : perguntas())
            ditas << p.question.text;
        QCOMPARE(ditas, mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    }

    // The frame menu's own commands.
    void menuDaPagina()
    {
        QVERIFY(entrarComoSupervisor());
        AppID->ShowTabs = AppID->ShowToolbar = AppID->ShowSideMenu = false;
        frame()->FirmasSelOpcaoClick(901);
        QVERIFY(AppID->ShowTabs && AppID->ShowToolbar && AppID->ShowSideMenu);
        frame()->FirmasSelOpcaoClick(999);
        QCOMPARE(AppID->Tema, 99);
        frame()->FirmasSelOpcaoClick(913);
        QCOMPARE(AppID->Tema, 13);
    }

    // Leaving the number with the pointer on "&Cancelar", or for it, checks nothing.
    void saidaParaCancelarNaoPergunta_data()
    {
        QTest::addColumn<bool>("rato");
        QTest::newRow("rato sobre Cancelar") << true;
        QTest::newRow("foco para Cancelar") << false;
    }
    void saidaParaCancelarNaoPergunta()
    {
        QFETCH(bool, rato);
        QVERIFY(entrarComoSupervisor());
        TFormFirmaNova w(JanelaPrincipal());
        QVERIFY(activar(w));
        numero(w.EditFirmaNum, 999);
        if (rato) {
            QEvent entrar(QEvent::Enter);
            QApplication::sendEvent(w.btnSair, &entrar);
            w.EditFirmaAno->setFocus(Qt::TabFocusReason);
        } else {
            w.btnSair->setFocus(Qt::TabFocusReason);
        }
        QVERIFY(perguntas().isEmpty());
        QVERIFY(w.EditFirmaNum->isEnabled());
        QVERIFY(w.isVisible());

        // Away from "&Cancelar", the existing number is questioned.
        QEvent sair(QEvent::Leave);
        QApplication::sendEvent(w.btnSair, &sair);
        modalseam::scriptAnswer(mrNo);
        numeroETab(w.EditFirmaNum, 999);
        QCOMPARE(perguntas().size(), 1);
        QVERIFY(w.EditFirmaNum->hasFocus());
    }
};

QTEST_MAIN(TestFirmaNova)
#include "tst_firmanova.moc"
