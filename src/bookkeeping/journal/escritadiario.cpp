#include "bookkeeping/journal/escritadiario.h"

#include "core/app/modulodados.h"
#include "core/app/msgdlg.h"
#include "core/firmas/anotransportado.h"

bool PermitirAlteracao(AlteracaoLancamentos &alteracao, const LinhaGuardada &aberta, bool emendar)
{
    const Resultado<void> p = alteracao.Permitida(aberta, emendar);
    if (p.falhou(CodigoErro::AnoTransportado))
        return anotransportado::ConfirmarAlteracao(alteracao.Firma(), alteracao.Sessao());
    if (!p)
        MsgDlg(p.erro().texto, mtWarning, mbOK);
    return p.ok();
}

Resultado<void> Alterar(AlteracaoLancamentos &alteracao, const std::function<Resultado<void>()> &alterar, bool emendar,
                        TDataSet *tabela)
{
    Resultado<void> r = RepetindoSeBloqueado(alterar);
    if (r.falhou(CodigoErro::AnoTransportado) && anotransportado::ConfirmarAlteracao(alteracao.Firma(), alteracao.Sessao()))
        r = RepetindoSeBloqueado(alterar);
    if (r)
        return r;
    const Erro &e = r.erro();
    switch (e.codigo) {
    case CodigoErro::Abandonado:
    case CodigoErro::AnoTransportado:
    case CodigoErro::FicheiroBloqueado:
        break;
    case CodigoErro::Recusado:
        MsgDlg(e.texto, mtWarning, mbOK);
        break;
    case CodigoErro::RegistoAlterado:
    case CodigoErro::RegistoApagado: {
        const bool apagado = e.codigo == CodigoErro::RegistoApagado;
        const EDatabaseError stale(emendar ? (apagado ? dbeEditDeleted : dbeEditChanged)
                                           : (apagado ? dbeDeleteDeleted : dbeDeleteChanged),
                                   e.texto);
        if (!tabela || !DM)
            MsgDlg(e.texto, mtWarning, mbOK);
        else if (emendar)
            DM->TableEditError(*tabela, stale);
        else
            DM->TableDeleteError(*tabela, stale);
        break;
    }
    default:
        MsgDlg(e.texto, mtError, mbOK);
        break;
    }
    return r;
}

LancamentosAutomatizados::Resultado LancarGrupo(LancamentosAutomatizados &grupo, const LancamentosAutomatizados::Pedido &pedido)
{
    LancamentosAutomatizados::Perguntas perguntas;
    perguntas.linhasInutilizaveis = [](const QString &aviso) { return MsgDlg(aviso, mtWarning, mbYesNo) == mrYes; };
    perguntas.anoTransportado = [&grupo](int seguinte) { return anotransportado::Confirmar(grupo.Firma(), grupo.Sessao(), seguinte); };
    using R = LancamentosAutomatizados::Recusa;
    LancamentosAutomatizados::Resultado r = grupo.Lancar(pedido, perguntas);
    while (r.recusa == R::FicheiroBloqueado && RepetirFicheiroBloqueado()) {
        // Answered once already: the run is tried again as agreed.
        perguntas.linhasInutilizaveis = [](const QString &) { return true; };
        perguntas.anoTransportado = [](int) { return true; };
        r = grupo.Lancar(pedido, perguntas);
    }
    if (!r.aviso.isEmpty())
        MsgDlg(r.aviso, r.recusa == R::PeriodoBloqueado || r.recusa == R::SemDiario || r.recusa == R::DiaInvalido ? mtWarning : mtError,
               mbOK);
    for (const QString &par : r.recusados)
        MsgDlg(par, mtError, mbOK);
    if (r.recusa == R::Nenhuma)
        MsgDlg(r.Resumo(), mtInformation, mbOK);
    return r;
}
