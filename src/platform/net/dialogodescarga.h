#pragma once
// The progress window of a download, with its cancel button.
#include <QString>

#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

class DialogoDescarga {
public:
    DialogoDescarga(const QString &ficheiro, QWidget *pai = nullptr);
    ~DialogoDescarga();
    // For descarga::Opcoes::progresso: moves the bar, false once "Cancelar" was pressed.
    std::function<bool(qint64, qint64)> progresso();

private:
    std::unique_ptr<QProgressDialog> dialogo_;
};
