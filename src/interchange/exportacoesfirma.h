#pragma once
// The exports of the open company-year, read as the export windows run them.
#include "interchange/exportacaodefir.h"
#include "interchange/exportacaosaft.h"

namespace exportacoesfirma {

// The schema the SAF-T file is checked against, in the program's System folder.
QString EsquemaSaft();
// The company, chart, journal names and journal of the current company-year.
ExportacaoSaft Saft(const QString &regiao, int taxaNormal, int taxaIntermedia, int taxaReduzida);
qint64 LinhasDiario();
std::vector<ContaExportacao> Plano();

} // namespace exportacoesfirma
