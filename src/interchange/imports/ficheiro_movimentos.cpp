/*
 * Writes and reads the fixed-width movements file: one windows-1252 record per line, with the
 * Coluna fields laid end to end. ExportarMovimentos turns the PLA_MOV rows of a period and day
 * range into records through RegistoMov. It refuses the whole export if any row does not fit.
 * LerFicheiroMov splits a file at line ends into pieces, and lerDocumentos reads them side by
 * side, checking each record and grouping consecutive lines of the same period and number into
 * documents. The pieces' documents are joined back in file order while the file's hash is worked
 * out alongside.
 */
#include "interchange/imports/ficheiro_movimentos.h"

#include "core/app/routines.h"
#include "interchange/imports/leitura_valores.h"
#include "interchange/imports/resumo_ficheiro.h"
#include "platform/db/tdatabase.h"
#include "platform/db/tstatement.h"
#include "platform/sys/codepage.h"
#include "platform/sys/progresso.h"

#include <algorithm>
#include <exception>
#include <future>
#include <iterator>
#include <thread>
#include <vector>

namespace importacao {

namespace {

constexpr const char *CodePage = "WINDOWS-1252";

struct Coluna {
    int inicio;
    int largura;
    const char *nome;
};

// Each column starts where the previous one ends, from offset 0 to offset 151. RegistoMov writes
// the columns in this order, and the readers cut records at these offsets.
const Coluna cCon{0, 15, "MovCon"}, cAna{15, 15, "MovAna"}, cCus{30, 15, "MovCus"}, cMes{45, 2, "MovMes"},
    cDia{47, 2, "MovDia"}, cDiario{49, 3, "MovDiario"}, cNint{52, 9, "MovNint"}, cDes{61, 30, "MovDes"},
    cDesCod{91, 2, "MovDesCod"}, cDeb{93, 1, "MovDeb"}, cValor{94, 15, "MovValor"}, cTipo{109, 1, "MovTipo"},
    cErro{110, 1, "MovErro"}, cDataLan{111, 10, "MovDataLan"}, cSysDate{121, 30, "MovSysDate"},
    cConv{151, 1, "MovConvertedV7"};

QString tf(bool v) { return v ? QStringLiteral("T") : QStringLiteral("F"); }

QString numero(qint64 v, int largura) { return QStringLiteral("%1").arg(v, largura, 10, QLatin1Char('0')); }

// The largest number that fits the width, e.g. width 2 gives 99.
qint64 maximo(int largura)
{
    qint64 m = 1;
    for (int i = 0; i < largura; ++i)
        m *= 10;
    return m - 1;
}

// An empty field is not a number, so a blank numeric column is refused rather than read as zero.
bool soDigitos(QStringView t)
{
    if (t.isEmpty())
        return false;
    for (QChar ch : t)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
    return true;
}

// The number of a field of digits alone, nine at most.
qint64 digitos(QStringView t)
{
    qint64 n = 0;
    for (QChar ch : t)
        n = n * 10 + (ch.unicode() - u'0');
    return n;
}

qint64 inteiro(const QString &registo, const Coluna &c, int linha)
{
    // Surrounding blanks are allowed, so " 7" and "07" both give 7; a sign or any other character
    // refuses the line.
    const QStringView t = QStringView(registo).mid(c.inicio, c.largura).trimmed();
    if (!soDigitos(t))
        RecusarLinha(linha, QStringLiteral("%1 não é um número (\"%2\")").arg(QLatin1String(c.nome), t.toString()));
    return digitos(t);
}

bool logico(const QString &registo, const Coluna &c, int linha)
{
    // The column must be exactly an uppercase T or F, with no blank.
    const QStringView t = QStringView(registo).mid(c.inicio, c.largura);
    if (t != QLatin1String("T") && t != QLatin1String("F"))
        RecusarLinha(linha, QStringLiteral("%1 deve ser T ou F (\"%2\")").arg(QLatin1String(c.nome), t.toString()));
    return t == QLatin1String("T");
}

Montante valor(const QString &registo, int linha)
{
    static const QString campo = QLatin1String(cValor.nome);
    return ValorDoCampo(QStringView(registo).mid(cValor.inicio, cValor.largura), FormaMovimentos, linha, campo);
}

QDate data(const QString &registo, int linha)
{
    const QStringView t = QStringView(registo).mid(cDataLan.inicio, cDataLan.largura).trimmed();
    // An empty column gives an invalid date and is not refused.
    if (t.isEmpty())
        return {};
    // dd-mm-yyyy (or with "/" or "."), or yyyy-mm-dd.
    auto separador = [](QChar c) { return c == QLatin1Char('-') || c == QLatin1Char('/') || c == QLatin1Char('.'); };
    QDate d;
    // Day-first dates take "-", "/" or "." as separators, e.g. "05/03/2023" gives QDate(2023, 3,
    // 5); year-first dates need "-". Any other shape, or a day that does not exist, is refused.
    if (t.size() == 10 && soDigitos(t.mid(0, 2)) && separador(t[2]) && soDigitos(t.mid(3, 2)) && separador(t[5])
        && soDigitos(t.mid(6, 4)))
        d = QDate(int(digitos(t.mid(6, 4))), int(digitos(t.mid(3, 2))), int(digitos(t.mid(0, 2))));
    else if (t.size() == 10 && soDigitos(t.mid(0, 4)) && t[4] == QLatin1Char('-') && soDigitos(t.mid(5, 2))
             && t[7] == QLatin1Char('-') && soDigitos(t.mid(8, 2)))
        d = QDate(int(digitos(t.mid(0, 4))), int(digitos(t.mid(5, 2))), int(digitos(t.mid(8, 2))));
    if (!d.isValid())
        RecusarLinha(linha, QStringLiteral("data inválida (\"%1\")").arg(t.toString()));
    return d;
}

} // namespace

std::optional<QString> ValorMov(Montante v)
{
    // The amount is rounded to cents and written as 15 characters: an optional sign, zero-padded
    // units, a comma and two decimals. A negative amount gives one digit to the sign, so -1234,5
    // becomes "-00000001234,50". Too many digits give no text.
    const Montante a = v.arredondado(2);
    const qint64 centimos = a.unidades() / 100;
    const qint64 absoluto = centimos < 0 ? -centimos : centimos;
    const int digitos = centimos < 0 ? 11 : 12;
    const qint64 inteiros = absoluto / 100;
    if (inteiros > maximo(digitos))
        return std::nullopt;
    return (centimos < 0 ? QStringLiteral("-") : QString()) + numero(inteiros, digitos) + QLatin1Char(',')
        + numero(absoluto % 100, 2);
}

// A value too long for its column, or a number outside 0 to the column's maximum, sets falha. In
// that case no record is returned, and erro receives the last failing column's name.
std::optional<QString> RegistoMov(const LinhaPlaneada &l, QString *erro)
{
    QString r;
    r.reserve(TamanhoRegistoMov);
    QString falha;
    auto texto = [&](const QString &v, const Coluna &c, bool direita = false) {
        if (v.size() > c.largura)
            falha = QLatin1String(c.nome);
        r += direita ? v.rightJustified(c.largura, QLatin1Char(' ')) : v.leftJustified(c.largura, QLatin1Char(' '));
    };
    auto num = [&](qint64 v, const Coluna &c) {
        if (v < 0 || v > maximo(c.largura)) {
            falha = QLatin1String(c.nome);
            r += QString(c.largura, QLatin1Char('?'));
        } else {
            r += numero(v, c.largura);
        }
    };
    texto(l.conta, cCon);
    texto(l.analitica, cAna);
    texto(l.custo, cCus);
    num(l.mes, cMes);
    num(l.dia, cDia);
    num(l.diario, cDiario);
    num(l.nint, cNint);
    texto(l.descricao, cDes);
    num(l.codigoDescricao, cDesCod);
    r += tf(l.debito);
    if (const auto v = ValorMov(l.valor)) {
        r += *v;
    } else {
        falha = QLatin1String(cValor.nome);
        r += QString(cValor.largura, QLatin1Char('?'));
    }
    const QString tipo = l.tipo.value_or(QString());
    // An empty type is written as one blank so the column keeps its width.
    texto(tipo.isEmpty() ? QStringLiteral(" ") : tipo, cTipo);
    r += tf(l.erro);
    // The dd-MM-yyyy form is one the reader's day-first pattern reads back; an invalid date leaves
    // the column blank.
    texto(l.dataLancamento.isValid() ? l.dataLancamento.toString(QStringLiteral("dd-MM-yyyy")) : QString(), cDataLan);
    texto(l.sysDate, cSysDate, true);
    r += tf(l.convertedV7);
    if (!falha.isEmpty()) {
        if (erro)
            *erro = falha;
        return std::nullopt;
    }
    return r;
}

int UltimoDiaDoPeriodo(int periodo, int ano)
{
    if (periodo >= 1 && periodo <= 12)
        return DiasNoMes(ano, periodo);
    return 31;
}

QString NomeFicheiroMov(int firma, int ano)
{
    // The company number is zero-padded to three digits, so firma 7 gives "MOV_007_" followed by
    // the year.
    return QStringLiteral("MOV_%1_%2.asc").arg(firma, 3, 10, QLatin1Char('0')).arg(ano);
}

bool ExtensaoAsc(const QString &caminho)
{
    return caminho.toUpper().endsWith(QLatin1String(".ASC"));
}

static ExportacaoMov exportarMovimentos(TDatabase &db, int mesIni, int diaIni, int mesFim, int diaFim,
                                       Progresso *progresso)
{
    PassoProgresso passo(progresso, db.selectValue(QStringLiteral("SELECT count(*) FROM PLA_MOV")).toInt64());
    ExportacaoMov r;
    QStringList largas;
    // The second filter works on period × 100 + day. For 3/10 to 4/5, the bounds are 310 and 405,
    // which keep 3/31 (331) and drop 4/6 (406).
    TStatement q(db,
                 "SELECT MovCon, MovAna, MovCus, MovMes, MovDia, MovDiario, MovNint, MovDes, MovDesCod, MovDeb, MovValor, "
                 "MovTipo, MovErro, MovDataLan, MovSysDate, MovConvertedV7 FROM PLA_MOV "
                 "WHERE MovMes BETWEEN ?1 AND ?2 AND MovMes * 100 + MovDia BETWEEN ?3 AND ?4 ORDER BY MovMes, MovId",
                 TStatement::Prepare::Own);
    q.bind(1, mesIni).bind(2, mesFim).bind(3, mesIni * 100 + diaIni).bind(4, mesFim * 100 + diaFim);
    QByteArray bytes;
    while (q.step()) {
        passo.avancar();
        LinhaPlaneada l;
        l.conta = q.toText(0);
        l.analitica = q.toText(1);
        l.custo = q.toText(2);
        l.mes = int(q.toInt64(3));
        l.dia = int(q.toInt64(4));
        l.diario = int(q.toInt64(5));
        l.nint = q.toInt64(6);
        l.descricao = q.toText(7);
        l.codigoDescricao = int(q.toInt64(8));
        l.debito = q.toInt64(9) != 0;
        // MovValor holds Montante units and is read back unconverted.
        l.valor = Montante::fromUnidades(q.toInt64(10));
        l.tipo = q.toText(11);
        l.erro = q.toInt64(12) != 0;
        // Only the first ten characters are read, as an ISO date.
        l.dataLancamento = QDate::fromString(q.toText(13).left(10), Qt::ISODate);
        l.sysDate = q.toText(14);
        l.convertedV7 = q.toInt64(15) != 0;
        QString coluna;
        const auto registo = RegistoMov(l, &coluna);
        // A row that does not fit is listed and skipped. Reading goes on, so every such row is
        // named before the refusal.
        if (!registo) {
            largas << QStringLiteral("Nº %1 (%2) conta %3: %4").arg(l.nint).arg(l.mes).arg(l.conta, coluna);
            continue;
        }
        // Each record ends with CR LF, and only the records written are counted.
        bytes += codepage::encode(*registo, CodePage, false, '?');
        bytes += "\r\n";
        ++r.linhas;
    }
    if (!largas.isEmpty()) {
        const int total = largas.size();
        // The message lists the first 20 rows, so 25 rows show 20 then "... e mais 5".
        if (total > 20)
            largas = largas.mid(0, 20) << QStringLiteral("... e mais %1").arg(total - 20);
        Recusar(QStringLiteral("Há %1 linhas com valores que não cabem no registo do ficheiro:\r\n\r\n%2")
                         .arg(total)
                         .arg(largas.join(QStringLiteral("\r\n"))));
    }
    r.bytes = bytes;
    passo.concluir();
    return r;
}

Resultado<ExportacaoMov> ExportarMovimentos(TDatabase &db, int mesIni, int diaIni, int mesFim, int diaFim,
                                            Progresso *progresso)
{
    return Capturar([&] { return exportarMovimentos(db, mesIni, diaIni, mesFim, diaFim, progresso); });
}

namespace {

// A field's text without its blanks; the previous line's when it repeats (a document's lines
// mostly share theirs), so that repeated values share one copy.
class Campo {
public:
    // Holds a reference to the column, so the Coluna must outlive the Campo; the file-level
    // constants do.
    explicit Campo(const Coluna &c) : coluna_(c) {}
    // The returned reference points at the cached text and stays valid only until the next call.
    const QString &de(const QString &registo)
    {
        const QStringView t = QStringView(registo).mid(coluna_.inicio, coluna_.largura).trimmed();
        if (t != QStringView(texto_))
            texto_ = t.toString();
        return texto_;
    }

private:
    const Coluna &coluna_;
    QString texto_;
};

// The date column; the previous line's date when its text repeats.
class DataLancamento {
public:
    // The raw, untrimmed text is compared, and the date is parsed again only when it changed. A
    // bad date is therefore refused on the first line that carries it.
    QDate de(const QString &registo, int linha)
    {
        const QStringView t = QStringView(registo).mid(cDataLan.inicio, cDataLan.largura);
        if (t != QStringView(texto_)) {
            data_ = data(registo, linha);
            texto_ = t.toString();
        }
        return data_;
    }

private:
    QString texto_;
    QDate data_;
};

// The documents of the lines of `bytes`, the first of them line `primeiraLinha` of the file.
QList<DocumentoPlaneado> lerDocumentos(QByteArrayView bytes, int ano, int primeiraLinha)
{
    static const codepage::Tabela windows1252(CodePage);
    QList<DocumentoPlaneado> documentos;
    // The reservation assumes about two lines per document; the estimate only affects allocation.
    documentos.reserve(bytes.size() / TamanhoRegistoMov / 2 + 1);
    Campo conta(cCon), analitica(cAna), custo(cCus), descricao(cDes), tipo(cTipo), sysDate(cSysDate);
    DataLancamento dataLancamento;
    // The current document's lines, handed to it at once when it ends.
    std::vector<LinhaPlaneada> documento;
    // The buffered lines move into a document that is not renumbered. Nothing is added when the
    // buffer is empty.
    auto fecharDocumento = [&] {
        if (documento.empty())
            return;
        DocumentoPlaneado d;
        d.numerar = false;
        d.linhas = QList<LinhaPlaneada>(std::make_move_iterator(documento.begin()), std::make_move_iterator(documento.end()));
        documentos << std::move(d);
        documento.clear();
    };
    QString registo;
    // Blank lines are counted too, so a refusal names the file's own line number.
    int linha = primeiraLinha - 1;
    // Line by line as LinhasDoFicheiro(TextoWindows1252(bytes)) gives them: a single-byte code
    // page decodes each line alone.
    for (qsizetype inicio = 0; inicio < bytes.size();) {
        // A last line without '\n' runs to the end. Dropping a trailing CR lets CR LF and LF files
        // read alike.
        qsizetype fim = bytes.indexOf('\n', inicio);
        if (fim < 0)
            fim = bytes.size();
        ++linha;
        QByteArrayView bruta = bytes.sliced(inicio, fim - inicio);
        inicio = fim + 1;
        if (bruta.endsWith('\r'))
            bruta.chop(1);
        windows1252.decode(bruta, registo);
        if (QStringView(registo).trimmed().isEmpty())
            continue;
        // After decoding, every non-blank line must have exactly the record's length.
        if (registo.size() != TamanhoRegistoMov)
            RecusarLinha(linha, QStringLiteral("o registo tem %1 caracteres e devia ter %2").arg(registo.size()).arg(TamanhoRegistoMov));
        LinhaPlaneada l;
        l.conta = conta.de(registo);
        l.analitica = analitica.de(registo);
        l.custo = custo.de(registo);
        l.mes = int(inteiro(registo, cMes, linha));
        // Digits alone cannot be negative, so the period range is 0 to 15.
        if (l.mes > 15)
            RecusarLinha(linha, QStringLiteral("período %1 inválido (0 a 15)").arg(l.mes));
        l.dia = int(inteiro(registo, cDia, linha));
        // Periods above 12 allow day 31, e.g. day 31 in period 13 is accepted.
        if (l.dia < 1 || l.dia > UltimoDiaDoPeriodo(l.mes, ano))
            RecusarLinha(linha, QStringLiteral("dia %1 fora do período %2").arg(l.dia).arg(l.mes));
        l.diario = int(inteiro(registo, cDiario, linha));
        l.nint = inteiro(registo, cNint, linha);
        l.descricao = descricao.de(registo);
        l.codigoDescricao = int(inteiro(registo, cDesCod, linha));
        l.debito = logico(registo, cDeb, linha);
        l.valor = valor(registo, linha);
        l.tipo = tipo.de(registo);
        l.erro = logico(registo, cErro, linha);
        l.dataLancamento = dataLancamento.de(registo, linha);
        l.sysDate = sysDate.de(registo);
        l.convertedV7 = logico(registo, cConv, linha);
        // A change of period or number starts a new document, so lines of one number that are not
        // consecutive form separate documents.
        if (!documento.empty() && (documento.back().mes != l.mes || documento.back().nint != l.nint))
            fecharDocumento();
        documento.push_back(std::move(l));
    }
    // Closes the last document when the bytes end.
    fecharDocumento();
    return documentos;
}

// Pieces a file is read in side by side: about this many bytes each at least, and no more pieces
// than processors.
constexpr qsizetype BytesPorPedaco = 1 << 20;
constexpr unsigned MaximoPedacos = 4;

} // namespace

static PlanoImportacao lerFicheiroMov(const QByteArray &bytes, int ano, bool incluirDuplicados, int pedacosPedidos)
{
    // The file's hash is worked out beside the reading.
    std::future<QByteArray> sha256 = std::async(std::launch::async, [&bytes] { return Sha256(bytes); });
    PlanoImportacao plano;
    plano.tipo = TipoImportacaoMov;
    plano.saltarDuplicados = !incluirDuplicados;
    plano.textoIgnoradas = QStringLiteral(" * * * IGNORADAS %1 LINHAS DE MOVIMENTOS * * *");

    // Pieces that begin at the start of a line, each knowing the number of its first line.
    const unsigned processadores = std::max(1u, std::min(MaximoPedacos, std::thread::hardware_concurrency()));
    const qsizetype n = pedacosPedidos > 0 ? pedacosPedidos
                                           : std::max<qsizetype>(1, std::min<qsizetype>(processadores, bytes.size() / BytesPorPedaco));
    struct Pedaco {
        QByteArrayView bytes;
        int primeiraLinha;
    };
    std::vector<Pedaco> pedacos;
    qsizetype inicio = 0;
    int linha = 1;
    // Each border is the first line end at or after the i-th equal share of the bytes, never
    // before the previous border. When no line end is left, the piece takes the rest, and any
    // later empty piece is skipped.
    for (qsizetype i = 1; i <= n; ++i) {
        qsizetype fim = bytes.size();
        if (i < n) {
            fim = bytes.indexOf('\n', std::max(inicio, bytes.size() * i / n));
            fim = fim < 0 ? bytes.size() : fim + 1;
        }
        if (fim <= inicio)
            continue;
        const QByteArrayView b(bytes.constData() + inicio, fim - inicio);
        pedacos.push_back({b, linha});
        // The next piece's first line number is this piece's plus the line ends it holds.
        linha += int(std::count(b.begin(), b.end(), '\n'));
        inicio = fim;
    }
    std::vector<std::future<QList<DocumentoPlaneado>>> lidos;
    // The first piece is read on this thread. The lambdas hold pedacos by reference, and it stays
    // unchanged until every future has been read.
    for (size_t i = 1; i < pedacos.size(); ++i)
        lidos.push_back(std::async(std::launch::async, [&, i] { return lerDocumentos(pedacos[i].bytes, ano, pedacos[i].primeiraLinha); }));
    std::vector<QList<DocumentoPlaneado>> porPedaco(pedacos.size());
    // The first piece that refuses a line gives the refusal, as reading them in turn would; the
    // others are waited for all the same.
    std::exception_ptr recusa;
    // Futures are read in piece order, so the refusal kept is the earliest piece's. Every thread
    // is still waited for.
    for (size_t i = 0; i < pedacos.size(); ++i) {
        try {
            porPedaco[i] = i == 0 ? lerDocumentos(pedacos[0].bytes, ano, pedacos[0].primeiraLinha) : lidos[i - 1].get();
        } catch (...) {
            if (!recusa)
                recusa = std::current_exception();
        }
    }
    if (!recusa) {
        qsizetype total = 0;
        for (const QList<DocumentoPlaneado> &p : porPedaco)
            total += p.size();
        plano.documentos.reserve(total);
        for (QList<DocumentoPlaneado> &p : porPedaco) {
            auto d = p.begin();
            // A document cut by the pieces' border is one document.
            if (d != p.end() && !plano.documentos.isEmpty()) {
                QList<LinhaPlaneada> &ultimas = plano.documentos.last().linhas;
                if (ultimas.constLast().mes == d->linhas.constFirst().mes && ultimas.constLast().nint == d->linhas.constFirst().nint) {
                    ultimas.append(std::move(d->linhas));
                    ++d;
                }
            }
            std::move(d, p.end(), std::back_inserter(plano.documentos));
        }
    }
    // The hash is waited for before any refusal is rethrown, so its thread never outlives the
    // bytes.
    plano.sha256 = sha256.get();
    if (recusa)
        std::rethrow_exception(recusa);
    return plano;
}

Resultado<PlanoImportacao> LerFicheiroMov(const QByteArray &bytes, int ano, bool incluirDuplicados, int pedacos)
{
    return Capturar([&] { return lerFicheiroMov(bytes, ano, incluirDuplicados, pedacos); });
}

} // namespace importacao
