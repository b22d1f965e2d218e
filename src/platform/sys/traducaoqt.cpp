/*
 * Sets pt-PT as the default locale and installs one translator for Qt's texts, kept as a named
 * child of the application object.
 */
#include "platform/sys/traducaoqt.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace traducaoqt {

namespace {
const QString NomeTradutor = QStringLiteral("traducaoqt");
}

QString catalogo()
{
    return QStringLiteral(":/traducoes/qt_pt_PT.qm");
}

bool instalar()
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return false;
    // Finding that named child means an earlier call succeeded, so no second translator is
    // installed.
    if (app->findChild<QTranslator *>(NomeTradutor, Qt::FindDirectChildrenOnly))
        return true;
    auto *tradutor = new QTranslator(app);
    tradutor->setObjectName(NomeTradutor);
    if (!tradutor->load(catalogo()) || !QCoreApplication::installTranslator(tradutor)) {
        delete tradutor;
        return false;
    }
    return true;
}

} // namespace traducaoqt
