/*
 * Gathers what the export windows need from the open company-year: the path of the SAF-T schema,
 * an ExportacaoSaft built from the session's common and company databases, the count of journal
 * lines and the chart of accounts. Saft reads its data from the session it is given. LinhasDiario
 * and Plano instead read the company database held by DM.
 */
#include "interchange/exportacoesfirma.h"

#include "core/app/tid.h"
#include "core/data/sessaofirma.h"
#include "core/data/tdm.h"

#include <QDir>

namespace exportacoesfirma {

QString EsquemaSaft()
{
    return QDir(AppID->SystemDir).filePath(QStringLiteral("Schemas/SAFTPT1.04_01-xsd10-noassert.xsd"));
}

// The year comes from the session and the creation date from AppID's working date, not the clock.
// The version, the list of ISO countries and the schema path also come from AppID.
ExportacaoSaft Saft(const SessaoFirma &sessao, const QString &regiao, int taxaNormal, int taxaIntermedia, int taxaReduzida)
{
    OpcoesSaft o;
    o.ano = sessao.Ano();
    o.dataCriacao = AppID->DataTrabalho.date();
    o.versao = AppID->Version;
    o.regiao = regiao;
    o.taxaNormal = taxaNormal;
    o.taxaIntermedia = taxaIntermedia;
    o.taxaReduzida = taxaReduzida;
    o.paisesISO = AppID->PaisesISO;
    o.esquema = EsquemaSaft();
    return ExportacaoSaft(dadosexportacao::lerEmpresa(sessao.BaseComum(), sessao.FirmaNumero()),
                          dadosexportacao::lerPlano(sessao.BaseFirma()), dadosexportacao::lerDiarios(sessao.BaseComum()),
                          dadosexportacao::fonteDiario(sessao.BaseFirma()), o);
}

qint64 LinhasDiario()
{
    return dadosexportacao::contarLinhas(DM->DatabaseFirma);
}

std::vector<ContaExportacao> Plano()
{
    return dadosexportacao::lerPlano(DM->DatabaseFirma);
}

} // namespace exportacoesfirma
