#include "tipoconta.h"

TipoConta TipoConta::DeTexto(const QString &texto)
{
    if (texto.size() != 1)
        return Desconhecido;
    switch (texto.at(0).unicode()) {
    case Movimento: return Movimento;
    case Intermedia: return Intermedia;
    case Resumo: return Resumo;
    case Classe: return Classe;
    default: return Desconhecido;
    }
}

QString TipoConta::texto() const
{
    return v_ == Desconhecido ? QString() : QString(QLatin1Char(v_));
}
