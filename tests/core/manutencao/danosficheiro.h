#pragma once
// Faults a company-year file may come with, written into the closed file: some a rebuild of the
// indexes mends, some only a backup does.
#include "platform/db/db.h"

#include <QFile>
#include <QString>
#include <QTest>

#include <sqlite3.h>

namespace danos {

// Raw SQL on a file no one writes, the schema writable.
inline void sqlBruto(const QString &ficheiro, const QString &sql)
{
    TDatabase db(ficheiro);
    db.open();
    char *erro = nullptr;
    if (sqlite3_exec(db.handle(), sql.toUtf8().constData(), nullptr, nullptr, &erro) != SQLITE_OK) {
        qWarning("sqlBruto: %s", erro);
        sqlite3_free(erro);
    }
    db.close();
}

// The journal's two account indexes swap their pages: each holds the other's keys, so the
// journal read by account finds nothing. The tables are whole; a rebuild of the indexes mends it.
inline void trocarIndices(const QString &ficheiro)
{
    TDatabase db(ficheiro);
    db.open();
    const qint64 con = db.selectValue(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'PLA_MOV_ixMovCon'")).toInt64();
    const qint64 ana = db.selectValue(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'PLA_MOV_ixMovAna'")).toInt64();
    const qint64 versao = db.selectValue(QStringLiteral("PRAGMA schema_version")).toInt64();
    db.close();
    sqlBruto(ficheiro, QStringLiteral("PRAGMA writable_schema = ON; "
                                      "UPDATE sqlite_master SET rootpage = %1 WHERE name = 'PLA_MOV_ixMovCon'; "
                                      "UPDATE sqlite_master SET rootpage = %2 WHERE name = 'PLA_MOV_ixMovAna'; "
                                      "PRAGMA schema_version = %3; PRAGMA writable_schema = OFF;")
                           .arg(ana)
                           .arg(con)
                           .arg(versao + 1));
}

// Fifteen journal lines break the taxonomy code's rule: table data no index rebuild can mend.
inline void violarRegra(const QString &ficheiro)
{
    sqlBruto(ficheiro, QStringLiteral("PRAGMA ignore_check_constraints = ON; "
                                      "UPDATE PLA_MOV SET MovTaxoCode = 5000 WHERE MovId IN (SELECT MovId FROM PLA_MOV "
                                      "ORDER BY MovId LIMIT 15)"));
}

// The cell pointers of the journal's first leaf page overwritten: the engine cannot read it.
inline void danificarPagina(const QString &ficheiro)
{
    TDatabase db(ficheiro);
    db.open();
    const qint64 raiz = db.selectValue(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'PLA_MOV'")).toInt64();
    const qint64 tamanho = db.selectValue(QStringLiteral("PRAGMA page_size")).toInt64();
    db.close();
    QFile f(ficheiro);
    QVERIFY(f.open(QIODevice::ReadWrite));
    qint64 pagina = raiz;
    for (;;) {
        f.seek((pagina - 1) * tamanho);
        const QByteArray cabecalho = f.read(12);
        if (quint8(cabecalho.at(0)) != 5)   // a table's leaf
            break;
        // An interior page: down its first child.
        f.seek((pagina - 1) * tamanho + 12);
        const QByteArray ptr = f.read(2);
        f.seek((pagina - 1) * tamanho + ((quint8(ptr.at(0)) << 8) | quint8(ptr.at(1))));
        const QByteArray filho = f.read(4);
        pagina = (qint64(quint8(filho.at(0))) << 24) | (quint8(filho.at(1)) << 16) | (quint8(filho.at(2)) << 8) | quint8(filho.at(3));
    }
    f.seek((pagina - 1) * tamanho + 8);
    f.write(QByteArray(int(tamanho) / 2, char(0xff)));
    f.close();
}

} // namespace danos
