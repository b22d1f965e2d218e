#pragma once
// A new company with its first year, or a further year of an existing company: what the
// creation window does without its widgets.
//
// The company-year file is built under a temporary name in the company's folder on a connection
// of its own and takes its name only when complete; then the Firmas and FirmasControl rows are
// written in one transaction. A failure removes the new file (never one that was already there),
// writes no row and leaves DM->tbFirmas as it was (in insert with what was typed). The open
// company-year and dbFirma are never touched.
#include "core/app/avisos.h"

#include <QString>
#include <QStringList>

class TDatabase;

struct TDadosFirmaNova {
    int numero = 0;
    int ano = 0;
    int pais = 0;          // chart of the template: 0 Portugal, 1 Moçambique, 2 Angola
    int plano = 0;         // 0 normal, 1 only ledger accounts, 2 the chart of another company-year
    int copiaFirma = 999;  // option 2's source
    int copiaAno = 2019;
    QString comentario;    // the year's notes (FComent)
};

// What it tells and asks goes through Avisos: the creation window's.
class TCriacaoFirma {
public:
    explicit TCriacaoFirma(Avisos &avisos = AvisosDoPrograma()) : avisos_(avisos) {}

    enum Resultado {
        Criada,       // rows written (file new or reused)
        AnoJaAberto,  // told; the window closes, nothing created
        FonteEmFalta, // option 2's file missing: told; the window stays
        Falhou,       // told why; nothing created, the window stays with what was typed
        ContribuinteRecusado,  // a wrong tax number the user did not keep; the window stays
    };

    static const QStringList Paises;
    static const QStringList Planos;

    // The company's name when one has that number.
    static bool FirmaExiste(int numero, QString *nome = nullptr);
    // The year is registered and not deleted by the user.
    static bool AnoAberto(int numero, int ano);

    // Leaving the number field: 0 closes the window (Fechar); an existing number asks whether
    // to go on (No: Voltar); else Seguir.
    enum Saida { Seguir, Voltar, Fechar, ReactivarNumero };
    static Saida SaidaNumero(int numero, Avisos &avisos = AvisosDoPrograma());
    // Leaving the year field: 0 gives the number back (ReactivarNumero), 1980 or less and a year
    // already open keep the focus (Voltar), else Seguir (the caller shows the details and puts
    // DM->tbFirmas in edit for an existing company, in insert for a new one).
    static Saida SaidaAno(int numero, int ano, Avisos &avisos = AvisosDoPrograma());

    // The details of the year accepted: the company of that number gets the edit (its data only
    // shown), a new number an insert. True when the company exists.
    static bool PrepararDetalhes(int numero);

    // "&Gravar". DM->tbFirmas holds the company's data (insert for a new company).
    Resultado Gravar(const TDadosFirmaNova &d);

private:
    Avisos &avisos_;
    void construirFicheiro(const TDadosFirmaNova &d, const QString &temporario);
    void copiarPlano(TDatabase &nova, const QString &origem);
    void soContasDeRazao(TDatabase &nova);
    void escreverLinhas(const TDadosFirmaNova &d, bool firmaNova);
};
