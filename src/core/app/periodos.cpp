#include "core/app/periodos.h"

#include <array>

QString NomePeriodo(int periodo)
{
    static const std::array<QString, NumNomesPeriodos> nomes{
        QStringLiteral("Abertura"),       QStringLiteral("Janeiro"),        QStringLiteral("Fevereiro"),
        QStringLiteral("Março"),          QStringLiteral("Abril"),          QStringLiteral("Maio"),
        QStringLiteral("Junho"),          QStringLiteral("Julho"),          QStringLiteral("Agosto"),
        QStringLiteral("Setembro"),       QStringLiteral("Outubro"),        QStringLiteral("Novembro"),
        QStringLiteral("Dezembro"),       QStringLiteral("Regularizações"), QStringLiteral("Encerramento"),
        QStringLiteral("Antes do Fecho"), QStringLiteral("Depois do Fecho")};
    return periodo >= 0 && periodo < NumNomesPeriodos ? nomes[size_t(periodo)] : QString();
}

QStringList NomesPeriodos(int n)
{
    QStringList nomes;
    for (int p = 0; p < n && p < NumNomesPeriodos; ++p)
        nomes << NomePeriodo(p);
    return nomes;
}

int DiaPeriodo(int periodo)
{
    static constexpr int dias[] = {31, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31, 31, 31, 31, 31};
    return periodo >= 0 && periodo < NumNomesPeriodos ? dias[periodo] : 31;
}

int UltimoDiaPeriodo(int periodo)
{
    return periodo == 2 ? 29 : DiaPeriodo(periodo);
}

QDate DataDoPeriodo(int ano, int periodo, int dia)
{
    if (periodo <= 0)
        return QDate(ano, 1, 1);
    if (periodo > 12)
        return QDate(ano, 12, 31);
    const QDate primeiro(ano, periodo, 1);
    return primeiro.addDays(qBound(1, dia, primeiro.daysInMonth()) - 1);
}

