#include "interchange/imports/execucao_importacao.h"

#include "core/data/sessaofirma.h"
#include "core/firmas/anotransportado.h"
#include "core/app/modulodados.h"
#include "core/app/msgdlg.h"
#include "core/app/orvaneini.h"
#include "core/app/sounds.h"
#include "core/app/tid.h"
#include "core/data/tdm.h"
#include "core/firmas/seleccaofirma.h"
#include "platform/db/tquery.h"
#include "platform/ui/notesmemo.h"

#include <QApplication>

namespace importacao {

void AvisoImportacao(const QString &texto, QWidget *dono)
{
    MsgDlg(texto, mtWarning, mbOK, QStringLiteral(" ATENÇÃO"), dono);
}

Resultado<ResumoImportacao> CorrerImportacao(const PlanoImportacao &plano, const SessaoFirma &sessao, int maxIntermedias,
                                             NotesMemo *notas, QWidget *dono, Progresso *barra,
                                             const std::function<bool()> &confirmar)
{
    TDatabase &db = sessao.BaseFirma();
    const Erro desistiu{CodigoErro::Abandonado, {}, {}};
    if (const auto anterior = ImportacaoAnterior(db, plano.sha256, plano.tipo)) {
        if (MsgDlgDefault(PerguntaRepeticao(*anterior), mtConfirmation, mbYesNo, QString(), mbNo, dono) != mrYes)
            return desistiu;
    }
    if (confirmar && !confirmar())
        return desistiu;
    if (!anotransportado::ConfirmarAlteracao(db))
        return desistiu;
    if (notas)
        notas->clear();
    // The log goes to the notes in one piece once the run ends: a repeated import of a large
    // file logs a line for each line it passes over.
    QStringList registo;
    auto registar = [&registo](const QString &linha) { registo << linha; };
    const auto mostrarRegisto = [&registo, notas] {
        if (notas)
            notas->addLines(registo);
        registo.clear();
    };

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
    const Resultado<ResumoImportacao> r = RepetindoSeBloqueado([&] {
        registo.clear();
        registar(InicioRegisto);
        return Executar(db, plano, ctx);
    });
    if (r) {
        registo << FimRegisto(plano, *r);
        mostrarRegisto();
        PlaySoundOK();
    } else if (r.falhou(CodigoErro::Recusado)) {
        registar(r.erro().texto);
        mostrarRegisto();
        AvisoImportacao(r.erro().texto, dono);
    } else {
        mostrarRegisto();
        MsgDlg(QStringLiteral("Não foi possível importar os Movimentos\r\n\r\nMensagem de erro:\r\n\r\n") + r.erro().texto,
               mtError, mbOK, QString(), dono);
    }
    return r;
}

} // namespace importacao
