// The backups window over a logged-in program folder: a damaged company-year comes back from its
// archive, the databases are closed around the work and opened again on every way out, and the
// date of last copy lands on the copied company-year only.
#include "core/app/janelas.h"
#include "support/janelaprincipal.h"
#include "core/backups/janelacopias.h"
#include "core/backups/trabalhocopias.h"
#include "core/firmas/tframefirmas.h"
#include "core/login/tframelogin.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/radiomenu.h"

#include "core/firmas/firmasfixture.h"
#include "support/holderprocess.h"
#include "ficheirosteste.h"

#include <sqlite3.h>

#include <QComboBox>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

const QString Ficheiro999 = QStringLiteral("UserDB/999/SNC_Firma999_2019.abs");
const QString Arquivo999 = QStringLiteral("Backups/999/SNC_Firma999_2019.zip");

bool copiarArvore(const QString &de, const QString &para, const QString &excepto = {})
{
    QDirIterator it(de, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        const QString rel = QDir(de).relativeFilePath(f);
        if (!excepto.isEmpty() && rel.startsWith(excepto + QLatin1Char('/')))
            continue;
        const QString destino = QDir(para).filePath(rel);
        QDir().mkpath(QFileInfo(destino).path());
        QFile::remove(destino);
        if (!QFile::copy(f, destino))
            return false;
    }
    return true;
}

// A writer that dies in the middle of a transaction big enough to reach the file: its journal
// stays beside it, hot.
bool morrerAMeioDaEscrita(const QString &ficheiro)
{
    const pid_t pid = fork();
    if (pid == 0) {
        sqlite3 *db = nullptr;
        if (sqlite3_open(QFile::encodeName(ficheiro).constData(), &db) == SQLITE_OK)
            sqlite3_exec(db, "PRAGMA cache_size = 1; BEGIN; DELETE FROM PLA_MOV; UPDATE PLA_GER SET PlaDes = 'x';",
                         nullptr, nullptr, nullptr);
        _exit(0);
    }
    int estado = 0;
    return pid > 0 && waitpid(pid, &estado, 0) == pid && QFileInfo(ficheiro + QStringLiteral("-journal")).size() > 512;
}

// How a step of the window is taken while it is shown modally.
using Passo = std::function<void(JanelaCopias &)>;

} // namespace

class TstCopias : public QObject {
    Q_OBJECT

    std::unique_ptr<AmbienteFirmas> amb_;
    QStringList caixas_;       // every box's text, in order
    QString ficheiroEscolhido; // the file dialog's answer
    int confirmar_ = mrYes;
    Passo passo_;              // run inside the window once it is shown
    bool ficouAberta_ = false;
    QPointer<JanelaCopias> janela_;

    TFrameFirmas *firmas() const { return dynamic_cast<TFrameFirmas *>(JanelaPrincipal()->FrameFirmas()); }
    TFrameLogin *login() const { return dynamic_cast<TFrameLogin *>(JanelaPrincipal()->FrameLogin()); }
    QString caminho(const QString &rel) const { return amb_->dm.ficheiro(rel); }

    // Fresh program folder, the supervisor logged in on 15/03/2023, 999/2019 selected.
    bool entrarESeleccionar()
    {
        login()->campoDataTrabalho->setDate(QDate(2023, 3, 15));
        return login()->Entrar(QStringLiteral("SUPERVISOR"), QStringLiteral("SUPERVISOR")) == TResultadoLogin::Entrou
               && amb_->destacar(999, 2019) && firmas()->SeleccionarFirma(false);
    }

    // Shows the window as the main window's command does, runs `passo` inside it.
    void comando91(const Passo &passo)
    {
        passo_ = passo;
        JanelaPrincipal()->ExecutarOpcao(91);
        passo_ = {};
    }
    void botaoCopias(const Passo &passo)
    {
        passo_ = passo;
        firmas()->BtnCopiasClick();
        passo_ = {};
    }

    static void copiarLocal(JanelaCopias &w, int qual = 0)
    {
        w.RadioGroupCopyWhat->setItemIndex(qual);
        w.RadioGroupCopyTo->setItemIndex(0);
        w.btnCopiar->click();
    }
    static void reporDe(JanelaCopias &w, int origem)
    {
        w.RadioGroupRestoreWhat->setItemIndex(0);
        w.RadioGroupRestoreFrom->setItemIndex(origem);
        w.btnRepor->click();
    }

    // The company-year file cut to half its length, with both databases closed meanwhile; the
    // common one open again, as after a login.
    QByteArray danificar()
    {
        CloseAllTables();
        QFile f(caminho(Ficheiro999));
        if (!f.resize(f.size() / 2))
            return {};
        OpenComunTables(SessaoFirma::Actual());
        return ler(caminho(Ficheiro999));
    }

    int contarMovimentos(const QString &ficheiro)
    {
        TDatabase db(ficheiro);
        db.open();
        const int n = int(db.selectValue(QStringLiteral("SELECT count(*) FROM PLA_MOV")).toInt64());
        db.close();
        return n;
    }

    QString ultimaCopia(int firma, int ano)
    {
        return amb_->valor(QStringLiteral("SELECT FUltBak FROM FirmasControl WHERE FNumero = ? AND FAno = ?"),
                           DbValues{firma, ano})
            .toString();
    }

private slots:
    void init()
    {
        caixas_.clear();
        ficheiroEscolhido.clear();
        confirmar_ = mrYes;
        amb_ = std::make_unique<AmbienteFirmas>(false, [](TRegisto &r) {
            r.RegistarFrame(QStringLiteral("FrameLogin"), [](QWidget *pai, TForm1 &janela) { return new TFrameLogin(pai, &janela); });
            r.RegistarFrame(QStringLiteral("FrameFirmas"), [](QWidget *pai, TForm1 &janela) { return new TFrameFirmas(pai, &janela); });
        });
        // In place of the one the main window's command registered.
        Registo().RegistarJanela(QStringLiteral("fmBackupsTBX"), [this](QWidget *quem) {
            JanelaCopias &w = Janelas::De(quem).Obter<JanelaCopias>();
            janela_ = &w;
            QTimer::singleShot(0, &w, [this, &w] {
                if (passo_)
                    passo_(w);
                ficouAberta_ = w.isVisible();
                if (w.isVisible())
                    w.Sair();
            });
            return w.exec();
        });
        QVERIFY(amb_->dm.pasta.isValid() && DM);
        trabalhocopias::SetSondaUnidades([] { return QStringList(); });
        modalseam::setShowUnattended(true);
        modalseam::setResponder([this](const modalseam::Question &q) -> std::optional<QVariant> {
            if (q.kind == QLatin1String("MsgDlg")) {
                caixas_ << q.text;
                return q.caption == QStringLiteral("Reposição de Cópias") ? confirmar_ : int(mrOk);
            }
            if (q.kind == QLatin1String("FileOpen")) {
                caixas_ << q.caption;
                return ficheiroEscolhido;
            }
            return std::nullopt;
        });
    }
    void cleanup()
    {
        modalseam::setShowUnattended(false);
        trabalhocopias::SetSondaUnidades({});
        amb_.reset();
    }

    // Copy, damage, restore: the damaged file cannot be selected, the companies page then offers
    // only the restore page, and the restored file is selected again with every line.
    void copiarDanificarRepor()
    {
        QVERIFY(entrarESeleccionar());
        const int linhas = contarMovimentos(caminho(Ficheiro999));
        QCOMPARE(linhas, 855);

        comando91([](JanelaCopias &w) { copiarLocal(w); });
        QCOMPARE(caixas_, QStringList{"Cópia de segurança completa."});
        QVERIFY(!ficouAberta_);
        QVERIFY(QFileInfo::exists(caminho(Arquivo999)));
        QCOMPARE(ficheirosEm(caminho(QStringLiteral("Backups"))),
                 QStringList({"999", "999/Antigos", "999/Antigos/SNC_Firma999_2019-20230315.zip", "999/SNC_Firma999_2019.zip"}));
        QCOMPARE(ultimaCopia(999, 2019), QDate::currentDate().toString(Qt::ISODate));
        QVERIFY(DM->DatabaseComum.connected() && DM->DatabaseFirma.connected() && DM->tbPlaMov->active());

        const QByteArray danificado = danificar();
        QVERIFY(!danificado.isEmpty());
        caixas_.clear();
        QVERIFY(!firmas()->SeleccionarFirma(false));
        QVERIFY(!caixas_.isEmpty());

        caixas_.clear();
        bool soReposicao = false;
        botaoCopias([&soReposicao](JanelaCopias &w) {
            soReposicao = !w.paginas->isTabVisible(w.paginas->indexOf(w.PaginaCopiar))
                          && w.paginas->isTabVisible(w.paginas->indexOf(w.PaginaRepor))
                          && w.paginas->currentWidget() == w.PaginaRepor;
            reporDe(w, 0);
        });
        QVERIFY(soReposicao);
        QVERIFY2(caixas_.size() == 3, qPrintable(caixas_.join(QLatin1Char('|'))));
        QVERIFY(caixas_.at(1).contains(QStringLiteral("Confirma a operação ?")));
        QCOMPARE(caixas_.at(2), QStringLiteral("Reposição de cópias completa."));
        QVERIFY(janela_->CopiarVisivel && janela_->ReporVisivel);
        QVERIFY(DM->DatabaseComum.connected());

        QVERIFY(firmas()->SeleccionarFirma(false));
        QVERIFY(DM->tbPlaMov->active());
        QCOMPARE(DM->DatabaseFirma.selectValue(QStringLiteral("SELECT count(*) FROM PLA_MOV")).toInt64(), qint64(linhas));

        CloseAllTables();
        testsupport::TestOutputFolder saida;
        QVERIFY(saida.isValid());
        QDir(saida.filePath(QStringLiteral("Backups"))).removeRecursively();
        QVERIFY(copiarArvore(caminho(QStringLiteral("Backups")), saida.filePath(QStringLiteral("Backups"))));
        QFile d(saida.filePath(QStringLiteral("danificado.abs")));
        QVERIFY(d.open(QIODevice::WriteOnly) && d.write(danificado) == danificado.size());
        d.close();
        for (const QString &f : {Ficheiro999, TDM::FicheiroComum}) {
            const QString destino = saida.filePath(QFileInfo(f).fileName());
            QFile::remove(destino);
            QVERIFY(QFile::copy(caminho(f), destino));
        }
    }

    // The archive named by CALVINOR_ARQUIVO_REPOR, chosen by hand over a damaged 999/2019: it
    // either comes back or is refused with a box; every box is kept for whoever looks.
    void reporArquivoIndicado()
    {
        const QString indicado = qEnvironmentVariable("CALVINOR_ARQUIVO_REPOR");
        if (indicado.isEmpty())
            QSKIP("CALVINOR_ARQUIVO_REPOR não indica um arquivo");
        QVERIFY(entrarESeleccionar());
        const QByteArray danificado = danificar();
        QVERIFY(!danificado.isEmpty());
        ficheiroEscolhido = QFileInfo(indicado).absoluteFilePath();
        QVERIFY(!firmas()->SeleccionarFirma(false));
        const qsizetype antes = caixas_.size();
        botaoCopias([](JanelaCopias &w) { reporDe(w, 2); });
        const QStringList daReposicao = caixas_.mid(antes);
        CloseAllTables();

        testsupport::TestOutputFolder saida;
        QVERIFY(saida.isValid());
        const QString pasta = saida.filePath(QStringLiteral("indicado"));
        QDir(pasta).removeRecursively();
        QVERIFY(QDir().mkpath(pasta));
        QFile d(QDir(pasta).filePath(QStringLiteral("danificado.abs")));
        QVERIFY(d.open(QIODevice::WriteOnly) && d.write(danificado) == danificado.size());
        d.close();
        QFile m(QDir(pasta).filePath(QStringLiteral("mensagens.txt")));
        QVERIFY(m.open(QIODevice::WriteOnly | QIODevice::Text));
        m.write(caixas_.join(QStringLiteral("\n\n")).toUtf8() + '\n');
        m.close();
        QVERIFY(copiarArvore(amb_->dm.pasta.path(), QDir(pasta).filePath(QStringLiteral("programa")), QStringLiteral("System")));

        const bool reposta = daReposicao.contains(QStringLiteral("Reposição de cópias completa."));
        const bool recusada = std::any_of(daReposicao.begin(), daReposicao.end(), [](const QString &t) {
            return t.startsWith(CopiasSeguranca::naoReposta()) || t.startsWith(QStringLiteral("O ficheiro "));
        });
        QVERIFY2(reposta || recusada, qPrintable(daReposicao.join(QLatin1Char('|'))));
    }

    // A zip bomb chosen by hand (a database header that claims 2 GB, then zeros) is refused with
    // a box in a few seconds, without filling the data folder, and the company's file stays as
    // it was. The bomb is left with the test's files for the restore of a named archive.
    void reporBombaRecusada()
    {
        QVERIFY(entrarESeleccionar());
        testsupport::TestOutputFolder saida;
        QVERIFY(saida.isValid());
        const QString bomba = saida.filePath(QStringLiteral("bomba-2GB.zip"));
        const QByteArray actual = ler(caminho(Ficheiro999));
        const quint16 pagina = qFromBigEndian<quint16>(actual.constData() + 16);
        QVERIFY(fazerBomba(bomba, "SNC_Firma999_2019.abs", primeiraPagina(actual, quint32((qint64(2) << 30) / pagina)),
                           qint64(2) << 30));
        const QStringList antes = ficheirosEm(caminho(QStringLiteral("UserDB")));
        ficheiroEscolhido = bomba;
        caixas_.clear();
        QElapsedTimer relogio;
        relogio.start();
        const qint64 escritos = bytesEscritos();
        comando91([](JanelaCopias &w) {
            w.paginas->setCurrentWidget(w.PaginaRepor);
            reporDe(w, 2);
        });
        qInfo("recusada em %lld ms, %lld bytes escritos", relogio.elapsed(), bytesEscritos() - escritos);
        QVERIFY(bytesEscritos() - escritos < 16 << 20);
        QVERIFY(relogio.elapsed() < 30000);
        QVERIFY2(caixas_.size() == 3, qPrintable(caixas_.join(QLatin1Char('|'))));
        QVERIFY2(caixas_.at(2).startsWith(CopiasSeguranca::naoReposta()) && caixas_.at(2).contains(QStringLiteral("SNC_Firma999_2019.abs"))
                     && !caixas_.at(2).contains(QStringLiteral(".tmp")),
                 qPrintable(caixas_.at(2)));
        CloseAllTables();
        QCOMPARE(ler(caminho(Ficheiro999)), actual);
        QCOMPARE(ficheirosEm(caminho(QStringLiteral("UserDB"))), antes);
    }

    // While another workstation has the company-year open the restore is refused with a box and
    // the file stays byte for byte; the databases are open again afterwards.
    void outroPostoRecusaReposicao()
    {
        QVERIFY(entrarESeleccionar());
        comando91([](JanelaCopias &w) { copiarLocal(w); });
        QVERIFY(QFileInfo::exists(caminho(Arquivo999)));
        const QByteArray actual = ler(caminho(Ficheiro999));
        HolderProcess outro(caminho(Ficheiro999), false);
        QVERIFY(outro.opened());
        caixas_.clear();
        comando91([](JanelaCopias &w) {
            w.paginas->setCurrentWidget(w.PaginaRepor);
            reporDe(w, 0);
        });
        QVERIFY(ficouAberta_);
        QVERIFY2(caixas_.size() == 2, qPrintable(caixas_.join(QLatin1Char(0x7c))));
        QVERIFY2(caixas_.at(1).startsWith(CopiasSeguranca::naoReposta()) && caixas_.at(1).contains(QStringLiteral("usado")),
                 qPrintable(caixas_.at(1)));
        QCOMPARE(ler(caminho(Ficheiro999)), actual);
        QVERIFY(DM->DatabaseComum.connected() && DM->DatabaseFirma.connected() && DM->tbPlaMov->active());
        QVERIFY(janela_->btnRepor->isEnabled() && janela_->btnSairRepor->isEnabled());
        QVERIFY(janela_->paginas->isTabEnabled(0));
    }

    // A journal left by a writer that died mid-transaction belongs to the old file: the restored
    // one keeps every line of the archive.
    void journalQuenteNaoAplicado()
    {
        QVERIFY(entrarESeleccionar());
        comando91([](JanelaCopias &w) { copiarLocal(w); });
        CloseAllTables();
        const QString base = caminho(Ficheiro999);
        sqlNoFicheiro(base, QStringLiteral("DELETE FROM PLA_MOV WHERE MovMes = 1"));
        QVERIFY(morrerAMeioDaEscrita(base));
        OpenComunTables(SessaoFirma::Actual());
        caixas_.clear();
        comando91([](JanelaCopias &w) {
            w.paginas->setCurrentWidget(w.PaginaRepor);
            reporDe(w, 0);
        });
        QCOMPARE(caixas_.last(), QStringLiteral("Reposição de cópias completa."));
        QCOMPARE(ler(base), testsupport::unzipEntry(caminho(Arquivo999), "SNC_Firma999_2019.abs"));
        QCOMPARE(contarMovimentos(base), 855);
        QVERIFY(!QFileInfo::exists(base + QStringLiteral("-journal")));
    }

    // The date of last copy goes on the copied company-year's row, found by its key, whichever
    // company is current; a copy that fails stamps nothing, keeps the archive and leaves the
    // databases open.
    void ultimaCopiaPorChave()
    {
        QVERIFY(entrarESeleccionar());
        amb_->registar(5, 2020);
        amb_->criarFicheiro(5, 2020);
        QVERIFY(amb_->destacar(5, 2020));
        comando91([](JanelaCopias &w) { copiarLocal(w); });
        QCOMPARE(caixas_.last(), QStringLiteral("Cópia de segurança completa."));
        QVERIFY(QFileInfo::exists(caminho(QStringLiteral("Backups/005/SNC_Firma005_2020.zip"))));
        QCOMPARE(ultimaCopia(5, 2020), QDate::currentDate().toString(Qt::ISODate));
        QCOMPARE(ultimaCopia(999, 2019), QString());
        QCOMPARE(JanelaPrincipal()->Sessao().FirmaNumero(), 999);

        // The companies list stamps no row.
        QVERIFY(amb_->destacar(999, 2019));
        comando91([](JanelaCopias &w) { copiarLocal(w, 1); });
        QVERIFY(QFileInfo::exists(caminho(QStringLiteral("Backups/000/SNC_DbFirmas.zip"))));
        QVERIFY(QFileInfo::exists(caminho(QStringLiteral("Backups/000/Antigos/SNC_DbFirmas-20230315.zip"))));
        QCOMPARE(ultimaCopia(999, 2019), QString());

        // A folder where the new archive is written beside the old one: the copy fails.
        comando91([](JanelaCopias &w) { copiarLocal(w); });
        QCOMPARE(ultimaCopia(999, 2019), QDate::currentDate().toString(Qt::ISODate));
        DM->DatabaseComum.execSQL(QStringLiteral("UPDATE FirmasControl SET FUltBak = NULL"));
        const QByteArray bom = ler(caminho(Arquivo999));
        QVERIFY(QDir().mkpath(caminho(Arquivo999 + QStringLiteral(".tmp/x"))));
        caixas_.clear();
        comando91([](JanelaCopias &w) { copiarLocal(w); });
        QVERIFY(ficouAberta_);
        QCOMPARE(caixas_.size(), 1);
        QVERIFY2(caixas_.first().startsWith(QStringLiteral("A cópia de segurança não foi feita.")), qPrintable(caixas_.first()));
        QCOMPARE(ler(caminho(Arquivo999)), bom);
        QCOMPARE(ultimaCopia(999, 2019), QString());
        QVERIFY(DM->DatabaseComum.connected() && DM->DatabaseFirma.connected() && DM->tbPlaMov->active());
    }

    // Boxes that stop before anything is done.
    void lembretes_data()
    {
        QTest::addColumn<int>("pagina");
        QTest::addColumn<int>("ficheiros");
        QTest::addColumn<int>("destino");
        QTest::addColumn<QString>("caixa");
        QTest::newRow("copiar sem destino") << 0 << 0 << -1
                                            << "Por favor seleccione o \"Destino da cópia\" e os \"Ficheiros a copiar\".";
        QTest::newRow("copiar para unidade que não há") << 0 << 0 << 1
                                                        << "Por favor seleccione o \"Destino da cópia\" e os \"Ficheiros a copiar\".";
        QTest::newRow("repor sem origem") << 1 << 0 << -1
                                          << "Por favor seleccione a \"Origem da cópia\" e os \"Ficheiros a repor\".";
        QTest::newRow("repor sem arquivo") << 1 << 0 << 0 << "O ficheiro %1 não foi encontrado";
        QTest::newRow("escolha manual cancelada") << 1 << 0 << 2 << "Seleccione a cópia a repor";
    }
    void lembretes()
    {
        QFETCH(int, pagina);
        QFETCH(int, ficheiros);
        QFETCH(int, destino);
        QFETCH(QString, caixa);
        QVERIFY(entrarESeleccionar());
        const QStringList antes = ficheirosEm(amb_->dm.pasta.path());
        comando91([=](JanelaCopias &w) {
            if (pagina == 0) {
                w.RadioGroupCopyWhat->setItemIndex(ficheiros);
                w.RadioGroupCopyTo->setItemIndex(destino);
                w.btnCopiar->click();
            } else {
                w.paginas->setCurrentWidget(w.PaginaRepor);
                w.RadioGroupRestoreWhat->setItemIndex(ficheiros);
                w.RadioGroupRestoreFrom->setItemIndex(destino);
                w.btnRepor->click();
            }
        });
        QVERIFY(ficouAberta_);
        if (caixa.contains(QLatin1String("%1")))
            caixa = caixa.arg(QDir::toNativeSeparators(caminho(Arquivo999)));
        QCOMPARE(caixas_, QStringList{caixa});
        QCOMPARE(ficheirosEm(amb_->dm.pasta.path()), antes);
        QVERIFY(DM->DatabaseFirma.connected());
    }

    // What the window shows: caption, pages, headers, drive lists and the file labels.
    void paginasEtiquetasUnidades()
    {
        QVERIFY(entrarESeleccionar());
        QTemporaryDir pen;
        trabalhocopias::SetSondaUnidades([&pen] { return QStringList{pen.path(), QStringLiteral("/mnt/x")}; });
        testsupport::TestOutputFolder saida;
        QStringList visto;
        comando91([&](JanelaCopias &w) {
            auto linha = [&](const QString &s) { visto << s; };
            linha(w.windowTitle());
            linha(w.paginas->tabText(0) + QLatin1Char('|') + w.paginas->tabText(1));
            linha(w.LabelCabecalho->text());
            linha(w.RadioGroupCopyWhat->title() + w.RadioGroupCopyWhat->itemText(w.RadioGroupCopyWhat->itemIndex()));
            linha(QString::number(w.RadioGroupCopyTo->itemIndex()) + QLatin1Char('|')
                  + QString::number(w.ComboBoxCopiarDrive->count()) + QLatin1Char('|') + w.ComboBoxCopiarDrive->currentText()
                  + QLatin1Char('|') + QString::number(w.ComboBoxCopiarDrive->isEnabled()));
            w.RadioGroupCopyTo->setItemIndex(0);
            linha(w.LabelBakupCurFile->text() + QLatin1Char('|') + QString::number(w.ComboBoxCopiarDrive->isEnabled()));
            w.RadioGroupCopyTo->setItemIndex(1);
            w.ComboBoxCopiarDrive->setCurrentIndex(1);
            linha(w.LabelBakupCurFile->text() + QLatin1Char('|') + QString::number(w.ComboBoxCopiarDrive->isEnabled()));
            w.grab().save(saida.filePath(QStringLiteral("copiar.png")));
            w.ComboBoxCopiarDrive->setCurrentIndex(0);
            w.RadioGroupCopyWhat->setItemIndex(1);
            w.btnCopiar->click();
        });
        const QString raiz = pen.path();
        QCOMPARE(visto, QStringList({
                            "Calvinor - Seguranças",
                            "&Fazer cópias|&Repor cópias",
                            "Fazer cópias de segurança",
                            " Ficheiros a copiar Firma e Ano actual",
                            QStringLiteral("-1|2|%1|0").arg(raiz),
                            QDir::toNativeSeparators(caminho(Arquivo999)) + "|0",
                            "/mnt/x/Orvane/Backups/SNC_Firma999_2019.zip|1",
                        }));
        // The archive on the drive, its dated duplicate at home.
        QVERIFY(QFileInfo::exists(QDir(raiz).filePath(QStringLiteral("Orvane/Backups/SNC_DbFirmas.zip"))));
        QVERIFY(QFileInfo::exists(caminho(QStringLiteral("Backups/000/Antigos/SNC_DbFirmas-20230315.zip"))));

        visto.clear();
        comando91([&](JanelaCopias &w) {
            w.paginas->setCurrentWidget(w.PaginaRepor);
            visto << w.LabelCabecalho->text() << w.RadioGroupRestoreFrom->title();
            visto << QString::number(w.ComboBoxReporDrive->count()) + QString::number(w.ComboBoxReporDrive->isEnabled());
            w.RadioGroupRestoreFrom->setItemIndex(1);
            visto << w.LabelRestoreCurFile->text() + QString::number(w.ComboBoxReporDrive->isEnabled());
            w.RadioGroupRestoreWhat->setItemIndex(1);
            visto << w.LabelRestoreCurFile->text();
            w.grab().save(saida.filePath(QStringLiteral("repor.png")));
        });
        QCOMPARE(visto, QStringList({"Repor cópias de segurança", " Origem da cópia ", "20", "SNC_Firma999_2019.abs1",
                                     "SNC_DbFirmas.abs"}));
    }
};

QTEST_MAIN(TstCopias)
#include "tst_copias.moc"
