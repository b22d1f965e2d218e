#include "bookkeeping/posting/escritor_linhas.h"

#include "core/app/routines.h"
#include "platform/db/memoryrows.h"
#include "platform/db/suspendedindexes.h"
#include "platform/db/tdatabase.h"
#include "platform/db/tstatement.h"

#include <QByteArray>

#include <ctime>

namespace {

// Lines per block: the memory a block holds stays small, and each block still opens the table's
// cursors once for thousands of lines.
constexpr size_t LinhasPorBloco = 8192;

void texto(ColumnValue &v, const QByteArray &t)
{
    if (!t.isNull())
        v.setUtf8(t);
}

// A text as UTF-8 (empty: NULL), the previous line's bytes shared when it repeats (a document's
// lines mostly do).
class Texto {
public:
    const QByteArray &de(const QString &s)
    {
        if (s.isEmpty()) {
            static const QByteArray nulo;
            return nulo;
        }
        if (s != texto_) {
            texto_ = s;
            bytes_ = s.toUtf8();
        }
        return bytes_;
    }

private:
    QString texto_;
    QByteArray bytes_;
};

// A date as the journal stores it (invalid: NULL), made into text once for a run of lines with
// the same date.
class Data {
public:
    const QByteArray &de(const QDate &d)
    {
        if (!d.isValid()) {
            static const QByteArray nula;
            return nula;
        }
        if (d != data_) {
            data_ = d;
            bytes_ = iso(d);
        }
        return bytes_;
    }

    // Qt's own conversion goes through the locale machinery, dearer than the rest of a line's
    // preparation; the years the journal holds are written by hand, the same text.
    static QByteArray iso(const QDate &d)
    {
        const int ano = d.year();
        if (ano < 1 || ano > 9999)
            return d.toString(Qt::ISODate).toUtf8();
        char t[10];
        auto digitos = [&t](int pos, int n, int v) {
            for (int i = pos + n - 1; i >= pos; --i, v /= 10)
                t[i] = char('0' + v % 10);
        };
        digitos(0, 4, ano);
        t[4] = '-';
        digitos(5, 2, d.month());
        t[7] = '-';
        digitos(8, 2, d.day());
        return QByteArray(t, sizeof t);
    }

private:
    QDate data_;
    QByteArray bytes_;
};

// The local time of writing, made into text once a second rather than once a line.
class Relogio {
public:
    const QByteArray &agora()
    {
        const std::time_t s = std::time(nullptr);
        if (s != segundo_) {
            segundo_ = s;
            texto_ = GetDateTimeISO().toUtf8();
        }
        return texto_;
    }

private:
    std::time_t segundo_ = -1;
    QByteArray texto_;
};

// A bulk write sets the journal's indexes aside for at least this many lines, when the journal
// holds at most one row for every `LinhasPorLinhaGuardada` of them: making the indexes anew over
// the rows stored and written then costs less than keeping them up to date line by line. The
// index of documents stays: a run's lines come document by document, mostly in their order, so
// it grows at its end about as cheaply as it would be made, and a look-up by document stays quick.
constexpr qint64 MinimoEmMassa = 10000;
constexpr qint64 LinhasPorLinhaGuardada = 4;

} // namespace

// The rows waiting for the INSERT ... SELECT over them, as they are stored.
class EscritorLinhas::Linhas : public MemoryRows {
public:
    Linhas() { linhas_.reserve(LinhasPorBloco); }

    void acrescentar(const LinhaLancamento &l)
    {
        Linha r;
        r.conta = conta_.de(l.conta);
        r.analitica = analitica_.de(l.analitica);
        r.custo = custo_.de(l.custo);
        r.mes = l.mes;
        r.dia = l.dia;
        r.diario = l.diario;
        r.nint = l.nint;
        r.descricao = descricao_.de(l.descricao.size() > 30 ? l.descricao.left(30) : l.descricao);
        r.descCod = l.codigoDescricao;
        r.debito = l.debito;
        r.valor = l.valor.unidades();
        r.tipo = tipo_.de(!l.tipo ? (l.debito ? Debito : Credito) : l.tipo->left(1));
        r.erro = l.erro;
        r.dataLan = dataLan_.de(l.dataLancamento);
        r.sysDate = l.sysDate.isEmpty() ? relogio_.agora() : sysDate_.de(l.sysDate);
        r.convertedV7 = l.convertedV7;
        r.dataDoc = dataDoc_.de(l.dataDocumento);
        r.pais = pais_.de(l.pais);
        r.contrib = contrib_.de(l.contrib.size() > 15 ? l.contrib.left(15) : l.contrib);
        r.fullNif = fullNif_.de(l.fullNif.size() > 17 ? l.fullNif.left(17) : l.fullNif);
        linhas_.push_back(std::move(r));
    }
    bool cheio() const { return linhas_.size() >= LinhasPorBloco; }
    bool vazio() const { return linhas_.empty(); }
    void limpar() { linhas_.clear(); }

    qsizetype rowCount() const override { return qsizetype(linhas_.size()); }
    void column(qsizetype linha, int n, ColumnValue &v) const override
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

private:
    struct Linha {
        QByteArray conta, analitica, custo, descricao, tipo, dataLan, sysDate, dataDoc, pais, contrib, fullNif;
        qint64 nint = 0, valor = 0;
        int mes = 0, dia = 0, diario = 0, descCod = 0;
        bool debito = false, erro = false, convertedV7 = false;
    };
    inline static const QString Debito = QStringLiteral("1");
    inline static const QString Credito = QStringLiteral("2");

    std::vector<Linha> linhas_;
    Texto conta_, analitica_, custo_, descricao_, tipo_, sysDate_, pais_, contrib_, fullNif_;
    Data dataLan_, dataDoc_;
    Relogio relogio_;
};

EscritorLinhas::EscritorLinhas(TDatabase &db, int maxIntermedias, Lancamento modo)
    : db_(db), modo_(modo), motor_(db, maxIntermedias), conjunto_(db, maxIntermedias), linhas_(std::make_unique<Linhas>())
{
}

EscritorLinhas::~EscritorLinhas() = default;

void EscritorLinhas::PreverLinhas(qint64 linhas)
{
    previstas_ = linhas;
}

void EscritorLinhas::escrever()
{
    if (linhas_->vazio())
        return;
    if (previstas_ >= MinimoEmMassa && !semIndices_ && db_.inTransaction()) {
        const qint64 limite = previstas_ / LinhasPorLinhaGuardada;
        qint64 guardadas;
        {
            TStatement q(db_, "SELECT count(*) FROM (SELECT 1 FROM PLA_MOV LIMIT ?1)");
            q.bind(1, limite + 1);
            q.step();
            guardadas = q.toInt64(0);
        }
        if (guardadas <= limite) {
            try {
                semIndices_ = std::make_unique<SuspendedIndexes>(db_, QStringLiteral("PLA_MOV"),
                                                                 QStringList{QStringLiteral("PLA_MOV_ixMovMesNint")});
            } catch (const EDatabaseError &) {
                // Not set aside (a statement still reading the table): written as always.
            }
        }
    }
    previstas_ = 0;
    // The one statement that adds journal lines.
    TStatement i(db_,
                 "INSERT INTO PLA_MOV (MovCon, MovAna, MovCus, MovMes, MovDia, MovDiario, MovNint, MovDes, MovDesCod, "
                 "MovDeb, MovValor, MovTipo, MovErro, MovDataLan, MovSysDate, MovConvertedV7, MovDataDoc, MovPais, "
                 "MovContrib, MovFullNIF) SELECT c0, c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11, c12, c13, c14, c15, "
                 "c16, COALESCE(c17, 'PT'), c18, c19 FROM calv_rows(?1)");
    i.bindRows(1, *linhas_);
    // The rows go whether the insert ran or raised: the caller's transaction decides.
    struct Limpeza {
        Linhas &l;
        ~Limpeza() { l.limpar(); }
    } limpeza{*linhas_};
    i.execute();
}

Resultado<void> EscritorLinhas::Gravar(const LinhaLancamento &linha, const QString &nomeAbertura)
{
    linhas_->acrescentar(linha);
    switch (modo_) {
    case Lancamento::PorConjuntos:
        conjunto_.acrescentar(MovimentoDe(linha), nomeAbertura);
        if (linhas_->cheio())
            escrever();
        return {};
    case Lancamento::PelaReconstrucao:
        escrever();
        return {};
    case Lancamento::LinhaALinha:
        break;
    }
    escrever();
    return motor_.IntegrarMovimento(MovimentoDe(linha), {}, nomeAbertura);
}

Resultado<void> EscritorLinhas::Gravar(const QList<LinhaLancamento> &linhas, const QString &nomeAbertura)
{
    for (const LinhaLancamento &l : linhas)
        if (Resultado<void> r = Gravar(l, nomeAbertura); !r)
            return r;
    return {};
}

std::vector<IntegracaoEmConjunto::LinhaComEventos> EscritorLinhas::Integrar()
{
    escrever();
    if (semIndices_) {
        semIndices_->restore();
        semIndices_.reset();
    }
    if (conjunto_.pendentes() == 0)
        return {};
    return conjunto_.integrar();
}

qsizetype EscritorLinhas::PorLancar() const
{
    return conjunto_.pendentes();
}
