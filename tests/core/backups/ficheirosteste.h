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
