// The program's own creation table, run as start-up runs it.
#include "app/creationtable.h"
#include "support/janelaprincipal.h"
#include "app/mostradores.h"
#include "bookkeeping/journal/tframelancamentos.h"
#include "bookkeeping/journal/grelhalancamentos.h"
#include "bookkeeping/journal/painelentrada.h"
#include "bookkeeping/journal/documentocorrente.h"
#include "platform/ui/mnemonicas.h"
#include "platform/ui/rotuloreduzido.h"
#include "bookkeeping/charts/tframeplanos.h"
#include "core/app/janelas.h"
#include "core/app/registo.h"
#include "core/app/startup.h"
#include "core/app/abrirbasesdados.h"
#include "core/data/mostradores.h"
#include "core/data/tdm.h"
#include "core/develop/tformdevelop.h"
#include "core/develop/tformtestgrid.h"
#include "core/app/orvaneini.h"
#include "core/dialogs/formacalcular.h"
#include "core/dialogs/formaprocessar.h"
#include "core/firmas/seleccaofirma.h"
#include "core/firmas/tframefirmas.h"
#include "platform/ui/datagrid.h"
#include "core/login/tframelogin.h"
#include "core/mainwindow/tform1.h"
#include "core/app/tid.h"
#include "core/backups/janelacopias.h"
#include "core/manutencao/manutencaomovimentos.h"
#include "core/web/acessoremoto.h"
#include <QLayout>
#include <QSplitter>
#include <QStackedWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include "platform/sys/modalseam.h"
#include "platform/ui/janelaajuda.h"
#include "platform/ui/notesmemo.h"
#include "platform/ui/radiomenu.h"
#include "reports/editores/editormapa.h"
#include "reports/kit/contextomapas.h"
#include "support/startupfixture.h"
#include "support/testsupport.h"

#include <QDir>
#include <QCheckBox>
#include <QDialog>
#include <QSignalSpy>
#include <QTabWidget>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QHeaderView>
#include <QTabBar>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTextBlock>
#include <QTextBrowser>
#include <QScreen>
#include <QStyle>
#include <QtTest>

namespace {

int larguraDoTexto(const QFontMetrics &fm, const QString &texto)
{
    int l = 0;
    for (const QString &linha : texto.split(QLatin1Char('\n')))
        l = std::max(l, fm.horizontalAdvance(linha));
    return l;
}

// Shown once the window is: hidden only as a stack's page that is not the current one.
bool mostrado(QWidget *w, QWidget *janela)
{
    for (; w && w != janela; w = w->parentWidget())
        if (w->isHidden() && !qobject_cast<QStackedWidget *>(w->parentWidget()))
            return false;
    return true;
}

// Lays the window out at `tamanho` as showing it would, every page of its stacks included: from
// the window down, each widget takes the room its parent gave it and lays out its own children.
void dispor(QWidget *janela, QSize tamanho)
{
    janela->resize(tamanho);
    QList<QWidget *> ws{janela};
    ws += janela->findChildren<QWidget *>();
    for (QWidget *w : ws) {
        if (w != janela && w->isWindow())
            continue;
        if (auto *pilha = qobject_cast<QStackedWidget *>(w->parentWidget()); pilha && w != pilha->currentWidget())
            w->setGeometry(pilha->currentWidget() ? pilha->currentWidget()->geometry() : pilha->contentsRect());
        if (w->layout())
            w->layout()->activate();
        QResizeEvent e(w->size(), w->size());
        QCoreApplication::sendEvent(w, &e);
        // A tab widget places its pages only once shown: under its tabs, inside its frame.
        if (auto *abas = qobject_cast<QTabWidget *>(w))
            if (auto *pilha = abas->findChild<QStackedWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
                const int topo = abas->tabBar()->isVisibleTo(abas) ? abas->tabBar()->sizeHint().height() : 0;
                pilha->setGeometry(abas->rect().adjusted(2, topo + 2, -2, -2));
            }
    }
}

// The labels, buttons and column titles of a laid-out window whose text is wider than the room
// they were given.
QStringList textosCortados(QWidget *janela)
{
    QStringList cortados;
    const auto nome = [](QWidget *w, const QString &texto) {
        return QStringLiteral("%1 %2 \"%3\" (%4)").arg(QLatin1String(w->metaObject()->className()), w->objectName(), texto)
            .arg(w->width());
    };
    for (QWidget *w : janela->findChildren<QWidget *>()) {
        if (w->isWindow() || !mostrado(w, janela))
            continue;
        if (auto *l = qobject_cast<QLabel *>(w)) {
            if (l->wordWrap() || l->text().isEmpty() || Qt::mightBeRichText(l->text()) || l->textFormat() == Qt::RichText)
                continue;
            const QString t = l->buddy() ? mnemonicas::Sem(l->text()) : l->text();
            const int livre = l->contentsRect().width() - 2 * l->margin() - std::max(0, l->indent());
            if (larguraDoTexto(l->fontMetrics(), t) > livre)
                cortados << nome(l, t);
        } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            auto *tb = qobject_cast<QToolButton *>(b);
            if (b->text().isEmpty() || (tb && tb->toolButtonStyle() == Qt::ToolButtonIconOnly))
                continue;
            const QString t = mnemonicas::Sem(b->text());
            int precisa = larguraDoTexto(b->fontMetrics(), t);
            if (!b->icon().isNull())
                precisa += b->iconSize().width() + 4;
            if (qobject_cast<QCheckBox *>(b))
                precisa += b->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b)
                           + b->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
            else if (qobject_cast<QRadioButton *>(b))
                precisa += b->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, b)
                           + b->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, b);
            if (precisa > b->width())
                cortados << nome(b, t);
        } else if (auto *h = qobject_cast<QHeaderView *>(w); h && h->orientation() == Qt::Horizontal && h->model()) {
            const int margem = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
            for (int i = 0; i < h->count(); ++i) {
                const QString t = h->model()->headerData(i, Qt::Horizontal).toString();
                if (h->isSectionHidden(i) || t.isEmpty())
                    continue;
                if (larguraDoTexto(h->fontMetrics(), t) + margem > h->sectionSize(i))
                    cortados << QStringLiteral("%1 \"%2\" (%3)").arg(QLatin1String(h->metaObject()->className()), t).arg(h->sectionSize(i));
            }
        }
    }
    return cortados;
}

// A widget's page in each stack above it: two widgets are on screen together unless some stack
// holds them on different pages.
QHash<QStackedWidget *, QWidget *> paginasDe(QWidget *w, QWidget *janela)
{
    QHash<QStackedWidget *, QWidget *> p;
    for (; w && w != janela; w = w->parentWidget())
        if (auto *s = qobject_cast<QStackedWidget *>(w->parentWidget()))
            p.insert(s, w);
    return p;
}

struct Mnemonica {
    QChar letra;
    QWidget *dono;
    QString texto;
    QHash<QStackedWidget *, QWidget *> paginas;
};

// Every Alt letter of a window: buttons, labels with a buddy, group boxes, tabs and menus.
QList<Mnemonica> mnemonicasDa(QWidget *janela)
{
    QList<Mnemonica> r;
    const auto juntar = [&](QWidget *w, const QString &texto) {
        if (const QChar l = mnemonicas::Letra(texto); !l.isNull())
            r.append({l, w, texto, paginasDe(w, janela)});
    };
    for (QWidget *w : janela->findChildren<QWidget *>()) {
        if (w->isWindow() || !mostrado(w, janela))
            continue;
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            juntar(b, b->text());
        else if (auto *l = qobject_cast<QLabel *>(w); l && l->buddy())
            juntar(l, l->text());
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            juntar(g, g->title());
        else if (auto *t = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < t->count(); ++i)
                if (t->isTabVisible(i))
                    juntar(t, t->tabText(i));
        } else if (auto *m = qobject_cast<QMenuBar *>(w)) {
            for (QAction *a : m->actions())
                if (a->isVisible())
                    juntar(m, a->text());
        }
    }
    return r;
}

} // namespace

class TstCreationTable : public QObject {
    Q_OBJECT

    std::unique_ptr<StartupFolders> folders_;
    TIDEnvironment env() const { return folders_->env(); }

    // Everything the program shows, made as first use makes it: the main window with its menus
    // and every page, then each registered window, every question declined. By name.
    static QList<std::pair<QString, QWidget *>> todasAsJanelas()
    {
        JanelaPrincipal()->ConstruirMenus();
        for (int p = TForm1::PagLogin; p <= TForm1::PagBancos; ++p)
            JanelaPrincipal()->Frame(p);
        modalseam::reset();
        modalseam::setResponder([](const modalseam::Question &) -> std::optional<QVariant> { return int(mrCancel); });
        for (const QString &nome : Registo().Janelas())
            if (nome != QLatin1String("ProcurarActualizacao"))
                Registo().MostrarJanela(nome, JanelaPrincipal());
        modalseam::reset();
        QList<std::pair<QString, QWidget *>> r{{QStringLiteral("Form1"), JanelaPrincipal()}};
        for (QWidget *w : JanelaPrincipal()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (w->isWindow())
                r.append({w->objectName(), w});
        return r;
    }

public:
    // Two screens side by side, of the sizes every window must fit: 1024x768 and 1280x800.
    static void initMain()
    {
        static QTemporaryDir pasta;
        const QString config = pasta.filePath(QStringLiteral("ecras.json"));
        QFile f(config);
        if (!f.open(QIODevice::WriteOnly))
            return;
        f.write(R"({"screens": [
            {"name": "1024x768", "x": 0, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
            {"name": "1280x800", "x": 1024, "y": 0, "width": 1280, "height": 800, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        f.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    }

private slots:
    void init()
    {
        folders_ = std::make_unique<StartupFolders>();
        QCoreApplication::setApplicationName("tst_creationtable");
    }

    void theProgramsOwnTableRuns()
    {
        const QString before = QDir::currentPath();
        {
            ProgramRun run(env(), CreationTable(), DeveloperCreationTable());
            QVERIFY(run.Start());
            QVERIFY(AppID);
            QCOMPARE(QCoreApplication::applicationName(), QString("Calvinor"));
            QVERIFY(run.MainWindow());
            QCOMPARE(run.MainWindow()->windowTitle(), MainWindowCaption);
            QCOMPARE(run.Instance("Form1"), run.MainWindow());
            QVERIFY(!run.Instance("FormDevelop"));
            QStringList names;
            for (const CreationEntry &e : CreationTable())
                names << e.name;
            QCOMPARE(run.InstanceNames(), names);
            QVERIFY(QFile::exists(folders_->prog.filePath("Calvinor.ini")));
            // Start-up builds the login page only: no menus nor side panel, no other page's frame,
            // no tool window.
            QVERIFY(!JanelaPrincipal()->MenuPrincipal && !JanelaPrincipal()->MAIN_DockPanel);
            QVERIFY(JanelaPrincipal()->FrameFeito(TForm1::PagLogin));
            for (int p = TForm1::PagFirmas; p <= TForm1::PagBancos; ++p)
                QVERIFY(!JanelaPrincipal()->FrameFeito(p));
            QVERIFY(JanelaPrincipal()->findChildren<QDialog *>().isEmpty());

            QTimer::singleShot(0, run.MainWindow(), &QWidget::close);
            QCOMPARE(run.Exec(), 0);
            run.ShutDown();
            QVERIFY(!AppID);
            QVERIFY(!run.MainWindow());
        }
        QCOMPARE(QDir::currentPath(), before);
    }

    // The journal page holds the journal frame: it follows the companies page's selection, and
    // the side panel's "Localizar Erros" reaches its whole-file check.
    void journalPageFollowsTheSelectionAndFindsErrors()
    {
        ProgramRun run(env(), CreationTable(), DeveloperCreationTable());
        QVERIFY(run.Start());
        auto *diario = dynamic_cast<TFrameLancamentos *>(JanelaPrincipal()->FrameLancamentos());
        QVERIFY(diario);
        auto *firmas = dynamic_cast<TFrameFirmas *>(JanelaPrincipal()->FrameFirmas());
        QVERIFY(firmas);
        TEfeitosSeleccao ef;
        ef.periodo = 3;
        ef.ano = 2019;
        ef.labelData = QStringLiteral("/03/2019");
        ef.bloqueado = true;
        emit firmas->Seleccao()->seleccaoAplicada(ef);
        QCOMPARE(diario->Painel->LabelDataLanca->text(), QString("/03/2019"));
        QVERIFY(diario->PeriodoBloqueado());

        DM->DatabaseFirma.setFileName(folders_->prog.filePath(TDM::NomeFicheiroFirma(999, 2019)));
        QVERIFY(OpenComunTables(SessaoFirma::Actual()));
        QVERIFY(OpenFirmaTables(false));
        DM->DatabaseFirma.execSQL(QStringLiteral("INSERT INTO PLA_MOV (MovCon, MovMes, MovDia, MovDiario, MovNint, MovDeb, "
                                                 "MovValor, MovErro) VALUES ('121', 3, 15, 30, 8001, 1, 10000, 0)"));
        SessaoFirma &sessao = JanelaPrincipal()->Sessao();
        sessao.Seleccionar({sessao.FirmaNumero(), sessao.FirmaNome(), sessao.FirmaContrib(), sessao.TipoTaxonomia()},
                           sessao.Ano(), 3);
        JanelaPrincipal()->ConstruirMenus();   // as the login leaves it
        JanelaPrincipal()->grupoLancamentos->setItemIndex(1);
        QCOMPARE(DM->DatabaseFirma.selectValue(QStringLiteral("SELECT MovErro FROM PLA_MOV WHERE MovNint = 8001")).toInt64(), 1);
        QCOMPARE(JanelaPrincipal()->PaginaActual(), int(TForm1::PagLancamentos));
        QVERIFY(diario->Grelha->BotaoErroSeguinte->isEnabled());
        run.ShutDown();
    }

    // The developer windows exist, answer 89 and take the log only with the "Programa" key set.
    void developerModeOnlyByItsKey_data()
    {
        QTest::addColumn<bool>("develop");
        QTest::newRow("developer") << true;
        QTest::newRow("user") << false;
    }
    void developerModeOnlyByItsKey()
    {
        QFETCH(bool, develop);
        {
            OrvaneIni ini(folders_->prog.filePath("Calvinor.ini"));
            QVERIFY(ini.WriteBool(IniSecPrograma, TID::KeyDevelop, develop));
        }
        ProgramRun run(env(), CreationTable(), DeveloperCreationTable());
        QVERIFY(run.Start());
        QCOMPARE(AppID->Develop, develop);
        QCOMPARE(bool(run.Instance("FormDevelop")), develop);
        QPointer<TFormDevelop> janelaDevelop = Janelas::De(JanelaPrincipal()).Feita<TFormDevelop>();
        QPointer<TFormTestGrid> grelhaTeste = Janelas::De(JanelaPrincipal()).Feita<TFormTestGrid>();
        QCOMPARE(bool(janelaDevelop), develop);
        QCOMPARE(bool(grelhaTeste), develop);
        QCOMPARE(GrelhaTesteMapas.janela.data(), static_cast<QWidget *>(grelhaTeste));
        QCOMPARE(bool(GrelhaTesteMapas.ligarGrelha), develop);

        JanelaPrincipal()->ExecutarOpcao(89);
        if (develop) {
            QVERIFY(janelaDevelop->isVisible());
            DM->DevelopLog(QStringLiteral("linha de teste"));
            QVERIFY(janelaDevelop->Memo->lines().contains("linha de teste"));
            // The companies frame's status query is watched with the others.
            auto *firmas = dynamic_cast<TFrameFirmas *>(Registo().CriarFrame(QStringLiteral("FrameFirmas"), JanelaPrincipal(), *JanelaPrincipal()));
            QVERIFY(firmas);
            QVERIFY(OpenComunTables(SessaoFirma::Actual()));
            firmas->Seleccao()->QueryStatus()->setSQL(QStringLiteral("SELECT 1 AS x"));
            firmas->Seleccao()->QueryStatus()->setDatabase(&DM->DatabaseComum);
            firmas->Seleccao()->QueryStatus()->open();
            janelaDevelop->MostrarEstadoDb();
            QVERIFY(janelaDevelop->Caixa("QueryStatus")->isChecked());
            firmas->Seleccao()->QueryStatus()->close();
            // The companies page's own 89 reaches the same window.
            janelaDevelop->hide();
            firmas->FirmasSelOpcaoClick(89);
            QVERIFY(janelaDevelop->isVisible());
            janelaDevelop->MostrarEstadoDb();
            QVERIFY(!janelaDevelop->Caixa("QueryStatus")->isChecked());
            GrelhaTesteMapas.mostrarSQL(QStringLiteral("SELECT 1"));
            QCOMPARE(grelhaTeste->MemoSQL->toPlainText(), QString("SELECT 1"));
        } else {
            QSignalSpy log(DM, &TDM::linhaDevelopLog);
            DM->DevelopLog(QStringLiteral("linha de teste"));
            QCOMPARE(log.size(), 0);
            for (QWidget *w : QApplication::topLevelWidgets())
                QVERIFY(!w->isVisible() || w->objectName() != "FormDevelop");
        }
        run.ShutDown();
        QVERIFY(!janelaDevelop && !grelhaTeste && !GrelhaTesteMapas.janela);
    }

    // The main window's windows show the data module's long operations, made as one starts.
    void theWindowsShowTheDataModule()
    {
        ProgramRun run(env(), CreationTable(), DeveloperCreationTable());
        QVERIFY(run.Start());
        QVERIFY(MostradoresDados.espera && MostradoresDados.processo && MostradoresDados.segundaBarra);

        // An upgrade's wait: its text on the wider popup over the main window, gone at the end.
        DM->PausaActualizacao = 0;
        MostradoresDados.espera->iniciar(QStringLiteral("A actualizar os ficheiros comuns"), 0);
        TFormACalcular *espera = JanelaPrincipal()->findChild<TFormACalcular *>();
        QVERIFY(espera && espera->isVisible());
        QCOMPARE(espera->rotuloMensagem->text(), QStringLiteral("A actualizar os ficheiros comuns"));
        QCOMPARE(espera->width(), 400);
        MostradoresDados.espera->terminar();
        QVERIFY(!JanelaPrincipal()->findChild<TFormACalcular *>());

        // A job's bars: the main window's progress window, made at the first job.
        QVERIFY(!Janelas::De(JanelaPrincipal()).Feita<TFormAProcessar>());
        MostradoresDados.segundaBarra->iniciar(QStringLiteral("Passo 2"), 10);
        MostradoresDados.processo->iniciar(QStringLiteral("Passo 1"), 10);
        TFormAProcessar *processo = Janelas::De(JanelaPrincipal()).Feita<TFormAProcessar>();
        QVERIFY(processo && processo->isVisible());
        QCOMPARE(processo->rotuloSubtarefa->text(), QStringLiteral("Passo 2"));
        processo->Pausa = 0;
        MostradoresDados.processo->terminar();
        QVERIFY(!processo->isVisible());

        run.ShutDown();
        QVERIFY(!MostradoresDados.espera && !MostradoresDados.processo && !MostradoresDados.segundaBarra);
    }

    // A fresh program folder: the login page logs the supervisor in, the users command reaches
    // its window.
    void theLoginAndUsersAreWired()
    {
        ProgramRun run(env(), CreationTable(), DeveloperCreationTable());
        QVERIFY(run.Start());
        modalseam::reset();
        auto *login = dynamic_cast<TFrameLogin *>(JanelaPrincipal()->FrameLogin());
        QVERIFY(login);
        QCOMPARE(login->Entrar("SUPERVISOR", "SUPERVISOR"), TResultadoLogin::Entrou);
        QCOMPARE(JanelaPrincipal()->PaginaActual(), int(TForm1::PagFirmas));
        QCOMPARE(JanelaPrincipal()->estadoUtilizador->text(), QString("U:2 P:1 *"));

        modalseam::scriptAnswer(2);
        JanelaPrincipal()->ExecutarOpcao(97);
        QCOMPARE(modalseam::asked().size(), 1);
        QCOMPARE(modalseam::asked().first().question.kind, QString("FormTabUsers"));
        run.ShutDown();
        modalseam::reset();
    }

    // The listings the main window opens by name (report tags 5001, 5002, 5003, 5009 and the
    // developer's 87) and the movement-file, listing, SAF-T, e-Fatura and dBase windows (9802, 9805 to 9809) are
    // created once and shown modally through the registry.
    void theListingsAreRegistered()
    {
        ProgramRun run(env(), CreationTable(), DeveloperCreationTable());
        QVERIFY(run.Start());
        for (const char *nome : {"FormMapaBalancetes", "FormMapaExtractos", "FormMapaDiarios", "FormMapaExploracao",
                                 "FormMapaTeste", "FormExportarMov", "FormImportarMov", "FormImportarMovAP",
                                 "FormImportarEFatura", "FormImportarSaftPT", "FormImportarDumtaviro"}) {
            const QString n = QLatin1String(nome);
            QVERIFY2(Registo().TemJanela(n), nome);
            QVERIFY2(!JanelaPrincipal()->findChild<QDialog *>(n), nome);
            modalseam::reset();
            modalseam::scriptAnswer(int(mrCancel));
            QCOMPARE(Registo().MostrarJanela(n, JanelaPrincipal()), std::optional<int>(mrCancel));
            QCOMPARE(modalseam::asked().size(), 1);
            QCOMPARE(modalseam::asked().first().question.kind, n);
            QVERIFY2(JanelaPrincipal()->findChild<QDialog *>(n), nome);
        }
        // The XML viewer is shown by no command.
        QVERIFY(!Registo().TemJanela(QStringLiteral("FormImportarSaft")));
        run.ShutDown();
    }

    // The map editors sit below the journal, so start-up hands them the journal's account picker:
    // without it their "choose" buttons would silently do nothing.
    void theMapEditorsReachTheAccountPicker()
    {
        EscolherContaParaMapa = nullptr;
        ProgramRun run(env(), CreationTable(), DeveloperCreationTable());
        QVERIFY(run.Start());
        QVERIFY(EscolherContaParaMapa);
        modalseam::reset();
        modalseam::scriptAnswer(int(mrCancel));
        QCOMPARE(EscolherContaParaMapa(JanelaPrincipal(), QStringLiteral("211")), QString("211"));
        QCOMPARE(modalseam::asked().size(), 1);
        QCOMPARE(modalseam::asked().first().question.kind, QString("FormLancamentosSelConta"));
        QCOMPARE(modalseam::asked().first().question.text, QString("211"));
        run.ShutDown();
        modalseam::reset();
        EscolherContaParaMapa = nullptr;
    }

    // Every window the program opens by name places each of its visible widgets in a layout: a
    // widget made with the window as parent and never laid out sits over the window's top-left
    // corner.
    void noWindowHasLooseWidgets()
    {
        ProgramRun run(env(), CreationTable(), DeveloperCreationTable());
        QVERIFY(run.Start());
        const auto janelas = todasAsJanelas();
        QVERIFY2(janelas.size() >= 40, qPrintable(QString::number(janelas.size())));
        std::function<bool(QLayout *, QWidget *)> contem = [&](QLayout *l, QWidget *w) {
            if (l && l->menuBar() == w)
                return true;
            for (int i = 0; l && i < l->count(); ++i) {
                QLayoutItem *item = l->itemAt(i);
                if (item->widget() == w || (item->layout() && contem(item->layout(), w)))
                    return true;
            }
            return false;
        };
        QStringList soltos;
        for (const auto &[nome, janela] : janelas) {
            // A window without a layout places its widgets by hand.
            if (janela == JanelaPrincipal() || !janela->layout())
                continue;
            for (QWidget *w : janela->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (!w->isWindow() && w->isVisibleTo(janela) && !contem(janela->layout(), w))
                    soltos << nome + QLatin1Char(':') + QLatin1String(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName();
        }
        QVERIFY2(soltos.isEmpty(), qPrintable(soltos.join(QStringLiteral(", "))));
        run.ShutDown();
    }

    // At 1024x768 every window shows its labels, buttons and column titles whole: the main window
    // at that size with each of its pages, the others at the size they open with.
    void noWindowClipsItsText()
    {
        ProgramRun run(env(), CreationTable(), DeveloperCreationTable());
        QVERIFY(run.Start());
        const QSize ecra(1024, 768);
        // Names as long as a user types them.
        const QString longo = QStringLiteral("Sociedade de Construções e Obras Públicas do Norte e Centro, Lda");
        const auto janelas = todasAsJanelas();
        auto *diario = dynamic_cast<TFrameLancamentos *>(JanelaPrincipal()->FrameLancamentos());
        QVERIFY(diario);
        JanelaPrincipal()->rotuloFirma->setText(longo);
        diario->Grelha->LabelGer->setText(longo);
        QStringList cortados;
        for (const auto &[nome, janela] : janelas) {
            QSize tamanho = janela == JanelaPrincipal() ? ecra : janela->testAttribute(Qt::WA_Resized) ? janela->size() : janela->sizeHint();
            dispor(janela, tamanho.expandedTo(janela->minimumSizeHint()).boundedTo(ecra));
            for (const QString &c : textosCortados(janela))
                cortados << nome + QLatin1Char(':') + c;
        }
        for (const QString &c : cortados)
            qWarning("%s", qPrintable(c));
        QVERIFY2(cortados.isEmpty(), qPrintable(QString::number(cortados.size())));
        // Cut to their room, whole in the tooltip.
        QVERIFY2(JanelaPrincipal()->rotuloFirma->width() <= TForm1::LarguraMaximaNomeFirma, qPrintable(QString::number(JanelaPrincipal()->rotuloFirma->width())));
        for (QLabel *l : {static_cast<QLabel *>(JanelaPrincipal()->rotuloFirma), static_cast<QLabel *>(diario->Grelha->LabelGer)})
            QCOMPARE(l->toolTip(), longo);
        // The years' last copy shows its whole date.
        auto *firmas = dynamic_cast<TFrameFirmas *>(JanelaPrincipal()->FrameFirmas());
        QVERIFY(OpenComunTables(SessaoFirma::Actual()));
        QTableView *anos = firmas->grelhaAnos->view();
        int copia = -1;
        for (int c = 0; c < anos->model()->columnCount(); ++c)
            if (anos->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Cópia"))
                copia = c;
        QVERIFY(copia >= 0);
        QVERIFY2(anos->columnWidth(copia) >= anos->fontMetrics().horizontalAdvance(QStringLiteral("31/12/2026")) + 6,
                 qPrintable(QString::number(anos->columnWidth(copia))));
        run.ShutDown();
    }

    // Every window the program opens by name, shown on a 1024x768 and on a 1280x800 screen, opens
    // at least at the size its layout asks for and inside the screen's free area.
    void everyWindowOpensWholeOnTheScreen_data()
    {
        QTest::addColumn<QSize>("ecra");
        QTest::newRow("1024x768") << QSize(1024, 768);
        QTest::newRow("1280x800") << QSize(1280, 800);
    }
    void everyWindowOpensWholeOnTheScreen()
    {
        QFETCH(QSize, ecra);
        QScreen *onde = nullptr;
        for (QScreen *e : QGuiApplication::screens())
            if (e->size() == ecra)
                onde = e;
        QVERIFY2(onde, "the test's screens are missing");
        ProgramRun run(env(), CreationTable(), DeveloperCreationTable());
        QVERIFY(run.Start());
        const auto janelas = todasAsJanelas();
        QVERIFY(OpenComunTables(SessaoFirma::Actual()));
        modalseam::setResponder([](const modalseam::Question &) -> std::optional<QVariant> { return int(mrCancel); });
        // The main window on that screen, as large as it lets it: the others centre over it.
        JanelaPrincipal()->setScreen(onde);
        JanelaPrincipal()->setGeometry(onde->availableGeometry());
        JanelaPrincipal()->show();
        QStringList falhas;
        int vistas = 0;
        for (const auto &[nome, janela] : janelas) {
            if (janela == JanelaPrincipal())
                continue;
            janela->setScreen(onde);
            try {
                janela->show();
            } catch (const std::exception &e) {
                falhas << QStringLiteral("%1: %2").arg(nome, QString::fromUtf8(e.what()));
                continue;
            }
            if (!janela->isVisible())
                continue;   // closed itself: nothing to show without a company
            ++vistas;
            const QSize minimo = janela->layout() ? janela->minimumSizeHint() : janela->minimumSize();
            const QRect livre = onde->availableGeometry();
            if (janela->width() < minimo.width() || janela->height() < minimo.height())
                falhas << QStringLiteral("%1: %2x%3 < %4x%5").arg(nome).arg(janela->width()).arg(janela->height())
                              .arg(minimo.width()).arg(minimo.height());
            if (!livre.contains(janela->frameGeometry()))
                falhas << QStringLiteral("%1: (%2,%3 %4x%5) fora do ecrã").arg(nome).arg(janela->frameGeometry().x())
                              .arg(janela->frameGeometry().y()).arg(janela->frameGeometry().width()).arg(janela->frameGeometry().height());
            janela->hide();
        }
        modalseam::reset();
        for (const QString &f : falhas)
            qWarning("%s", qPrintable(f));
        QVERIFY2(vistas >= 40, qPrintable(QString::number(vistas)));
        QVERIFY2(falhas.isEmpty(), qPrintable(QString::number(falhas.size())));
        // The two VAT maps among them, whole.
        for (const char *n : {"FormMapaIvaMes", "FormMapaIvaAno"}) {
            auto *j = JanelaPrincipal()->findChild<QDialog *>(QLatin1String(n));
            QVERIFY2(j, n);
            QVERIFY2(j->width() >= j->minimumSizeHint().width() && j->height() >= 200, n);
        }
        run.ShutDown();
    }

    // With no browser on the PATH, F1 in the journal shows its topic in the program's own help
    // window, at its section.
    void f1InTheJournalShowsItsHelpWithoutABrowser()
    {
        const QByteArray caminho = qgetenv("PATH");
        QTemporaryDir vazio;
        qputenv("PATH", QFile::encodeName(vazio.path()));
        ProgramRun run(env(), CreationTable(), DeveloperCreationTable());
        QVERIFY(run.Start());
        JanelaPrincipal()->ConstruirMenus();
        auto *diario = dynamic_cast<TFrameLancamentos *>(JanelaPrincipal()->FrameLancamentos());
        QVERIFY(diario);
        JanelaPrincipal()->SetPagina(TForm1::PagLancamentos);
        JanelaPrincipal()->show();
        QVERIFY(QTest::qWaitForWindowExposed(JanelaPrincipal()));
        modalseam::reset();   // the page's own warning with no company chosen
        QLineEdit *campo = diario->Painel->EditDocContrib;
        campo->setFocus();
        QTest::keyClick(campo, Qt::Key_F1);
        qputenv("PATH", caminho);
        JanelaAjuda *ajuda = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *j = qobject_cast<JanelaAjuda *>(w); j && j->isVisible())
                ajuda = j;
        QVERIFY(ajuda);
        QCOMPARE(ajuda, JanelaAjuda::Feita());
        QCOMPARE(ajuda->Topico(), QString("Lancamentos_Normais"));
        QCOMPARE(ajuda->Texto->source().adjusted(QUrl::RemoveFragment), QUrl::fromLocalFile(AppID->HelpFile));
        QCOMPARE(ajuda->Texto->cursorForPosition(QPoint(4, 4)).block().text(), QStringLiteral("Lançamentos normais (diário)"));
        QVERIFY(modalseam::asked().isEmpty());
        // The journal's "Ajuda" button reaches the same window, and the help menu its own topic.
        ajuda->close();
        diario->Grelha->BotaoAjuda->click();
        QVERIFY(ajuda->isVisible());
        JanelaPrincipal()->MenuAjuda(11);
        QCOMPARE(ajuda->Topico(), QString("Apresentacao"));
        run.ShutDown();
        QVERIFY(!JanelaAjuda::Feita());
    }

    // Alt reaches every menu of the main window and every item of each, one letter each within
    // its menu: the menus the real command table builds, the toolbar's included.
    void everyMenuItemHasItsOwnLetter()
    {
        {
            OrvaneIni ini(folders_->prog.filePath("Calvinor.ini"));
            QVERIFY(ini.WriteBool(IniSecPrograma, TID::KeyDevelop, true));
        }
        ProgramRun run(env(), CreationTable(), DeveloperCreationTable());
        QVERIFY(run.Start());
        JanelaPrincipal()->ConstruirMenus();
        QStringList faltas;
        int itens = 0;
        std::function<void(QWidget *, const QString &)> ver = [&](QWidget *menu, const QString &onde) {
            QHash<QChar, QString> letras;
            for (QAction *a : menu->actions()) {
                if (a->isSeparator() || a->text().isEmpty())
                    continue;
                ++itens;
                const QChar l = mnemonicas::Letra(a->text());
                if (l.isNull())
                    faltas << QStringLiteral("%1: \"%2\" sem letra").arg(onde, a->text());
                else if (letras.contains(l))
                    faltas << QStringLiteral("%1: Alt+%2 \"%3\" e \"%4\"").arg(onde, l, letras.value(l), a->text());
                letras.insert(l, a->text());
                if (a->menu())
                    ver(a->menu(), onde + QStringLiteral(" » ") + mnemonicas::Sem(a->text()));
            }
        };
        ver(JanelaPrincipal()->MenuPrincipal, QStringLiteral("menu principal"));
        for (QToolButton *b : {JanelaPrincipal()->botaoFirma, JanelaPrincipal()->botaoAno, JanelaPrincipal()->botaoPeriodo})
            ver(b->menu(), b->text());
        QVERIFY2(faltas.isEmpty(), qPrintable(faltas.join(QLatin1Char('\n'))));
        QVERIFY2(itens > 80, qPrintable(QString::number(itens)));
        // The year end's letter is its own: Alt+F stays with "Firmas".
        QStringList titulos;
        for (QAction *a : JanelaPrincipal()->MenuPrincipal->actions())
            titulos << a->text();
        QVERIFY(titulos.contains(QStringLiteral("&Firmas")));
        QVERIFY(titulos.contains(QStringLiteral("Fim &de ano")));
        run.ShutDown();
    }

    // No window gives one Alt letter to two of the things it shows at once, its "Gravar" has one,
    // and Alt with a letter nothing takes types nothing into a text field.
    void altLettersAreOwnedOnceAndTypeNothing()
    {
        ProgramRun run(env(), CreationTable(), DeveloperCreationTable());
        QVERIFY(run.Start());
        QStringList repetidas, escritas;
        for (const auto &[nome, janela] : todasAsJanelas()) {
            const QList<Mnemonica> ms = mnemonicasDa(janela);
            // Saving is reached from the keyboard wherever it is offered.
            for (QAbstractButton *b : janela->findChildren<QAbstractButton *>(QStringLiteral("btnGravar")))
                if (mnemonicas::Letra(b->text()).isNull())
                    repetidas << QStringLiteral("%1: \"%2\" sem letra").arg(nome, b->text());
            QSet<QChar> tomadas;
            for (int i = 0; i < ms.size(); ++i) {
                tomadas.insert(ms[i].letra);
                for (int j = i + 1; j < ms.size(); ++j) {
                    if (ms[i].letra != ms[j].letra || (ms[i].dono == ms[j].dono && !qobject_cast<QTabBar *>(ms[i].dono)
                                                       && !qobject_cast<QMenuBar *>(ms[i].dono)))
                        continue;
                    bool juntos = true;
                    for (auto p = ms[i].paginas.cbegin(); p != ms[i].paginas.cend(); ++p)
                        juntos = juntos && ms[j].paginas.value(p.key(), p.value()) == p.value();
                    if (juntos)
                        repetidas << QStringLiteral("%1: Alt+%2 \"%3\" e \"%4\"").arg(nome, ms[i].letra, ms[i].texto, ms[j].texto);
                }
            }
            for (QAction *a : janela->findChildren<QAction *>())
                for (const QKeySequence &k : a->shortcuts())
                    if (k.count() == 1 && k[0].keyboardModifiers() == Qt::AltModifier)
                        tomadas.insert(QChar(k[0].key()).toUpper());
            // The letters no one takes, typed with Alt into each text field.
            for (QLineEdit *e : janela->findChildren<QLineEdit *>()) {
                if (!mostrado(e, janela) || !e->isEnabled() || e->isReadOnly())
                    continue;
                const QString antes = e->text();
                for (char c = 'A'; c <= 'Z'; ++c)
                    if (!tomadas.contains(QLatin1Char(c)))
                        QTest::keyClick(e, Qt::Key(c), Qt::AltModifier);
                if (e->text() != antes)
                    escritas << QStringLiteral("%1: %2 %3 \"%4\"").arg(nome, QLatin1String(e->metaObject()->className()),
                                                                        e->objectName(), e->text());
                e->setText(antes);
            }
        }
        // A menu is a window of its own: its items' letters once each.
        for (QMenu *m : JanelaPrincipal()->findChildren<QMenu *>()) {
            QHash<QChar, QString> letras;
            for (QAction *a : m->actions()) {
                const QChar l = mnemonicas::Letra(a->text());
                if (l.isNull() || !a->isVisible())
                    continue;
                if (letras.contains(l))
                    repetidas << QStringLiteral("menu %1: Alt+%2 \"%3\" e \"%4\"").arg(m->title(), l, letras.value(l), a->text());
                letras.insert(l, a->text());
            }
        }
        for (const QString &r : repetidas + escritas)
            qWarning("%s", qPrintable(r));
        QVERIFY2(repetidas.isEmpty() && escritas.isEmpty(), qPrintable(QStringLiteral("%1 + %2").arg(repetidas.size()).arg(escritas.size())));
        run.ShutDown();
    }

    // On a 1280-pixel screen the side panel keeps its 175 pixels: the journal page fits beside it,
    // and a page that does not scrolls instead of squeezing the panel.
    void thePagesLeaveTheSidePanelItsWidth()
    {
        ProgramRun run(env(), CreationTable(), DeveloperCreationTable());
        QVERIFY(run.Start());
        const int livre = 1280 - TForm1::LarguraMaximaPainel - JanelaPrincipal()->MAIN_SPLITTER->handleWidth();
        // The offscreen platform measures text a few pixels wider than a desktop does.
        QVERIFY2(JanelaPrincipal()->FrameLancamentos()->Widget()->minimumSizeHint().width() <= livre + 10,
                 qPrintable(QString::number(JanelaPrincipal()->FrameLancamentos()->Widget()->minimumSizeHint().width())));
        QVERIFY2(JanelaPrincipal()->MAIN_PAGE->minimumSizeHint().width() <= livre,
                 qPrintable(QString::number(JanelaPrincipal()->MAIN_PAGE->minimumSizeHint().width())));
        run.ShutDown();
    }

    // The journal page of a started run, beside the side panel as the login leaves the window.
    static TFrameLancamentos *diarioAoLadoDoPainel()
    {
        JanelaPrincipal()->ConstruirMenus();
        JanelaPrincipal()->RestoreMenuLateral();
        JanelaPrincipal()->MAIN_PAGE->setCurrentIndex(TForm1::PagLancamentos);
        return dynamic_cast<TFrameLancamentos *>(JanelaPrincipal()->FrameLancamentos());
    }

    // On a 1024x768 screen beside the side panel the journal page fits, both its tabs: its column
    // shows whole ("Ajuda" to its right edge) and the document's tax number field holds a foreign
    // number. The panel's two long rows and the groups tab's one row made it 1 009 pixels wide.
    void theJournalFitsA1024Screen()
    {
        ProgramRun run(env(), CreationTable(), DeveloperCreationTable());
        QVERIFY(run.Start());
        auto *diario = diarioAoLadoDoPainel();
        QVERIFY(diario);
        QVERIFY(!JanelaPrincipal()->MAIN_DockPanel->isHidden());
        dispor(JanelaPrincipal(), QSize(1024, 768));
        const QRect pagina(JanelaPrincipal()->MAIN_PAGE->mapTo(JanelaPrincipal(), QPoint()), JanelaPrincipal()->MAIN_PAGE->size());
        QVERIFY2(diario->minimumSizeHint().width() <= pagina.width(),
                 qPrintable(QStringLiteral("%1 / %2").arg(diario->minimumSizeHint().width()).arg(pagina.width())));
        for (QWidget *w : {static_cast<QWidget *>(diario->Grelha->BotaoAjuda), static_cast<QWidget *>(diario->Grelha->LabelGer),
                           static_cast<QWidget *>(diario->Painel->EditDocContrib)}) {
            const QRect r(w->mapTo(JanelaPrincipal(), QPoint()), w->size());
            QVERIFY2(r.left() >= pagina.left() && r.right() <= pagina.right(),
                     qPrintable(QStringLiteral("%1 %2..%3 / %4").arg(w->objectName()).arg(r.left()).arg(r.right()).arg(pagina.right())));
        }
        QLineEdit *contrib = diario->Painel->EditDocContrib;
        QVERIFY2(contrib->width() >= contrib->fontMetrics().horizontalAdvance(QStringLiteral("PT999999999")),
                 qPrintable(QString::number(contrib->width())));
        run.ShutDown();
    }

    // At 1024x768 and 1280x800, beside the side panel, the journal shows its buttons and its
    // column of information without scrolling, a wrong document's reasons included; what a line
    // of the column cannot hold whole (an account's name, a foreign tax number) is cut with the
    // whole text in its tooltip.
    void theJournalShowsItsButtonsAndInformation_data()
    {
        QTest::addColumn<QSize>("ecra");
        QTest::newRow("1024x768") << QSize(1024, 768);
        QTest::newRow("1280x800") << QSize(1280, 800);
    }
    void theJournalShowsItsButtonsAndInformation()
    {
        QFETCH(QSize, ecra);
        ProgramRun run(env(), CreationTable(), DeveloperCreationTable());
        QVERIFY(run.Start());
        auto *diario = diarioAoLadoDoPainel();
        QVERIFY(diario);
        // With the menus and the toolbar, as the selection leaves the window.
        JanelaPrincipal()->MostrarMenus();
        QScreen *onde = nullptr;
        for (QScreen *e : QGuiApplication::screens())
            if (e->size() == ecra)
                onde = e;
        QVERIFY2(onde, "the test's screens are missing");
        JanelaPrincipal()->setScreen(onde);
        JanelaPrincipal()->setGeometry(onde->availableGeometry());
        JanelaPrincipal()->show();
        QVERIFY(QTest::qWaitForWindowExposed(JanelaPrincipal()));
        // Within the screen, less the frame the window keeps inside it.
        QVERIFY2(JanelaPrincipal()->width() <= ecra.width() && JanelaPrincipal()->width() >= ecra.width() - 8
                     && JanelaPrincipal()->height() <= ecra.height() && JanelaPrincipal()->height() >= ecra.height() - 8,
                 qPrintable(QStringLiteral("%1x%2").arg(JanelaPrincipal()->width()).arg(JanelaPrincipal()->height())));
        InformacaoDocumento info;
        info.descGeral = QStringLiteral("Clientes c/c - Sociedade de Construções e Obras Públicas do Norte, Lda");
        info.descAnalitica = QStringLiteral("Vendas de mercadorias no mercado intracomunitário");
        info.descCusto = QStringLiteral("Loja");
        info.data = QStringLiteral("Data: 05/02/2025");
        info.diario = QStringLiteral("Operações diversas");
        info.documento = QStringLiteral("05/02/2025 PT 501234567");
        info.erro = QStringLiteral("Documento errado: não salda; linhas com dias diferentes; linhas com diários diferentes.");
        info.totDebitos = Montante::fromUnidades(123456789000LL);
        diario->Grelha->MostrarInformacao(info);
        QApplication::processEvents();

        const QRect pagina(JanelaPrincipal()->MAIN_PAGE->mapTo(JanelaPrincipal(), QPoint()), JanelaPrincipal()->MAIN_PAGE->size());
        auto *coluna = qobject_cast<QScrollArea *>(diario->Grelha->Coluna);
        QVERIFY(coluna);
        QCOMPARE(coluna->verticalScrollBar()->maximum(), 0);
        const QRect vista(coluna->viewport()->mapTo(JanelaPrincipal(), QPoint()), coluna->viewport()->size());
        QVERIFY(diario->Grelha->LabelErro->isVisible());
        for (QWidget *w : {static_cast<QWidget *>(diario->Grelha->BotaoFiltrar), static_cast<QWidget *>(diario->Grelha->BotaoEmendar),
                           static_cast<QWidget *>(diario->Grelha->BotaoApagar), static_cast<QWidget *>(diario->Grelha->BotaoOpcoes),
                           static_cast<QWidget *>(diario->Grelha->BotaoAjuda), static_cast<QWidget *>(diario->Grelha->BotaoLocalizar),
                           static_cast<QWidget *>(diario->Grelha->BotaoErroSeguinte), static_cast<QWidget *>(diario->Grelha->LabelErro),
                           static_cast<QWidget *>(diario->Grelha->NumeroAProcurar)}) {
            const QRect r(w->mapTo(JanelaPrincipal(), QPoint()), w->size());
            const QRect dentro = coluna->isAncestorOf(w) ? vista : pagina;
            QVERIFY2(w->isVisible() && dentro.contains(r),
                     qPrintable(QStringLiteral("%1 %2,%3 %4x%5").arg(w->objectName()).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
        }
        QStringList cortados = textosCortados(diario->Abas->widget(0));
        for (RotuloReduzido *l : coluna->findChildren<RotuloReduzido *>())
            if (l->text() != l->textoCompleto() && l->toolTip() != l->textoCompleto())
                cortados << l->textoCompleto();
        QVERIFY2(cortados.isEmpty(), qPrintable(cortados.join(QStringLiteral(", "))));
        QCOMPARE(diario->Grelha->LabelGer->toolTip(), info.descGeral);
        // The date, the journal and a Portuguese tax number show whole.
        for (RotuloReduzido *l : {diario->Grelha->LabelData, diario->Grelha->LabelDiario, diario->Grelha->LabelDocumento})
            QCOMPARE(l->text(), l->textoCompleto());
        QVERIFY(diario->Grelha->LabelDocumento->text().endsWith(QStringLiteral("PT 501234567")));
        testsupport::TestOutputFolder saida;
        QVERIFY(saida.isValid());
        QVERIFY(JanelaPrincipal()->grab().save(saida.filePath(QStringLiteral("diario-%1x%2.png").arg(ecra.width()).arg(ecra.height()))));
        JanelaPrincipal()->hide();
        run.ShutDown();
    }

    // The journal's amend and delete windows are created once and reached by name; with no
    // journal open they show nothing.
    void theJournalAmendWindowsAreRegistered()
    {
        ProgramRun run(env(), CreationTable(), DeveloperCreationTable());
        QVERIFY(run.Start());
        for (const char *nome : {"FormLancamentosEmendar", "FormLancamentosApagar"}) {
            const QString n = QLatin1String(nome);
            QVERIFY2(Registo().TemJanela(n), nome);
            modalseam::reset();
            QCOMPARE(Registo().MostrarJanela(n, JanelaPrincipal()), std::optional<int>(mrCancel));
            QVERIFY(modalseam::asked().isEmpty());
        }
        run.ShutDown();
    }

    // Page 3 holds the charts page; its editors, balance evolution and printing windows are created
    // once and shown modally through the registry.
    void theChartsPageIsWired()
    {
        ProgramRun run(env(), CreationTable(), DeveloperCreationTable());
        QVERIFY(run.Start());
        QVERIFY(dynamic_cast<TFramePlanos *>(JanelaPrincipal()->FramePlanos()));
        for (const char *nome : {"FormPlanoGerInserir", "FormPlanoAnaInserir", "FormPlanoCusInserir", "FormPlanosSaldosEvo",
                                 "FormMapaPlanos"}) {
            const QString n = QLatin1String(nome);
            modalseam::reset();
            modalseam::scriptAnswer(int(mrCancel));
            QCOMPARE(Registo().MostrarJanela(n, JanelaPrincipal()), std::optional<int>(mrCancel));
            QCOMPARE(modalseam::asked().size(), 1);
            QCOMPARE(modalseam::asked().first().question.kind, n);
        }

        // Changing tabs marks where the user is in the side panel and runs none of its commands.
        JanelaPrincipal()->ConstruirMenus();   // as the login leaves it
        auto *planos = dynamic_cast<TFramePlanos *>(JanelaPrincipal()->FramePlanos());
        JanelaPrincipal()->SetPagina(TForm1::PagPlanos);
        QSignalSpy comandos(JanelaPrincipal()->grupoPlanos, &RadioMenu::chosen);
        JanelaPrincipal()->grupoLancamentos->showItem(0);
        for (int tab : {3, 2, 1}) {
            planos->TabControlPlanos->setCurrentIndex(tab - 1);
            QCOMPARE(JanelaPrincipal()->grupoPlanos->itemIndex(), tab - 1);
            QCOMPARE(JanelaPrincipal()->grupoLancamentos->itemIndex(), -1);
        }
        QCOMPARE(comandos.count(), 0);
        QCOMPARE(JanelaPrincipal()->PaginaActual(), int(TForm1::PagPlanos));
        run.ShutDown();
    }

    // Command 91 and the companies page reach the backups window by name; the copy page hidden
    // by the companies page stays hidden for one showing only.
    void theBackupsWindowIsWired()
    {
        ProgramRun run(env(), CreationTable(), DeveloperCreationTable());
        QVERIFY(run.Start());
        QVERIFY(ReconstrucaoDaManutencao);
        modalseam::reset();
        Janelas::De(JanelaPrincipal()).Obter<JanelaCopias>().CopiarVisivel = false;
        std::optional<bool> copiar;
        modalseam::setResponder([&copiar](const modalseam::Question &q) -> std::optional<QVariant> {
            if (q.kind == QLatin1String("fmBackupsTBX"))
                copiar = Janelas::De(JanelaPrincipal()).Obter<JanelaCopias>().CopiarVisivel;
            return int(mrCancel);
        });
        QCOMPARE(Registo().MostrarJanela("fmBackupsTBX", JanelaPrincipal()), std::optional<int>(mrCancel));
        QCOMPARE(modalseam::asked().size(), 1);
        QCOMPARE(modalseam::asked().first().question.kind, QString("fmBackupsTBX"));
        QCOMPARE(copiar, std::optional<bool>(false));
        QPointer<JanelaCopias> copias = Janelas::De(JanelaPrincipal()).Feita<JanelaCopias>();
        QVERIFY(copias && copias->CopiarVisivel && copias->ReporVisivel);   // for one showing only
        run.ShutDown();
        QVERIFY(!copias);
        modalseam::reset();
    }

    // The help menu's update and remote support reach their windows by name; unset, the update
    // says so and the remote-support buttons warn.
    void theUpdateAndRemoteSupportAreWired()
    {
        ProgramRun run(env(), CreationTable(), DeveloperCreationTable());
        QVERIFY(run.Start());
        modalseam::reset();
        JanelaPrincipal()->MenuAjuda(51);
        QCOMPARE(modalseam::asked().size(), 1);
        QCOMPARE(modalseam::asked().first().question.text,
                 QString("O endereço do servidor de actualizações não está configurado."));
        QVERIFY(!QDir(QDir(AppID->ProgramDir).filePath("System/Update")).exists("iCalvinor.ini"));

        modalseam::reset();
        modalseam::setResponder([](const modalseam::Question &q) -> std::optional<QVariant> {
            if (q.kind != QLatin1String("AcessoRemoto"))
                return std::nullopt;
            if (auto *janela = JanelaPrincipal()->findChild<TAcessoRemoto *>()) {
                janela->BtnAnyDesk->click();
                return int(mrOk);
            }
            return std::nullopt;
        });
        JanelaPrincipal()->MenuAjuda(52);
        QCOMPARE(modalseam::asked().size(), 2);
        QCOMPARE(modalseam::asked().at(0).question.kind, QString("MsgDlg"));
        QVERIFY(modalseam::asked().at(0).question.text.contains("\"Programa de acesso remoto\""));
        QCOMPARE(modalseam::asked().at(1).question.kind, QString("AcessoRemoto"));
        run.ShutDown();
        modalseam::reset();
    }
};

QTEST_MAIN(TstCreationTable)
#include "tst_creationtable.moc"
