#include "interchange/comandosinterligacao.h"

#include "core/mainwindow/comandos.h"

void RegistarComandosInterligacao()
{
    const QString interligacao = QStringLiteral("interligacao");
    TComandos &t = Comandos();
    t.Esquecer(interligacao);
    const auto registar = [&](int id, const QString &caption, const QString &janela, bool separador = false) {
        const QString icone = caption.startsWith(QLatin1String("Exportar")) ? QStringLiteral("document-save-as")
                                                                           : QStringLiteral("document-open");
        t.Registar(interligacao,
                   {.id = id, .caption = caption, .icone = icone, .exigeFirma = true, .janela = janela,
                    .abertura = Abertura::RegressoAnterior},
                   QStringLiteral("&Exportar/Importar"), separador);
    };
    registar(9801, QStringLiteral("Exportar para o SAF-T PT"), QStringLiteral("FormExportarSaft"));
    registar(9802, QStringLiteral("Importar do Dumerai / Taviro"), QStringLiteral("FormImportarDumtaviro"));
    registar(9803, QStringLiteral("Exportar para o DEFIR"), QStringLiteral("FormExportarDefir"));
    registar(9804, QStringLiteral("Exportar para o ATD"), QStringLiteral("FormExportarATD"));
    registar(9805, QStringLiteral("Exportar movimentos para Calvinor"), QStringLiteral("FormExportarMov"));
    registar(9806, QStringLiteral("Importar movimentos do Calvinor"), QStringLiteral("FormImportarMov"), true);
    registar(9807, QStringLiteral("Importar movimentos (AP)"), QStringLiteral("FormImportarMovAP"));
    registar(9808, QStringLiteral("Importar do SAFT-PT"), QStringLiteral("FormImportarSaftPT"));
    registar(9809, QStringLiteral("Importar do E-Fatura"), QStringLiteral("FormImportarEFatura"));
    // The side panel's groups of the "Utilidades".
    t.RegistarItem(interligacao, {.grupo = 143, .texto = QStringLiteral("&7. Exportar para SAF-T PT"), .id = 9801});
    t.RegistarItem(interligacao, {.grupo = 143, .texto = QStringLiteral("&8. Exportar para o DEFIR"), .id = 9803});
    t.RegistarItem(interligacao, {.grupo = 143, .texto = QStringLiteral("&9. Exportar Movimentos"), .id = 9805});
    t.RegistarItem(interligacao, {.grupo = 144, .texto = QStringLiteral("Importar do SAFT-PT"), .id = 9808});
    t.RegistarItem(interligacao, {.grupo = 144, .texto = QStringLiteral("Importar do E-Fatura"), .id = 9809});
    t.RegistarItem(interligacao, {.grupo = 144, .texto = QStringLiteral("Importar Dumerai/Taviro"), .id = 9802});
    t.RegistarItem(interligacao, {.grupo = 144, .texto = QStringLiteral("Importar Movimentos"), .id = 9806});
}
