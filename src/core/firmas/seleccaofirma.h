#pragma once
// The choice of company, year and period: what the companies page does without its widgets.
// The rows highlighted in DM->tbFirmas and DM->tbFirCtr are the choice; the period comes with it.
// The company-year file is opened first; the rows, the company session, the main window's
// captions and the lock are written only once it is open, so a file that cannot be opened leaves
// the company-year that was open before open and current.
#include "core/app/avisos.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class SessaoFirma;
class TForm1;
#include <optional>

class TDataSet;
class TQuery;

// What a selection means for the journal page and the IES A-04 window.
struct TEfeitosSeleccao {
    int firma = 0;
    int periodo = 0;
    int ano = 0;
    QString labelData;            // "/02/2019"
    int dia = 31;                 // the journal's day field and its maximum
    int diaMaximo = 31;
    QDate dataDocumento;          // the period's date: 1 January for the opening, 31 December after December
    bool bloqueado = false;
    QList<QPair<int, QString>> diarios;   // Tab_Diarios in key order: code, description
    bool ficheiroAberto = false;  // the company-year file was (re)opened: the journal's error
                                  // buttons and view option, and the IES A-04 sign boxes, reset
};

// One row of the status counts: period and total.
using TContagemPeriodo = QPair<int, qint64>;

class TSeleccaoFirma : public QObject {
    Q_OBJECT
public:
    // The choice is written into `sessao`, which must outlive this, and shown on the toolbar of
    // `janela` when there is one.
    explicit TSeleccaoFirma(SessaoFirma &sessao, QObject *parent = nullptr, TForm1 *janela = nullptr);
    SessaoFirma &Sessao() const { return sessao_; }

    // What the choice tells and asks goes through `avisos`, the page's; it must outlive this.
    void UsarAvisos(Avisos &avisos) { avisos_ = &avisos; }
    // Runs the choice. `periodo` 0..14; `soPeriodo` when only the period of the open company-
    // year changes (the file is not reopened). False, after telling the user, when nothing changed.
    bool SeleccionarFirma(int periodo, bool soPeriodo);
    // The main window's period command (1000..1014): the period of the open company-year when
    // it is the one highlighted; false when nothing was done.
    bool MudarMes(int tag);

    // The lock of period p on a FirmasControl row (FBLANO locks them all).
    static bool PeriodoBloqueado(TDataSet &controlo, int periodo);
    // The tax number as the context shows it: "999.999.990" when it has nine characters.
    static QString ContribFormatado(const QString &contrib);

    // The lock of the open period, as last applied.
    bool Bloqueado() const { return bloqueado_; }
    // What the last selection that worked applied: a page made after it starts from it.
    const std::optional<TEfeitosSeleccao> &UltimaAplicada() const { return ultimaAplicada_; }

    // Lines (21) or documents (22) per period of the open company-year; the query stays open
    // on the rows ("Mês", "Totais") for the status grid.
    QList<TContagemPeriodo> Executar(int tag);
    TQuery *QueryStatus() const { return queryStatus_; }

    // The data tab: 1 posts, 2 cancels, each of Firmas and FirmasControl in edit or insert.
    void GravarDados(int tag);

    // The file of the highlighted year row, looked up once per list change: 0 present, 1
    // missing and deleted by the user, 2 missing.
    int EstadoFicheiro(int firma, int ano, bool apagada);
    void EsquecerFicheiros() { ficheiros_.clear(); }

signals:
    void seleccaoAplicada(const TEfeitosSeleccao &efeitos);
    // The period the highlighted company (or year) row stands on, for the period radio group.
    void periodoMudou(int periodo);
    void bloqueioMudou(bool bloqueado);
    // The frame goes back to its first tab (a missing file).
    void voltarAoInicio();

private:
    bool abrirFicheiro(int firma, int ano);
    bool ficheiroEmFalta(int firma, int ano, const QString &ficheiro);
    void escreverEscolha(int periodo, int ano);
    void aplicarContexto(int periodo);
    void posicionarDiario(int periodo);
    void aposGravarControlo();
    void linhaMudou(TDataSet &linha, const QString &colunaPeriodo);
    void comumAberta();

    SessaoFirma &sessao_;
    TForm1 *janela_;
    Avisos *avisos_ = &AvisosDoPrograma();
    bool bloqueado_ = false;
    std::optional<TEfeitosSeleccao> ultimaAplicada_;
    TQuery *queryStatus_;
    QHash<QPair<int, int>, bool> ficheiros_;
};
