#include "platform/ui/mnemonicas.h"

#include <QAction>
#include <QMenu>
#include <QSet>

namespace mnemonicas {

QString Sem(QString texto)
{
    texto.replace(QStringLiteral("&&"), QChar(0x1));
    texto.remove(QLatin1Char('&'));
    texto.replace(QChar(0x1), QLatin1Char('&'));
    return texto;
}

QChar Letra(const QString &texto)
{
    for (qsizetype i = 0; i + 1 < texto.size(); ++i) {
        if (texto.at(i) != QLatin1Char('&'))
            continue;
        if (texto.at(i + 1) != QLatin1Char('&'))
            return texto.at(i + 1).toUpper();
        ++i;
    }
    return {};
}

namespace {

bool podeSerLetra(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
           || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

// The position in `texto` of the letter to mark, or -1: initials first, then any letter.
qsizetype escolher(const QString &texto, const QSet<QChar> &tomadas)
{
    for (int passo = 0; passo < 2; ++passo) {
        for (qsizetype i = 0; i < texto.size(); ++i) {
            const QChar c = texto.at(i);
            const bool inicial = i == 0 || !texto.at(i - 1).isLetterOrNumber();
            const bool livre = !tomadas.contains(c.toUpper()) && (i == 0 || texto.at(i - 1) != QLatin1Char('&'));
            if (podeSerLetra(c) && (passo == 1 || inicial) && livre)
                return i;
        }
    }
    return -1;
}

} // namespace

QStringList Distribuir(const QStringList &textos)
{
    QSet<QChar> tomadas;
    for (const QString &t : textos)
        if (const QChar l = Letra(t); !l.isNull())
            tomadas.insert(l);
    QStringList r;
    for (const QString &t : textos) {
        if (t.isEmpty() || !Letra(t).isNull()) {
            r << t;
            continue;
        }
        QString marcado = t;
        if (const qsizetype i = escolher(t, tomadas); i >= 0) {
            tomadas.insert(t.at(i).toUpper());
            marcado.insert(i, QLatin1Char('&'));
        }
        r << marcado;
    }
    return r;
}

void DistribuirNoMenu(QWidget *menu)
{
    if (!menu)
        return;
    QList<QAction *> accoes;
    for (QAction *a : menu->actions())
        if (!a->isSeparator() && !a->text().isEmpty())
            accoes << a;
    QStringList textos;
    for (QAction *a : std::as_const(accoes))
        textos << a->text();
    const QStringList novos = Distribuir(textos);
    for (qsizetype i = 0; i < accoes.size(); ++i) {
        if (novos.at(i) != textos.at(i))
            accoes.at(i)->setText(novos.at(i));
        if (QMenu *sub = accoes.at(i)->menu())
            DistribuirNoMenu(sub);
    }
}

} // namespace mnemonicas
