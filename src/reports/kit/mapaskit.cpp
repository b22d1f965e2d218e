/*
 * Carries out the kit's routines around each window's ImpressaoMapa. PrepararMapa fills the report
 * with datasets, the template, margins, the style sheet and variables. MostrarMapa then either
 * generates and previews it or opens the designer, using the VisorMapas hooks when they are set
 * and the engine's own windows otherwise. The InterruptoresMapas switches divert both routines to
 * the designer or the developer grid. The remaining functions clear the in-memory work tables on
 * close and help with refreshing queries, master-detail links, the developer grid and amount
 * conversion.
 */
#include "reports/kit/mapaskit.h"

#include "core/app/tid.h"
#include "core/data/sessaofirma.h"
#include "core/data/tdm.h"
#include "core/dialogs/dialogoslib.h"
#include "platform/sys/modalresult.h"
#include "platform/db/db.h"
#include "platform/report/datasetrowsource.h"
#include "platform/report/expression.h"
#include "platform/report/reportdesigner.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportpreview.h"
#include "platform/report/value.h"
#include "reports/kit/contextomapas.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A relative path is joined to ProgramDir; without AppID it is returned unchanged.
QString caminhoPrograma(const QString &relativo)
{
    if (QDir::isAbsolutePath(relativo) || !AppID)
        return relativo;
    return QDir(AppID->ProgramDir).filePath(relativo);
}

// The report is left empty, so that nothing half prepared can be shown afterwards.
bool falhaPreparacao(ImpressaoMapa &mapa, const QString &mensagem)
{
    mapa.relatorio.clear();
    mapa.avisos->Avisar({Aviso::Erro, mensagem});
    return false;
}

// On failure the engine's message is appended to the warning, and the prepared report stays as the
// engine left it.
bool gerar(ImpressaoMapa &mapa)
{
    QString erro;
    if (report::prepareReport(mapa.relatorio, mapa.preparado, &erro))
        return true;
    mapa.avisos->Avisar({Aviso::Erro, QStringLiteral("Não foi possível preparar o mapa.\r\n\r\n") + erro});
    return false;
}

TOpcoesVisor opcoesVisor(const ImpressaoMapa &mapa)
{
    TOpcoesVisor o;
    o.modelo = mapa.modelo;
    // The export folder is DM's ExportDir, else the documents folder when only AppID exists, else
    // empty.
    o.pastaExportacao = DM ? DM->ExportDir : (AppID ? AppID->DocumentsDir : QString());
    o.exportacao.creator = QStringLiteral("Fendrovalia");
    o.designerPodeAbrirFicheiros = DM && DM->DesignerPodeAbrirFicheiros;
    return o;
}

// The engine's own windows, asked through the modal seam so that nothing waits unattended.
void abrirPreview(const report::PreparedReport &preparado, const TOpcoesVisor &o)
{
    report::ReportPreview janela(preparado, dialogos::janelaPrincipal());
    janela.setExportFolder(o.pastaExportacao);
    janela.setExportOptions(o.exportacao);
    dialogos::executarModal(&janela, QStringLiteral("ReportPreview"), preparado.title, QString(), mrCancel);
}

void abrirDesigner(report::Report &r, const TOpcoesVisor &o)
{
    report::ReportDesigner janela(r, o.modelo, dialogos::janelaPrincipal());
    dialogos::executarModal(&janela, QStringLiteral("ReportDesigner"), r.title, o.modelo, mrCancel);
}

} // namespace

// Without DM the destination is left as it was.
void LigarConjuntosPartilhados(report::ReportDatasets &destino)
{
    if (!DM)
        return;
    for (const TReportDataSet &d : DM->ReportDataSets)
        destino.add(d.nome, std::make_shared<report::DataSetRowSource>(d.cursor), d.aliases);
}

// Styles 0 and 1 share the blue sheet; for example 5 or -1 gives an empty name, and no sheet is
// loaded.
QString FicheiroEstiloMapa(int estilo)
{
    switch (estilo) {
    case 0:
    case 1: return QStringLiteral("System/Reports/Styles/Estilo Azul.fs3");
    case 2: return QStringLiteral("System/Reports/Styles/Estilo Cinzento.fs3");
    case 3: return QStringLiteral("System/Reports/Styles/Estilo Mono.fs3");
    case 4: return QStringLiteral("System/Reports/Styles/Estilo Vivo.fs3");
    default: return {};
    }
}

bool PrepararMapa(ImpressaoMapa &mapa, const SessaoFirma &sessao, const QString &modelo, const OpcoesPreparacao &opcoes)
{
    // This check comes before the AppID check, so the grid is shown even without AppID and the
    // report is never touched.
    if (InterruptoresMapas.MostrarResultados()) {
        MostrarResultadosMapa(QStringLiteral("(Sem nome especificado)"), opcoes.linhas);
        return false;
    }
    if (!AppID)
        return false;
    report::Report &r = mapa.relatorio;
    // Clearing first drops the datasets of an earlier print before the shared ones and this
    // window's rows are added.
    r.datasets.clear();
    LigarConjuntosPartilhados(r.datasets);
    if (opcoes.linhas)
        r.datasets.add(QStringLiteral("frxMapas"), std::make_shared<report::DataSetRowSource>(opcoes.linhas));

    const bool editar = InterruptoresMapas.EditarMapa();
    const QString caminho = caminhoPrograma(modelo);
    mapa.modelo = caminho;
    QString erro;
    // If the file exists but cannot be read, that is an error. If the file is missing, preparation
    // stops unless "Editar Mapa" is on, in which case the designer gets the report as load left it
    // and saves to caminho.
    if (!r.load(caminho, &erro)) {
        // A missing template was already told by CheckFileExists; a damaged one was not, and
        // must not open in the designer as an empty report that could be saved over it.
        if (QFileInfo::exists(caminho))
            return falhaPreparacao(mapa, QStringLiteral("Não foi possível ler o modelo do mapa.\r\n\r\n") + erro);
        if (!editar)
            return false;
    }

    // Margins are skipped while editing, so the designer shows and saves the template's own
    // margins.
    if (opcoes.aplicarMargens && !editar) {
        const int sup = AppID->MargemSup, esq = AppID->MargemEsq, dir = AppID->MargemDir, inf = AppID->MargemInf;
        // A value of 10 leaves the template alone. For example, top 15 with the others at 10 sets
        // only topMargin to 15. With all four at 10, Page1 is not looked up at all, so a template
        // without it still works.
        if (sup != 10 || esq != 10 || dir != 10 || inf != 10) {
            report::ReportPage *p = r.page(QStringLiteral("Page1"));
            if (!p)
                return falhaPreparacao(mapa, QStringLiteral("O modelo do mapa não tem a página \"Page1\", onde se aplicam "
                                                      "as margens configuradas.\r\n\r\nModelo: ")
                                       + QDir::toNativeSeparators(caminho));
            if (sup != 10)
                p->topMargin = sup;
            if (esq != 10)
                p->leftMargin = esq;
            if (dir != 10)
                p->rightMargin = dir;
            if (inf != 10)
                p->bottomMargin = inf;
        }
    }

    r.twoPasses = opcoes.duasPassagens;

    const QString estilo = FicheiroEstiloMapa(AppID->ReportStyle);
    if (!estilo.isEmpty() && !r.loadStyleSheet(caminhoPrograma(estilo), &erro))
        return falhaPreparacao(mapa, QStringLiteral("Não foi possível ler a folha de estilos do mapa.\r\n\r\n") + erro);

    using report::quotedLiteral;
    report::ReportVariables &v = r.variables;
    // Clearing removes the variables a window added on an earlier print; the window adds its own
    // category after this returns.
    v.clear();
    v.addCategory(QStringLiteral(" Variáveis do Programa"));
    v.set(QStringLiteral("Pasta do utilizador"), quotedLiteral(AppID->DataDir));
    v.set(QStringLiteral("Pasta do sistema"), quotedLiteral(AppID->SystemDir));
    v.set(QStringLiteral("Data de Trabalho"), quotedLiteral(AppID->DataTrabalho.date().toString(QStringLiteral("dd/MM/yyyy"))));
    // Unlike the others, the style is set as a number, not as a quoted literal.
    v.set(QStringLiteral("Estilo do Mapa"), AppID->ReportStyle);
    v.addCategory(QStringLiteral(" Firma"));
    v.set(QStringLiteral("FirmaNome"), quotedLiteral(sessao.FirmaNome()));
    v.set(QStringLiteral("FirmaNumero"), quotedLiteral(QString::number(sessao.FirmaNumero())));
    v.set(QStringLiteral("FirmaContrib"), quotedLiteral(sessao.FirmaContrib()));
    return true;
}

bool MostrarMapa(ImpressaoMapa &mapa)
{
    report::Report &r = mapa.relatorio;
    report::PreparedReport &preparado = mapa.preparado;
    const TOpcoesVisor opcoes = opcoesVisor(mapa);
    // Under "Editar Mapa" the designer gets the loaded report, and nothing is generated.
    if (InterruptoresMapas.EditarMapa()) {
        if (VisorMapas.designer)
            VisorMapas.designer(r, opcoes);
        else
            abrirDesigner(r, opcoes);
    } else {
        // Clearing first ensures a failed generation cannot leave an earlier result to show; the
        // preview opens only when gerar succeeds.
        preparado.clear();
        if (gerar(mapa)) {
            if (VisorMapas.preview)
                VisorMapas.preview(r, preparado, opcoes);
            else
                abrirPreview(preparado, opcoes);
        }
    }
    // The preview's and designer's file dialogs may have moved the current folder.
    if (AppID)
        AppID->SetPastaPrograma();
    // Gives focus back to the main window after the modal preview or designer closes.
    if (QWidget *principal = dialogos::janelaPrincipal()) {
        principal->activateWindow();
        principal->setFocus();
    }
    return true;
}

void LimparTabelasMapas(TQuery *q)
{
    if (!DM)
        return;
    if (!q)
        q = DM->QueryMapas;
    // q is closed and moved to DatabaseFirma before the drops, and closed again afterwards whether
    // or not they failed. IF EXISTS lets missing tables pass without error. Only exceptions
    // derived from std::exception are caught, and those reach only the developer log.
    q->close();
    q->setDatabase(&DM->DatabaseFirma);
    QStringList sql;
    for (int i = 1; i <= 9; ++i)
        sql << QStringLiteral("DROP TABLE IF EXISTS memory.NewTable%1;").arg(i);
    q->setSQL(sql.join(QLatin1Char('\n')));
    try {
        q->execSQL();
    } catch (const std::exception &) {
        DevelopLog(QStringLiteral("ERRO -> MapasOnClose"));
    }
    q->close();
}

void MapasOnClose(TQuery *linhas)
{
    if (!DM)
        return;
    // The same query is then handed to LimparTabelasMapas, which leaves it set to DatabaseFirma.
    if (!linhas)
        linhas = DM->QueryMapas;
    if (linhas->active())
        linhas->close();
    LimparTabelasMapas(linhas);
    DevelopLog(QStringLiteral("MapasOnClose"));
}

bool ActualizarQuery(TDataSet *query)
{
    if (!query)
        return false;
    // A closed dataset is opened, and that counts as success.
    if (!query->active()) {
        query->open();
        return true;
    }
    const int64_t id = query->rowId();
    // With no current row there is nothing to return to, so the dataset is only refreshed.
    if (id == 0) {
        query->refresh();
        return false;
    }
    // A table's row id survives a refresh, so comparing it is enough.
    if (qobject_cast<TTable *>(query)) {
        query->refresh();
        return query->rowId() == id;
    }
    // A query's row ids are places in its result: the same row is the one with the same values.
    QStringList campos;
    DbValues valores;
    // Calculated and blob fields are left out of the snapshot, and the rest identify the row by
    // value.
    for (int i = 0; i < query->fieldCount(); ++i) {
        TField &f = query->field(i);
        if (f.calculated() || f.dataType() == TFieldType::Blob)
            continue;
        campos << f.fieldName();
        valores << f.asDbValue();
    }
    query->refresh();
    // Example: a row with id 7 and name "A" is now third after the refresh. If the current row's
    // values differ, locate on "id;name" finds it and the result is true.
    bool igual = query->rowId() != 0;
    for (int i = 0; igual && i < campos.size(); ++i)
        igual = query->fieldByName(campos[i]).asDbValue() == valores[i];
    if (igual)
        return true;
    const int64_t onde = query->rowId();
    if (!campos.isEmpty() && query->locate(campos.join(QLatin1Char(';')), valores))
        return true;
    // If locate fails, the cursor goes back to where the refresh left it.
    if (onde)
        query->gotoRowId(onde);
    return false;
}

void LigarMasterDetail(TTable *tabela, TDataSet *mestre, const QString &camposMestre)
{
    if (!tabela)
        return;
    // The table is closed before the master source changes and reopened afterwards. With an empty
    // field list, mestre is ignored.
    if (tabela->active())
        tabela->close();
    if (!camposMestre.isEmpty())
        tabela->setMasterSource(mestre, camposMestre);
    else
        tabela->setMasterSource(nullptr, QString());
    tabela->open();
}

void DevelopLog(const QString &mensagem)
{
    if (DM)
        DM->DevelopLog(mensagem);
}

void MostrarResultadosMapa(const QString &titulo, TQuery *linhas)
{
    // The QPointer reads null once the grid window has been destroyed, and the function then
    // returns.
    QWidget *grelha = GrelhaTesteMapas.janela;
    if (!AppID || !AppID->Develop || !grelha || !DM)
        return;
    if (grelha->isVisible())
        grelha->close();
    // The grid is placed at (1,1) with a width of 1278, keeping its height.
    grelha->setGeometry(1, 1, 1278, grelha->height());
    if (!linhas)
        linhas = DM->QueryMapas;
    if (GrelhaTesteMapas.ligarGrelha)
        GrelhaTesteMapas.ligarGrelha(linhas);
    grelha->setWindowTitle(titulo);
    if (GrelhaTesteMapas.mostrarSQL)
        GrelhaTesteMapas.mostrarSQL(linhas->sql());
    grelha->show();
}

Montante VarToCurrency(const QVariant &valor)
{
    return report::Value::fromVariant(valor).toMoney();
}

Montante VarToCurrency(const TField &campo)
{
    // Null gives a default Montante. A Currency field is taken directly; any other type goes
    // through report::Value.
    if (campo.isNull())
        return {};
    if (campo.dataType() == TFieldType::Currency)
        return campo.asCurrency();
    return VarToCurrency(campo.value());
}
