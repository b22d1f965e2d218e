#include "platform/ui/notesmemo.h"

#include "platform/report/reportdialogs.h"

#include <QFileInfo>
#include <QPrinter>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

NotesMemo::NotesMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
}

void NotesMemo::addLine(const QString &line)
{
    addLines({line});
}

void NotesMemo::addLines(const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    QString t = lines.join(QLatin1Char('\n'));
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    appendPlainText(t);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

QStringList NotesMemo::lines() const
{
    if (document()->isEmpty())
        return {};
    return toPlainText().split(QLatin1Char('\n'));
}

void NotesMemo::printTo(QPrinter &printer) const
{
    QTextDocument doc;
    doc.setDefaultFont(font());
    QTextCursor c(&doc);
    if (!title_.isEmpty()) {
        QTextCharFormat head;
        head.setFontWeight(QFont::Bold);
        head.setFontPointSize(font().pointSizeF() > 0 ? font().pointSizeF() * 1.4 : 14);
        c.insertText(title_, head);
        c.insertBlock();
        c.insertBlock();
    }
    QTextCharFormat body;
    const QStringList all = lines();
    for (int i = 0; i < all.size(); ++i) {
        if (i)
            c.insertBlock();
        c.insertText(all[i], body);
    }
    doc.print(&printer);
}

bool NotesMemo::print(QWidget *parent, QPrinter &printer)
{
    if (printer.docName().isEmpty())
        printer.setDocName(title_);
    if (!report::dialogs::print(parent ? parent : this, printer))
        return false;
    printTo(printer);
    return true;
}

bool NotesMemo::print(QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    return print(parent, printer);
}

bool NotesMemo::printToPdf(const QString &path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setDocName(title_);
    printTo(printer);
    const QFileInfo fi(path);
    return fi.exists() && fi.size() > 0;
}
