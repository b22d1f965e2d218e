#pragma once
// What the report kit reads from windows that own it: the developer switches of the report-style
// popup, and the windows that show a report, its designer and the developer's result grid. Each
// owner fills its part when it is created; until then the kit sees switches off and no window to
// show anything in. The current company is the session's (core/data/sessaofirma.h).
#include "platform/report/reportexport.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class TDataSet;
namespace report { class Report; class PreparedReport; }

// "Editar Mapa" and "Mostrar Resultados" of the report-style popup. They count only in developer
// mode, where the popup shows them; ticking one unticks the other.
class TInterruptoresMapas {
public:
    bool EditarMapa() const;
    bool MostrarResultados() const;
    void SetEditarMapa(bool ligado);
    void SetMostrarResultados(bool ligado);

private:
    bool editar_ = false;
    bool resultados_ = false;
};
extern TInterruptoresMapas InterruptoresMapas;

// What the preview and the designer get besides the report.
struct TOpcoesVisor {
    QString modelo;                          // the template's file, where the designer saves
    QString pastaExportacao;                 // where every export starts: the Documents folder
    report::ExportOptions exportacao;        // creator "Fendrovalia"
    bool designerPodeAbrirFicheiros = false; // developer mode only
};

// Another preview or designer (a test's) may stand in here for the report engine's own; both
// are modal.
struct TVisorMapas {
    std::function<void(report::Report &, const report::PreparedReport &, const TOpcoesVisor &)> preview;
    std::function<void(report::Report &, const TOpcoesVisor &)> designer;
};
extern TVisorMapas VisorMapas;

// The developer's test grid (developer mode only) registers here.
struct TGrelhaTesteMapas {
    QPointer<QWidget> janela;
    std::function<void(TDataSet *)> ligarGrelha;     // binds its grid to a cursor
    std::function<void(const QString &)> mostrarSQL; // its SQL memo
};
extern TGrelhaTesteMapas GrelhaTesteMapas;
