/*
 * Judges accounting documents (the PLA_MOV lines sharing a period and MovNint) and writes each
 * verdict into the lines' MovErro. JuizDocumento takes a document's lines one at a time in MovId
 * order, Marcas tracks whether the lines' marks already agree with the verdict, and marcar
 * rewrites only the lines that differ. Single documents and short lists are read by key. Longer
 * lists and the whole table are read in one ordered scan that julgarEmOrdem splits at each change
 * of key, and all writes happen after that scan ends. Each public entry except motivos runs inside
 * a TTransaction that is committed at the end.
 */
#include "bookkeeping/posting/verificacao_documentos.h"

#include "platform/db/tdatabase.h"
#include "platform/db/tstatement.h"
#include "platform/db/ttransaction.h"

#include <QHash>
#include <QSet>

#include <algorithm>


// The first line with a general account sets the reference date and journal; each later one can
// only raise the mixed-journal or mixed-date flags, which then stay set. For example, lines (month
// 3, day 5, journal 1) then (3, 6, 1) set variosDias_ but not variosDiarios_. Every counted line's
// value goes into the balance on its side.
void JuizDocumento::linha(bool temConta, int mes, int dia, int diario, bool debito, Montante valor)
{
    // Lines without a general account neither count nor set the reference: a leading analytic
    // or note line must not make a right document look mixed.
    if (!temConta)
        return;
    if (!temReferencia_) {
        temReferencia_ = true;
        mes_ = mes;
        dia_ = dia;
        diario_ = diario;
    } else {
        variosDiarios_ = variosDiarios_ || diario != diario_;
        variosDias_ = variosDias_ || mes != mes_ || dia != dia_;
    }
    saldo_.somar(debito, valor);
}

namespace {

// Feeds the lines in the order given; whether a line counts comes from
// SaldoDocumento::contaNoSaldo on its account.
JuizDocumento julgar(const QList<LinhaDocumento> &linhas)
{
    JuizDocumento juiz;
    for (const LinhaDocumento &l : linhas)
        juiz.linha(SaldoDocumento::contaNoSaldo(l.movCon), l.movMes, l.movDia, l.movDiario, l.movDeb, l.movValor);
    return juiz;
}

} // namespace

bool documentoErrado(const QList<LinhaDocumento> &linhas)
{
    return julgar(linhas).errado();
}

namespace {

// Columns 0..5 are read in the order the SELECTs here list them; MovDeb is true for any nonzero
// integer, and MovValor goes through Montante::fromUnidades.
LinhaDocumento lerLinha(const TStatement &q)
{
    LinhaDocumento l;
    l.movCon = q.toText(0);
    l.movMes = int(q.toInt64(1));
    l.movDia = int(q.toInt64(2));
    l.movDiario = int(q.toInt64(3));
    l.movDeb = q.toInt64(4) != 0;
    l.movValor = Montante::fromUnidades(q.toInt64(5));
    return l;
}

// Whether a document's lines already carry a verdict: those that do are not written again.
struct Marcas {
    // Both start true, so a document with no lines counts as all-marked and none-marked at once,
    // and reescrever is false for it whatever the verdict.
    bool todas = true, nenhuma = true;
    void linha(bool marcada)
    {
        todas = todas && marcada;
        nenhuma = nenhuma && !marcada;
    }
    // A wrong document is rewritten unless every line is marked, and a right one unless no line
    // is. For example, three lines with one marked and a right verdict give nenhuma false, so they
    // are rewritten.
    bool reescrever(bool errado) const { return !(errado ? todas : nenhuma); }
};

void marcar(TDatabase &db, int mes, qint64 nint, bool errado)
{
    // The last condition leaves lines that already hold the verdict untouched, with NULL read as
    // unmarked, so only differing rows are written.
    TStatement u(db, "UPDATE PLA_MOV SET MovErro = ?1 WHERE MovMes = ?2 AND MovNint = ?3 "
                     "AND COALESCE(MovErro, 0) <> ?1");
    u.bind(1, errado).bind(2, mes).bind(3, nint);
    u.execute();
}

} // namespace

bool VerificacaoDocumentos::julgarEMarcar(int mes, qint64 nint)
{
    QList<LinhaDocumento> linhas;
    Marcas marcas;
    {
        TStatement q(db_, "SELECT MovCon, MovMes, MovDia, MovDiario, MovDeb, MovValor, COALESCE(MovErro, 0) <> 0 "
                          "FROM PLA_MOV WHERE MovMes = ? AND MovNint = ? ORDER BY MovId");
        q.bind(1, mes).bind(2, nint);
        while (q.step()) {
            linhas << lerLinha(q);
            marcas.linha(q.rowIdAt(6) != 0);
        }
    }
    const bool errado = documentoErrado(linhas);
    // A key with no lines is never written; its verdict is still returned.
    if (!linhas.isEmpty() && marcas.reescrever(errado))
        marcar(db_, mes, nint, errado);
    return !errado;
}

bool VerificacaoDocumentos::verificarDocumento(int mes, qint64 nint)
{
    TTransaction t(db_);
    const bool certo = julgarEMarcar(mes, nint);
    t.commit();
    return certo;
}

namespace {

struct Veredicto {
    ChaveDocumento chave;
    bool errado, reescrever;
};

// The documents of the rows the statement gives in (period, number, id) order, with columns: has an
// account, MovMes, MovDia, MovDiario, MovDeb, MovValor, MovNint, marked. Only the wrong documents
// and those whose marks differ from their verdict are returned.
QList<Veredicto> julgarEmOrdem(TStatement &q)
{
    QList<Veredicto> veredictos;
    JuizDocumento juiz;
    ChaveDocumento atual;
    Marcas marcas;
    bool aberto = false;
    // Closes the current document: keeps it when it is wrong or its marks need rewriting, then
    // resets the judge and marks for the next key.
    auto fechar = [&] {
        if (!aberto)
            return;
        const bool errado = juiz.errado();
        if (errado || marcas.reescrever(errado))
            veredictos.append({atual, errado, marcas.reescrever(errado)});
        juiz = JuizDocumento();
        marcas = Marcas();
    };
    while (q.step()) {
        const ChaveDocumento k{int(q.toInt64(1)), q.toInt64(6)};
        // Rows must arrive sorted by period and number so each document's lines are contiguous;
        // otherwise one document would be split into several verdicts.
        if (!aberto || !(k == atual)) {
            fechar();
            atual = k;
            aberto = true;
        }
        juiz.linha(q.rowIdAt(0) != 0, int(k.mes), int(q.toInt64(2)), int(q.toInt64(3)), q.toInt64(4) != 0,
                   Montante::fromUnidades(q.toInt64(5)));
        marcas.linha(q.rowIdAt(7) != 0);
    }
    fechar();
    return veredictos;
}

// Past this many documents, one scan over all their lines beats a look-up per document.
constexpr qsizetype DocumentosParaUmaLeitura = 64;

} // namespace

QList<ChaveDocumento> VerificacaoDocumentos::verificarDocumentos(const QList<ChaveDocumento> &documentos)
{
    TTransaction t(db_);
    QList<ChaveDocumento> errados;
    // Keys already handled, so a document listed twice is judged and reported only once.
    QSet<QPair<int, qint64>> vistos;
    // Up to 64 documents, each one is read by key through julgarEMarcar.
    if (documentos.size() <= DocumentosParaUmaLeitura) {
        for (const ChaveDocumento &d : documentos) {
            if (vistos.contains({d.mes, d.nint}))
                continue;
            vistos.insert({d.mes, d.nint});
            if (!julgarEMarcar(d.mes, d.nint))
                errados << d;
        }
        t.commit();
        return errados;
    }
    // The documents go to a work table, and their lines are read in one pass through the index.
    db_.execSQL(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS DocumentosAVerificar (Mes INTEGER, Nint INTEGER, "
                               "PRIMARY KEY (Mes, Nint)) WITHOUT ROWID"));
    // The temp table stays on the connection between calls, so it is emptied both before and after
    // use.
    db_.execSQL(QStringLiteral("DELETE FROM temp.DocumentosAVerificar"));
    {
        // OR IGNORE drops keys repeated in the list against the primary key.
        TStatement i(db_, "INSERT OR IGNORE INTO temp.DocumentosAVerificar (Mes, Nint) VALUES (?1, ?2)");
        for (const ChaveDocumento &d : documentos) {
            i.bind(1, d.mes).bind(2, d.nint);
            i.execute();
        }
    }
    QList<Veredicto> veredictos;
    {
        TStatement q(db_,
                     QByteArray("SELECT ") + SaldoDocumento::SqlContaNoSaldo
                         + ", m.MovMes, m.MovDia, m.MovDiario, m.MovDeb, m.MovValor, "
                           "m.MovNint, COALESCE(m.MovErro, 0) <> 0 FROM temp.DocumentosAVerificar d "
                           "JOIN PLA_MOV m ON m.MovMes = d.Mes AND m.MovNint = d.Nint "
                           "ORDER BY m.MovMes, m.MovNint, m.MovId",
                     TStatement::Prepare::Own);
        veredictos = julgarEmOrdem(q);
    }
    db_.execSQL(QStringLiteral("DELETE FROM temp.DocumentosAVerificar"));
    QSet<QPair<int, qint64>> maus;
    for (const Veredicto &v : veredictos) {
        if (v.reescrever)
            marcar(db_, v.chave.mes, v.chave.nint, v.errado);
        if (v.errado)
            maus.insert({v.chave.mes, v.chave.nint});
    }
    // Wrong documents are reported in the caller's order, each once. A key with no lines in
    // PLA_MOV yields no verdict on this path and is not reported.
    for (const ChaveDocumento &d : documentos) {
        const QPair<int, qint64> k(d.mes, d.nint);
        if (maus.contains(k) && !vistos.contains(k)) {
            vistos.insert(k);
            errados << d;
        }
    }
    t.commit();
    return errados;
}

// Groups the just-written lines by document in first-seen order. Documents in comAnteriores also
// have earlier lines in the table, so they are judged from the table through verificarDocumentos.
// The others are judged from the given lines alone and marked here.
QList<ChaveDocumento> VerificacaoDocumentos::verificarEscritas(const std::vector<LinhaEscrita> &linhas,
                                                               const QSet<QPair<int, qint64>> &comAnteriores)
{
    TTransaction t(db_);
    struct Documento {
        ChaveDocumento chave;
        JuizDocumento juiz;
        Marcas marcas;
    };
    std::vector<Documento> documentos;
    QHash<QPair<int, qint64>, size_t> indice;
    for (const LinhaEscrita &l : linhas) {
        const QPair<int, qint64> k(l.documento.mes, l.documento.nint);
        auto it = indice.find(k);
        if (it == indice.end()) {
            it = indice.insert(k, documentos.size());
            documentos.push_back({l.documento, {}});
        }
        Documento &d = documentos[*it];
        d.juiz.linha(l.temConta, l.documento.mes, l.dia, l.diario, l.debito, l.valor);
        d.marcas.linha(l.marcado);
    }
    QList<ChaveDocumento> lidos;
    for (const Documento &d : documentos)
        if (comAnteriores.contains({d.chave.mes, d.chave.nint}))
            lidos << d.chave;
    QSet<QPair<int, qint64>> maus;
    for (const ChaveDocumento &c : verificarDocumentos(lidos))
        maus.insert({c.mes, c.nint});
    QList<ChaveDocumento> errados;
    for (const Documento &d : documentos) {
        const QPair<int, qint64> k(d.chave.mes, d.chave.nint);
        bool errado;
        if (comAnteriores.contains(k)) {
            errado = maus.contains(k);
        } else {
            errado = d.juiz.errado();
            if (d.marcas.reescrever(errado))
                marcar(db_, d.chave.mes, d.chave.nint, errado);
        }
        if (errado)
            errados << d.chave;
    }
    t.commit();
    return errados;
}

QList<ChaveDocumento> VerificacaoDocumentos::verificarTodos()
{
    TTransaction t(db_);
    // Judged first, marked after (no writes to the table while it is being read), and only the
    // documents whose marks differ from their verdict are rewritten.
    QList<Veredicto> veredictos;
    {
        // One scan of the whole table in document order; julgarEmOrdem keeps only wrong documents
        // and those whose marks need rewriting.
        TStatement q(db_,
                     QByteArray("SELECT ") + SaldoDocumento::SqlContaNoSaldo
                         + ", MovMes, MovDia, MovDiario, MovDeb, MovValor, MovNint, "
                           "COALESCE(MovErro, 0) <> 0 FROM PLA_MOV ORDER BY MovMes, MovNint, MovId",
                     TStatement::Prepare::Own);
        veredictos = julgarEmOrdem(q);
    }
    QList<ChaveDocumento> errados;
    for (const Veredicto &v : veredictos) {
        if (v.reescrever)
            marcar(db_, v.chave.mes, v.chave.nint, v.errado);
        if (v.errado)
            errados << v.chave;
    }
    t.commit();
    return errados;
}

// Reads outside any transaction and writes nothing; returns the judge's motivos() for the
// document's lines in MovId order.
int VerificacaoDocumentos::motivos(int mes, qint64 nint)
{
    QList<LinhaDocumento> linhas;
    TStatement q(db_, "SELECT MovCon, MovMes, MovDia, MovDiario, MovDeb, MovValor FROM PLA_MOV "
                      "WHERE MovMes = ? AND MovNint = ? ORDER BY MovId");
    q.bind(1, mes).bind(2, nint);
    while (q.step())
        linhas << lerLinha(q);
    return julgar(linhas).motivos();
}
