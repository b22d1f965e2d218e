// The shared handlers that turn the engine's errors on the shared tables into what the user is
// told; the windows' side tells it.
#include "core/data/tdm.h"

namespace {

ErroTabela pergunta(CodigoErro codigo, const QString &texto)
{
    return {{codigo, texto, {}}, true, false, TDataAction::Abort};
}

// The row is read again after the notice.
ErroTabela desactualizado(CodigoErro codigo, const QString &texto, TDataAction depois = TDataAction::Abort)
{
    return {{codigo, texto, {}}, false, true, depois};
}

ErroTabela outro(const EDatabaseError &e)
{
    return {{CodigoErro::Falha, e.message(), {}}, false, false, TDataAction::Abort};
}

} // namespace

ErroTabela TDM::ErroDaTabela(TDataSet &ds, const EDatabaseError &e, OperacaoTabela operacao) const
{
    const bool apagar = operacao == OperacaoTabela::Apagar;
    if (operacao == OperacaoTabela::Gravar) {
        switch (e.nativeError()) {
        case dbeDuplicateKey: {
            QString texto;
            if (&ds == tbPlaGer)
                texto = QStringLiteral("Já existe uma conta com esse número. Por favor \r\nintroduza uma conta válida.");
            else if (&ds == tbUsers)
                texto = QStringLiteral("Já existe um utilizador com esse nome. Por favor \r\nintroduza um nome válido.");
            else
                texto = QStringLiteral("Já existe um registo com esse código. Por favor \r\n"
                                       "introduza um código válido e tente novamente.");
            return {{CodigoErro::CodigoRepetido, texto, {}}, false, false, TDataAction::Abort};
        }
        case dbeFileLocked:
            return ErroFicheiroBloqueado();
        default:
            return outro(e);
        }
    }
    switch (e.nativeError()) {
    case dbeFileLocked:
        return pergunta(CodigoErro::FicheiroBloqueado,
                        apagar ? QStringLiteral("O ficheiro está bloqueado por outro utilizador.\r\n\r\n"
                                                "Deseja tentar apagar o registo novamente ?")
                               : QStringLiteral("O ficheiro está bloqueado por outro utilizador.\r\n\r\n"
                                                "Deseja tentar editar o registo novamente ?"));
    case dbeRecordLocked:
        return pergunta(CodigoErro::RegistoBloqueado,
                        apagar ? QStringLiteral("O registo está bloqueado por outro utilizador.\r\n\r\n"
                                                "Deseja tentar apagar o registo novamente ?")
                               : QStringLiteral("O registo está bloqueado por outro utilizador.\r\n\r\n"
                                                "Deseja tentar editar o registo novamente ?"));
    case dbeDeleteDeleted:
        if (!apagar)
            break;
        return desactualizado(CodigoErro::RegistoApagado,
                              QStringLiteral("O registo que está a tentar apagar foi apagado por outro utilizador.\r\n\r\n"
                                             "O ficheiro irá agora ser actualizado."));
    case dbeDeleteChanged:
        if (!apagar)
            break;
        return desactualizado(CodigoErro::RegistoAlterado,
                              QStringLiteral("O registo que está a tentar apagar foi modificado por outro utilizador.\r\n\r\n"
                                             "O ficheiro irá agora ser actualizado.\r\n\r\n"
                                             "Se ainda desejar apagar o registo, tente novamente."));
    case dbeEditDeleted:
        if (apagar)
            break;
        // The row is gone: a retry would put its neighbour into edit.
        return desactualizado(CodigoErro::RegistoApagado,
                              QStringLiteral("O registo que está a tentar editar foi apagado por outro utilizador.\r\n\r\n"
                                             "O ficheiro irá agora ser actualizado."));
    case dbeEditChanged:
        if (apagar)
            break;
        return desactualizado(CodigoErro::RegistoAlterado,
                              QStringLiteral("O registo que está a tentar editar foi modificado por outro utilizador.\r\n\r\n"
                                             "O ficheiro irá agora ser actualizado."),
                              TDataAction::Retry);
    default:
        break;
    }
    return outro(e);
}

ErroTabela TDM::ErroFicheiroBloqueado()
{
    return pergunta(CodigoErro::FicheiroBloqueado, QStringLiteral("O ficheiro encontra-se bloqueado. \r\n\r\n"
                                                                  "Deseja tentar a operação novamente ?"));
}

TDataAction TDM::responder(TDataSet &ds, const ErroTabela &erro)
{
    const bool sim = ResponderErroTabela && ResponderErroTabela(erro);
    if (erro.repetir)
        return sim ? TDataAction::Retry : TDataAction::Abort;
    if (erro.actualizar)
        ds.refresh();
    return erro.depois;
}

TDataAction TDM::TableDeleteError(TDataSet &ds, const EDatabaseError &e)
{
    return responder(ds, ErroDaTabela(ds, e, OperacaoTabela::Apagar));
}

TDataAction TDM::TableEditError(TDataSet &ds, const EDatabaseError &e)
{
    return responder(ds, ErroDaTabela(ds, e, OperacaoTabela::Editar));
}

TDataAction TDM::TablePostError(TDataSet &ds, const EDatabaseError &e)
{
    return responder(ds, ErroDaTabela(ds, e, OperacaoTabela::Gravar));
}

QList<TTable *> TDM::TabelasEditaveis() const
{
    return {tbPlaGer,    tbPlaAna,    tbPlaCus,    tbPlaMov,     tbUsers,     tbTabDia,    tbTabLan,    tbFirCtr,
            tbFirmas,    tbConverte,  tbTabPaises, tbTabIvaMes,  tbTabIvaAno, tbTabBalCon, tbTabFluxos, tbTabDemFun,
            tbTabDemNat, tbTabAutoDet, tbTabAutoTit, tbTabBalA04, tbTabDemA03, tbTabDemI05, tbPlaGerAOouMZ};
}
