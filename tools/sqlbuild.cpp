// sqlbuild OUT.abs SCRIPT.sql...: a new database file made by running the scripts in order.
// The file is written beside OUT under a temporary name and renamed when every script ran.
#include "platform/db/tdatabase.h"
#include <QFile>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "uso: sqlbuild FICHEIRO.abs SCRIPT.sql...\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString tmp = out + QStringLiteral(".tmp");
    QFile::remove(tmp);
    QFile::remove(tmp + QStringLiteral(".lck"));
    QString current;
    try {
        TDatabase db(tmp);
        db.open(true);
        // A scratch file until renamed: no journal, no syncing. Scripts may hold their own
        // BEGIN/COMMIT, so none is opened around them.
        db.execSQL(QStringLiteral("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF"));
        for (int i = 2; i < argc; ++i) {
            current = QString::fromLocal8Bit(argv[i]);
            QFile f(current);
            if (!f.open(QIODevice::ReadOnly))   // the scratch file goes with the error below
                throw EDatabaseError(dbeOther, QStringLiteral("não foi possível ler o ficheiro"));
            QString script = QString::fromUtf8(f.readAll());
            if (script.startsWith(QChar(0xFEFF)))   // byte-order mark
                script.remove(0, 1);
            db.execSQL(script);
        }
        current.clear();
        db.execSQL(QStringLiteral("VACUUM"));
        db.close();
    } catch (const EDatabaseError &e) {
        std::fprintf(stderr, "sqlbuild: %s: %s\n", qPrintable(QFileInfo(current).fileName()), e.what());
        QFile::remove(tmp);
        QFile::remove(tmp + QStringLiteral(".lck"));
        return 1;
    }
    QFile::remove(tmp + QStringLiteral(".lck"));
    QFile::remove(out);
    if (!QFile::rename(tmp, out)) {
        std::fprintf(stderr, "sqlbuild: não foi possível criar %s\n", argv[1]);
        return 1;
    }
    return 0;
}
