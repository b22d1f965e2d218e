/*
 * Reads the posting walk's cap from the settings file, falling back to the default.
 */
#include "bookkeeping/posting/definicoes_lancamento.h"

#include "bookkeeping/posting/planos.h"
#include "core/app/orvaneini.h"

int lerMaxIntermedias(const OrvaneIni &ini)
{
    return normalizarMaxIntermedias(ini.ReadInteger(seccaoPlanoGeral(), chaveMaxIntermedias(), MaxIntermediasPadrao));
}
