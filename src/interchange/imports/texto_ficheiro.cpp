#include "interchange/imports/texto_ficheiro.h"

#include "platform/sys/codepage.h"

#include <QStringList>

namespace importacao {

QList<LinhaDeTexto> LinhasDoFicheiro(const QString &texto, int cabecalho)
{
    QList<LinhaDeTexto> r;
    const QStringList linhas = texto.split(QLatin1Char('\n'));
    for (int n = cabecalho; n < linhas.size(); ++n) {
        QString s = linhas[n];
        if (s.endsWith(QLatin1Char('\r')))
            s.chop(1);
        if (!s.trimmed().isEmpty())
            r << LinhaDeTexto{n + 1, s};
    }
    return r;
}

QString TextoWindows1252(const QByteArray &bytes)
{
    QString r;
    r.reserve(bytes.size());
    qsizetype inicio = 0;
    while (inicio < bytes.size()) {
        qsizetype fim = bytes.indexOf('\n', inicio);
        fim = fim < 0 ? bytes.size() : fim + 1;
        // A line at a time: a byte the page lacks costs a byte-by-byte decoding of its line only.
        r += codepage::decode(QByteArrayView(bytes).sliced(inicio, fim - inicio), "WINDOWS-1252");
        inicio = fim;
    }
    return r;
}

QString TextoVisivel(const QString &texto)
{
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            r += QStringLiteral("\\x") + QStringLiteral("%1").arg(int(u), 2, 16, QLatin1Char('0')).toUpper();
        else
            r += c;
    }
    return r;
}

} // namespace importacao
