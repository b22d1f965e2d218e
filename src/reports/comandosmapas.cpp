#include "reports/comandosmapas.h"

#include "core/app/janelasregisto.h"
#include "core/mainwindow/comandos.h"
#include "core/mainwindow/idscomandos.h"
#include "reports/listagens/formmapabalancetes.h"
#include "reports/listagens/formmapadiarios.h"
#include "reports/listagens/formmapaexploracao.h"
#include "reports/listagens/formmapaextractos.h"
#include "reports/listagens/formmapateste.h"
#include "reports/mapas/formmapabala04.h"
#include "reports/mapas/formmapabalcon.h"
#include "reports/mapas/formmapadema03.h"
#include "reports/mapas/formmapademfun.h"
#include "reports/mapas/formmapademi05.h"
#include "reports/mapas/formmapademnat.h"
#include "reports/mapas/formmapafluxos.h"
#include "reports/mapas/formmapaivaano.h"
#include "reports/mapas/formmapaivames.h"
#include "reports/mapas/mapasoficiais.h"
#include "reports/recapitulativo/formmaparecapitulativo.h"

namespace {

const QString Mapas = QStringLiteral("mapas");

// A report: its command under "&Mapas", its window T registered under `janela` with it, and its
// item in a group of the side panel's "Mapas".
template <class T>
void mapa(int id, const QString &caption, const QString &janela, int grupo, const QString &item, bool separador = false)
{
    TComandos &t = Comandos();
    t.Registar(Mapas, {.id = id, .caption = caption, .icone = QStringLiteral("document-print"), .exigeFirma = true},
               JanelaModal<T>(janela), QStringLiteral("&Mapas"), separador);
    t.RegistarItem(Mapas, {.grupo = grupo, .texto = item, .id = id});
}

// A statutory map: its id and window name are its definition's.
template <class T>
void oficial(TMapaOficial m, const QString &caption, int grupo, const QString &item, bool separador = false)
{
    const TDefinicaoMapaOficial &d = DefinicaoMapa(m);
    mapa<T>(d.tag, caption, d.janela, grupo, item, separador);
}

} // namespace

void RegistarComandosMapas()
{
    using M = TMapaOficial;
    Comandos().Esquecer(Mapas);
    const int gerais = Ids::GrupoMapasGerais, principais = Ids::GrupoMapasPrincipais, anuais = Ids::GrupoDeclaracoesAnuais;
    mapa<TFormMapaBalancetes>(Ids::Balancetes, QStringLiteral("Balancetes"), QStringLiteral("FormMapaBalancetes"), gerais,
                              QStringLiteral("&1. Balancetes"));
    mapa<TFormMapaExtractos>(Ids::Extractos, QStringLiteral("Extractos de Contas"), QStringLiteral("FormMapaExtractos"), gerais,
                             QStringLiteral("&2. Extractos de Contas"));
    mapa<TFormMapaDiarios>(Ids::Diarios, QStringLiteral("Diários de Movimentos"), QStringLiteral("FormMapaDiarios"), gerais,
                           QStringLiteral("&3. Diários de Movimentos"));
    oficial<TFormMapaIvaMes>(M::IvaMes, QStringLiteral("IVA Periódico"), principais, QStringLiteral("&4. IVA Periódico"), true);
    oficial<TFormMapaBalCon>(M::BalCon, QStringLiteral("Balanço"), principais, QStringLiteral("&5. Balanço"));
    oficial<TFormMapaFluxos>(M::Fluxos, QStringLiteral("Fluxos de Caixa"), principais, QStringLiteral("&6. Fluxos de Caixa"));
    oficial<TFormMapaDemFun>(M::DemFun, QStringLiteral("Demonstração por Funções"), principais,
                             QStringLiteral("&7. Demonst. por Funções"));
    oficial<TFormMapaDemNat>(M::DemNat, QStringLiteral("Demonstração por Naturezas"), principais,
                             QStringLiteral("&8. Demonst. por Naturezas"));
    mapa<TFormMapaExploracao>(Ids::MapaExploracao, QStringLiteral("Mapa de Exploração"), QStringLiteral("FormMapaExploracao"),
                              principais, QStringLiteral("&9. Mapa de Exploração"));
    oficial<TFormMapaIvaAno>(M::IvaAno, QStringLiteral("IVA Anual - Anexo L"), anuais, QStringLiteral("IVA Anual - Anexo L"), true);
    oficial<TFormMapaBalA04>(M::BalA04, QStringLiteral("Balanço - Anexo A"), anuais, QStringLiteral("Balanço - Anexo A"));
    oficial<TFormMapaDemA03>(M::DemA03, QStringLiteral("Demonstração - Anexo A"), anuais, QStringLiteral("Demonstração - Anexo A"));
    oficial<TFormMapaDemI05>(M::DemI05, QStringLiteral("Demonstração - Anexo I"), anuais, QStringLiteral("Demonstração - Anexo I"));
    mapa<TFormMapaRecapitulativo>(Ids::Recapitulativos, QStringLiteral("Recapitulativos - O e P"),
                                  QStringLiteral("FormMapaRecapitulativo"), anuais, QStringLiteral("Recapitulativos - O e P"));
    // The developer's sample report, in the menu the main window shows in developer mode.
    Comandos().Registar(Mapas,
                        {.id = Ids::MapaExemplo, .caption = QStringLiteral("Mapa de exemplo"),
                         .icone = QStringLiteral("document-print"), .exigeFirma = true},
                        JanelaModal<TFormMapaTeste>(QStringLiteral("FormMapaTeste")), QStringLiteral("Programador"));
}
