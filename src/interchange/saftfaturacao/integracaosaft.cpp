/*
 * Checks and runs the integration of a SAF-T invoicing file's lists into the open company-year.
 * IntegrarMovimentos refuses in a fixed order: no first number, then a missing file, then another
 * company's tax number. Only after those checks does it build the plan with SaftInvoicingPlanner,
 * whose tax-number lookups go to the company database through ContribNaFirma. It then hands the
 * plan to CorrerImportacao together with a confirmation step. The account settings are written to
 * the ini only after a run that succeeded.
 */
#include "interchange/saftfaturacao/integracaosaft.h"

#include "core/app/orvaneini.h"
#include "core/app/routines.h"
#include "core/app/tid.h"
#include "core/data/sessaofirma.h"
#include "core/data/tdm.h"
#include "platform/db/tstatement.h"

#include <QFile>

using namespace importacao;

namespace saftfaturacao {

ContribGuardado ContribNaFirma(TDatabase &db)
{
    // The lambda holds db by reference, so the database must outlive it. It tells three cases
    // apart: nullopt when no account has that code, an empty string when the account's tax number
    // is NULL, and the stored text otherwise.
    return [&db](const QString &codigo) -> std::optional<QString> {
        TStatement q(db, "SELECT PlaContrib FROM PLA_GER WHERE PlaCon = ?1");
        q.bind(1, codigo);
        if (!q.step())
            return std::nullopt;
        return q.isNull(0) ? QString() : q.toText(0);
    };
}

bool FicheiroDaFirma(const Listas &listas, const SessaoFirma &sessao)
{
    const QString firma = sessao.FirmaContrib();
    // Both numbers go through StrDigitsToInt, so the file matches whenever that gives the same
    // value for the header's number and the company's.
    return StrDigitsToInt(listas.cabecalho.taxRegistrationNumber) == StrDigitsToInt(firma);
}

Resultado<ResumoImportacao> IntegrarMovimentos(SessaoFirma &sessao, const Listas &listas, const PedidoIntegracao &pedido,
                                               PerguntasImportacao &janela, Progresso *barra)
{
    // These refusals come before any plan is built, so nothing is touched; each names its field in
    // Erro::campo, except the missing file, which names none.
    if (pedido.primeiroNumero <= 0)
        return Erro{CodigoErro::Recusado,
                    QStringLiteral("Por favor introduza o número interno para o primeiro lançamento e carregue "
                                   "novamente no botão INTEGRAR"),
                    CampoPrimeiroNumero};
    if (listas.ficheiro.isEmpty() || !QFile::exists(listas.ficheiro))
        return Erro{CodigoErro::FicheiroEmFalta,
                    QStringLiteral("O ficheiro a importar não foi encontrado: \r\n\r\n") + listas.ficheiro, {}};
    if (!FicheiroDaFirma(listas, sessao))
        return Erro{CodigoErro::Recusado,
                    QStringLiteral("Este ficheiro SAFT não é da firma corrente.\r\n\r\nNão pode integrar este ficheiro "
                                   "nesta firma."),
                    CampoContribuinte};

    OpcoesIntegracao opcoes;
    opcoes.ano = sessao.Ano();
    opcoes.primeiroNumero = pedido.primeiroNumero;
    opcoes.importarDocumentos = pedido.importarDocumentos;
    opcoes.importarPagamentos = pedido.importarPagamentos;
    opcoes.paisesUE = AppID ? AppID->PaisesUE : PaisesUEList();
    const Resultado<PlanoImportacao> plano =
        SaftInvoicingPlanner(pedido.contas, opcoes, ContribNaFirma(DM->DatabaseFirma)).planear(listas);
    if (!plano) {
        // A refused plan clears the log first, so its text is the only note left.
        janela.LimparNotas();
        janela.Anotar({plano.erro().texto});
        return plano.erro();
    }

    auto confirmar = [&] {
        // Each question is asked only when its case arises: a totals mismatch, or at least one
        // document outside the year; a "no" to either makes the lambda return false.
        if (!listas.totaisConferem() && !janela.Confirmar(PerguntaTotaisControlo))
            return false;
        const ForaDoAno fora = DocumentosForaDoAno(listas, opcoes.ano, opcoes);
        return fora.quantos <= 0 || janela.Confirmar(PerguntaForaDoAno(fora, opcoes.ano));
    };
    const Resultado<ResumoImportacao> r = CorrerImportacao(*plano, sessao, pedido.maxIntermedias, janela, barra, confirmar);
    // Settings are kept only when the run succeeded and an ini is open.
    if (r && AppID && AppID->Ini)
        pedido.contas.GravarParametros(*AppID->Ini);
    return r;
}

} // namespace saftfaturacao
