// The shared handlers that turn the engine's errors on the shared tables into messages.
#include "core/data/tdm.h"

#include "core/app/msgdlg.h"

namespace {

const QString CapFicheiroBloqueado = QStringLiteral(" Erro: Ficheiro bloqueado");
const QString CapRegistoBloqueado = QStringLiteral(" Erro: Registo bloqueado");
const QString CapDesactualizado = QStringLiteral(" Erro: Registo desactualizado");

TDataAction perguntarRepetir(const QString &caption, const QString &texto)
{
    return MsgDlg(texto, mtWarning, mbYesNo, caption) == mrYes ? TDataAction::Retry : TDataAction::Abort;
}

void avisar(const QString &caption, const QString &texto)
{
    MsgDlg(texto, mtWarning, mbOK, caption);
}

TDataAction outroErro(const EDatabaseError &e)
{
    MsgDlg(e.message(), mtError, mbOK);
    return TDataAction::Abort;
}

} // namespace

TDataAction TDM::TableDeleteError(TDataSet &ds, const EDatabaseError &e)
{
    switch (e.nativeError()) {
    case dbeFileLocked:
        return perguntarRepetir(CapFicheiroBloqueado,
                                QStringLiteral("O ficheiro está bloqueado por outro utilizador.\r\n\r\n"
                                               "Deseja tentar apagar o registo novamente ?"));
    case dbeRecordLocked:
        return perguntarRepetir(CapRegistoBloqueado,
                                QStringLiteral("O registo está bloqueado por outro utilizador.\r\n\r\n"
                                               "Deseja tentar apagar o registo novamente ?"));
    case dbeDeleteDeleted:
        avisar(CapDesactualizado, QStringLiteral("O registo que está a tentar apagar foi apagado por outro utilizador.\r\n\r\n"
                                                 "O ficheiro irá agora ser actualizado."));
        ds.refresh();
        return TDataAction::Abort;
    case dbeDeleteChanged:
        avisar(CapDesactualizado, QStringLiteral("O registo que está a tentar apagar foi modificado por outro utilizador.\r\n\r\n"
                                                 "O ficheiro irá agora ser actualizado.\r\n\r\n"
                                                 "Se ainda desejar apagar o registo, tente novamente."));
        ds.refresh();
        return TDataAction::Abort;
    default:
        return outroErro(e);
    }
}

TDataAction TDM::TableEditError(TDataSet &ds, const EDatabaseError &e)
{
    switch (e.nativeError()) {
    case dbeFileLocked:
        return perguntarRepetir(CapFicheiroBloqueado,
                                QStringLiteral("O ficheiro está bloqueado por outro utilizador.\r\n\r\n"
                                               "Deseja tentar editar o registo novamente ?"));
    case dbeRecordLocked:
        return perguntarRepetir(CapRegistoBloqueado,
                                QStringLiteral("O registo está bloqueado por outro utilizador.\r\n\r\n"
                                               "Deseja tentar editar o registo novamente ?"));
    case dbeEditDeleted:
        // The row is gone: a retry would put its neighbour into edit.
        avisar(CapDesactualizado, QStringLiteral("O registo que está a tentar editar foi apagado por outro utilizador.\r\n\r\n"
                                                 "O ficheiro irá agora ser actualizado."));
        ds.refresh();
        return TDataAction::Abort;
    case dbeEditChanged:
        avisar(CapDesactualizado, QStringLiteral("O registo que está a tentar editar foi modificado por outro utilizador.\r\n\r\n"
                                                 "O ficheiro irá agora ser actualizado."));
        ds.refresh();
        return TDataAction::Retry;
    default:
        return outroErro(e);
    }
}

TDataAction TDM::TablePostError(TDataSet &ds, const EDatabaseError &e)
{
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
        MsgDlg(texto, mtError, mbOK, QStringLiteral(" Erro: Código repetido"));
        return TDataAction::Abort;
    }
    case dbeFileLocked:
        return RepetirFicheiroBloqueado() ? TDataAction::Retry : TDataAction::Abort;
    default:
        return outroErro(e);
    }
}

bool TDM::RepetirFicheiroBloqueado()
{
    return perguntarRepetir(CapFicheiroBloqueado, QStringLiteral("O ficheiro encontra-se bloqueado. \r\n\r\n"
                                                                 "Deseja tentar a operação novamente ?"))
        == TDataAction::Retry;
}

QList<TTable *> TDM::TabelasEditaveis() const
{
    return {tbPlaGer,    tbPlaAna,    tbPlaCus,    tbPlaMov,     tbUsers,     tbTabDia,    tbTabLan,    tbFirCtr,
            tbFirmas,    tbConverte,  tbTabPaises, tbTabIvaMes,  tbTabIvaAno, tbTabBalCon, tbTabFluxos, tbTabDemFun,
            tbTabDemNat, tbTabAutoDet, tbTabAutoTit, tbTabBalA04, tbTabDemA03, tbTabDemI05, tbPlaGerAOouMZ};
}

bool TDM::MadExceptionHandler1Exception(const std::exception &e)
{
    const auto *db = dynamic_cast<const EDatabaseError *>(&e);
    if (!db)
        return false;
    if (db->nativeError() == dbeFileLocked) {
        // Another workstation's hold is no fault of the program: told, never reported as a crash.
        MsgDlg(QStringLiteral("O ficheiro está bloqueado por outro utilizador.\r\n\r\n"
                              "A operação não foi feita. Por favor, tente novamente mais tarde."),
               mtWarning, mbOK, CapFicheiroBloqueado);
        return true;
    }
    static constexpr int SqliteReadOnly = 8;
    if (!db->message().contains(QStringLiteral("Não pode modificar um ficheiro só de leitura"))
        && (db->sqliteCode() & 0xff) != SqliteReadOnly)
        return false;
    MsgDlg(QStringLiteral("O ficheiro ou registo que está a tentar aceder é só de leitura:\r\n\r\n"
                          "1) Está outro utilizador ou processo a aceder ao ficheiro em\r\n"
                          "     modo exclusivo (por exemplo, manutenção de ficheiros)."),
           mtWarning, mbOK, QStringLiteral(" ") + db->message());
    return true;
}
