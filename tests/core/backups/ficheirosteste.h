#pragma once
// Shared by the backup tests: what a folder holds and a file's bytes.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>

// Every file and folder under `pasta`, relative to it, sorted.
inline QStringList ficheirosEm(const QString &pasta)
{
    QStringList r;
    QDirIterator it(pasta, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        r << QDir(pasta).relativeFilePath(it.next());
    r.sort();
    return r;
}

inline QByteArray ler(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

#include <QtEndian>
#include <zlib.h>

// A zip bomb: a ZIP holding `nome` whose entry inflates to `tamanho` bytes (a whole number of
// MB): `enchimento` (one MB, zeros when empty) over and over, its first MB beginning with
// `inicio`. The deflate stream is that MB compressed once, primed with its own end, and repeated,
// so a 2 GB entry takes a moment and about 2 MB to make. `tamanhoDito`, when not negative, is the entry's
// size the ZIP's headers declare instead of the real one.
inline bool fazerBomba(const QString &path, const QByteArray &nome, const QByteArray &inicio, qint64 tamanho,
                       qint64 tamanhoDito = -1, const QByteArray &enchimento = {})
{
    const qint64 mega = 1 << 20;
    if (tamanho < mega || tamanho % mega != 0 || inicio.size() > mega || tamanho >= (qint64(1) << 32)
        || (!enchimento.isEmpty() && enchimento.size() != mega))
        return false;
    // One MB deflated on its own (after `antes`), ending on a byte boundary without ending the
    // stream.
    const auto deflateBloco = [](const QByteArray &dados, int flush, const QByteArray &antes = {}) {
        z_stream z{};
        deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
        if (!antes.isEmpty())
            deflateSetDictionary(&z, reinterpret_cast<const Bytef *>(antes.constData()), uInt(antes.size()));
        QByteArray saida(int(deflateBound(&z, uLong(dados.size()))) + 64, Qt::Uninitialized);
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dados.constData()));
        z.avail_in = uInt(dados.size());
        z.next_out = reinterpret_cast<Bytef *>(saida.data());
        z.avail_out = uInt(saida.size());
        deflate(&z, flush);
        saida.truncate(int(saida.size() - z.avail_out));
        deflateEnd(&z);
        return saida;
    };
    const QByteArray repetido = enchimento.isEmpty() ? QByteArray(int(mega), '\0') : enchimento;
    const QByteArray primeiro = inicio + repetido.mid(inicio.size());
    const QByteArray dPrimeiro = deflateBloco(primeiro, Z_FULL_FLUSH);
    // Every repeated MB follows one that ends as it does, so it may look back into it.
    const QByteArray fim = repetido.right(32 << 10);
    const QByteArray dRepetido = deflateBloco(repetido, Z_FULL_FLUSH, primeiro.endsWith(fim) ? fim : QByteArray());
    const QByteArray dFim = deflateBloco(QByteArray(), Z_FINISH);
    const qint64 blocos = tamanho / mega;
    uLong crc = crc32(0, reinterpret_cast<const Bytef *>(primeiro.constData()), uInt(primeiro.size()));
    const uLong crcRepetido = crc32(0, reinterpret_cast<const Bytef *>(repetido.constData()), uInt(repetido.size()));
    for (qint64 i = 1; i < blocos; ++i)
        crc = crc32_combine64(crc, crcRepetido, mega);
    const quint32 comprimido = quint32(dPrimeiro.size() + dRepetido.size() * (blocos - 1) + dFim.size());
    const quint32 dito = quint32(tamanhoDito >= 0 ? tamanhoDito : tamanho);

    QByteArray cabeca;
    const auto u16 = [&cabeca](quint16 v) { cabeca.append(char(v & 0xff)).append(char(v >> 8)); };
    const auto u32 = [&u16](quint32 v) { u16(quint16(v & 0xffff)); u16(quint16(v >> 16)); };
    const auto comum = [&] {
        u16(20); u16(0); u16(8); u16(0); u16(0x21);   // version, flags, deflate, time, date
        u32(quint32(crc)); u32(comprimido); u32(dito);
        u16(quint16(nome.size())); u16(0);
    };
    u32(0x04034b50);
    comum();
    cabeca.append(nome);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(cabeca) != cabeca.size() || f.write(dPrimeiro) != dPrimeiro.size())
        return false;
    for (qint64 i = 1; i < blocos; ++i)
        if (f.write(dRepetido) != dRepetido.size())
            return false;
    f.write(dFim);
    const quint32 inicioCentral = quint32(f.pos());
    cabeca.clear();
    u32(0x02014b50);
    u16(3 << 8 | 20);   // made on Unix
    comum();
    u16(0); u16(0); u16(0); u32(quint32(0100644) << 16); u32(0);
    cabeca.append(nome);
    const quint32 tamanhoCentral = quint32(cabeca.size());
    u32(0x06054b50); u16(0); u16(0); u16(1); u16(1); u32(tamanhoCentral); u32(inicioCentral); u16(0);
    return f.write(cabeca) == cabeca.size() && f.flush();
}

// The first page of the SQLite file `dados` with its page count set to `paginas`.
inline QByteArray primeiraPagina(const QByteArray &dados, quint32 paginas)
{
    const quint16 tamanho = qFromBigEndian<quint16>(dados.constData() + 16);
    QByteArray p = dados.left(tamanho == 1 ? 65536 : tamanho);
    qToBigEndian(paginas, p.data() + 28);
    return p;
}

// Bytes this process has handed to write() so far (0 where the system does not say).
inline qint64 bytesEscritos()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &l : io.readAll().split('\n'))
        if (l.startsWith("wchar:"))
            return l.mid(6).trimmed().toLongLong();
    return 0;
}
