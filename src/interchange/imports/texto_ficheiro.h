#pragma once
// The text of the files the imports read: their bytes decoded, their lines numbered as a person
// counts them, and a value quoted from them made fit to show.
#include <QByteArray>
#include <QList>
#include <QString>

namespace importacao {

// A line of a file, numbered from 1, without its line end.
struct LinhaDeTexto {
    int numero = 0;
    QString texto;
};
// The lines after the first `cabecalho`, blank ones left out.
QList<LinhaDeTexto> LinhasDoFicheiro(const QString &texto, int cabecalho = 0);
// A windows-1252 file's text; its plain ASCII lines are taken as they are, which is much faster.
QString TextoWindows1252(const QByteArray &bytes);
// The text with its control characters written as "\x00": a value quoted from a file shows
// what is there and never reaches the screen or the log as raw bytes.
QString TextoVisivel(const QString &texto);

} // namespace importacao
