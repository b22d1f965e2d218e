#pragma once
// Writing typed journal lines: the line and its engine updates in one transaction, each automatic
// counterpart in its own, the document check and the look-ups the typing needs. Everything reads
// and writes the company-year connection, never a cursor a grid filters.
#include "bookkeeping/posting/linha_lancamento.h"
#include "bookkeeping/posting/linha_movimento.h"
#include "bookkeeping/posting/verificacao_documentos.h"
#include "core/app/resultado.h"
#include "core/app/tipoconta.h"
#include "platform/sys/montante.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

class SessaoFirma;
class TDatabase;

// An entry-type code of Tab_Lanca, the columns the journal uses.
struct CodigoLancamento {
    int codigo = 0;
    QString descricao;
    bool automatico = false;
    QString conta;
    int taxa = 0;
    QString contaIva;
    bool iva50 = false;
};

// A movement account of one of the three charts, or its kind when it is not one.
struct ContaLancamento {
    QString tipo;
    QString descricao;
    QString analitica, custo;          // general chart: reflections
    QString pais, contrib;             // general chart
    QString geral;                     // analytic chart: the general reflection
    bool movimento() const { return ContaMovimento(tipo); }
};

enum class Carta { Geral, Analitica, Custo };

// The counterpart amounts of a typed value: the base to the code's account, the VAT to its VAT
// account. Rates are whole percentages; the base is rounded half up to the cent, the VAT is the
// rest. With half-deductible VAT the half rounds to the cent and the other half stays in the
// base. A rate of 0 puts everything in the base.
struct DivisaoIva {
    Montante base, iva;
};
DivisaoIva DividirIva(Montante valor, int taxa, bool iva50);
// Rates the split accepts.
inline bool TaxaValida(int taxa) { return taxa >= 0 && taxa <= 100; }

// The journal's writes return what went wrong and ask nothing; the windows run them through
// bookkeeping/journal/escritadiario.h, which asks and shows.
class GravacaoLancamentos {
public:
    // `sessao` remembers whether the user agreed to change a carried year.
    GravacaoLancamentos(TDatabase &firma, TDatabase &comum, SessaoFirma &sessao, int maxIntermedias);

    bool reflexoes = true;   // counterparts take the account's analytic and cost-centre reflections
    int maxIntermedias;

    // The automatic counterparts of a typed line, by its entry-type code.
    struct Contrapartidas {
        bool aviso = false;   // the code's accounts are missing or not movement accounts: nothing is posted
        QList<QPair<QString, Montante>> linhas;   // account and amount, the base first
    };
    // Fails only with FicheiroBloqueado, while another workstation holds the file.
    Resultado<Contrapartidas> ContrapartidasDe(const LinhaLancamento &linha);

    // Writes and posts the line in one transaction; with `documentoCerto`, its document is judged
    // and marked before the commit. Fails with FicheiroBloqueado (another workstation holds the
    // file: nothing was written, it may be tried again), Lancamento (what the engine reported) or
    // Falha (what was raised); the line was then rolled back.
    Resultado<void> GravarLinha(const LinhaLancamento &linha, bool *documentoCerto = nullptr);
    // One counterpart of `linha` (its account, side and amount) the same way.
    Resultado<void> GravarContrapartida(const LinhaLancamento &linha, const QString &conta, bool debito, Montante valor,
                                        bool *documentoCerto = nullptr);

    // The document (period, number) judged and marked; true when it is right or absent. Fails with
    // FicheiroBloqueado while another workstation holds the file; raises any other fault.
    Resultado<bool> VerificarDocumento(int mes, qint64 nint);
    // Every document of the file judged and marked; the wrong ones by period and number.
    QList<ChaveDocumento> VerificarTodos();
    // Credits minus debits of the document's lines with a general account.
    Montante PorLancar(int mes, qint64 nint);
    // The number after the period's highest; 1 in a period without documents.
    qint64 ProximoNumero(int mes);
    // The document has lines and none is marked wrong (the marks are set on every write).
    bool DocumentoFechado(int mes, qint64 nint);

    std::optional<ContaLancamento> Conta(Carta carta, const QString &codigo);
    TDatabase &Firma() const { return firma_; }
    SessaoFirma &Sessao() const { return sessao_; }
    std::optional<CodigoLancamento> Codigo(int codigo);

private:
    Contrapartidas contrapartidas(const LinhaLancamento &linha);

    TDatabase &firma_;
    TDatabase &comum_;
    SessaoFirma &sessao_;
};

// A line's tax number passes CheckNIF (no country counts as Portugal) or is empty. One that fails
// is warned about as it is typed, and written all the same: the number on the invoice is the one
// the books keep.
bool ContribuinteValido(const QString &contrib, const QString &pais);
// The warning on a tax number that fails it.
QString TextoContribuinteInvalido();
// The journal's refusal of a line in a locked period, and of amending or deleting a line of
// another period than the one selected.
QString TextoPeriodoBloqueado();
QString TextoSoPeriodoCorrente(bool emendar);

// The boxes of a cancelled line and of a cancelled counterpart; the latter names the one that
// was cancelled, to be posted by hand.
enum class ParteContrapartida { Unica, Base, Iva };
QString TextoLinhaCancelada(const QString &erro);
QString TextoContrapartidaCancelada(const QString &erro, ParteContrapartida parte, const QString &conta, Montante valor,
                                    bool debito);
// The boxes of a cancelled amendment or deletion: the old line's reversal failed (the
// deletion's box says the reversal was cancelled), or the amended line's posting did.
QString TextoAnulacaoCancelada(const QString &erro, bool apagar);
QString TextoEmendaCancelada(const QString &erro);
