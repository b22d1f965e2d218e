#include "reports/tabelas/imprimirtabela.h"

#include "core/app/tid.h"
#include "core/data/tdm.h"
#include "platform/db/dberror.h"
#include "reports/kit/mapaskit.h"

#include <QDir>
#include <iterator>

namespace {

const TTabelaImpressa kTabelas[] = {
    {101, "System/Reports/TabMovimentos.fr3", "SELECT * FROM Tab_Lanca ORDER BY LanCodigo ASC"},
    {201, "System/Reports/TabDiarios.fr3", "SELECT * FROM Tab_Diarios ORDER BY DiaCod ASC"},
    {301, "System/Reports/TabMovimentosAuto.fr3",
     "SELECT * FROM Tab_AutoTit INNER JOIN Tab_AutoDet ON (AT_Codigo = AD_Codigo) ORDER BY AT_Codigo ASC"},
    {401, "System/Reports/TabIvaPeriodico.fr3", "SELECT * FROM TabIvaMes ORDER BY Q6_Codigo ASC"},
    // "G" in double quotes would name a column here; the kind NULL is not a total line either.
    {501, "System/Reports/TabBalanco.fr3",
     "SELECT * FROM TabBalCon WHERE BC_Total IS NULL OR BC_Total <> 'G' ORDER BY BC_Ordem ASC"},
    {801, "System/Reports/TabIvaAnual.fr3", "SELECT * FROM TabIvaAno ORDER BY AL_Codigo ASC"},
};

// Puts the map query back where every listing expects it, on every way out.
struct DevolverQueryMapas {
    ~DevolverQueryMapas()
    {
        DM->QueryMapas->close();
        DM->QueryMapas->setDatabase(&DM->DatabaseFirma);
    }
};

} // namespace

const TTabelaImpressa *TabelaDoTag(int tag)
{
    for (const TTabelaImpressa &t : kTabelas)
        if (t.tag == tag)
            return &t;
    return nullptr;
}

bool ImprimirTabela(ImpressaoMapa &mapa, const SessaoFirma &sessao, int tag)
{
    if (!DM || !AppID)
        return false;
    DevolverQueryMapas devolver;
    const TTabelaImpressa *t = TabelaDoTag(tag);
    if (!t || (!AppID->Develop && !CheckFileExists(QDir(AppID->ProgramDir).filePath(QString::fromLatin1(t->modelo)), *mapa.avisos)))
        return false;
    TQuery *q = DM->QueryMapas;
    try {
        q->close();
        q->setDatabase(&DM->DatabaseComum);
        q->setSQL(QString::fromLatin1(t->instrucao));
        q->open();
    } catch (const EDatabaseError &e) {
        mapa.avisos->Avisar({Aviso::Erro, QStringLiteral("Não foi possível ler a tabela a imprimir.\r\n\r\n%1").arg(e.message())});
        return false;
    }
    if (!PrepararMapa(mapa, sessao, QString::fromLatin1(t->modelo)))
        return false;
    return MostrarMapa(mapa);
}
