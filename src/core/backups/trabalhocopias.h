#pragma once
// The backups window's work with the data module around it: which drives it offers, the
// databases closed while a file is archived or replaced and put back however the work ends, and
// the company-year's date of last copy.
#include "core/app/avisos.h"
#include "core/backups/copiasseguranca.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class SessaoFirma;

class Progresso;

namespace trabalhocopias {

// Roots of the writable mounted volumes, as the drive lists offer them. Tests put their own
// probe in (empty restores the system's).
QStringList Unidades();
void SetSondaUnidades(std::function<QStringList()> sonda);

// While it lives the common, company-year and previous-year databases are closed; at its end
// those that were connected are opened again (with their cursors, the companies list on the
// session's company) on every way out.
class FecharBases {
public:
    explicit FecharBases(const SessaoFirma &sessao);
    ~FecharBases();
    FecharBases(const FecharBases &) = delete;
    FecharBases &operator=(const FecharBases &) = delete;

private:
    const SessaoFirma &sessao_;
    bool comum_ = false;
    bool firma_ = false;
};

struct ResultadoCopia {
    bool ok = false;
    QString mensagem;        // why the copy failed
    bool duplicado = false;  // the dated duplicate was written
};

// Archives `n`'s database file (paths relative to the program folder, or absolute) with the
// databases closed meanwhile, then writes its dated duplicate. A company-year copy that worked
// stamps `FUltBak` on the (firma, ano) row of FirmasControl.
ResultadoCopia Copiar(const SessaoFirma &sessao, const CopiasSeguranca::Nomes &n, CopiasSeguranca::Ficheiros qual, int firma,
                      int ano, Progresso *progresso);

// Puts the database file of `n` back from `arquivo` with the databases closed meanwhile; a file
// larger than a company-year holds is asked about before it is written.
// A copy larger than a company-year usually is asks through `avisos` first.
CopiasSeguranca::Resultado Repor(const SessaoFirma &sessao, const QString &arquivo, const CopiasSeguranca::Nomes &n,
                                 Progresso *progresso, Avisos &avisos = AvisosDoPrograma());

// `FUltBak` := `dia` on the FirmasControl row of (firma, ano), whichever company is current.
bool MarcarUltimaCopia(int firma, int ano, const QDate &dia);

} // namespace trabalhocopias
