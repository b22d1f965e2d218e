#pragma once
// An SQL statement on a database: open() runs a SELECT and keeps its rows (read-only cursor);
// execSQL() runs a statement or a script of several (a prepare/step loop over the text, never
// split at ";").
//
// Parameters are named (":ParMes") and bound by name; one not given binds NULL. User text is
// always a parameter, never part of the SQL. Statements are in SQLite's dialect.
//
// Field types come from the declared type of the column a result column reads; an expression
// (SUM(MovValor)...) has none and is typed by its first value (integer -> Largeint). Give money
// results their type with setFieldType("TotDebitos", TFieldType::Currency).
#include "platform/db/tdataset.h"
#include <QMap>

class TQuery : public TDataSet {
    Q_OBJECT
public:
    explicit TQuery(TDatabase *db = nullptr, QObject *parent = nullptr);
    ~TQuery() override;

    void setSQL(const QString &sql);   // while closed
    const QString &sql() const { return sql_; }
    // Reads the whole SQL text of a file (UTF-8, with or without a byte-order mark).
    void loadSQLFromFile(const QString &path);

    DbValue &paramByName(const QString &name);   // ":" optional; created when missing
    void setParam(const QString &name, const DbValue &value) { paramByName(name) = value; }
    const QMap<QString, DbValue> &params() const { return params_; }
    void clearParams() { params_.clear(); }

    void setFieldType(const QString &column, TFieldType type);
    void clearFieldTypes() { typeHints_.clear(); }

    // Runs every statement; returns (and keeps) the rows changed by the last one.
    int execSQL();
    int rowsAffected() const { return rowsAffected_; }

protected:
    QString describe() const override;
    void doOpen() override;
    void doClose() override;
    int rowCount() override;
    bool readRow(int pos, RecordBuffer &buf) override;
    void dropRow(int pos) override;
    void reload() override;
    void masterChanged() override;
    int positionOfRowId(int64_t id) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    QString sql_;
    QMap<QString, DbValue> params_;
    QMap<QString, TFieldType> typeHints_;
    int rowsAffected_ = 0;
};
