#include "core/app/modulodados.h"

#include "core/app/msgdlg.h"

namespace {

const QString CapFicheiroBloqueado = QStringLiteral(" Erro: Ficheiro bloqueado");

} // namespace

TDM *CriarModuloDados(QObject *parent)
{
    const Resultado<TDM *> dm = TDM::Criar(parent);
    if (!dm) {
        const Erro &e = dm.erro();
        MsgDlg(e.texto, mtError, mbOK,
               e.codigo == CodigoErro::FicheiroEmFalta ? QStringLiteral("Erro de Acesso à Pasta do Sistema do Programa")
                                                       : QStringLiteral("Erro de Acesso à Pasta de Dados do Programa"));
        return nullptr;
    }
    (*dm)->ResponderErroTabela = MostrarErroTabela;
    return *dm;
}

bool MostrarErroTabela(const ErroTabela &erro)
{
    const Erro &e = erro.erro;
    QString caption;
    switch (e.codigo) {
    case CodigoErro::FicheiroBloqueado: caption = CapFicheiroBloqueado; break;
    case CodigoErro::RegistoBloqueado: caption = QStringLiteral(" Erro: Registo bloqueado"); break;
    case CodigoErro::RegistoAlterado:
    case CodigoErro::RegistoApagado: caption = QStringLiteral(" Erro: Registo desactualizado"); break;
    case CodigoErro::CodigoRepetido: caption = QStringLiteral(" Erro: Código repetido"); break;
    default: break;
    }
    if (erro.repetir)
        return MsgDlg(e.texto, mtWarning, mbYesNo, caption) == mrYes;
    const bool aviso = e.codigo == CodigoErro::RegistoAlterado || e.codigo == CodigoErro::RegistoApagado;
    MsgDlg(e.texto, aviso ? mtWarning : mtError, mbOK, caption);
    return false;
}

bool RepetirFicheiroBloqueado()
{
    return MostrarErroTabela(TDM::ErroFicheiroBloqueado());
}

bool AvisarErroDeFicheiro(const std::exception &e)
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
