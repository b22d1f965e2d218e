#include "core/data/anoporregistar.h"

#include "platform/db/db.h"

#include <QFile>
#include <QtEndian>

namespace {

constexpr qint32 Marca = 0x414e4f31;   // "ANO1"

} // namespace

namespace anoporregistar {

void Marcar(TDatabase &novo)
{
    novo.execSQL(QStringLiteral("PRAGMA user_version = %1").arg(Marca));
}

void Desmarcar(const QString &ficheiro)
{
    try {
        TDatabase db(ficheiro);
        db.open();
        db.execSQL(QStringLiteral("PRAGMA user_version = 0"));
        db.close();
    } catch (const EDatabaseError &) {
    }
}

bool Marcado(const QString &ficheiro)
{
    QFile f(ficheiro);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray cabecalho = f.read(64);
    return cabecalho.size() == 64 && cabecalho.startsWith(QByteArray("SQLite format 3", 16))
           && qFromBigEndian<qint32>(cabecalho.constData() + 60) == Marca;
}

bool Interrompido(TDatabase &comum, int firma, int ano, const QString &ficheiro)
{
    if (!Marcado(ficheiro))
        return false;
    return comum
               .selectValue(QStringLiteral("SELECT COUNT(*) FROM FirmasControl WHERE FNumero = ? AND FAno = ? "
                                           "AND COALESCE(FApagada, 0) = 0"),
                            DbValues{firma, ano})
               .toInt64()
           == 0;
}

} // namespace anoporregistar
