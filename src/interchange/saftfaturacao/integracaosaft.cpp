#include "interchange/saftfaturacao/integracaosaft.h"

#include "core/app/msgdlg.h"
#include "core/app/orvaneini.h"
#include "core/app/routines.h"
#include "core/app/tid.h"
#include "core/data/sessaofirma.h"
#include "core/data/tdm.h"
#include "interchange/imports/execucao_importacao.h"
#include "platform/db/tstatement.h"
#include "platform/ui/notesmemo.h"

#include <QFile>

using namespace importacao;

namespace saftfaturacao {

ContribGuardado ContribNaFirma(TDatabase &db)
{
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
    return StrDigitsToInt(listas.cabecalho.taxRegistrationNumber) == StrDigitsToInt(firma);
}

ResultadoIntegracao IntegrarMovimentos(const SessaoFirma &sessao, const Listas &listas, const PedidoIntegracao &pedido,
                                       NotesMemo *notas, QWidget *dono, Progresso *barra)
{
    ResultadoIntegracao r;
    if (pedido.primeiroNumero <= 0) {
        r.faltaNumero = true;
        AvisoImportacao(QStringLiteral("Por favor introduza o número interno para o primeiro lançamento e carregue "
                                       "novamente no botão INTEGRAR"),
                        dono);
        return r;
    }
    if (listas.ficheiro.isEmpty() || !QFile::exists(listas.ficheiro)) {
        AvisoImportacao(QStringLiteral("O ficheiro a importar não foi encontrado: \r\n\r\n") + listas.ficheiro, dono);
        return r;
    }
    if (!FicheiroDaFirma(listas, sessao)) {
        MsgDlg(QStringLiteral("Este ficheiro SAFT não é da firma corrente.\r\n\r\nNão pode integrar este ficheiro nesta firma."),
               mtError, mbOK, QString(), dono);
        return r;
    }

    OpcoesIntegracao opcoes;
    opcoes.ano = sessao.Ano();
    opcoes.primeiroNumero = pedido.primeiroNumero;
    opcoes.importarDocumentos = pedido.importarDocumentos;
    opcoes.importarPagamentos = pedido.importarPagamentos;
    opcoes.paisesUE = AppID ? AppID->PaisesUE : PaisesUEList();
    const Resultado<PlanoImportacao> plano =
        SaftInvoicingPlanner(pedido.contas, opcoes, ContribNaFirma(DM->DatabaseFirma)).planear(listas);
    if (!plano) {
        if (notas) {
            notas->clear();
            notas->addLine(plano.erro().texto);
        }
        AvisoImportacao(plano.erro().texto, dono);
        return r;
    }

    auto confirmar = [&] {
        if (!listas.totaisConferem()
            && MsgDlgDefault(PerguntaTotaisControlo, mtConfirmation, mbYesNo, QString(), mbNo, dono) != mrYes)
            return false;
        const ForaDoAno fora = DocumentosForaDoAno(listas, opcoes.ano, opcoes);
        if (fora.quantos > 0
            && MsgDlgDefault(PerguntaForaDoAno(fora, opcoes.ano), mtConfirmation, mbYesNo, QString(), mbNo, dono) != mrYes)
            return false;
        return true;
    };
    const auto resultado = CorrerImportacao(*plano, sessao, pedido.maxIntermedias, notas, dono, barra, confirmar);
    if (!resultado)
        return r;
    r.integrado = true;
    r.resultado = *resultado;
    if (AppID && AppID->Ini)
        pedido.contas.GravarParametros(*AppID->Ini);
    return r;
}

} // namespace saftfaturacao
