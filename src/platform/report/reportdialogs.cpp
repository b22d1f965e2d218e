#include "platform/report/reportdialogs.h"
#include "platform/sys/dialogosficheiro.h"

#include "platform/sys/modalseam.h"

#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace report::dialogs {

QString saveFile(QWidget *parent, const QString &caption, const QString &suggestedPath, const QString &filter,
                 const QString &kind)
{
    QVariantMap details{{QStringLiteral("filter"), filter}};
    if (!kind.isEmpty())
        details.insert(QStringLiteral("tipo"), kind);
    return dialogosficheiro::escolher(parent, {QStringLiteral("FileSave"), caption, suggestedPath, details},
                                      dialogosficheiro::Modo::Gravar, filter);
}

bool print(QWidget *parent, QPrinter &printer)
{
    const modalseam::Question q{QStringLiteral("PrintDialog"), QStringLiteral("Imprimir"), printer.docName(), {}};
    if (const auto a = modalseam::ask(q, false))
        return a->toBool();
    QPrintDialog dlg(&printer, parent);
    const bool ok = dlg.exec() == QDialog::Accepted;
    modalseam::answered(q, ok);
    return ok;
}

void error(QWidget *parent, const QString &caption, const QString &text)
{
    const modalseam::Question q{QStringLiteral("MsgDlg"), caption, text, {{QStringLiteral("type"), QStringLiteral("error")}}};
    if (modalseam::ask(q, mrOk))
        return;
    QMessageBox::critical(parent, caption, text);
    modalseam::answered(q, mrOk);
}

bool question(QWidget *parent, const QString &caption, const QString &text, bool fallback)
{
    const modalseam::Question q{QStringLiteral("MsgDlg"), caption, text,
                                {{QStringLiteral("type"), QStringLiteral("confirmation")}}};
    if (const auto a = modalseam::ask(q, fallback ? mrYes : mrNo))
        return a->toInt() == mrYes;
    const bool yes = QMessageBox::question(parent, caption, text) == QMessageBox::Yes;
    modalseam::answered(q, yes ? mrYes : mrNo);
    return yes;
}

} // namespace report::dialogs
