/*
 * Turns the data module's failures into messages through Avisos. A failed creation gets a titled
 * error box and a null result. A cursor's failed write gets a caption by its error code. An
 * exception reaching the crash reporter is told as a locked or read-only file when it is one, and
 * is otherwise left alone.
 */
#include "core/app/modulodados.h"

#include "platform/db/dberror.h"

namespace {

const QString CapFicheiroBloqueado = QStringLiteral(" Erro: Ficheiro bloqueado");

} // namespace

TDM *CriarModuloDados(QObject *parent, Avisos &avisos)
{
    const Resultado<TDM *> dm = TDM::Criar(parent);
    if (!dm) {
        const Erro &e = dm.erro();
        // A missing file points the title at the program's system folder; any other code points it
        // at its data folder.
        avisos.Avisar({Aviso::Erro, e.texto,
                       e.codigo == CodigoErro::FicheiroEmFalta ? QStringLiteral("Erro de Acesso à Pasta do Sistema do Programa")
                                                               : QStringLiteral("Erro de Acesso à Pasta de Dados do Programa")});
        return nullptr;
    }
    (*dm)->ResponderErroTabela = [&avisos](const ErroTabela &erro) { return MostrarErroTabela(erro, avisos); };
    return *dm;
}

bool MostrarErroTabela(const ErroTabela &erro, Avisos &avisos)
{
    const Erro &e = erro.erro;
    QString caption;
    switch (e.codigo) {
    case CodigoErro::FicheiroBloqueado: caption = CapFicheiroBloqueado; break;
    case CodigoErro::RegistoBloqueado: caption = QStringLiteral(" Erro: Registo bloqueado"); break;
    case CodigoErro::RegistoAlterado:
    case CodigoErro::RegistoApagado: caption = QStringLiteral(" Erro: Registo desactualizado"); break;
    case CodigoErro::CodigoRepetido: caption = QStringLiteral(" Erro: Código repetido"); break;
    // Other codes leave the caption empty, so the box takes its type's own title.
    default: break;
    }
    // A write that may be retried becomes a Yes/No question, and Yes means try again.
    if (erro.repetir)
        return avisos.Confirmar({Aviso::Atencao, e.texto, caption});
    // A record someone else changed or deleted is a warning rather than an error.
    const bool aviso = e.codigo == CodigoErro::RegistoAlterado || e.codigo == CodigoErro::RegistoApagado;
    avisos.Avisar({aviso ? Aviso::Atencao : Aviso::Erro, e.texto, caption});
    return false;
}

bool RepetirFicheiroBloqueado(Avisos &avisos)
{
    return MostrarErroTabela(TDM::ErroFicheiroBloqueado(), avisos);
}

bool AvisarErroDeFicheiro(const std::exception &e, Avisos &avisos)
{
    const auto *db = dynamic_cast<const EDatabaseError *>(&e);
    // Anything but a database error is left to the crash reporter.
    if (!db)
        return false;
    if (db->nativeError() == dbeFileLocked) {
        // Another workstation's hold is no fault of the program: told, never reported as a crash.
        avisos.Avisar({Aviso::Atencao,
                       QStringLiteral("O ficheiro está bloqueado por outro utilizador.\r\n\r\n"
                                      "A operação não foi feita. Por favor, tente novamente mais tarde."),
                       CapFicheiroBloqueado});
        return true;
    }
    static constexpr int SqliteReadOnly = 8;
    // Read-only is recognised by the message text or by the low byte of the SQLite result code,
    // which carries the primary code of an extended one.
    if (!db->message().contains(QStringLiteral("Não pode modificar um ficheiro só de leitura"))
        && (db->sqliteCode() & 0xff) != SqliteReadOnly)
        return false;
    avisos.Avisar({Aviso::Atencao,
                   QStringLiteral("O ficheiro ou registo que está a tentar aceder é só de leitura:\r\n\r\n"
                                  "1) Está outro utilizador ou processo a aceder ao ficheiro em\r\n"
                                  "     modo exclusivo (por exemplo, manutenção de ficheiros)."),
                   QStringLiteral(" ") + db->message()});
    return true;
}
