#pragma once
// The exports of the open company-year, read as the export windows run them.
#include "interchange/exportacaodefir.h"
#include "interchange/exportacaosaft.h"

class SessaoFirma;

namespace exportacoesfirma {

// The schema the SAF-T file is checked against, in the program's System folder.
QString EsquemaSaft();
// The company, chart, journal names and journal of the company-year of `sessao`.
ExportacaoSaft Saft(const SessaoFirma &sessao, const QString &regiao, int taxaNormal, int taxaIntermedia, int taxaReduzida);
qint64 LinhasDiario();
std::vector<ContaExportacao> Plano();

} // namespace exportacoesfirma
