#pragma once
// Shared by the journal windows' tests: the main window of a run over a copy of the sample
// company 999, year 2019, opened with the common tables.
#include "core/app/registo.h"
#include "support/janelaprincipal.h"
#include "core/app/tapp.h"
#include "core/data/dmfixture.h"
#include "core/firmas/seleccaofirma.h"
#include "core/mainwindow/tform1.h"

#include <memory>

class JanelaPrincipalExemplo {
public:
    // False when the data module or the company could not be opened.
    bool abrir()
    {
        amb = std::make_unique<AmbienteDM>();
        if (!DM)
            return false;
        Registo().Limpar();
        APP = new TAPP();
        new TForm1();
        JanelaPrincipal()->ConstruirMenus();   // as the login leaves it
        return AbrirFirmaExemplo(*amb, true);
    }
    ~JanelaPrincipalExemplo()
    {
        delete JanelaPrincipal();
        delete APP;
        APP = nullptr;
        amb.reset();
    }

    std::unique_ptr<AmbienteDM> amb;
};

// What choosing the sample company in period `periodo` hands the journal frame.
inline TEfeitosSeleccao EfeitosExemplo(int periodo)
{
    TEfeitosSeleccao ef;
    ef.firma = 999;
    ef.periodo = periodo;
    ef.ano = 2019;
    ef.labelData = QStringLiteral("/%1/2019").arg(periodo, 2, 10, QLatin1Char('0'));
    ef.dia = 31;
    ef.diaMaximo = 31;
    ef.dataDocumento = QDate(2019, periodo, 31);
    ef.ficheiroAberto = true;
    TQuery d(&DM->DatabaseComum);
    d.setSQL("SELECT DiaCod, DiaDes FROM Tab_Diarios ORDER BY DiaCod");
    d.open();
    for (d.first(); !d.eof(); d.next())
        ef.diarios << qMakePair(d.field(0).asInteger(), d.field(1).asString());
    return ef;
}
