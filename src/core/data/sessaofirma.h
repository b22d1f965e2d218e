#pragma once
// The company-year being worked on: the data module's two connections, the company chosen on the
// companies page (number, name, tax number, taxonomy type), its year and its period. The main
// window owns it and sets it when the user chooses; whatever reads the current year or period
// is handed it by reference.
#include <QString>
#include <QtGlobal>

class TDatabase;

class SessaoFirma {
public:
    // What the companies list says of the chosen company.
    struct Firma {
        int numero = -1;
        QString nome;
        QString contrib;                                 // as displayed ("123.456.789")
        QString tipoTaxonomia = QStringLiteral("M");     // "M", "S", "N" or "O"
    };

    SessaoFirma() = default;
    ~SessaoFirma();
    Q_DISABLE_COPY_MOVE(SessaoFirma)

    // The main window's session while it lives; without one, a stand-in of the program's own in
    // which nothing is chosen until a test chooses. Only a window shown on its own falls back on
    // it (Janelas::Sessao); the program's code is handed its session.
    static SessaoFirma &Actual();
    // This session becomes the current one until it is destroyed or another takes its place.
    void TornarActual();

    // The data module's connections: the common database and the company-year's file.
    TDatabase &BaseComum() const;
    TDatabase &BaseFirma() const;

    int FirmaNumero() const { return firma_.numero; }   // -1: none
    const QString &FirmaNome() const { return firma_.nome; }
    const QString &FirmaContrib() const { return firma_.contrib; }
    const QString &TipoTaxonomia() const { return firma_.tipoTaxonomia; }
    int Ano() const { return ano_; }   // -1: none
    int Mes() const { return mes_; }   // the period, 0 (opening) to 14; -1: none
    // The company-year's file is open and chosen: the commands on a company-year may run.
    bool Seleccionada() const { return seleccionada_; }

    // The company, year and period chosen, their file open.
    void Seleccionar(const Firma &firma, int ano, int mes);
    // Another period of the same company-year.
    void MudarMes(int mes);
    // The year end opened the next year: the session moves to its opening period.
    void PassarAoAno(int ano);
    // The last company and year of the settings, shown before any is chosen.
    void Lembrar(int firma, int ano);
    // The company-year's file is no longer usable (a failed reopening): nothing is chosen, the
    // company and year stay as they were.
    void Largar() { seleccionada_ = false; }
    // Nothing chosen and no company or year: the company-year was deleted, or a new start.
    void Esquecer();

    // The company-year file whose carried balances the user agreed to change, until the
    // carry-forward runs again (core/firmas/anotransportado.h).
    bool AlteracaoTransportadaAceite(const QString &ficheiro) const
    {
        return !transportadoAceite_.isEmpty() && transportadoAceite_ == ficheiro;
    }
    void AceitarAlteracaoTransportada(const QString &ficheiro) { transportadoAceite_ = ficheiro; }
    void EsquecerAlteracaoTransportada() { transportadoAceite_.clear(); }

private:
    Firma firma_;
    int ano_ = -1;
    int mes_ = -1;
    bool seleccionada_ = false;
    QString transportadoAceite_;
};
