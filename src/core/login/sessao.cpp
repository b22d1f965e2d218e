/*
 * Implements the key storage, the login check and the users-table editing declared in sessao.h.
 * Keys are padded with blanks to a fixed byte length and scrambled through TID before they are
 * stored, and they compare upper-cased without trailing blanks. EntrarUtilizador connects the
 * common database if needed and reads the user. When that read fails for a reason other than a
 * lock, it calls AbrirComum and tries once more; it then checks the key and opens the common
 * tables before it writes the login into AppID. TGestaoUtilizadores works on the table it is given
 * and returns refusals as Erro values; Apagar also shows its own protected-record notice and
 * confirmation.
 */
#include "core/login/sessao.h"

#include "core/app/sounds.h"
#include "core/app/tid.h"
#include "core/data/tdm.h"
#include "core/dialogs/formapagaritem.h"
#include "core/dialogs/formavisored.h"
#include "platform/sys/modalresult.h"

#include <QLabel>

#include <optional>

namespace chaves {

bool Cabe(const QString &chave)
{
    // The limit is in UTF-8 bytes, not characters. "AÇÃO" has 4 characters but 6 bytes and fits;
    // 21 plain letters do not fit.
    return chave.toUtf8().size() <= Tamanho;
}

QByteArray Guardar(const QString &chave)
{
    // Bytes are counted, and one blank is added per missing byte: "ABC" (3 bytes) gets 17 blanks.
    // qMax keeps the count at zero for a key already too long. Gravar calls Cabe before it calls
    // this.
    const qsizetype bytes = chave.toUtf8().size();
    return TID::ScrambleAccessKey(chave + QString(qMax<qsizetype>(0, Tamanho - bytes), QLatin1Char(' ')));
}

namespace {
QString semBrancosNoFim(QString s)
{
    // Only spaces at the end are stripped. Leading blanks and other whitespace such as tabs stay,
    // unlike QString::trimmed.
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    s.truncate(n);
    return s;
}
} // namespace

QString Ler(const QByteArray &guardada)
{
    // Reverses Guardar's scrambling and then drops the padding. A key that had its own trailing
    // blanks loses them as well.
    return semBrancosNoFim(TID::UnscrambleAccessKey(guardada));
}

bool Iguais(const QByteArray &guardada, const QString &escrita)
{
    // Both sides are upper-cased and lose their trailing spaces, so a typed "abc" matches a stored
    // "ABC" padded to 20 bytes.
    return Ler(guardada).toUpper() == semBrancosNoFim(escrita.toUpper());
}

} // namespace chaves

namespace {

QString acessoRestricto()
{
    // The text for a common file held in exclusive mode. It becomes the login error for
    // AcessoRestricto.
    return QStringLiteral("Está outro utilizador a usar o programa em \"modo exclusivo\".\r\n\r\n"
                          "1) Está outro utilizador ou processo a aceder ao programa em\r\n"
                          "     modo exclusivo (por exemplo, manutenção de ficheiros).\r\n\r\n")
               + QStringLiteral("Aguarde que o outro utilizador acabe o processo exclusivo") + QStringLiteral("\r\n")
               + QStringLiteral("e tente novamente, ou saia de um dos programas.");
}

// The fields of the matched users row, copied out of the table so that the key check and the AppID
// update use them after the reads are done.
struct Utilizador {
    QString nome;
    int recNo = 0;
    QByteArray chave;
    bool supervisor = false;
};

} // namespace

TEntradaUtilizador EntrarUtilizador(const SessaoFirma &sessao, const QString &nome, const QString &chave, const QDateTime &dataTrabalho)
{
    TEntradaUtilizador r;
    // Records the outcome and the message in r and returns a copy of r, so each failure path is a
    // single return.
    const auto recusar = [&r](TResultadoLogin resultado, const QString &erro) {
        r.resultado = resultado;
        r.erro = erro;
        return r;
    };
    // An empty name logs in as the user "Normal".
    const QString procurado = nome.isEmpty() ? QStringLiteral("Normal") : nome;
    TDatabase &comum = DM->DatabaseComum;
    TTable *tb = DM->tbUsers;
    std::optional<Utilizador> u;
    // Opens the users table if it is closed. When the name is found, copies the row into u; an
    // unknown name leaves u empty.
    const auto ler = [&] {
        if (!tb->active())
            tb->open();
        if (tb->findKey(DbValue(procurado)))
            u = Utilizador{tb->fieldByName(QStringLiteral("uNome")).asString(), tb->recNo(),
                           tb->fieldByName(QStringLiteral("uChave")).asBytes(),
                           tb->fieldByName(QStringLiteral("uIsSupervisor")).asBoolean()};
    };
    try {
        // The common database is opened non-exclusively only when it is not yet connected, so a
        // connection already held is reused.
        if (!comum.connected()) {
            comum.setExclusive(false);
            comum.open();
        }
        ler();
    } catch (const EDatabaseError &e) {
        comum.close();
        // Any database error closes the connection first. A locked file ends the login here with
        // the exclusive-use text and nothing connected.
        if (e.nativeError() == dbeFileLocked)
            return recusar(TResultadoLogin::AcessoRestricto, acessoRestricto());
        // Any other fault of the file: the opening of the common tables says what it is.
        r.abertura = AbrirComum(sessao);
        // A failed opening returns ComunFalhou with an empty error, because r.abertura already
        // carries what went wrong. A successful opening allows one more read.
        if (!r.abertura)
            return recusar(TResultadoLogin::ComunFalhou, QString());
        // This second read is the last try. Another error closes the connection, and its message
        // becomes the login error.
        try {
            ler();
        } catch (const EDatabaseError &e2) {
            comum.close();
            return recusar(TResultadoLogin::ComunFalhou, e2.message());
        }
    }
    // An unknown user and a wrong key both write an empty entry to the development log before the
    // refusal.
    if (!u) {
        DM->DevelopLog(QString());
        return recusar(TResultadoLogin::UtilizadorInexistente, QStringLiteral("Esse Utilizador não existe."));
    }
    if (!chaves::Iguais(u->chave, chave)) {
        DM->DevelopLog(QString());
        return recusar(TResultadoLogin::ChaveErrada, QStringLiteral("A Chave de Acesso está errada."));
    }
    // Runs on every successful check, including after the catch branch already called AbrirComum;
    // r.abertura keeps only this later result.
    r.abertura = AbrirComum(sessao);
    if (!r.abertura)
        return recusar(TResultadoLogin::ComunFalhou, QString());
    // AppID is written only here, after every check has passed, so a failed login leaves the
    // previous user's fields. Posto is always set to 1.
    AppID->UserName = u->nome;
    AppID->UserRecNo = u->recNo;
    AppID->UserKey = u->chave;
    AppID->Posto = 1;
    AppID->IsSupervisor = u->supervisor;
    AppID->DataTrabalho = dataTrabalho;
    return r;
}

QString TextoStatusUtilizador(const TID &id)
{
    // Record 7 at post 1 without supervisor rights gives "U:7 P:1"; a supervisor adds " *".
    return QStringLiteral("U:%1 P:%2").arg(id.UserRecNo).arg(id.Posto) + (id.IsSupervisor ? QStringLiteral(" *") : QString());
}

QString HintStatusUtilizador(const TID &id)
{
    // A two-line tooltip: the user name, then the post number with the computer name.
    return QStringLiteral("Utilizador = ") + id.UserName + QLatin1Char('\n') + QStringLiteral("Posto # ")
        + QString::number(id.Posto) + QStringLiteral(" = ") + id.ComputerName;
}

// --- users

bool TGestaoUtilizadores::Protegido(const QString &nome)
{
    const QString n = nome.toUpper();
    return n == QLatin1String("SUPERVISOR") || n == QLatin1String("NORMAL");
}

bool TGestaoUtilizadores::EmEdicao() const
{
    // True while the table holds an insert or an edit that has been neither posted nor cancelled.
    return tb_->state() == TDataSetState::Edit || tb_->state() == TDataSetState::Insert;
}

void TGestaoUtilizadores::Inserir()
{
    tb_->insert();
    // A new row starts without supervisor rights. The name comes from the window, and Gravar
    // writes the key.
    tb_->fieldByName(QStringLiteral("uIsSupervisor")).setAsBoolean(false);
}

QString TGestaoUtilizadores::Emendar()
{
    tb_->edit();
    // The stored key is unscrambled and stripped of its padding so the window can show it for
    // editing.
    return chaves::Ler(tb_->fieldByName(QStringLiteral("uChave")).asBytes());
}

int TGestaoUtilizadores::supervisoresCom(bool supervisor) const
{
    // A row being inserted has no rowid, and -1 matches no stored row, so every stored supervisor
    // is counted. Otherwise the current row is left out of the count and its flag is added back
    // from the argument. Example: with two supervisors stored, editing one to clear its flag gives
    // 1 + 0 = 1.
    const int64_t estaLinha = tb_->state() == TDataSetState::Insert ? -1 : tb_->rowId();
    const int outros = int(tb_->database()
                               ->selectValue(QStringLiteral("SELECT count(*) FROM Utilizadores "
                                                            "WHERE uIsSupervisor <> 0 AND rowid <> ?"),
                                             {DbValue(static_cast<long long>(estaLinha))})
                               .toInt64());
    return outros + (supervisor ? 1 : 0);
}

Resultado<void> TGestaoUtilizadores::Gravar(const QString &chave)
{
    const auto recusar = [](const QString &texto, const char *campo) {
        return Erro{CodigoErro::Recusado, texto, QString::fromLatin1(campo)};
    };
    // With nothing pending there is nothing to save, and that counts as success.
    if (!EmEdicao())
        return {};
    // The checks run in this order: blank name, key too long, no supervisor left. Each refusal
    // names its field and leaves the row in edit.
    if (tb_->fieldByName(QStringLiteral("uNome")).asString().trimmed().isEmpty())
        return recusar(QStringLiteral("Indique o nome do utilizador."), CampoNome);
    if (!chaves::Cabe(chave))
        return recusar(QStringLiteral("A chave de acesso não pode ter mais de 20 caracteres\r\n"
                                      "(cada letra acentuada conta por dois)."),
                       CampoChave);
    // Counts supervisors as if the row were saved with its current flag. Zero means this save
    // would remove the last supervisor.
    if (supervisoresCom(tb_->fieldByName(QStringLiteral("uIsSupervisor")).asBoolean()) == 0)
        return recusar(QString::fromUtf8(MsgSemSupervisor), CampoSupervisor);
    try {
        // The scrambled key is set only after every check has passed, so a refused save never
        // touches the key field.
        tb_->fieldByName(QStringLiteral("uChave")).setAsDbValue(DbValue(chaves::Guardar(chave)));
        tb_->post();
    } catch (const EAbort &) {
        // A repeated name: the data module's handler told so.
        return Erro{CodigoErro::Abandonado, QString(), QString::fromLatin1(CampoNome)};
    } catch (const EDatabaseError &e) {
        return Erro{CodigoErro::Falha, e.message(), QString::fromLatin1(CampoNome)};
    }
    return {};
}

void TGestaoUtilizadores::Cancelar()
{
    // Cancels only when something is pending, so a call after a save, or with nothing open, leaves
    // the table alone.
    if (EmEdicao())
        tb_->cancel();
}

Resultado<void> TGestaoUtilizadores::Apagar()
{
    // Abandonado means nothing was done and there is nothing more to tell. Every early exit
    // returns it except the last-supervisor refusal and a file error.
    const Erro nada{CodigoErro::Abandonado};
    // A closed or empty table only beeps.
    if (!tb_->active() || tb_->isEmpty()) {
        BeepAviso();
        return nada;
    }
    const QString nome = tb_->fieldByName(QStringLiteral("uNome")).asString();
    if (Protegido(nome)) {
        MostrarAvisoRed(nullptr, QStringLiteral("Registo protegido"),
                        {QStringLiteral("Os utilizadores <b>Supervisor</b> e <b>Normal</b> não podem ser apagados."),
                         QStringLiteral("<br><br>"),
                         QStringLiteral("No entanto, pode alterar a chave de acesso para esses utilizadores.")});
        return nada;
    }
    // supervisoresCom(false) counts the supervisors other than this row, so deleting the only
    // supervisor is refused before the question is asked.
    if (tb_->fieldByName(QStringLiteral("uIsSupervisor")).asBoolean() && supervisoresCom(false) == 0)
        return Erro{CodigoErro::Recusado, QString::fromUtf8(MsgSemSupervisor), QString::fromLatin1(CampoSupervisor)};
    TFormApagarItem apagar;
    apagar.resize(400, apagar.height());
    apagar.LabelItem->setText(QStringLiteral("Utilizador:"));
    apagar.LabelQuestion->setText(QStringLiteral("Deseja apagar este utilizador ?"));
    apagar.LabelDesc->setText(nome);
    // Only an explicit Yes in the confirmation goes on to the delete.
    if (apagar.exec() != mrYes)
        return nada;
    try {
        tb_->deleteRecord();
    } catch (const EAbort &) {
        return nada;
    } catch (const EDatabaseError &e) {
        return Erro{CodigoErro::Falha, e.message()};
    }
    // A successful delete beeps too, with the same sound as the empty-table case.
    BeepAviso();
    return {};
}
