#include "platform/net/dialogodescarga.h"

#include <QApplication>
#include <QProgressDialog>

DialogoDescarga::DialogoDescarga(const QString &ficheiro, QWidget *pai)
    : dialogo_(std::make_unique<QProgressDialog>(QStringLiteral("Ficheiro : %1").arg(ficheiro), QStringLiteral("Cancelar"), 0, 0, pai))
{
    dialogo_->setWindowTitle(QStringLiteral("A descarregar"));
    dialogo_->setWindowModality(Qt::ApplicationModal);
    dialogo_->setMinimumDuration(500);
    dialogo_->setMinimumWidth(400);
}

DialogoDescarga::~DialogoDescarga() = default;

std::function<bool(qint64, qint64)> DialogoDescarga::progresso()
{
    QProgressDialog *d = dialogo_.get();
    return [d](qint64 recebidos, qint64 total) {
        if (total > 0) {
            // The bar counts kilobytes: an int holds them for any installer.
            d->setMaximum(int(total / 1024) + 1);
            d->setValue(int(recebidos / 1024));
        }
        QCoreApplication::processEvents();
        return !d->wasCanceled();
    };
}
