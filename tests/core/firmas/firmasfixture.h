#pragma once
// A program folder after its first run, the common tables open and the main window made, as the
// companies page finds them once the user has logged in.
#include "core/app/registo.h"
#include "support/janelaprincipal.h"
#include "core/app/tapp.h"
#include "core/app/abrirbasesdados.h"
#include "core/data/dmfixture.h"
#include "core/mainwindow/tform1.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <memory>

class AmbienteFirmas {
public:
    // `comum`: the common tables opened as a login leaves them. `frames`: registered before the
    // main window makes its pages.
    explicit AmbienteFirmas(bool comum = true, const std::function<void(TRegisto &)> &frames = {})
    {
        Registo().Limpar();
        if (frames)
            frames(Registo());
        APP = new TAPP();
        new TForm1();
        JanelaPrincipal()->ConstruirMenus();   // as the login leaves it
        JanelaPrincipal()->resize(1280, 800);
        ok = dm.pasta.isValid() && DM && (!comum || OpenComunTables(SessaoFirma::Actual()));
    }
    ~AmbienteFirmas()
    {
        if (DM)
            CloseAllTables();
        delete JanelaPrincipal();
        delete APP;
        APP = nullptr;
        Registo().Limpar();
    }

    // Registers company `firma` with year `ano` in the common file (no company-year file).
    void registar(int firma, int ano, bool apagada = false)
    {
        TDatabase &c = DM->DatabaseComum;
        if (c.selectValue(QStringLiteral("SELECT COUNT(*) FROM Firmas WHERE FirNumero = ?"), DbValues{firma}).toInt64() == 0)
            c.execSQL(QStringLiteral("INSERT INTO Firmas (FirNumero, FirAnoCorr, FirMesCorr, FirNome, FirContrib, FirTaxoType) "
                                     "VALUES (?, ?, 0, ?, 500000000, 'S')"),
                      DbValues{firma, ano, QStringLiteral("Firma %1").arg(firma)});
        c.execSQL(QStringLiteral("INSERT INTO FirmasControl (FNumero, FAno, FMes, FApagada, FBL00, FBL13, FBLANO) "
                                 "VALUES (?, ?, 0, ?, 0, 0, 0)"),
                  DbValues{firma, ano, apagada});
        DM->tbFirmas->refresh();
        DM->tbFirCtr->refresh();
    }

    // The company-year file of (firma, ano), copied from the empty template.
    QString criarFicheiro(int firma, int ano)
    {
        const QString f = dm.ficheiro(TDM::NomeFicheiroFirma(firma, ano));
        QDir().mkpath(QFileInfo(f).path());
        QFile::remove(f);
        QFile::copy(dm.ficheiro(TDM::ModeloFirma), f);
        QFile(f).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return f;
    }

    // Highlights the company and year rows.
    bool destacar(int firma, int ano)
    {
        return DM->tbFirmas->findKey(DbValue(firma)) && DM->tbFirCtr->locate(QStringLiteral("FAno"), DbValues{ano});
    }

    DbValue valor(const QString &sql, const DbValues &p = {})
    {
        return DM->DatabaseComum.selectValue(sql, p);
    }

    AmbienteDM dm;
    bool ok = false;
};
