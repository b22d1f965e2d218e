/*
 * Moves the journal grid's cursor over PLA_MOV: it filters it for the views, searches by internal
 * number, checks documents and walks to wrong ones, rests on a document's last line and sums a
 * day's debits and credits. Direct SQL on `firma_` finds row ids or values that the cursor then
 * reaches with `gotoRowId` or `locate`. `Localizar` and `IrParaErro` disable the cursor's controls
 * while walking and re-enable them on each exit, including exceptions.
 */
#include "bookkeeping/journal/vistadiario.h"

#include "bookkeeping/journal/gravacaolancamentos.h"
#include "platform/db/db.h"
#include "platform/db/tstatement.h"

VistaDiario::VistaDiario(TTable &movimentos, TDatabase &firma) : mov_(movimentos), firma_(firma) {}

void VistaDiario::Mostrar(Vista vista, int mes, int diario)
{
    mov_.setFiltered(false);
    switch (vista) {
    case DoMes:
        mov_.setFilter(QStringLiteral("MovMes = ?"), {mes});
        break;
    case DoDiario:
        mov_.setFilter(QStringLiteral("MovDiario = ?"), {diario});
        break;
    case Errados:
        mov_.setFilter(QStringLiteral("MovErro = 1"));
        break;
    default:
        return;
    }
    mov_.setFiltered(true);
}

void VistaDiario::TirarFiltro() { mov_.setFiltered(false); }

void VistaDiario::TirarFiltroNaLinha()
{
    // The row id is read before the filter is removed; an id of 0 means no current line, and the
    // cursor is then not moved.
    const qint64 id = mov_.rowId();
    mov_.setFiltered(false);
    if (id)
        mov_.gotoRowId(id);
}

bool VistaDiario::Filtrada() const { return mov_.filtered(); }

// When no line has the number exactly, the cursor moves to the first line of the next number up,
// ordered by number, period and id, yet the method returns false.
bool VistaDiario::Procurar(qint64 nint)
{
    if (mov_.locate(QStringLiteral("MovNint"), {nint}))
        return true;
    TStatement q(firma_, "SELECT MovId FROM PLA_MOV WHERE MovNint >= ?1 ORDER BY MovNint, MovMes, MovId LIMIT 1");
    q.bind(1, nint);
    if (q.step())
        mov_.gotoRowId(q.toInt64(0));
    return false;
}

void VistaDiario::SoNumero(qint64 nint)
{
    mov_.setFiltered(false);
    mov_.setFilter(QStringLiteral("MovNint = ?"), {nint});
    mov_.setFiltered(true);
}

QList<ChaveDocumento> VistaDiario::DocumentosDaVista()
{
    // The rows the grid reads, whatever limits them.
    QByteArray sql("SELECT DISTINCT MovMes, MovNint FROM PLA_MOV");
    // Reuses the cursor's own row condition and parameters, so the document list matches what the
    // grid can show; `DISTINCT` yields one key per period and number.
    if (!mov_.rowsCondition().isEmpty())
        sql += "\nWHERE " + mov_.rowsCondition().toUtf8();
    sql += "\nORDER BY MovMes, MovNint";
    TStatement q(firma_, sql, TStatement::Prepare::Own);
    q.bindInOrder(mov_.rowsConditionParams());
    QList<ChaveDocumento> documentos;
    while (q.step())
        documentos << ChaveDocumento{int(q.toInt64(0)), q.toInt64(1)};
    return documentos;
}

bool VistaDiario::Localizar(GravacaoLancamentos &gravacao)
{
    mov_.disableControls();
    const qint64 antes = mov_.rowId();
    bool encontrou = false;
    try {
        // The documents the grid shows a line of, each judged whole; with no filter, the file.
        const QList<ChaveDocumento> errados = Filtrada() ? VerificacaoDocumentos(firma_).verificarDocumentos(DocumentosDaVista())
                                                         : gravacao.VerificarTodos();
        // Refreshed after the check, so the error marks it wrote are read before searching.
        mov_.refresh();
        for (const ChaveDocumento &d : errados)
            if (d.nint > 0 && mov_.locate(QStringLiteral("MovMes;MovNint"), {d.mes, d.nint})) {
                encontrou = true;
                break;
            }
        if (!encontrou && antes)
            mov_.gotoRowId(antes);
    } catch (...) {
        mov_.enableControls();
        throw;
    }
    mov_.enableControls();
    return encontrou;
}

VistaDiario::Erro VistaDiario::IrParaErro(bool anterior)
{
    TTable &t = mov_;
    if (!t.active() || t.isEmpty())
        return Erro::SemLinhas;
    t.disableControls();
    const qint64 antes = t.rowId();
    const auto nint = [&t] { return t.fieldByName(QStringLiteral("MovNint")).asLargeInt(); };
    const auto passo = [&t, anterior] { anterior ? t.prior() : t.next(); };
    const auto noFim = [&t, anterior] { return anterior ? t.bof() : t.eof(); };
    const qint64 actual = nint();
    // Skips the rest of the current document's lines (same `MovNint`), then walks until a line
    // marked `MovErro`.
    while (!noFim() && nint() == actual)
        passo();
    while (!noFim() && !t.fieldByName(QStringLiteral("MovErro")).asBoolean())
        passo();
    if (noFim()) {
        t.gotoRowId(antes);
        t.enableControls();
        return Erro::Nenhum;
    }
    const int mes = t.fieldByName(QStringLiteral("MovMes")).asInteger();
    // `locate` by period and number lands on the wrong document's first line rather than on the
    // marked one. Example: going forward from document 12, the walk passes 12's lines and stops on
    // a marked line of document 15, then rests on 15's first line.
    t.locate(QStringLiteral("MovMes;MovNint"), {mes, nint()});
    t.enableControls();
    return Erro::Encontrado;
}

void VistaDiario::PosicionarNoDocumento(int mes, qint64 nint)
{
    if (!mov_.active())
        return;
    mov_.refresh();
    TStatement q(firma_, "SELECT MAX(MovId) FROM PLA_MOV WHERE MovMes = ?1 AND MovNint = ?2");
    q.bind(1, mes).bind(2, nint);
    // The highest `MovId` is the document's last line written. With no such id, or when
    // `gotoRowId` fails, the cursor falls back to the document's first line by period and number.
    const qint64 ultima = q.step() ? q.toInt64(0) : 0;
    if (ultima == 0 || !mov_.gotoRowId(ultima))
        mov_.locate(QStringLiteral("MovMes;MovNint"), {mes, nint});
}

bool VistaDiario::LinhaDoPeriodo(int mes)
{
    return mov_.active() && !mov_.isEmpty() && mov_.fieldByName(QStringLiteral("MovMes")).asInteger() == mes;
}

std::optional<VistaDiario::Totais> VistaDiario::TotaisDoDia()
{
    if (!mov_.active() || mov_.isEmpty())
        return std::nullopt;
    TStatement q(firma_, "SELECT COALESCE(SUM(CASE WHEN MovDeb THEN MovValor ELSE 0 END), 0), "
                         "COALESCE(SUM(CASE WHEN MovDeb THEN 0 ELSE MovValor END), 0) "
                         "FROM PLA_MOV WHERE MovMes = ?1 AND MovDia = ?2");
    q.bind(1, mov_.fieldByName(QStringLiteral("MovMes")).asDbValue()).bind(2, mov_.fieldByName(QStringLiteral("MovDia")).asDbValue());
    Totais t;
    if (q.step()) {
        t.debitos = Montante::fromUnidades(q.toInt64(0));
        t.creditos = Montante::fromUnidades(q.toInt64(1));
    }
    // Both sums are 0 when the day has no lines. Example: debits 100 and credits 60 give
    // `porLancar` of -40.
    t.porLancar = t.creditos - t.debitos;
    return t;
}
