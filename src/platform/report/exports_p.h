#pragma once
// One writer per format; private to the exports.
#include "platform/report/reportexport.h"

#include <QByteArray>

namespace report::exports {

bool writeWhole(const QString &path, const QByteArray &data, QString *error);
// For writers that need a file name of their own: a fresh empty file beside `path`, and the
// step that puts it in place of `path` (or removes it when `ok` is false).
QString tempBeside(const QString &path, QString *error);
bool putInPlace(const QString &temp, const QString &path, bool ok, QString *error);
// A ZIP file (ODF containers) with its entries in order; `storedFirst` keeps the first one
// uncompressed, as ODF wants its "mimetype" entry.
bool writeZip(const QString &path, const QList<QPair<QString, QByteArray>> &entries, bool storedFirst, QString *error);

bool pdf(const PreparedReport &r, const QString &path, const ExportOptions &o, QString *error);
bool images(const PreparedReport &r, const QString &path, const char *format, const ExportOptions &o, QString *error,
            QStringList *written);
bool csv(const PreparedReport &r, const QString &path, QString *error);
bool text(const PreparedReport &r, const QString &path, QString *error);
bool simpleText(const PreparedReport &r, const QString &path, QString *error);
bool xlsx(const PreparedReport &r, const QString &path, const ExportOptions &o, QString *error);
bool ods(const PreparedReport &r, const QString &path, const ExportOptions &o, QString *error);
bool odt(const PreparedReport &r, const QString &path, const ExportOptions &o, QString *error);
bool html(const PreparedReport &r, const QString &path, const ExportOptions &o, QString *error);
bool rtf(const PreparedReport &r, const QString &path, const ExportOptions &o, QString *error);
bool xml(const PreparedReport &r, const QString &path, const ExportOptions &o, QString *error);

} // namespace report::exports
