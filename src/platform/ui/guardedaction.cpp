#include "platform/ui/guardedaction.h"

#include "platform/db/dberror.h"
#include "platform/report/reportdialogs.h"

namespace uikit {

void showError(QWidget *parent, const QString &text)
{
    report::dialogs::error(parent, QStringLiteral("Erro"), text);
}

bool confirm(QWidget *parent, const QString &text)
{
    return report::dialogs::question(parent, QStringLiteral("Confirmação"), text, false);
}

bool runShowingErrors(QWidget *parent, const std::function<void()> &op)
{
    try {
        op();
        return true;
    } catch (const EAbort &) {
    } catch (const EDatabaseError &e) {
        showError(parent, e.message());
    } catch (const std::exception &e) {
        showError(parent, QString::fromUtf8(e.what()));
    } catch (...) {
        showError(parent, QStringLiteral("Ocorreu um erro inesperado."));
    }
    return false;
}

} // namespace uikit
