/*
 * Turns what the journal's write classes return into what the window shows, through the given
 * Avisos. A carried-year refusal becomes a question whose answer decides the outcome. A locked
 * file is retried through RepetindoSeBloqueado or RepetirFicheiroBloqueado. Every other failure
 * becomes a box whose kind depends on the error code.
 */
#include "bookkeeping/journal/escritadiario.h"

#include "core/app/avisos.h"
#include "core/app/modulodados.h"
#include "core/firmas/anotransportado.h"

bool PermitirAlteracao(AlteracaoLancamentos &alteracao, const LinhaGuardada &aberta, bool emendar, Avisos &avisos)
{
    const Resultado<void> p = alteracao.Permitida(aberta, emendar);
    // A carried year is not a refusal here: the user's answer replaces the check's verdict, and no
    // box is shown.
    if (p.falhou(CodigoErro::AnoTransportado))
        return anotransportado::ConfirmarAlteracao(alteracao.Firma(), alteracao.Sessao());
    if (!p)
        avisos.Avisar({Aviso::Atencao, p.erro().texto});
    return p.ok();
}

Resultado<void> Alterar(AlteracaoLancamentos &alteracao, const std::function<Resultado<void>()> &alterar, bool emendar,
                        TDataSet *tabela, Avisos &avisos)
{
    Resultado<void> r = RepetindoSeBloqueado(alterar);
    // The change is tried once more only when the user accepts the carried year; a second refusal
    // of any kind falls through to the switch below.
    if (r.falhou(CodigoErro::AnoTransportado) && anotransportado::ConfirmarAlteracao(alteracao.Firma(), alteracao.Sessao()))
        r = RepetindoSeBloqueado(alterar);
    if (r)
        return r;
    const Erro &e = r.erro();
    switch (e.codigo) {
    // These end quietly because the user has already been asked (a held file given up, a carried
    // year declined) or the change was abandoned.
    case CodigoErro::Abandonado:
    case CodigoErro::AnoTransportado:
    case CodigoErro::FicheiroBloqueado:
        break;
    case CodigoErro::Recusado:
        avisos.Avisar({Aviso::Atencao, e.texto});
        break;
    case CodigoErro::RegistoAlterado:
    case CodigoErro::RegistoApagado: {
        const bool apagado = e.codigo == CodigoErro::RegistoApagado;
        // The data module's stale-row code is picked by two flags: amend or delete, and changed or
        // deleted since it was read.
        const EDatabaseError stale(emendar ? (apagado ? dbeEditDeleted : dbeEditChanged)
                                           : (apagado ? dbeDeleteDeleted : dbeDeleteChanged),
                                   e.texto);
        // Without a table or a data module there is no row to report against, so the text goes in
        // a plain warning.
        if (!tabela || !DM)
            avisos.Avisar({Aviso::Atencao, e.texto});
        else if (emendar)
            DM->TableEditError(*tabela, stale);
        else
            DM->TableDeleteError(*tabela, stale);
        break;
    }
    default:
        avisos.Avisar({Aviso::Erro, e.texto});
        break;
    }
    return r;
}

LancamentosAutomatizados::Resultado LancarGrupo(LancamentosAutomatizados &grupo, const LancamentosAutomatizados::Pedido &pedido,
                                                Avisos &avisos)
{
    LancamentosAutomatizados::Perguntas perguntas;
    perguntas.linhasInutilizaveis = [&avisos](const QString &aviso) { return avisos.Confirmar({Aviso::Atencao, aviso}); };
    perguntas.anoTransportado = [&grupo](int seguinte) { return anotransportado::Confirmar(grupo.Firma(), grupo.Sessao(), seguinte); };
    using R = LancamentosAutomatizados::Recusa;
    LancamentosAutomatizados::Resultado r = grupo.Lancar(pedido, perguntas);
    // Only a held file loops. Every other refusal ends the run after its first attempt.
    while (r.recusa == R::FicheiroBloqueado && RepetirFicheiroBloqueado(avisos)) {
        // Answered once already: the run is tried again as agreed.
        perguntas.linhasInutilizaveis = [](const QString &) { return true; };
        perguntas.anoTransportado = [](int) { return true; };
        r = grupo.Lancar(pedido, perguntas);
    }
    if (!r.aviso.isEmpty())
        avisos.Avisar({r.recusa == R::PeriodoBloqueado || r.recusa == R::SemDiario || r.recusa == R::DiaInvalido ? Aviso::Atencao
                                                                                                                : Aviso::Erro,
                       r.aviso});
    for (const QString &par : r.recusados)
        avisos.Avisar({Aviso::Erro, par});
    // The summary is shown only for a run that was not refused, after the boxes of any pairs sent
    // back.
    if (r.recusa == R::Nenhuma)
        avisos.Avisar({Aviso::Informacao, r.Resumo()});
    return r;
}
