#pragma once
// The accounts, descriptions and options of the SAF-T invoicing integration, as the settings
// section "Integração SAFT" keeps them.
#include <QList>
#include <QPair>
#include <QString>

class OrvaneIni;

namespace saftfaturacao {

inline const QString SeccaoSaft = QStringLiteral("Integração SAFT");

// A journal of the common tables: `DiaCod`, `DiaDes`.
using Diario = QPair<int, QString>;

struct ContasSaft {
    // Sales VAT (the input-VAT codes 243111-3 missed the VAT maps).
    QString ivaRed = QStringLiteral("243311"), ivaInt = QStringLiteral("243312"), ivaNor = QStringLiteral("243313"),
            ivaDev = QStringLiteral("24341");
    QString venRed = QStringLiteral("71111"), venInt = QStringLiteral("71112"), venNor = QStringLiteral("71113"),
            venIse = QStringLiteral("71114"), venCEE = QStringLiteral("71124"), venOut = QStringLiteral("71134");
    QString serRed = QStringLiteral("721"), serInt = QStringLiteral("721"), serNor = QStringLiteral("721"),
            serIse = QStringLiteral("721"), serCEE = QStringLiteral("721"), serOut = QStringLiteral("721");
    QString devRed = QStringLiteral("71711"), devInt = QStringLiteral("71712"), devNor = QStringLiteral("71713"),
            devIse = QStringLiteral("71714");
    QString desFat = QStringLiteral("FT:"), desFR = QStringLiteral("FR:"), desFS = QStringLiteral("FS:"),
            desRec = QStringLiteral("RC:"), desNC = QStringLiteral("NC:"), desND = QStringLiteral("ND:");
    QString preFat = QStringLiteral("21111"), preVD = QStringLiteral("21111"), preRec = QStringLiteral("21111"),
            preNC = QStringLiteral("21111"), preCEE = QStringLiteral("21112"), preOut = QStringLiteral("21113");
    QString genVD = QStringLiteral("111"), genVB = QStringLiteral("111"), genRec = QStringLiteral("111");
    int digitos = 8;
    // The journal's code; 0: none chosen yet (the default of the journal list).
    int diario = 0;

    // Every key, with its default when missing. The journal: the code under its own key; else,
    // once, the item index older versions kept, taken in `diarios`.
    void ler(const OrvaneIni &ini, const QList<Diario> &diarios);
    // Writes every key; the old index key goes.
    void GravarParametros(OrvaneIni &ini) const;

    // The customer prefix of a country ("PT" for receipts too, by `recibo`).
    QString prefixo(const QString &pais, bool recibo, const QString &paisesUE) const;
};

// Drops the keys of descriptions older versions kept ("Descritivo - VD", "Descritivo - VB").
void ApagarChavesObsoletas(OrvaneIni &ini);

// The journal used when none is kept: the one named "Vendas", else the first; 0 when none.
int DiarioPadrao(const QList<Diario> &diarios);
// The kept journal when it is still in the list, else the default.
int DiarioEscolhido(int guardado, const QList<Diario> &diarios);

// The key as the settings file spells it ("Contas IVA - Red ............").
QString ChaveSaft(const QString &palavras);

} // namespace saftfaturacao
