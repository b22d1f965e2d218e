#pragma once
// The data module: the four connections, the cursors several windows share, the report datasets
// and the shared handlers that turn the engine's errors into what the user is told. One instance, DM.
// What a single page reads is that page's (the tables page's lists, the map editors' lists, the
// companies page's period and status); the company, year and period chosen are the session's
// (core/data/sessaofirma.h). It shows nothing itself: core/app/modulodados.h makes it and shows
// what it has to tell.
#include "core/app/resultado.h"
#include "platform/db/db.h"

#include <QHash>
#include <QList>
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

// A failed delete, edit or post on one of the module's cursors: what the user is told and what
// follows.
struct ErroTabela {
    Erro erro;                                // its code and the box's text
    bool repetir = false;                     // a question: yes tries the operation again
    bool actualizar = false;                  // the cursor is read again once the user was told
    TDataAction depois = TDataAction::Abort;  // after a notice
};
enum class OperacaoTabela { Apagar, Editar, Gravar };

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
    // copies. A missing template (FicheiroEmFalta) or a copy that cannot be made (Falha) stops
    // the start.
    static Resultado<TDM *> Criar(QObject *parent = nullptr);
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

    // --- dbFirma
    TTable *tbPlaGer, *tbPlaAna, *tbPlaCus, *tbPlaMov;
    TTable *tbSelPlaGer, *tbSelPlaAna, *tbSelPlaCus;
    TTable *tbPlaCONTROL, *tbPlaTaxoM, *tbPlaTaxoS, *tbTabTaxoM, *tbTabTaxoS, *tbPlaGerAOouMZ, *tbConverte;

    // --- DbNovoAno: the previous year's chart, read by the statements and the year end
    TTable *tbNovoPlaGer;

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


    // --- the shared error handlers
    // What a failed operation on a cursor means, by its native code (and, for a repeated key,
    // the table).
    ErroTabela ErroDaTabela(TDataSet &ds, const EDatabaseError &e, OperacaoTabela operacao) const;
    // The question of a write the file refused (-13), as the post handler asks it.
    static ErroTabela ErroFicheiroBloqueado();
    // Tells the user (for a question, gives the yes); set by the windows' side. Unset: nobody is
    // told, a question counts as no.
    std::function<bool(const ErroTabela &)> ResponderErroTabela;
    // The handlers: ErroDaTabela told through ResponderErroTabela, then what follows.
    TDataAction TableDeleteError(TDataSet &ds, const EDatabaseError &e);
    TDataAction TableEditError(TDataSet &ds, const EDatabaseError &e);
    TDataAction TablePostError(TDataSet &ds, const EDatabaseError &e);
    // The 23 editable tables the handlers serve.
    QList<TTable *> TabelasEditaveis() const;

    // --- other handlers
    void tbPlaGerCalcFields(TDataSet &ds);
    void TaxonomiaDataChange(TTable &taxonomias, TTable &plano);
    void ProgressoCompactacaoFirma(int percentagem);

    // Writes a line of the developer log (developer mode only).
    void DevelopLog(const QString &linha);

signals:
    // The common cursors were opened, the companies on the session's company where it is listed.
    void comumAberta();
    void botaoLoginActivo(bool activo);
    void progressoManutencao(const QString &barra, int percentagem);
    void linhaDevelopLog(const QString &linha);

private:
    TTable *tabela(TDatabase &db, const QString &nome, const QString &indice, int tag = 0);
    TQuery *lista(const QString &sql);
    void criarComum();
    void criarFirma();
    void ligarHandlers();
    TDataAction responder(TDataSet &ds, const ErroTabela &erro);
};

extern TDM *DM;

// First-run preparation of the program folder: the folders "UserDB", "UserDB/000",
// "UserDB/999" and the three copies from the templates. Fails at the first missing template
// (FicheiroEmFalta, its file name "Std_SNC_DbFirmas.abs", ... in the field) or copy that cannot be
// made (Falha, the reason).
Resultado<void> PrepararPrimeiraExecucao(const QString &pastaPrograma);

// A folder setting made absolute: "X:..." kept, "\..." or "/..." on the program's drive, anything
// else inside the program folder.
QString PastaAbsoluta(const QString &valor, const QString &pastaPrograma, const QString &driveDoPrograma);

// AppID's user, data and system folders from the settings (section "Sistema e Interface").
void AcertarPastas();

