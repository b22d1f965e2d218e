#pragma once
// Exports of a prepared report. Every file is written whole or not at all.
#include "platform/report/preparedreport.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace report {

enum class ExportFormat { Pdf, Html, Xlsx, Xml, Rtf, Email, Jpeg, Png, Text, Ods, Odt, SimpleText, Csv };

struct ExportFilter {
    ExportFormat format;
    QString caption;   // menu text
    QString extension; // without the dot
};

// The filters in menu order.
const QList<ExportFilter> &exportFilters();
const ExportFilter &exportFilter(ExportFormat format);

struct ExportOptions {
    QString creator;       // written as the document's creator where the format has one
    int imageDpi = 150;    // page images
    int jpegQuality = 90;
    QString mailSubject;   // e-mail: subject; the PDF goes to the desktop's mail client
};

// Writes `path`. Page images (PNG, JPEG) give one file per page: `path` itself for a one-page
// report, else "name_1.png", "name_2.png", ... beside it. E-mail writes the PDF to `path` and
// hands it to the mail launcher. False, with a message in Portuguese, when anything fails.
bool exportReport(const PreparedReport &r, ExportFormat format, const QString &path, const ExportOptions &options,
                  QString *error, QStringList *written = nullptr);

// The files page images of an n-page report go to.
QStringList pageImagePaths(const QString &path, int pages);

// How the e-mail export reaches the mail client: gets the subject and the attachment's path,
// returns false when no mail client could be started. Tests replace it (the program-wide
// launcher of platform/sys/desktopmail.h).
using MailLauncher = bool (*)(const QString &subject, const QString &attachment);
void setMailLauncher(MailLauncher launcher); // null restores the desktop's
bool launchMail(const QString &subject, const QString &attachment);

} // namespace report
