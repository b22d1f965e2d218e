#pragma once
// Another program's journal listing at fixed columns, read into one month: three header lines,
// then one journal line per line, "**" closing a document; accounts of "9" are skipped.
#include "interchange/imports/nucleo_importacao.h"

namespace importacao {

inline const QString TipoImportacaoAP = QStringLiteral("Listagem AP");
inline const QString SeccaoAP = QStringLiteral("Exportação/Importação AP");

struct OpcoesAP {
    int mes = 1;
    int ano = 2000;
    int diario = 0;
    qint64 primeiroNumero = 0;
};

// True when the name ends in ".asc" or ".txt", in any case.
bool ExtensaoListagem(const QString &caminho);

// The whole listing as numbered documents of the month; refused ("Linha n: ...") on the
// first bad line. Every number the run will give must be free in the month.
Resultado<PlanoImportacao> LerFicheiroAP(const QByteArray &bytes, const OpcoesAP &opcoes);

} // namespace importacao
