#include "reports/comandosmapas.h"

#include "core/mainwindow/comandos.h"

void RegistarComandosMapas()
{
    const QString mapas = QStringLiteral("mapas");
    TComandos &t = Comandos();
    t.Esquecer(mapas);
    // A report: its command under "&Mapas" and its item in a group of the side panel's "Mapas".
    const auto mapa = [&](int id, const QString &caption, const QString &janela, int grupo, const QString &item,
                          bool separador = false) {
        t.Registar(mapas, {.id = id, .caption = caption, .icone = QStringLiteral("document-print"), .exigeFirma = true, .janela = janela},
                   QStringLiteral("&Mapas"), separador);
        t.RegistarItem(mapas, {.grupo = grupo, .texto = item, .id = id});
    };
    mapa(5001, QStringLiteral("Balancetes"), QStringLiteral("FormMapaBalancetes"), 131, QStringLiteral("&1. Balancetes"));
    mapa(5002, QStringLiteral("Extractos de Contas"), QStringLiteral("FormMapaExtractos"), 131, QStringLiteral("&2. Extractos de Contas"));
    mapa(5003, QStringLiteral("Diários de Movimentos"), QStringLiteral("FormMapaDiarios"), 131, QStringLiteral("&3. Diários de Movimentos"));
    mapa(5004, QStringLiteral("IVA Periódico"), QStringLiteral("FormMapaIvaMes"), 132, QStringLiteral("&4. IVA Periódico"), true);
    mapa(5005, QStringLiteral("Balanço"), QStringLiteral("FormMapaBalCon"), 132, QStringLiteral("&5. Balanço"));
    mapa(5006, QStringLiteral("Fluxos de Caixa"), QStringLiteral("FormMapaFluxos"), 132, QStringLiteral("&6. Fluxos de Caixa"));
    mapa(5007, QStringLiteral("Demonstração por Funções"), QStringLiteral("FormMapaDemFun"), 132, QStringLiteral("&7. Demonst. por Funções"));
    mapa(5008, QStringLiteral("Demonstração por Naturezas"), QStringLiteral("FormMapaDemNat"), 132,
         QStringLiteral("&8. Demonst. por Naturezas"));
    mapa(5009, QStringLiteral("Mapa de Exploração"), QStringLiteral("FormMapaExploracao"), 132, QStringLiteral("&9. Mapa de Exploração"));
    mapa(5010, QStringLiteral("IVA Anual - Anexo L"), QStringLiteral("FormMapaIvaAno"), 133, QStringLiteral("IVA Anual - Anexo L"), true);
    mapa(5011, QStringLiteral("Balanço - Anexo A"), QStringLiteral("FormMapaBalA04"), 133, QStringLiteral("Balanço - Anexo A"));
    mapa(5012, QStringLiteral("Demonstração - Anexo A"), QStringLiteral("FormMapaDemA03"), 133, QStringLiteral("Demonstração - Anexo A"));
    mapa(5013, QStringLiteral("Demonstração - Anexo I"), QStringLiteral("FormMapaDemI05"), 133, QStringLiteral("Demonstração - Anexo I"));
    mapa(5014, QStringLiteral("Recapitulativos - O e P"), QStringLiteral("FormMapaRecapitulativo"), 133,
         QStringLiteral("Recapitulativos - O e P"));
}
