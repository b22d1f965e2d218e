#pragma once
// The journal grid's cursor as the page moves it: its views, the search by internal number, the
// walk through wrong documents, the line a new document leaves it on and the day's totals. Plain
// cursor and database work; the page draws, sounds and asks.
#include "bookkeeping/posting/verificacao_documentos.h"
#include "platform/sys/montante.h"

#include <QList>

#include <optional>

class GravacaoLancamentos;
class TDatabase;
class TTable;

class VistaDiario {
public:
    // `movimentos`: the grid's cursor over PLA_MOV of `firma`.
    VistaDiario(TTable &movimentos, TDatabase &firma);

    enum Vista { Todos, DoMes, DoDiario, Errados };
    // The view's lines only (Todos: every line).
    void Mostrar(Vista vista, int mes, int diario);
    void TirarFiltro();
    // Every line again, resting on the line it was on.
    void TirarFiltroNaLinha();
    bool Filtrada() const;

    // The first line numbered `nint`; when there is none, the first of the next number up (the
    // search still failed).
    bool Procurar(qint64 nint);
    // Only the lines numbered `nint`.
    void SoNumero(qint64 nint);

    // Judges the documents of the view (those the grid shows a line of, under its filter) and
    // rests on the first wrong one, else where it was; true when it found one. The documents
    // outside the view keep their marks.
    bool Localizar(GravacaoLancamentos &gravacao);
    // The documents the view shows a line of, by period and number.
    QList<ChaveDocumento> DocumentosDaVista();
    // The first line of the wrong document before or after the current one's, or unmoved.
    enum class Erro { SemLinhas, Nenhum, Encontrado };
    Erro IrParaErro(bool anterior);

    // The last line of the document, after reading the file again.
    void PosicionarNoDocumento(int mes, qint64 nint);
    // There is a current line and it is of period `mes`.
    bool LinhaDoPeriodo(int mes);

    struct Totais {
        Montante debitos, creditos, porLancar;   // porLancar: credits minus debits
    };
    // Every line of the current line's period and day; nothing when the cursor has no line.
    std::optional<Totais> TotaisDoDia();

private:
    TTable &mov_;
    TDatabase &firma_;
};
