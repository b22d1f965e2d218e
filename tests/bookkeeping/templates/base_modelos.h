#pragma once
// Read-only access to the template databases through the sqlite3 C API, so that the template
// data can be checked without the database layer.
#include "support/testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <sqlite3.h>

class TemplateDb {
public:
    // A database file opened read-only. Empty error() when it opened.
    explicit TemplateDb(const QString &path);
    // One of "Std_SNC_DbFirmas.abs", "Std_SNC_Firma000.abs", "Std_SNC_Firma999.abs" in the built
    // program folder.
    static QString template_(const QString &fileName);
    ~TemplateDb();
    TemplateDb(const TemplateDb &) = delete;
    TemplateDb &operator=(const TemplateDb &) = delete;

    const QString &error() const { return error_; }
    const QString &path() const { return path_; }

    // Every row of a query, each as a list of column values (NULL as an invalid QVariant).
    QList<QVariantList> rows(const QString &sql) const;
    // First column of the first row.
    QVariant value(const QString &sql) const;

private:
    QString path_;
    QString error_;
    sqlite3 *db_ = nullptr;
};

namespace modelos {

// The schemas index some columns with the layer's Unicode case-insensitive collation.
inline int unocase(void *, int la, const void *a, int lb, const void *b)
{
    const QString sa = QString::fromUtf8(static_cast<const char *>(a), la);
    const QString sb = QString::fromUtf8(static_cast<const char *>(b), lb);
    return sa.compare(sb, Qt::CaseInsensitive);
}

} // namespace modelos

inline QString TemplateDb::template_(const QString &fileName)
{
    return QDir(testsupport::builtProgramDir()).filePath(QStringLiteral("System/Data/") + fileName);
}

inline TemplateDb::TemplateDb(const QString &path)
    : path_(path)
{
    if (!QFileInfo::exists(path_)) {
        error_ = QStringLiteral("missing: ") + path_;
        return;
    }
    const QByteArray p = path_.toUtf8();
    if (sqlite3_open_v2(p.constData(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        error_ = QString::fromUtf8(sqlite3_errmsg(db_));
        return;
    }
    sqlite3_create_collation(db_, "UNOCASE", SQLITE_UTF8, nullptr, modelos::unocase);
}

inline TemplateDb::~TemplateDb()
{
    sqlite3_close(db_);
}

inline QList<QVariantList> TemplateDb::rows(const QString &sql) const
{
    QList<QVariantList> out;
    sqlite3_stmt *st = nullptr;
    const QByteArray s = sql.toUtf8();
    if (!db_ || sqlite3_prepare_v2(db_, s.constData(), -1, &st, nullptr) != SQLITE_OK) {
        qWarning("%s: %s", s.constData(), db_ ? sqlite3_errmsg(db_) : "no database");
        return out;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        QVariantList row;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_NULL:
                row << QVariant();
                break;
            case SQLITE_INTEGER:
                row << QVariant(qint64(sqlite3_column_int64(st, i)));
                break;
            default:
                row << QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i))));
            }
        }
        out << row;
    }
    sqlite3_finalize(st);
    return out;
}

inline QVariant TemplateDb::value(const QString &sql) const
{
    const QList<QVariantList> r = rows(sql);
    return r.isEmpty() || r.first().isEmpty() ? QVariant() : r.first().first();
}
