#pragma once
// The amounts of the files the imports read, each file told its own form: an amount is read whole
// or the file is refused. A digit dropped, a decimal mark taken for a thousands mark or decimals
// past the cents would post another amount than the one written.
#include "core/app/resultado.h"
#include "platform/sys/montante.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace importacao {

struct FormaValor {
    char16_t decimal = u',';
    char16_t milhares = 0;      // groups of three digits before the decimal mark; 0: no grouping
    int casas = 2;              // decimals at most
    bool negativo = true;       // a leading "-"
    bool euro = false;          // a trailing "€", blanks before it or not
    bool vazioEZero = false;    // an empty field is 0
    bool zerosAlemDasCasas = false;   // decimals past `casas` allowed when they are all 0
};

// The portal's "1.234,56 €", "123,45", "-24,60 €".
inline constexpr FormaValor FormaEFatura{u',', u'.', 2, true, true, false, false};
// The listing's "1234.56"; empty is 0, the column gives the side.
inline constexpr FormaValor FormaListagem{u'.', 0, 2, false, false, true, false};
// The movement file's "000000001234,50", "-00000000012,34".
inline constexpr FormaValor FormaMovimentos{u',', 0, 2, true, false, false, false};
// A dBase numeric field's text: currency values of four decimals, a field that declares more
// filling them with zeros.
inline constexpr FormaValor FormaDbf{u'.', 0, 4, true, false, true, true};

struct LeituraValor {
    std::optional<Montante> valor;
    QString falha;   // what follows the quoted field: "não é um valor (...)", "é negativo"
};

LeituraValor LerValor(QStringView texto, const FormaValor &forma);

// Deep in a reader: the field's amount, or the line refused with `campo` + the quoted text + why.
Montante ValorDoCampo(QStringView texto, const FormaValor &forma, int linha, const QString &campo);

// A reader's refusal told with the file it came from; any other result as it is.
Erro ErroDoFicheiro(const QString &caminho, Erro erro);
template <class T>
Resultado<T> DoFicheiro(const QString &caminho, Resultado<T> r)
{
    if (r.falhou(CodigoErro::Recusado))
        return ErroDoFicheiro(caminho, r.erro());
    return r;
}

} // namespace importacao
