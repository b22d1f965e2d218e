/*
 * Buffers planned journal lines as UTF-8 bytes and plain numbers, then writes them to PLA_MOV in
 * blocks. Each block goes through one INSERT ... SELECT that reads this object as a row source
 * through calv_rows. acrescentar converts a line and flushes once the block is full. escrever must
 * be called once more at the end to write the remainder. The MemoryRows overrides rowCount and
 * column hand the buffered lines to the bound statement, with columns 0 to 19 in the INSERT's
 * column order.
 */
#include "interchange/imports/insercao_linhas.h"

#include "interchange/imports/nucleo_importacao.h"
#include "platform/db/tdatabase.h"
#include "platform/db/tstatement.h"

namespace importacao {

namespace {

// Lines per block: the memory a block holds stays small, and each block still opens the
// table's cursors once for thousands of lines.
constexpr size_t LinhasPorBloco = 8192;

void texto(ColumnValue &v, const QByteArray &t)
{
    // A null array leaves v as it is, so the column reads as NULL, as the Linha texts promise; a
    // non-null empty array would instead be written as an empty text.
    if (!t.isNull())
        v.setUtf8(t);
}

} // namespace

const QByteArray &InsercaoLinhas::Texto::de(const QString &s)
{
    // An empty text becomes the shared null array, so it is stored as NULL and the cache of the
    // last text is left alone.
    if (s.isEmpty()) {
        static const QByteArray nulo;
        return nulo;
    }
    // Only a text that differs from the previous one is re-encoded. Ten lines on the same account
    // encode it once, and their arrays share the bytes through Qt's implicit sharing.
    if (s != texto_) {
        texto_ = s;
        bytes_ = s.toUtf8();
    }
    return bytes_;
}

InsercaoLinhas::InsercaoLinhas(TDatabase &db)
    : db_(db)
{
    // Reserving a full block means the vector never reallocates between flushes.
    linhas_.reserve(LinhasPorBloco);
}

void InsercaoLinhas::acrescentar(const LinhaPlaneada &l, qint64 nint, const DbValue &dataLan, const QString &sysDate,
                                 const DbValue &dataDoc)
{
    Linha r;
    r.conta = conta_.de(l.conta);
    r.analitica = analitica_.de(l.analitica);
    r.custo = custo_.de(l.custo);
    r.mes = l.mes;
    r.dia = l.dia;
    r.diario = l.diario;
    r.nint = nint;
    // The cuts here (30, 1, 15 and 17) count QString characters before encoding, not UTF-8 bytes.
    r.descricao = descricao_.de(l.descricao.left(30));
    r.descCod = l.descCod;
    r.debito = l.debito;
    r.valor = l.valor.unidades();
    r.tipo = tipo_.de(l.tipo.left(1));
    r.erro = l.erro;
    // A date of any kind other than text is written as NULL.
    r.dataLan = dataLan.kind() == DbValue::Kind::Text ? dataLan_.de(dataLan.text()) : QByteArray();
    r.sysDate = sysDate_.de(sysDate);
    r.convertedV7 = l.convertedV7;
    r.dataDoc = dataDoc.kind() == DbValue::Kind::Text ? dataDoc_.de(dataDoc.text()) : QByteArray();
    r.pais = pais_.de(l.pais);
    r.contrib = contrib_.de(l.contrib.left(15));
    r.fullNif = fullNif_.de(l.fullNif.left(17));
    linhas_.push_back(std::move(r));
    // A flush at 8192 lines keeps the buffer bounded; lines still pending wait for a final
    // escrever.
    if (linhas_.size() >= LinhasPorBloco)
        escrever();
}

qsizetype InsercaoLinhas::rowCount() const
{
    return qsizetype(linhas_.size());
}

void InsercaoLinhas::column(qsizetype linha, int n, ColumnValue &v) const
{
    const Linha &l = linhas_[size_t(linha)];
    switch (n) {
    case 0: texto(v, l.conta); break;
    case 1: texto(v, l.analitica); break;
    case 2: texto(v, l.custo); break;
    case 3: v.setInt64(l.mes); break;
    case 4: v.setInt64(l.dia); break;
    case 5: v.setInt64(l.diario); break;
    case 6: v.setInt64(l.nint); break;
    case 7: texto(v, l.descricao); break;
    case 8: v.setInt64(l.descCod); break;
    // Booleans are stored as the integers 0 and 1.
    case 9: v.setInt64(l.debito ? 1 : 0); break;
    case 10: v.setInt64(l.valor); break;
    case 11: texto(v, l.tipo); break;
    case 12: v.setInt64(l.erro ? 1 : 0); break;
    case 13: texto(v, l.dataLan); break;
    case 14: texto(v, l.sysDate); break;
    case 15: v.setInt64(l.convertedV7 ? 1 : 0); break;
    case 16: texto(v, l.dataDoc); break;
    case 17: texto(v, l.pais); break;
    case 18: texto(v, l.contrib); break;
    case 19: texto(v, l.fullNif); break;
    default: break;
    }
}

void InsercaoLinhas::escrever()
{
    // With nothing pending, no statement is prepared.
    if (linhas_.empty())
        return;
    // COALESCE turns a NULL country, which is what an empty pais becomes, into 'PT'.
    TStatement i(db_,
                 "INSERT INTO PLA_MOV (MovCon, MovAna, MovCus, MovMes, MovDia, MovDiario, MovNint, MovDes, MovDesCod, "
                 "MovDeb, MovValor, MovTipo, MovErro, MovDataLan, MovSysDate, MovConvertedV7, MovDataDoc, MovPais, "
                 "MovContrib, MovFullNIF) SELECT c0, c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11, c12, c13, c14, c15, "
                 "c16, COALESCE(c17, 'PT'), c18, c19 FROM calv_rows(?1)",
                 TStatement::Prepare::Own);
    i.bindRows(1, *this);
    i.execute();
    // The buffer is cleared only after execute returns, so lines that fail to write are still
    // held; clear keeps the reserved capacity for the next block.
    linhas_.clear();
}

} // namespace importacao
