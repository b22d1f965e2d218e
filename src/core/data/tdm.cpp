#include "core/data/tdm.h"

#include "core/app/tid.h"
#include "core/data/colunasplanos.h"

#include <QDir>

TDM *DM = nullptr;

const QString TDM::FicheiroComum = QStringLiteral("UserDB/SNC_DbFirmas.abs");
const QString TDM::FicheiroFirma000 = QStringLiteral("UserDB/000/SNC_Firma000.abs");
const QString TDM::ModeloComum = QStringLiteral("System/Data/Std_SNC_DbFirmas.abs");
const QString TDM::ModeloFirma = QStringLiteral("System/Data/Std_SNC_Firma000.abs");
const QString TDM::ModeloFirma999 = QStringLiteral("System/Data/Std_SNC_Firma999.abs");

QString TDM::NomeFicheiroFirma(int firma, int ano)
{
    const QString n = QStringLiteral("%1").arg(firma, 3, 10, QLatin1Char('0'));
    return QStringLiteral("UserDB/%1/SNC_Firma%1_%2.abs").arg(n).arg(ano, 4, 10, QLatin1Char('0'));
}

Resultado<TDM *> TDM::Criar(QObject *parent)
{
    AcertarPastas();
    const Resultado<void> preparada = PrepararPrimeiraExecucao(AppID ? AppID->ProgramDir : QDir::currentPath());
    if (!preparada)
        return preparada.erro();
    return new TDM(parent);
}

void AcertarPastas()
{
    // Folders of the report variables and file dialogs; the databases keep their literal paths.
    if (!AppID || !AppID->Ini)
        return;
    const auto pasta = [](const QString &chave, const QString &omissao) {
        const QString v = AppID->Ini->ValueExists(IniSecSistema, chave) ? AppID->Ini->ReadString(IniSecSistema, chave, omissao)
                                                                       : omissao;
        return PastaAbsoluta(v, AppID->ProgramDir, AppID->ProgramDrive);
    };
    AppID->UserDir = pasta(QStringLiteral("Pasta de ficheiros.....(User)"), QStringLiteral("User"));
    AppID->DataDir = pasta(QStringLiteral("Pasta de dados.......(UserDB)"), QStringLiteral("UserDB"));
    AppID->SystemDir = pasta(QStringLiteral("Pasta do sistema.....(System)"), QStringLiteral("System"));
}

TDM::TDM(QObject *parent) : QObject(parent)
{
    CompactToProcessar = false;
    TaxoSync = true;
    PastaPrograma = AppID ? AppID->ProgramDir : QDir::currentPath();

    DatabaseComum.setAlias(QStringLiteral("dbComum"));
    DatabaseComum.setFileName(Caminho(FicheiroComum));
    DatabaseFirma.setAlias(QStringLiteral("dbFirma"));
    DatabaseFirma.setFileName(Caminho(FicheiroFirma000));
    DatabaseUpdate.setAlias(QStringLiteral("dbUpdate"));
    DbNovoAno.setAlias(QStringLiteral("DbNovoAno"));

    criarComum();
    criarFirma();
    ligarHandlers();

    DesignerPodeAbrirFicheiros = AppID && AppID->Develop;
    ReportDataSets = {
        {QStringLiteral("frxMapas"), QueryMapas, {}},
    };
    const QHash<QString, QString> ger = NomesMapa(Plano::Geral), ana = NomesMapa(Plano::Analitico),
                                  cus = NomesMapa(Plano::CentroCusto);
    ReportDataSets << TReportDataSet{QStringLiteral("frxPlaGer"), tbPlaGer, ger}
                   << TReportDataSet{QStringLiteral("frxPlaAna"), tbPlaAna, ana}
                   << TReportDataSet{QStringLiteral("frxPlaCus"), tbPlaCus, cus}
                   << TReportDataSet{QStringLiteral("frxSelPlaGer"), tbSelPlaGer, ger}
                   << TReportDataSet{QStringLiteral("frxSelPlaAna"), tbSelPlaAna, ana}
                   << TReportDataSet{QStringLiteral("frxSelPlaCus"), tbSelPlaCus, cus};
    ExportDir = AppID ? AppID->DocumentsDir : QString();

    DatabasesConnectedAtStart = DatabaseComum.connected() || DatabaseFirma.connected()
        || DatabaseUpdate.connected() || DbNovoAno.connected();
}

TDM::~TDM()
{
    // The cursors go before the connections they use. A cursor closing as it goes tells the
    // module, whose handlers walk its siblings: they must hear nothing once the first is freed.
    const QList<TDataSet *> cursores = findChildren<TDataSet *>(QString(), Qt::FindDirectChildrenOnly);
    for (TDataSet *ds : cursores)
        ds->disconnect(this);
    qDeleteAll(cursores);
}

QString TDM::Caminho(const QString &relativo) const
{
    return QDir(PastaPrograma).filePath(relativo);
}

TTable *TDM::tabela(TDatabase &db, const QString &nome, const QString &indice, int tag)
{
    auto *t = new TTable(&db, nome, this);
    if (!indice.isEmpty())
        t->setIndexName(indice);
    t->setTag(tag);
    return t;
}

TQuery *TDM::lista(const QString &sql)
{
    auto *q = new TQuery(&DatabaseComum, this);
    q->setSQL(sql);
    q->setReadOnly(true);
    return q;
}

void TDM::criarComum()
{
    TDatabase &c = DatabaseComum;
    tbFirmas = tabela(c, QStringLiteral("Firmas"), QStringLiteral("ixFirNumero"));
    tbFirCtr = tabela(c, QStringLiteral("FirmasControl"), QStringLiteral("ixFNumero"));
    tbFirCtr->setMasterSource(tbFirmas, QStringLiteral("FirNumero"));
    tbUsers = tabela(c, QStringLiteral("Utilizadores"), QStringLiteral("ixUNome"));
    tbTabLan = tabela(c, QStringLiteral("Tab_Lanca"), QStringLiteral("ixLanCodigo"), 2011);
    tbSelTabLan = tabela(c, QStringLiteral("Tab_Lanca"), QStringLiteral("ixLanCodigo"));
    tbTabDia = tabela(c, QStringLiteral("Tab_Diarios"), QStringLiteral("ixDiaCod"), 2012);
    tbTabIvaMes = tabela(c, QStringLiteral("TabIvaMes"), QStringLiteral("ixQ6_Codigo"), 2013);
    tbTabIvaAno = tabela(c, QStringLiteral("TabIvaAno"), QStringLiteral("icAL_Quadro"), 2014);
    tbTabBalCon = tabela(c, QStringLiteral("TabBalCon"), QStringLiteral("ixOrdem"), 2015);
    tbTabFluxos = tabela(c, QStringLiteral("TabFluxos"), QStringLiteral("ixOrdem"), 2016);
    tbTabDemFun = tabela(c, QStringLiteral("TabDemFun"), QStringLiteral("ixOrdem"), 2017);
    tbTabDemNat = tabela(c, QStringLiteral("TabDemNat"), QStringLiteral("ixOrdem"), 2018);
    tbTabBalA04 = tabela(c, QStringLiteral("TabBalA04"), QStringLiteral("ixOrdem"), 2019);
    tbTabDemA03 = tabela(c, QStringLiteral("TabDemA03"), QStringLiteral("ixOrdem"), 2020);
    tbTabDemI05 = tabela(c, QStringLiteral("TabDemI05"), QStringLiteral("ixOrdem"), 2021);
    tbTabAutoTit = tabela(c, QStringLiteral("Tab_AutoTit"), QStringLiteral("ixAT_Codigo"), 2091);
    tbTabAutoDet = tabela(c, QStringLiteral("Tab_AutoDet"), QStringLiteral("ixAD_Codigo"), 2092);
    tbTabPaises = tabela(c, QStringLiteral("Tab_Paises"), QStringLiteral("ixSigla"));
    tbTabRecOeP = tabela(c, QStringLiteral("TabRecOeP"), QString());
    tbCONTROL = tabela(c, QStringLiteral("CONTROL"), QString());

    QueryFirmas = lista(QStringLiteral(
        "SELECT FirNumero AS \"Firma Nº\", MAX(FirNome) AS Nome, MAX(FirAnoCorr) AS Ano "
        "FROM Firmas GROUP BY FirNumero ORDER BY Nome"));
}

void TDM::criarFirma()
{
    TDatabase &f = DatabaseFirma;
    tbPlaGer = tabela(f, QStringLiteral("PLA_GER"), QStringLiteral("ixPlaCon"));
    tbPlaAna = tabela(f, QStringLiteral("PLA_ANA"), QStringLiteral("ixAnaCon"));
    tbPlaCus = tabela(f, QStringLiteral("PLA_CUS"), QStringLiteral("ixCusCon"));
    tbPlaMov = tabela(f, QStringLiteral("PLA_MOV"), QStringLiteral("ixMovMesNint"));
    tbSelPlaGer = tabela(f, QStringLiteral("PLA_GER"), QStringLiteral("ixPlaCon"));
    tbSelPlaAna = tabela(f, QStringLiteral("PLA_ANA"), QStringLiteral("ixAnaCon"));
    tbSelPlaCus = tabela(f, QStringLiteral("PLA_CUS"), QStringLiteral("ixCusCon"));
    tbPlaCONTROL = tabela(f, QStringLiteral("PLA_Control"), QString());
    tbPlaTaxoM = tabela(f, QStringLiteral("PLA_GER"), QStringLiteral("ixPlaCon"));
    tbPlaTaxoS = tabela(f, QStringLiteral("PLA_GER"), QStringLiteral("ixPlaCon"));
    tbTabTaxoM = tabela(f, QStringLiteral("Taxonomias_M"), QStringLiteral("ixTaxo"));
    tbTabTaxoS = tabela(f, QStringLiteral("Taxonomias_S"), QStringLiteral("ixTaxo"));
    tbPlaGerAOouMZ = tabela(f, QStringLiteral("PLA_GER_AO"), QStringLiteral("ixPlaCon"));
    tbConverte = tabela(f, QStringLiteral("POC_Converte"), QStringLiteral("ixPlaConV7"));
    for (TTable *t : {tbPlaGer, tbPlaGerAOouMZ}) {
        t->addCalcField(QStringLiteral("TotalDebitos"), TFieldType::Currency);
        t->addCalcField(QStringLiteral("TotalCreditos"), TFieldType::Currency);
        t->onCalcFields = [this](TDataSet &ds) { tbPlaGerCalcFields(ds); };
    }

    TDatabase &n = DbNovoAno;
    tbNovoPlaGer = new TTable(&n, QStringLiteral("PLA_GER"), this);
    tbNovoPlaGer->setIndexFieldNames(QStringLiteral("PlaCon"));

    QueryMapas = new TQuery(&DatabaseFirma, this);
    tbVarios = new TTable(&DatabaseFirma, QString(), this);
}

void TDM::DevelopLog(const QString &linha)
{
    if (AppID && AppID->Develop)
        emit linhaDevelopLog(linha);
}
