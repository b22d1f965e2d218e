#include "core/login/sessao.h"

#include "core/app/msgdlg.h"
#include "core/app/sounds.h"
#include "core/app/tid.h"
#include "core/app/abrirbasesdados.h"
#include "core/data/tdm.h"
#include "core/dialogs/formapagaritem.h"
#include "core/dialogs/formavisored.h"

#include <QLabel>

#include <optional>

namespace chaves {

bool Cabe(const QString &chave)
{
    return chave.toUtf8().size() <= Tamanho;
}

QByteArray Guardar(const QString &chave)
{
    const qsizetype bytes = chave.toUtf8().size();
    return TID::ScrambleAccessKey(chave + QString(qMax<qsizetype>(0, Tamanho - bytes), QLatin1Char(' ')));
}

namespace {
QString semBrancosNoFim(QString s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    s.truncate(n);
    return s;
}
} // namespace

QString Ler(const QByteArray &guardada)
{
    return semBrancosNoFim(TID::UnscrambleAccessKey(guardada));
}

bool Iguais(const QByteArray &guardada, const QString &escrita)
{
    return Ler(guardada).toUpper() == semBrancosNoFim(escrita.toUpper());
}

} // namespace chaves

namespace {

const QString CapInicio = QStringLiteral(" Início de Sessão");

void acessoRestricto()
{
    MsgDlg(QStringLiteral("Está outro utilizador a usar o programa em \"modo exclusivo\".\r\n\r\n"
                          "1) Está outro utilizador ou processo a aceder ao programa em\r\n"
                          "     modo exclusivo (por exemplo, manutenção de ficheiros).\r\n\r\n")
               + QStringLiteral("Aguarde que o outro utilizador acabe o processo exclusivo") + QStringLiteral("\r\n")
               + QStringLiteral("e tente novamente, ou saia de um dos programas."),
           mtWarning, mbOK, QStringLiteral(" Acesso restricto"));
}

struct Utilizador {
    QString nome;
    int recNo = 0;
    QByteArray chave;
    bool supervisor = false;
};

} // namespace

TResultadoLogin EntrarUtilizador(const QString &nome, const QString &chave, const QDateTime &dataTrabalho)
{
    const QString procurado = nome.isEmpty() ? QStringLiteral("Normal") : nome;
    TDatabase &comum = DM->DatabaseComum;
    TTable *tb = DM->tbUsers;
    std::optional<Utilizador> u;
    const auto ler = [&] {
        if (!tb->active())
            tb->open();
        if (tb->findKey(DbValue(procurado)))
            u = Utilizador{tb->fieldByName(QStringLiteral("uNome")).asString(), tb->recNo(),
                           tb->fieldByName(QStringLiteral("uChave")).asBytes(),
                           tb->fieldByName(QStringLiteral("uIsSupervisor")).asBoolean()};
    };
    try {
        if (!comum.connected()) {
            comum.setExclusive(false);
            comum.open();
        }
        ler();
    } catch (const EDatabaseError &e) {
        comum.close();
        if (e.nativeError() == dbeFileLocked) {
            acessoRestricto();
            return TResultadoLogin::AcessoRestricto;
        }
        // Any other fault of the file: the opening of the common tables says what it is.
        if (!OpenComunTables())
            return TResultadoLogin::ComunFalhou;
        try {
            ler();
        } catch (const EDatabaseError &e2) {
            comum.close();
            MsgDlg(e2.message(), mtError, mbOK, CapInicio);
            return TResultadoLogin::ComunFalhou;
        }
    }
    if (!u) {
        MsgDlg(QStringLiteral("Esse Utilizador não existe."), mtError, mbOK, CapInicio);
        DM->DevelopLog(QString());
        return TResultadoLogin::UtilizadorInexistente;
    }
    if (!chaves::Iguais(u->chave, chave)) {
        MsgDlg(QStringLiteral("A Chave de Acesso está errada."), mtError, mbOK, CapInicio);
        DM->DevelopLog(QString());
        return TResultadoLogin::ChaveErrada;
    }
    if (!OpenComunTables())
        return TResultadoLogin::ComunFalhou;
    AppID->UserName = u->nome;
    AppID->UserRecNo = u->recNo;
    AppID->UserKey = u->chave;
    AppID->Posto = 1;
    AppID->IsSupervisor = u->supervisor;
    AppID->DataTrabalho = dataTrabalho;
    return TResultadoLogin::Entrou;
}

QString TextoStatusUtilizador(const TID &id)
{
    return QStringLiteral("U:%1 P:%2").arg(id.UserRecNo).arg(id.Posto) + (id.IsSupervisor ? QStringLiteral(" *") : QString());
}

QString HintStatusUtilizador(const TID &id)
{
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
    return tb_->state() == TDataSetState::Edit || tb_->state() == TDataSetState::Insert;
}

void TGestaoUtilizadores::Inserir()
{
    tb_->insert();
    tb_->fieldByName(QStringLiteral("uIsSupervisor")).setAsBoolean(false);
}

QString TGestaoUtilizadores::Emendar()
{
    tb_->edit();
    return chaves::Ler(tb_->fieldByName(QStringLiteral("uChave")).asBytes());
}

int TGestaoUtilizadores::supervisoresCom(bool supervisor) const
{
    const int64_t estaLinha = tb_->state() == TDataSetState::Insert ? -1 : tb_->rowId();
    const int outros = int(tb_->database()
                               ->selectValue(QStringLiteral("SELECT count(*) FROM Utilizadores "
                                                            "WHERE uIsSupervisor <> 0 AND rowid <> ?"),
                                             {DbValue(static_cast<long long>(estaLinha))})
                               .toInt64());
    return outros + (supervisor ? 1 : 0);
}

TGestaoUtilizadores::Recusa TGestaoUtilizadores::Gravar(const QString &chave)
{
    if (!EmEdicao())
        return Recusa::Nenhuma;
    if (tb_->fieldByName(QStringLiteral("uNome")).asString().trimmed().isEmpty()) {
        MsgDlg(QStringLiteral("Indique o nome do utilizador."), mtWarning, mbOK);
        return Recusa::Nome;
    }
    if (!chaves::Cabe(chave)) {
        MsgDlg(QStringLiteral("A chave de acesso não pode ter mais de 20 caracteres\r\n"
                              "(cada letra acentuada conta por dois)."),
               mtWarning, mbOK);
        return Recusa::Chave;
    }
    if (supervisoresCom(tb_->fieldByName(QStringLiteral("uIsSupervisor")).asBoolean()) == 0) {
        MsgDlg(QString::fromUtf8(MsgSemSupervisor), mtWarning, mbOK);
        return Recusa::Supervisor;
    }
    try {
        tb_->fieldByName(QStringLiteral("uChave")).setAsDbValue(DbValue(chaves::Guardar(chave)));
        tb_->post();
    } catch (const EAbort &) {
        return Recusa::Nome; // a repeated name: the data module's handler told so
    } catch (const EDatabaseError &e) {
        MsgDlg(e.message(), mtError, mbOK);
        return Recusa::Nome;
    }
    return Recusa::Nenhuma;
}

void TGestaoUtilizadores::Cancelar()
{
    if (EmEdicao())
        tb_->cancel();
}

bool TGestaoUtilizadores::Apagar()
{
    if (!tb_->active() || tb_->isEmpty()) {
        BeepAviso();
        return false;
    }
    const QString nome = tb_->fieldByName(QStringLiteral("uNome")).asString();
    if (Protegido(nome)) {
        MostrarAvisoRed(nullptr, QStringLiteral("Registo protegido"),
                        {QStringLiteral("Os utilizadores <b>Supervisor</b> e <b>Normal</b> não podem ser apagados."),
                         QStringLiteral("<br><br>"),
                         QStringLiteral("No entanto, pode alterar a chave de acesso para esses utilizadores.")});
        return false;
    }
    if (tb_->fieldByName(QStringLiteral("uIsSupervisor")).asBoolean() && supervisoresCom(false) == 0) {
        MsgDlg(QString::fromUtf8(MsgSemSupervisor), mtWarning, mbOK);
        return false;
    }
    TFormApagarItem apagar;
    apagar.resize(400, apagar.height());
    apagar.LabelItem->setText(QStringLiteral("Utilizador:"));
    apagar.LabelQuestion->setText(QStringLiteral("Deseja apagar este utilizador ?"));
    apagar.LabelDesc->setText(nome);
    if (apagar.exec() != mrYes)
        return false;
    try {
        tb_->deleteRecord();
    } catch (const EAbort &) {
        return false;
    } catch (const EDatabaseError &e) {
        MsgDlg(e.message(), mtError, mbOK);
        return false;
    }
    BeepAviso();
    return true;
}
