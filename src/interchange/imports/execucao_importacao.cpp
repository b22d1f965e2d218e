#include "interchange/imports/execucao_importacao.h"

#include "core/data/sessaofirma.h"
#include "core/firmas/anotransportado.h"
#include "core/app/orvaneini.h"
#include "core/app/tid.h"
#include "core/data/tdm.h"
#include "core/firmas/seleccaofirma.h"
#include "interchange/imports/importacoes_concluidas.h"
#include "platform/db/tquery.h"

namespace importacao {

Resultado<ResumoImportacao> CorrerImportacao(const PlanoImportacao &plano, SessaoFirma &sessao, int maxIntermedias,
                                             PerguntasImportacao &janela, Progresso *barra,
                                             const std::function<bool()> &confirmar)
{
    TDatabase &db = sessao.BaseFirma();
    const Erro desistiu{CodigoErro::Abandonado, {}, {}};
    if (const auto anterior = ImportacaoAnterior(db, plano.sha256, plano.tipo)) {
        if (!janela.Confirmar(PerguntaRepeticao(*anterior)))
            return desistiu;
    }
    if (confirmar && !confirmar())
        return desistiu;
    if (const auto seguinte = anotransportado::PorConfirmar(db, sessao); seguinte && !janela.ConfirmarAnoTransportado(db, sessao, *seguinte))
        return desistiu;
    janela.LimparNotas();
    // The log goes to the notes in one piece once the run ends: a repeated import of a large
    // file logs a line for each line it passes over.
    QStringList registo;
    auto registar = [&registo](const QString &linha) { registo << linha; };

    ContextoImportacao ctx;
    ctx.dataTrabalho = AppID ? AppID->DataTrabalho.date() : QDate::currentDate();
    ctx.utilizador = AppID ? AppID->UserName : QString();
    ctx.taxoType = sessao.TipoTaxonomia();
    ctx.maxIntermedias = maxIntermedias;
    ctx.registar = registar;
    ctx.progresso = barra;
    std::shared_ptr<TQuery> controlo;
    if (sessao.BaseComum().connected()) {
        controlo = std::make_shared<TQuery>(&sessao.BaseComum());
        controlo->setSQL(QStringLiteral("SELECT * FROM FirmasControl WHERE FNumero = :Firma AND FAno = :Ano"));
        controlo->setParam(QStringLiteral("Firma"), sessao.FirmaNumero());
        controlo->setParam(QStringLiteral("Ano"), sessao.Ano());
        controlo->open();
        if (!controlo->isEmpty())
            ctx.periodoBloqueado = [controlo](int p) { return TSeleccaoFirma::PeriodoBloqueado(*controlo, p); };
    }
    // A file another workstation holds is asked about as when posting; a try that failed rolled
    // back whole, so its log lines go with it.
    const Resultado<ResumoImportacao> r = RepetindoSeBloqueado(
        [&] {
            registo.clear();
            registar(InicioRegisto);
            return Executar(db, plano, ctx);
        },
        [&janela] { return janela.RepetirBloqueado(); });
    if (r)
        registo << FimRegisto(plano, *r);
    else if (r.falhou(CodigoErro::Recusado))
        registar(r.erro().texto);
    janela.Anotar(registo);
    return r;
}

} // namespace importacao
