/*
 * Runs the maintenance menu's dangerous options on the selected company-year: deleting the month's
 * or the year's journal lines, deleting the year's file, or opening two further maintenance
 * windows. executar selects the company, requires a supervisor and a yes to a general warning, and
 * then dispatches on the tag: 10 month, 20 year, 30 file, 40 and 50 windows. Each path holds
 * UsoExclusivoFirma while it works on the company's file and reports its result as a Desfecho.
 * Journal deletions also pass the carried-balances question.
 */
#include "core/firmas/menumanutencao.h"

#include "core/app/registo.h"
#include "platform/sys/modalresult.h"
#include "core/app/tid.h"
#include "core/data/mostradores.h"
#include "core/data/sessaofirma.h"
#include "core/data/tdm.h"
#include "core/app/usoexclusivo.h"
#include "core/firmas/anotransportado.h"
#include "core/dialogs/formapagaritemseguro.h"
#include "core/dialogs/formavisored.h"
#include "core/manutencao/manutencaomovimentos.h"
#include "platform/db/db.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>

#include <cerrno>
#include <cstring>

namespace {

using Desfecho = MenuManutencao::Desfecho;

bool confirmarApagar(const SessaoFirma &sessao, int largura, const QString &pergunta, const QString &item)
{
    TFormApagarItemSeguro janela;
    // Each caller sets its own width; the height is kept.
    janela.resize(largura, janela.height());
    janela.LabelQuestion->setText(pergunta);
    janela.LabelItem->setText(item);
    janela.LabelDesc->setText(sessao.FirmaNome());
    // Only mrYes confirms; any other way of closing the window declines.
    return janela.exec() == mrYes;
}

void falhou(Avisos &avisos, const QString &erro)
{
    avisos.Avisar({Aviso::Erro,
                   QStringLiteral("Não foi possível concluir a operação. Nada foi alterado.\r\n\r\nMensagem de erro:\r\n\r\n") + erro});
}

Desfecho apagarMovimentos(SessaoFirma &sessao, int tag, int maxIntermedias, Avisos &avisos)
{
    // The exclusive use is taken before any question and held until the function returns; when it
    // cannot be taken, nothing is asked.
    UsoExclusivoFirma uso;
    if (!uso.ok())
        return Desfecho::Recusado;
    const bool periodo = tag == 10;
    if (!confirmarApagar(sessao, periodo ? 600 : 550,
                         periodo ? QStringLiteral("Deseja apagar TODOS os movimentos do MÊS ?")
                                 : QStringLiteral("Deseja apagar TODOS os movimentos ?"),
                         periodo ? QStringLiteral("Apagar todos os movimentos do mês seleccionado da firma")
                                 : QStringLiteral("Apagar todos os movimentos do ano da firma")))
        return Desfecho::NaoConfirmado;
    // Asked only after the deletion itself was confirmed; a no there also gives NaoConfirmado.
    if (!anotransportado::ConfirmarAlteracao(DM->DatabaseFirma, sessao, avisos))
        return Desfecho::NaoConfirmado;
    ManutencaoMovimentos m(DM->DatabaseFirma, ReconstrucaoDaManutencaoCom(maxIntermedias));
    // The progress window: the clearing on the first bar, the posting of what stays (tag 10) on
    // the second, announced first so the window opens with both.
    Progresso *barra1 = MostradoresDados.processo;
    // The second bar is used only for the month deletion, and only when a progress window exists.
    Progresso *barra2 = periodo && barra1 ? MostradoresDados.segundaBarra : nullptr;
    if (barra2)
        barra2->iniciar(QStringLiteral("Apagar movimentos e reintegrar os restantes"), 1);
    TrabalhoMostrado limpeza(barra1, QStringLiteral("Limpar os acumulados dos planos de contas"), 1);
    m.setProgresso(barra1, barra2);
    // The month is read at call time from FirmasControl's FMes for the session's company and year.
    const auto mes = [&sessao] {
        return int(DM->DatabaseComum
                       .selectValue(QStringLiteral("SELECT FMes FROM FirmasControl WHERE FNumero = ? AND FAno = ?"),
                                    DbValues{sessao.FirmaNumero(), sessao.Ano()})
                       .toInt64());
    };
    const ManutencaoMovimentos::Resultado r = periodo ? m.apagarPeriodo(mes()) : m.esvaziarAno();
    if (!r) {
        falhou(avisos, r.erro().texto);
        return Desfecho::Falhou;
    }
    // A result that succeeded but reports error lines is still Executado, with a warning added.
    if (r->linhasComErro > 0)
        avisos.Avisar({Aviso::Atencao,
                       QStringLiteral("OCORRERAM ERROS DURANTE A OPERAÇÃO\r\n") + QString(49, QLatin1Char('_'))
                           + QStringLiteral("\r\n\r\nPor favor use a \"Reintegração de Movimentos\"\r\nna opção \"Verificar "
                                            "Integridade da Firma\"\r\npara identificar os erros.")});
    return Desfecho::Executado;
}

// The year's file goes first, under the hold; only a file really gone is flagged deleted.
Desfecho apagarAno(SessaoFirma &sessao, Avisos &avisos)
{
    if (!confirmarApagar(sessao, 550, QStringLiteral("Deseja apagar completamente esta firma ?"),
                         QStringLiteral("Apagar completamente o ano corrente da firma")))
        return Desfecho::NaoConfirmado;
    // Read before the session is forgotten below.
    const int firma = sessao.FirmaNumero();
    const int ano = sessao.Ano();
    {
        UsoExclusivoFirma uso;
        if (!uso.ok())
            return Desfecho::Recusado;
        const QString ficheiro = DM->DatabaseFirma.fileName();
        DM->DatabaseFirma.close();
        // A failed remove counts as success when the file is already absent; the errno text is
        // given only when the file is still there.
        if (!QFile::remove(ficheiro) && QFileInfo::exists(ficheiro)) {
            falhou(avisos, QStringLiteral("O ficheiro %1 não foi apagado: %2").arg(ficheiro, QString::fromLocal8Bit(std::strerror(errno))));
            return Desfecho::Falhou;
        }
        // Reached only once the file is confirmed gone.
        uso.ficheiroApagado();
        QFile::remove(ficheiro + QStringLiteral("-journal"));
        QFile::remove(ficheiro + QStringLiteral(".lck"));
    }
    TDatabase &c = DM->DatabaseComum;
    c.execSQL(QStringLiteral("UPDATE FirmasControl SET FApagada = 1 WHERE FNumero = ? AND FAno = ?"), DbValues{firma, ano});
    sessao.Esquecer();
    // For example, if 2022 was flagged earlier and 2023 has just been flagged, no year is left,
    // and the user is asked about the company itself.
    const bool todos = c.selectValue(QStringLiteral("SELECT count(*) FROM FirmasControl WHERE FNumero = ? AND "
                                                    "coalesce(FApagada, 0) = 0"),
                                     DbValues{firma})
                           .toInt64()
                       == 0;
    if (todos && avisos.Confirmar({Aviso::Confirmacao, QStringLiteral("Deseja apagar a firma da lista de firmas ?")})) {
        // Its year rows go with it: left, they would surface under a new company of that number.
        TTransaction t(c);
        c.execSQL(QStringLiteral("DELETE FROM FirmasControl WHERE FNumero = ?"), DbValues{firma});
        c.execSQL(QStringLiteral("DELETE FROM Firmas WHERE FirNumero = ?"), DbValues{firma});
        t.commit();
    }
    // Both tables are refreshed whether or not the company was removed.
    DM->tbFirmas->refresh();
    DM->tbFirCtr->refresh();
    return Desfecho::Executado;
}

} // namespace

MenuManutencao::Desfecho MenuManutencao::executar(int tag, SessaoFirma &sessao, int maxIntermedias, const std::function<bool()> &seleccionar,
                                                  Avisos &avisos)
{
    // A failed selection stops before the rights check or any question.
    if (!seleccionar()) {
        avisos.Avisar({Aviso::Erro, QStringLiteral("Não foi possível seleccionar a firma")});
        return Desfecho::SemSeleccao;
    }
    // A missing AppID is treated like a user without supervisor rights.
    if (!AppID || !AppID->IsSupervisor) {
        MostrarAvisoRed(nullptr, QStringLiteral("Opção de acesso restricto"),
                        {QStringLiteral("<b>A opção que seleccionou é potencialmente perigosa</b>, e por esse motivo "
                                        "está reservada a utilizadores com <i>Direitos de Supervisor</i>."),
                         QStringLiteral("<br><br>Se pretende realmente efectuar esta operação, entre no programa como "
                                        "<b>Supervisor</b> e volte a seleccionar a opção.")},
                        QStringLiteral("Reservado ao Supervisor do sistema"));
        return Desfecho::Restrito;
    }
    if (MostrarAvisoRed(nullptr, QStringLiteral("OPÇÃO PERIGOSA"),
                        {QStringLiteral("<b>A opção que seleccionou é potencialmente perigosa</b>."),
                         QStringLiteral("<br><br>Tenha em atenção que a opção que seleccionou irá fazer alterações "
                                        "irreversíveis."),
                         QStringLiteral("<br><br>É recomendável que efectue uma <b>Cópia de Segurança</b> antes de "
                                        "continuar.")},
                        QString(), true)
        != mrYes)
        return Desfecho::NaoConfirmado;
    switch (tag) {
    case 10:
    case 20:
        return apagarMovimentos(sessao, tag, maxIntermedias, avisos);
    case 30:
        return apagarAno(sessao, avisos);
    case 40:
    case 50: {
        const QString janela = tag == 40 ? QStringLiteral("FormManuMoverRenumerar") : QStringLiteral("FormManuApagarMov");
        // Options 40 and 50 run only when their window is registered; otherwise they give
        // Indisponivel.
        if (!Registo().TemJanela(janela)) {
            avisos.Avisar({Aviso::Informacao, QStringLiteral("Opção não disponível nesta versão.")});
            return Desfecho::Indisponivel;
        }
        // The hold ends when this function returns, after MostrarJanela returns.
        UsoExclusivoFirma uso;
        if (!uso.ok())
            return Desfecho::Recusado;
        Registo().MostrarJanela(janela, nullptr);
        return Desfecho::Executado;
    }
    default:
        // Any other tag runs nothing.
        return Desfecho::Indisponivel;
    }
}
