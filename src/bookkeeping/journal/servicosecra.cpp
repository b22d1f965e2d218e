#include "bookkeeping/journal/servicosecra.h"

#include "bookkeeping/journal/lancamentosselconta.h"
#include "bookkeeping/journal/lancamentossemcontrib.h"
#include "core/app/formutils.h"
#include "core/app/sounds.h"
#include "core/data/tdm.h"

ServicosEntrada::Escolha ServicosEcra::Escolher(int pagina, int ordem, const QString &codigo)
{
    return EscolherNaSelConta(pagina, ordem, codigo);
}

void ServicosEcra::SemContribuinte(const QString &conta)
{
    // The window shows the picker's general-chart cursor, resting on the account.
    if (!FormLancamentosSemContrib || !DM->tbSelPlaGer->active())
        return;
    if (DM->tbSelPlaGer->findKey(DbValue(conta)))
        FormLancamentosSemContrib->exec();
}

void ServicosEcra::SomErro() { PlaySoundErro(); }
void ServicosEcra::SomOk() { PlaySoundOK(); }
void ServicosEcra::LimparTeclado() { FlushKeyboard(); }
