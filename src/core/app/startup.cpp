#include "core/app/startup.h"

#include "core/app/avisos.h"
#include "core/app/orvaneini.h"
#include "core/dialogs/dialogoslib.h"
#include "core/dialogs/splashscreen.h"
#include "platform/sys/crashreport.h"
#include "platform/sys/desktopseam.h"
#include "platform/sys/dialogosficheiro.h"
#include "platform/sys/guardedapplication.h"
#include "platform/sys/leiturafontes.h"
#include "platform/sys/traducaoqt.h"
#include "platform/ui/estiloprograma.h"
#include "platform/ui/janelaajuda.h"
#include "platform/ui/tamanhojanela.h"
#include "platform/ui/teclaajuda.h"
#include "platform/ui/teclaalt.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <exception>

namespace {

// Ends the message loop once the main window has really closed (its close handler may refuse).
class QuitWhenClosed : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Close) {
            QPointer<QWidget> w = qobject_cast<QWidget *>(o);
            QTimer::singleShot(0, this, [w] {
                if (!w || !w->isVisible())
                    QCoreApplication::quit();
            });
        }
        return false;
    }
};

// Help opens in the program's own window, which needs no browser, owned by the modal window that
// asked for it, if any, so that it takes input while that one is open.
bool mostrarAjuda(const QString &ficheiro, const QString &topico)
{
    QWidget *dono = QApplication::activeModalWidget();
    if (!dono)
        dono = dialogos::janelaPrincipal();
    if (JanelaAjuda::Mostrar(ficheiro, topico, dono))
        return true;
    AvisosDoPrograma().Avisar({Aviso::Atencao, QStringLiteral("Não foi encontrado o ficheiro das instruções do programa:\r\n\r\n%1")
                                                   .arg(QDir::toNativeSeparators(ficheiro))});
    return false;
}

// The folder last chosen for each kind of file, kept in the settings from one run to the next.
QString chavePasta(const QString &tipo) { return QStringLiteral("Pasta dos ficheiros ") + tipo; }

dialogosficheiro::ArmazemPastas armazemPastas()
{
    return {[](const QString &tipo) { return AppID ? AppID->Ini->ReadString(IniSecSistema, chavePasta(tipo), {}) : QString(); },
            [](const QString &tipo, const QString &pasta) {
                if (AppID)
                    AppID->Ini->WriteString(IniSecSistema, chavePasta(tipo), pasta);
            }};
}

} // namespace

ProgramRun::ProgramRun(const TIDEnvironment &env, QList<CreationEntry> table, QList<CreationEntry> developerTable)
    : env_(env), table_(std::move(table)), developerTable_(std::move(developerTable))
{
}

ProgramRun::~ProgramRun()
{
    ShutDown();
}

bool ProgramRun::Start()
{
    AppID = new TID(ProgramProductName, ProgramBuild, ProgramVersion, env_);
    started_ = true;
    teclaalt::instalar();
    teclaajuda::instalar();
    tamanhojanela::instalar();
    desktopseam::setHelpViewer(mostrarAjuda);
    dialogosficheiro::setArmazemPastas(armazemPastas());
    EstiloPrograma::Instalar();

    // The splash is the first text drawn: the fonts the application object began to read must be there.
    leiturafontes::Esperar();
    auto splash = std::make_unique<TSplashScreen>();
    splash->Largura = 400;
    splash->NomePrograma = AppID->ProductTitle;
    splash_ = std::move(splash);
    splash_->show();
    splash_->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    // Databases connect only when code asks them to, so there is no stored state to ignore here.

    if (!createAll(table_)) {
        ShutDown();
        return false;
    }
    if (AppID->Develop && !createAll(developerTable_)) {
        ShutDown();
        return false;
    }

    splash_->close();

    QCoreApplication::setApplicationName(AppID->ProductName);
    if (mainWindow_)
        mainWindow_->setWindowTitle(MainWindowCaption);
    return true;
}

bool ProgramRun::createAll(const QList<CreationEntry> &table)
{
    for (const CreationEntry &e : table) {
        QObject *o = e.create();
        if (!o) {
            if (splash_)
                splash_->hide();
            return false;
        }
        if (o->objectName().isEmpty())
            o->setObjectName(QString::fromLatin1(e.name));
        created_.append({QString::fromLatin1(e.name), o, e.forget});
        if (!mainWindow_ && o->isWidgetType())
            mainWindow_ = static_cast<QWidget *>(o);
    }
    return true;
}

int ProgramRun::Exec()
{
    if (!mainWindow_)
        return 0;
    QuitWhenClosed quitter;
    mainWindow_->installEventFilter(&quitter);
    mainWindow_->show();
    QCoreApplication::processEvents();
    const int rc = QCoreApplication::exec();
    if (mainWindow_)
        mainWindow_->removeEventFilter(&quitter);
    return rc;
}

void ProgramRun::freeInstances()
{
    // Reverse order: windows go before the modules they use.
    while (!created_.isEmpty()) {
        Created c = created_.takeLast();
        delete c.object.data();
        if (c.forget)
            c.forget();
    }
    mainWindow_ = nullptr;
}

void ProgramRun::ShutDown()
{
    if (!started_)
        return;
    started_ = false;
    splash_.reset();
    desktopseam::setHelpViewer({});
    dialogosficheiro::setArmazemPastas({});
    freeInstances();
    delete AppID;
    AppID = nullptr;
}

QObject *ProgramRun::Instance(const QString &name) const
{
    for (const Created &c : created_)
        if (c.name == name)
            return c.object;
    return nullptr;
}

QStringList ProgramRun::InstanceNames() const
{
    QStringList r;
    for (const Created &c : created_)
        r << c.name;
    return r;
}

int RunProgram(int argc, char **argv, QList<CreationEntry> table, QList<CreationEntry> developerTable)
{
    GuardedApplication app(argc, argv);
    traducaoqt::instalar();
    if (crashreport::isNoticeInvocation(argc, argv)) {
        leiturafontes::Esperar();
        return crashreport::showNotice(argc, argv);
    }
    QCoreApplication::setApplicationName(ProgramProductName);
    crashreport::install(QCoreApplication::applicationDirPath() + QChar('/') + ProgramProductName + QStringLiteral(".bug"),
                         ProgramProductName);
    try {
        ProgramRun run({}, std::move(table), std::move(developerTable));
        if (!run.Start())
            return 1;
        const int rc = run.Exec();
        run.ShutDown();
        return rc;
    } catch (const std::exception &e) {
        crashreport::reportException(QStringLiteral("Excepção no arranque ou no fim: ") + QString::fromLocal8Bit(e.what()));
    } catch (...) {
        crashreport::reportException(QStringLiteral("Excepção de tipo desconhecido no arranque ou no fim."));
    }
    return 1;
}
