#pragma once
// The data module: the four connections, every shared cursor and list query, the report datasets
// and the shared handlers that turn the engine's errors into messages. One instance, DM.
#include "platform/db/db.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>

// A dataset offered to the report engine: the name the templates use, its cursor and the
// report names of its fields, as report::ReportDatasets::add takes them (alias -> field name).
struct TReportDataSet {
    QString nome;
    TDataSet *cursor = nullptr;
    QHash<QString, QString> aliases;
};

// What the editors of the tables page may do on the current line of a map-definition list.
struct TEstadoEditoresMapa {
    int tag = 0;                     // the list's tag, 1015..1021
    bool encontrado = false;         // the table was positioned on the line
    bool contasActivas = false;      // account button and list memos (1015..1018, 1020)
    bool anoAnteriorVisivel = false; // previous-year check box (1015..1018)
    bool painelAnoAnteriorVisivel = false;
    bool brutoActivo = false;        // TabBalA04: gross-value buttons and memos
    bool amortizacaoActivo = false;  // TabBalA04: amortisation buttons and memos
};

class TDM : public QObject {
    Q_OBJECT
public:
    // The folder and file names the program uses, relative to the program folder.
    static const QString FicheiroComum;      // UserDB/SNC_DbFirmas.abs
    static const QString FicheiroFirma000;   // UserDB/000/SNC_Firma000.abs
    static const QString ModeloComum;        // System/Data/Std_SNC_DbFirmas.abs
    static const QString ModeloFirma;        // System/Data/Std_SNC_Firma000.abs
    static const QString ModeloFirma999;     // System/Data/Std_SNC_Firma999.abs
    // UserDB/NNN/SNC_FirmaNNN_YYYY.abs
    static QString NomeFicheiroFirma(int firma, int ano);

    // The module of the start-up: settles AppID's folders and makes the first-run folders and
    // copies; a missing template is told to the user and gives null, which stops the start.
    static TDM *Criar(QObject *parent = nullptr);
    // The module itself: connections, cursors, handlers, report datasets. Connects nothing.
    explicit TDM(QObject *parent = nullptr);
    ~TDM() override;

    // Absolute path of a file given relative to the program folder.
    QString Caminho(const QString &relativo) const;
    QString PastaPrograma;

    // --- connections
    TDatabase DatabaseComum;   // dbComum
    TDatabase DatabaseFirma;   // dbFirma
    TDatabase DatabaseUpdate;  // dbUpdate
    TDatabase DbNovoAno;       // DbNovoAno

    // --- dbComum
    TTable *tbFirmas, *tbFirCtr, *tbUsers, *tbTabLan, *tbSelTabLan, *tbTabDia, *tbTabIvaMes, *tbTabIvaAno;
    TTable *tbTabBalCon, *tbTabFluxos, *tbTabDemFun, *tbTabDemNat, *tbTabBalA04, *tbTabDemA03, *tbTabDemI05;
    TTable *tbTabAutoTit, *tbTabAutoDet, *tbTabPaises, *tbTabRecOeP, *tbCONTROL;
    TQuery *QueryFirmas;
    TQuery *mQ_TabLan, *mQ_TabDia, *mQ_TabIvaMes, *mQ_TabIvaAno, *mQ_TabBalCon, *mQ_TabFluxos, *mQ_TabDemFun,
        *mQ_TabDemNat, *mQ_TabBalA04, *mQ_TabDemA03, *mQ_TabDemI05, *mQ_TabAutoTit, *mQ_TabAutoDet;

    // --- dbFirma
    TTable *tbPlaGer, *tbPlaAna, *tbPlaCus, *tbPlaMov;
    TTable *tbSelPlaGer, *tbSelPlaAna, *tbSelPlaCus;
    TTable *tbPlaCONTROL, *tbPlaTaxoM, *tbPlaTaxoS, *tbTabTaxoM, *tbTabTaxoS, *tbPlaGerAOouMZ, *tbConverte;

    // --- DbNovoAno
    TTable *tbNovoPlaGer, *tbNovoPlaAna, *tbNovoPlaCus, *tbNovoPlaMov;

    // --- work and reports
    TQuery *QueryMapas;   // its database is set before each use
    TTable *tbVarios;     // a table of the memory database, named by the developer grid
    QList<TReportDataSet> ReportDataSets;  // in the order the report component receives them
    QString ExportDir;                     // default folder of every report export
    bool DesignerPodeAbrirFicheiros = false;

    bool CompactToProcessar = false;
    bool DatabasesConnectedAtStart = false;
    bool TaxoSync = true;
    int PausaActualizacao = 500;  // ms shown before an upgrade starts

    // The current context, answered by the main window once it exists.
    std::function<int()> FirmaNumeroActual = [] { return -1; };
    std::function<QString()> FirmaNomeActual = [] { return QString(); };
    std::function<QString()> FirmaContribActual = [] { return QString(); }; // as displayed ("123.456.789")
    std::function<int()> AnoActual = [] { return 0; };

    // --- the shared error handlers
    TDataAction TableDeleteError(TDataSet &ds, const EDatabaseError &e);
    TDataAction TableEditError(TDataSet &ds, const EDatabaseError &e);
    TDataAction TablePostError(TDataSet &ds, const EDatabaseError &e);
    // The 23 editable tables the handlers serve.
    QList<TTable *> TabelasEditaveis() const;
    // The question of a write the file refused (-13) outside the tables, as the post handler
    // asks it: true when the user wants to try again.
    static bool RepetirFicheiroBloqueado();

    // The crash reporter's first look at an exception: true when it was handled here (a file
    // another workstation holds, or a read-only file, is told as such and the program goes on).
    bool MadExceptionHandler1Exception(const std::exception &e);

    // --- list mirroring
    void MEM_mdsDataChange(int tag);
    void mdsTabAutoTitDataChange();
    void MEM_tbAfterChanges(TDataSet &tabela);
    QString CabecalhoAutoDet;
    static TEstadoEditoresMapa EstadoEditores(int tag, TDataSet &lista, TDataSet &tabela, bool encontrado);

    // --- other handlers
    void tbPlaGerCalcFields(TDataSet &ds);
    void TaxonomiaDataChange(TTable &taxonomias, TTable &plano);
    void ProgressoCompactacaoFirma(int percentagem);

    // Writes a line of the developer log (developer mode only).
    void DevelopLog(const QString &linha);

signals:
    void periodoFirmaMudou(int periodo);          // the companies frame's period radio group
    void fecharQueryEstadoFirma();                // the companies frame's status query
    void editoresMapaMudaram(const TEstadoEditoresMapa &estado);
    void cabecalhoAutoDetMudou(const QString &texto);
    void botaoLoginActivo(bool activo);
    void progressoManutencao(const QString &barra, int percentagem);
    void linhaDevelopLog(const QString &linha);

private:
    TTable *tabela(TDatabase &db, const QString &nome, const QString &indice, int tag = 0);
    TQuery *lista(const QString &sql, int tag);
    void criarComum();
    void criarFirma();
    void ligarHandlers();
    TTable *tabelaDaLista(int tag) const;
    TQuery *listaDaTabela(int tag) const;
};

extern TDM *DM;

// First-run preparation of the program folder: the folders "UserDB", "UserDB/000",
// "UserDB/999" and the three copies from the templates. Returns the file name of the first
// missing template ("Std_SNC_DbFirmas.abs", ...) or an empty text when all is in place;
// `erro` gets the reason of a failed copy.
QString PrepararPrimeiraExecucao(const QString &pastaPrograma, QString *erro = nullptr);

// A folder setting made absolute: "X:..." kept, "\..." or "/..." on the program's drive, anything
// else inside the program folder.
QString PastaAbsoluta(const QString &valor, const QString &pastaPrograma, const QString &driveDoPrograma);

// AppID's user, data and system folders from the settings (section "Sistema e Interface").
void AcertarPastas();

// The message of a start without one of its templates.
void AvisarModeloEmFalta(const QString &ficheiro);
