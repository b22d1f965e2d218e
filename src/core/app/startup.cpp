#include "core/app/startup.h"

#include "core/dialogs/splashscreen.h"
#include "platform/sys/crashreport.h"
#include "platform/sys/guardedapplication.h"
#include "platform/sys/modalseam.h"
#include "platform/sys/traducaoqt.h"
#include "platform/ui/estiloprograma.h"
#include "platform/ui/teclaalt.h"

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
    EstiloPrograma::Instalar();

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
    if (crashreport::isNoticeInvocation(argc, argv))
        return crashreport::showNotice(argc, argv);
    QCoreApplication::setApplicationName(ProgramProductName);
    crashreport::install(QCoreApplication::applicationDirPath() + QChar('/') + ProgramProductName + QStringLiteral(".bug"),
                         ProgramProductName, !modalseam::unattended());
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
