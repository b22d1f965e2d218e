#pragma once
// What every import of other systems' files shares once the file is read: a plan of documents
// (built by pure code from the whole file, refused whole on any bad field) written in one
// transaction on the company-year file. A run that fails anywhere leaves no line, account or total;
// the engine's messages are logged and the run goes on; the documents it touched are judged by the
// journal's own check; a table of completed imports lets a repeat be noticed before it posts twice.
#include "bookkeeping/posting/linha_lancamento.h"
#include "bookkeeping/posting/planos.h"
#include "core/app/resultado.h"
#include "platform/sys/montante.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TDatabase;
class Progresso;

namespace importacao {

// A refusal before anything is written (shown as a warning, nothing changes), raised from deep in
// a reader; the reader's entry point returns it as its error (CodigoErro::Recusado).
[[noreturn]] void Recusar(const QString &texto);

inline constexpr int TamanhoMaximoConta = 15;
// An account keeps this many characters of a tax number (`PlaContrib`).
inline constexpr int TamanhoContribConta = 12;


// One journal line as an import plans it: the journal's line, of type "I" unless the file says
// otherwise. Its number counts only for a document that keeps its own; a line without a date of
// writing takes the working date.
struct LinhaPlaneada : LinhaLancamento {
    LinhaPlaneada() { tipo = QStringLiteral("I"); }
};

// A line of a document the import numbers itself.
LinhaPlaneada LinhaDeDocumento(const QString &conta, int mes, int dia, int diario, const QString &descricao, bool debito,
                               Montante valor);

// A customer's or supplier's account, found or created before the lines reach it.
struct Parte {
    QString codigo, nome, pais, contrib;
    // The rule for every party of a file opened first: created whatever its tax number, with the
    // taxonomy code and address; else created only with a tax number (the engine opens the rest).
    bool completa = false;
    QString morada, codPostal, local;
    std::optional<qint64> numGes;
    // The log's words when a stored account takes the party's tax number.
    QString notaContribuinte = QStringLiteral(" - Contribuinte actualizado: ");
};

struct DocumentoPlaneado {
    bool numerar = true;   // takes the run's next number; else its lines keep theirs
    QString nomeAbertura = descricaoAbertaAutomaticamente();   // name of accounts the engine opens
    QList<Parte> abrir;    // opened just before its lines
    QList<LinhaPlaneada> linhas;
    // Written to the log in the document's place; a document without lines takes no number.
    QStringList notas;
};

struct PlanoImportacao {
    QString tipo;          // kind of import, as the table of completed imports keeps it
    QByteArray sha256;     // of the file's bytes
    qint64 primeiroNumero = 1;
    QList<Parte> partes;   // every party of the file, opened before any document
    QList<DocumentoPlaneado> documentos;
    // A file line equal to a line stored before the run (same document) is skipped, each stored
    // line matching one file line at most.
    bool saltarDuplicados = false;
    // Every number the run will give must be free in its period.
    bool recusarNumerosUsados = false;
    int ignoradasNaLeitura = 0;
    QString textoIgnoradas;   // "%1": the lines skipped; empty: no such line
};

struct ContextoImportacao {
    // PorConjuntos: the run's lines are written, then posted together in the same transaction;
    // LinhaALinha: the engine posts each line as it is written (what the sets are checked against).
    enum class Lancamento { PorConjuntos, LinhaALinha };
    Lancamento lancamento = Lancamento::PorConjuntos;
    QDate dataTrabalho;
    QString utilizador;
    QString taxoType = QStringLiteral("M");
    int maxIntermedias = MaxIntermediasPadrao;
    std::function<bool(int periodo)> periodoBloqueado;   // null: none is
    std::function<void(const QString &)> registar;       // the run's log
    Progresso *progresso = nullptr;
};

struct ResumoImportacao {
    int linhas = 0;
    int ignoradas = 0;
    int documentos = 0;
    QList<QPair<int, qint64>> desequilibrados;
};

// A bad line refuses the whole file: "Linha n: " + what is wrong, made visible.
[[noreturn]] void RecusarLinha(int linha, const QString &texto);

// The account of a party: prefix + its number, the number cut or filled to `digitos` characters
// from the right when `digitos` is above 0.
QString NomeConta(const QString &prefixo, const QString &numero, int digitos);

// The taxonomy code of a new account: what the assignment of the taxonomy tables gives it in the
// company's framework (Taxonomias_M, or Taxonomias_S for every other type).
std::optional<int> CodigoTaxonomia(TDatabase &db, const QString &taxoType, const QString &conta);

// Writes the plan in one transaction. Refusals (locked periods, codes too long, numbers in use)
// fail it with Recusado before anything is written; anything else fails it (FicheiroBloqueado
// while another workstation holds the file, else Falha) after undoing everything.
Resultado<ResumoImportacao> Executar(TDatabase &db, const PlanoImportacao &plano, const ContextoImportacao &ctx);

// The log's line for a document the journal's check judges wrong, naming why
// (JuizDocumento::Motivo): out of balance, lines of several journals, of several days.
QString TextoDocumentoErrado(qint64 nint, int motivos);

// The log's first line and its closing lines.
inline const QString InicioRegisto = QStringLiteral("Início da importação de movimentos ...");
QStringList FimRegisto(const PlanoImportacao &plano, const ResumoImportacao &r);

} // namespace importacao
