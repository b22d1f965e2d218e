#include "interchange/comandosinterligacao.h"

#include "core/app/janelasregisto.h"
#include "core/mainwindow/comandos.h"
#include "core/mainwindow/idscomandos.h"
#include "interchange/formexportaratd.h"
#include "interchange/formexportardefir.h"
#include "interchange/formexportarsaft.h"
#include "interchange/imports/formexportarmov.h"
#include "interchange/imports/formimportardumtaviro.h"
#include "interchange/imports/formimportarefatura.h"
#include "interchange/imports/formimportarmov.h"
#include "interchange/imports/formimportarmovap.h"
#include "interchange/saftfaturacao/formimportarsaftpt.h"

void RegistarComandosInterligacao()
{
    const QString interligacao = QStringLiteral("interligacao");
    TComandos &t = Comandos();
    t.Esquecer(interligacao);
    const auto registar = [&](int id, const QString &caption, const JanelaNomeada &janela, bool separador = false) {
        const QString icone = caption.startsWith(QLatin1String("Exportar")) ? QStringLiteral("document-save-as")
                                                                           : QStringLiteral("document-open");
        t.Registar(interligacao,
                   {.id = id, .caption = caption, .icone = icone, .exigeFirma = true, .abertura = Abertura::RegressoAnterior},
                   janela, QStringLiteral("&Exportar/Importar"), separador);
    };
    registar(Ids::ExportarSaft, QStringLiteral("Exportar para o SAF-T PT"),
             JanelaModal<TFormExportarSaft>(QStringLiteral("FormExportarSaft")));
    registar(Ids::ImportarDumtaviro, QStringLiteral("Importar do Dumerai / Taviro"),
             JanelaPropria<TFormImportarDumtaviro>(QStringLiteral("FormImportarDumtaviro")));
    registar(Ids::ExportarDefir, QStringLiteral("Exportar para o DEFIR"),
             JanelaModal<TFormExportarDefir>(QStringLiteral("FormExportarDefir")));
    registar(Ids::ExportarATD, QStringLiteral("Exportar para o ATD"), JanelaModal<TFormExportarATD>(QStringLiteral("FormExportarATD")));
    registar(Ids::ExportarMovimentos, QStringLiteral("Exportar movimentos para Calvinor"),
             JanelaPropria<TFormExportarMov>(QStringLiteral("FormExportarMov")));
    registar(Ids::ImportarMovimentos, QStringLiteral("Importar movimentos do Calvinor"),
             JanelaPropria<TFormImportarMov>(QStringLiteral("FormImportarMov")), true);
    registar(Ids::ImportarMovimentosAP, QStringLiteral("Importar movimentos (AP)"),
             JanelaPropria<TFormImportarMovAP>(QStringLiteral("FormImportarMovAP")));
    registar(Ids::ImportarSaftPT, QStringLiteral("Importar do SAFT-PT"),
             JanelaPropria<TFormImportarSaftPT>(QStringLiteral("FormImportarSaftPT")));
    registar(Ids::ImportarEFatura, QStringLiteral("Importar do E-Fatura"),
             JanelaPropria<TFormImportarEFatura>(QStringLiteral("FormImportarEFatura")));
    // The side panel's groups of the "Utilidades".
    const auto item = [&](int grupo, const QString &texto, int id) { t.RegistarItem(interligacao, {.grupo = grupo, .texto = texto, .id = id}); };
    item(Ids::GrupoExportacao, QStringLiteral("&7. Exportar para SAF-T PT"), Ids::ExportarSaft);
    item(Ids::GrupoExportacao, QStringLiteral("&8. Exportar para o DEFIR"), Ids::ExportarDefir);
    item(Ids::GrupoExportacao, QStringLiteral("&9. Exportar Movimentos"), Ids::ExportarMovimentos);
    item(Ids::GrupoImportacao, QStringLiteral("Importar do SAFT-PT"), Ids::ImportarSaftPT);
    item(Ids::GrupoImportacao, QStringLiteral("Importar do E-Fatura"), Ids::ImportarEFatura);
    item(Ids::GrupoImportacao, QStringLiteral("Importar Dumerai/Taviro"), Ids::ImportarDumtaviro);
    item(Ids::GrupoImportacao, QStringLiteral("Importar Movimentos"), Ids::ImportarMovimentos);
}
