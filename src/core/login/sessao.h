#pragma once
// The login and the users table without a window: access keys as the table keeps them, the
// check of a user against the common database, and the editing of users that keeps at least
// one supervisor.
#include "core/app/resultado.h"
#include "core/data/abertura.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

class SessaoFirma;
class TID;
class TTable;

namespace chaves {

// Characters of a key, and bytes of the stored form (uChave is String(20)).
inline constexpr int Tamanho = 20;

// Whether the key fits the stored form (UTF-8: "ç" takes two of the 20 bytes).
bool Cabe(const QString &chave);
// The stored form: the key padded with blanks to 20 bytes, scrambled, kept as bytes.
QByteArray Guardar(const QString &chave);
// The key as typed back then, without the padding.
QString Ler(const QByteArray &guardada);
// Keys compare upper-cased; trailing blanks do not count.
bool Iguais(const QByteArray &guardada, const QString &escrita);

} // namespace chaves

enum class TResultadoLogin {
    Entrou,
    AcessoRestricto,       // the common file is in exclusive use elsewhere: nothing connected
    UtilizadorInexistente, // focus on the name
    ChaveErrada,           // focus on the key
    ComunFalhou,           // the common tables could not be opened or upgraded
};

// How a login went and what the window tells: first the opening's boxes, then the refusal's text.
struct TEntradaUtilizador {
    TResultadoLogin resultado = TResultadoLogin::Entrou;
    ResultadoAbertura abertura;
    QString erro;
};

// Checks the user (an empty name is "Normal") and the key on the common database, connecting
// it when needed, then opens the common tables; the login fields of AppID are set only once
// all of that succeeded, the companies list on `sessao`'s company. Shows nothing; AppID keeps what
// it had on a failure.
TEntradaUtilizador EntrarUtilizador(const SessaoFirma &sessao, const QString &nome, const QString &chave, const QDateTime &dataTrabalho);

// The status-bar item of the user: caption ("U:3 P:1 *") and hint.
QString TextoStatusUtilizador(const TID &id);
QString HintStatusUtilizador(const TID &id);

// Adding, amending and deleting rows of the users table. A refusal comes back for the window to
// tell and leaves the row as it was (an edit stays pending with what was typed).
class TGestaoUtilizadores {
public:
    explicit TGestaoUtilizadores(TTable *utilizadores) : tb_(utilizadores) {}

    static constexpr const char *MsgSemSupervisor = "Tem de existir pelo menos um utilizador com direitos de supervisor.";

    // "SUPERVISOR" and "NORMAL", in any case, are never deleted.
    static bool Protegido(const QString &nome);

    void Inserir();
    // Puts the row in edit and gives its key as typed back then.
    QString Emendar();
    // The fields a refusal is about (Erro::campo), for the focus.
    static constexpr const char *CampoNome = "uNome";
    static constexpr const char *CampoChave = "uChave";
    static constexpr const char *CampoSupervisor = "uIsSupervisor";
    // Writes the key and posts. Refused (Recusado: a warning; Falha: the file's error;
    // Abandonado: a repeated name the data module's handler told), the row still pending as
    // typed: a blank or repeated name, a key that does not fit, no supervisor left.
    Resultado<void> Gravar(const QString &chave);
    void Cancelar();
    // Refuses protected users and the last supervisor, asks first; Abandonado when nothing went
    // and there is nothing more to tell.
    Resultado<void> Apagar();

    bool EmEdicao() const;

private:
    // Supervisors there would be if the current row had `supervisor`.
    int supervisoresCom(bool supervisor) const;
    TTable *tb_;
};
