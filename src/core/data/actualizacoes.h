#pragma once
// The dated upgrade steps of the common file and of a company-year file. Each upgrade runs every
// step newer than the file's stamp, oldest first, and the new stamp, in one transaction: it ends
// with the file upgraded and stamped, or exactly as it was. Every step can run twice.
#include <QString>
#include <QStringList>

#include <functional>

class TDatabase;

inline constexpr int BuildComumActual = 20190524;
inline const QString VersaoComumActual = QStringLiteral("8.9.02");
inline constexpr int BuildFirmaActual = 20261214;
inline const QString VersaoFirmaActual = QStringLiteral("8.9.04");

struct TResultadoActualizacao {
    bool ok = true;
    QString erro;        // the error's message when not ok
    QStringList passos;  // the steps that ran (and were rolled back when not ok), in order
};

// The stamp of a file (0 when the stamp table has no row).
int BuildComum(TDatabase &db);
int BuildFirma(TDatabase &db);

// `modelo` is the template database, open; `script` the path of the common file's SQL script.
TResultadoActualizacao ActualizarComum(TDatabase &db, TDatabase &modelo, const QString &script);
TResultadoActualizacao ActualizarFirma(TDatabase &db, TDatabase &modelo);
// True when every step the company file still needs can wait (it only drops indexes): the
// year then opens while another workstation holds it, and is upgraded at an opening that has it alone.
bool ActualizacaoFirmaPodeEsperar(TDatabase &db);

// The 2010 step of a company file: every Null period total of the three charts becomes 0, shown
// as a job on MostradoresDados.processo.
void VerificarPlanos(TDatabase &db);

// Tests only: called with each step's name before it runs; may throw to fail the upgrade there.
void ActualizacaoAntesDoPassoParaTestes(std::function<void(const QString &passo)> f);
