#pragma once
// Errors of the database layer, carrying the engine's native error codes that the
// data module's handlers test.
//
// -12 (record locked) never arises here: SQLite locks whole files, not records, so a
// concurrent change shows up as -13 (file busy) or, at Edit/Post/Delete, as -4..-7.
#include <QString>
#include <exception>

enum DbNativeError : int {
    dbeOther = 0,            // anything that is not one of the codes below (SQL error, bad value...)
    dbeEditChanged = -4,     // at Edit or Post: the row was changed by another user
    dbeDeleteChanged = -5,   // at Delete: the row was changed by another user
    dbeEditDeleted = -6,     // at Edit or Post: the row was deleted by another user
    dbeDeleteDeleted = -7,   // at Delete: the row was deleted by another user
    dbeDuplicateKey = -8,    // unique or primary index violated
    dbeRecordLocked = -12,   // never raised (see above)
    dbeFileLocked = -13,     // file busy or locked (another connection writes, or exclusive use)
};

class EDatabaseError : public std::exception {
public:
    EDatabaseError(int nativeError, const QString &message, int sqliteCode = 0);
    int nativeError() const { return native_; }
    int sqliteCode() const { return sqlite_; }
    // The file is damaged or is no database: no repair reads it, only a backup brings it back.
    bool fileDamaged() const;
    const QString &message() const { return message_; }
    const char *what() const noexcept override { return utf8_.constData(); }

private:
    int native_;
    int sqlite_;
    QString message_;
    QByteArray utf8_;
};

// A complaint of the engine's integrity check ("row 5 missing from index X") in the user's words:
// what it names is kept, its English is not.
QString integrityComplaintText(const QString &engine);

// A silent abort: an operation abandoned on purpose (an error handler chose "abort");
// whoever catches it shows nothing.
class EAbort : public std::exception {
public:
    const char *what() const noexcept override { return "Operação abandonada"; }
};
