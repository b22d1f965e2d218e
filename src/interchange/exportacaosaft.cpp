/*
 * Writes a SAF-T accounting file in two passes over the journal. The first pass counts
 * transactions, sums the debit and credit totals, marks the chart rows the lines name, and copies
 * each line into a CopiaDiario temporary file. Then a QSaveFile receives the header, the master
 * files (accounts, customers, suppliers, tax table) and the entries, which are replayed from the
 * copy through percorrerTransacoes into gravarTransacao. gravarContas fills exportar_, so it must
 * run before gravarTerceiros and before any transaction that calls terceiro. Problems accumulate
 * as capped notes and counted errors, and progress only advances while Gravar has passo_ set.
 */
#include "interchange/exportacaosaft.h"

#include "core/app/routines.h"
#include "interchange/escritorsaft.h"
#include "interchange/validadorsaft.h"
#include "platform/sys/progresso.h"

#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

// The producer: a valid tax number, an address and a site the schema accepts.
const QString ProdutorNIF = QStringLiteral("599999993");
const QString ProdutorEmail = QStringLiteral("suporte@fendrovalia.pt");
const QString ProdutorSite = QStringLiteral("www.fendrovalia.pt");

// Placeholder name for accounts with a blank description, used both as AccountDescription and as a
// customer's or supplier's CompanyName; code "2111" gives "* Conta Nº 2111 *".
QString contaSemDescricao(const QString &codigo)
{
    return QStringLiteral("* Conta Nº ") + codigo + QStringLiteral(" *");
}

// Accepts only the exact shape YYYY-MM-DDTHH:MM:SS. The length test rejects other strings before
// the regex runs. The regex checks the shape, and the ISO parse rejects impossible values such as
// "2023-02-30T10:00:00", which the pattern alone would accept.
bool dataHoraValida(const QString &t)
{
    if (t.size() != 19)   // the pattern's length: most stored dates carry milliseconds
        return false;
    static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}$"));
    return re.match(t).hasMatch() && QDateTime::fromString(t, Qt::ISODate).isValid();
}

// A debit and a credit that are never negative, the net kept: a negative side goes to the other.
bool endireitar(Montante &debito, Montante &credito)
{
    // Example: debit -5 and credit 3 become debit 0 and credit 8, so debit less credit stays -8.
    // Debit -5 with credit -10 passes through both branches and ends as debit 5, credit 0. Returns
    // whether either side was moved.
    bool virou = false;
    if (debito < Montante()) {
        credito -= debito;
        debito = Montante();
        virou = true;
    }
    if (credito < Montante()) {
        debito -= credito;
        credito = Montante();
        virou = true;
    }
    return virou;
}

// A line's amount to the cent, never negative: a negative one goes to the other side.
struct Lado {
    bool debito;
    Montante valor;
    bool virada;
};
Lado lado(const LinhaDiario &l)
{
    // Rounds to the cent before the sign test, so the flip works on the value actually written. A
    // credit of -12.50 becomes a debit of 12.50 with virada set. Gravar's header totals use this
    // same function, so TotalDebit and TotalCredit agree with the written lines.
    Lado x{l.debito, l.valor.arredondado(2), false};
    if (x.valor < Montante()) {
        x.valor = -x.valor;
        x.debito = !x.debito;
        x.virada = true;
    }
    return x;
}

// The journal lines as read, kept in a temporary file in their order: the header's totals need
// every line before the lines are written, and the journal's sorted query is the dearest part of
// the export, so it runs once and the writing reads the lines back from here.
class CopiaDiario {
public:
    // Throws when the temporary file cannot be opened. The reservation leaves room past the flush
    // threshold, so appending the record that crosses it does not normally reallocate the buffer.
    CopiaDiario()
    {
        if (!f_.open())
            throw std::runtime_error(
                QStringLiteral("Não foi possível criar o ficheiro temporário %1: %2").arg(f_.fileName(), f_.errorString()).toStdString());
        buffer_.reserve(Bloco + 4096);
    }

    // `indice`: the account's chart row, which stands for its code (-1: the code is kept).
    void juntar(const LinhaDiario &l, int indice)
    {
        // Record layout: diario, mes and dia as 32-bit integers, nint and the amount's units as
        // 64-bit, one byte for the side, the 32-bit chart row, the code only when the row is -1,
        // then the two texts. Integers are raw native bytes, so ler must read the same types in
        // the same order.
        inteiro(l.diario);
        inteiro(l.mes);
        inteiro(l.dia);
        inteiro(l.nint);
        inteiro(l.valor.unidades());
        inteiro<char>(char(l.debito ? 1 : 0));
        inteiro(indice);
        if (indice < 0)
            texto(l.conta);
        texto(l.descricao);
        texto(l.dataSistema);
        // Flushes once a block (1 MiB) has built up, which keeps memory bounded whatever the
        // journal's size.
        if (buffer_.size() >= Bloco)
            despejar();
    }

    void ler(const std::vector<ContaExportacao> &plano, const std::function<void(const LinhaDiario &, int)> &linha)
    {
        // Pending writes are flushed first, then the buffer is reused as the read window, with
        // lido_ as its cursor.
        despejar();
        if (!f_.seek(0))
            falhou();
        buffer_.clear();
        lido_ = 0;
        LinhaDiario l;
        // Loops while any byte remains. A record that ends early makes garantir or inteiro throw
        // rather than yield a partial line.
        while (garantir(1)) {
            l.diario = int(inteiro<qint32>());
            l.mes = int(inteiro<qint32>());
            l.dia = int(inteiro<qint32>());
            l.nint = inteiro<qint64>();
            l.valor = Montante::fromUnidades(inteiro<qint64>());
            l.debito = inteiro<char>() != 0;
            const int indice = int(inteiro<qint32>());
            // The code is rebuilt from the chart row, so only codes missing from the chart were
            // stored. at() throws if a stored row is outside the chart given here.
            l.conta = indice >= 0 ? plano.at(size_t(indice)).codigo : texto();
            l.descricao = texto();
            l.dataSistema = texto();
            // The same LinhaDiario object is refilled for every record, so the callback must copy
            // anything it keeps.
            linha(l, indice);
        }
    }

private:
    // Flush threshold for writing and the smallest read request while reading.
    static constexpr qsizetype Bloco = 1 << 20;

    [[noreturn]] void falhou() const
    {
        throw std::runtime_error(
            QStringLiteral("Não foi possível usar o ficheiro temporário %1: %2").arg(f_.fileName(), f_.errorString()).toStdString());
    }
    void despejar()
    {
        // A short write counts as a failure, just like an error.
        if (!buffer_.isEmpty() && f_.write(buffer_) != buffer_.size())
            falhou();
        buffer_.clear();
    }
    // Straight into the reserved buffer: QByteArray's appends of a few bytes go through its
    // general insert.
    char *acrescentar(qsizetype n)
    {
        const qsizetype antes = buffer_.size();
        // Within the reserved capacity this resize only moves the end. The returned pointer is
        // good until the next append.
        buffer_.resize(antes + n);
        return buffer_.data() + antes;
    }
    template <typename T> void inteiro(T v) { std::memcpy(acrescentar(qsizetype(sizeof v)), &v, sizeof v); }
    // Makes int fields take 4 bytes, matching the qint32 reads in ler.
    void inteiro(int v) { inteiro<qint32>(qint32(v)); }
    void texto(const QString &t)
    {
        // Most texts are ASCII, whose UTF-8 is a byte a character.
        const char16_t *p = reinterpret_cast<const char16_t *>(t.utf16());
        const qsizetype n = t.size();
        // UTF-16 units below 0x80 equal their UTF-8 bytes, so "Caixa" is stored as length 5 and
        // five copied bytes. "Nº" fails the test, goes through toUtf8 and is stored as 3 bytes.
        // The prefix is always a byte count.
        if (std::all_of(p, p + n, [](char16_t c) { return c < 0x80; })) {
            inteiro<quint32>(quint32(n));
            char *d = acrescentar(n);
            for (qsizetype i = 0; i < n; ++i)
                d[i] = char(p[i]);
            return;
        }
        const QByteArray b = t.toUtf8();
        inteiro<quint32>(quint32(b.size()));
        buffer_.append(b);
    }
    // At least n bytes unread in the buffer, reading more from the file; false at its end.
    bool garantir(qsizetype n)
    {
        if (buffer_.size() - lido_ >= n)
            return true;
        // Drops the bytes already consumed before refilling, so the window never grows beyond the
        // unread rest plus one read.
        buffer_.remove(0, lido_);
        lido_ = 0;
        // Asks for at least n bytes, so a text longer than a block can still be completed.
        const QByteArray mais = f_.read(std::max(n, Bloco));
        buffer_.append(mais);
        if (buffer_.size() >= n)
            return true;
        if (!buffer_.isEmpty())
            falhou();   // a record cut short: the file was changed under us
        // Returns false only at a clean end of file, with nothing left unread.
        return false;
    }
    template <typename T> T inteiro()
    {
        if (!garantir(qsizetype(sizeof(T))))
            falhou();
        T v;
        std::memcpy(&v, buffer_.constData() + lido_, sizeof v);
        lido_ += qsizetype(sizeof v);
        return v;
    }
    QString texto()
    {
        // Reads a 32-bit byte count, then that many UTF-8 bytes, mirroring the writing texto.
        const qsizetype n = qsizetype(inteiro<quint32>());
        if (!garantir(n))
            falhou();
        const QString t = QString::fromUtf8(buffer_.constData() + lido_, n);
        lido_ += n;
        return t;
    }

    // QTemporaryFile removes its file when the copy is destroyed, at the end of Gravar or when an
    // exception unwinds it.
    QTemporaryFile f_;
    QByteArray buffer_;
    // Read position inside buffer_, used only by ler and its helpers.
    qsizetype lido_ = 0;
};

} // namespace

QDate ExportacaoSaft::DataTransacao(int ano, int periodo, int dia, bool *corrigida)
{
    // Periods above 12 clamp to December, and 0 or below to January. The day is clamped to the
    // month's length from DiasNoMes. With year 2023, period 2 and day 30 the result is 28 February
    // and corrigida is true; period 14 with day 31 gives 31 December with corrigida false.
    const int mes = qBound(1, periodo, 12);
    const int d = qBound(1, dia, DiasNoMes(ano, mes));
    if (corrigida)
        *corrigida = d != dia;
    return QDate(ano, mes, d);
}

QString ExportacaoSaft::NumeroArquivo(int periodo, qint64 nint)
{
    // Period 14 and number 7 give "14-7"; period 3 and number 7 give "7". The prefix keeps periods
    // 13 to 15 apart from period 12, since all of them share December dates.
    return periodo >= 13 ? QStringLiteral("%1-%2").arg(periodo).arg(nint) : QString::number(nint);
}

ExportacaoSaft::ExportacaoSaft(EmpresaExportacao empresa, std::vector<ContaExportacao> plano,
                               QHash<int, QString> diarios, FonteDiario diario, OpcoesSaft opcoes)
    : empresa_(std::move(empresa)), plano_(std::move(plano)), diarios_(std::move(diarios)), diario_(std::move(diario)),
      opcoes_(std::move(opcoes))
{
    // Builds the code-to-row map and the per-row movement flags once, because both are consulted
    // for every journal line.
    movimento_.reserve(plano_.size());
    for (int i = 0; i < int(plano_.size()); ++i) {
        indice_[plano_[size_t(i)].codigo] = i;   // a code twice: the last row, as before
        movimento_.push_back(plano_[size_t(i)].tipoConta().movimento());
    }
}

void ExportacaoSaft::nota(const QString &texto)
{
    // Beyond MaximoNotas the text is dropped and cabeNota counts it instead.
    if (cabeNota())
        notas_ << texto;
}

bool ExportacaoSaft::cabeNota()
{
    // Has a side effect: a refusal increments omitidas_, so each note must call it exactly once.
    if (notas_.size() < MaximoNotas)
        return true;
    ++omitidas_;
    return false;
}

void ExportacaoSaft::erro(const QString &texto)
{
    nota(texto);
    // The error is counted even when its text no longer fits in the notes.
    ++erros_;
}

void ExportacaoSaft::avancar()
{
    // Does nothing outside Gravar, where passo_ is null.
    if (passo_)
        passo_->avancar();
}

int ExportacaoSaft::indiceDe(const QString &codigo) const
{
    const auto it = indice_.find(codigo);
    // Returns -1 for a code the chart lacks; callers test for that before indexing the vectors by
    // row.
    return it == indice_.end() ? -1 : it->second;
}

QString ExportacaoSaft::idTerceiro(const ContaExportacao &c)
{
    // The same ID feeds the master-file CustomerID or SupplierID and the transaction's reference,
    // so the two always agree.
    return c.numeroGestao > 0 ? QString::number(c.numeroGestao) : c.codigo;
}

QString ExportacaoSaft::terceiro(int indice, const char *prefixo) const
{
    // Needs exportar_ to have been filled by gravarContas in this Gravar call. An account that got
    // no Account or Customer/Supplier element yields "" here, so a transaction never points at an
    // absent master record.
    if (indice < 0 || !exportar_[size_t(indice)] || !movimento_[size_t(indice)])
        return QString();
    const ContaExportacao &c = plano_[size_t(indice)];
    return c.codigo.startsWith(QLatin1String(prefixo)) ? idTerceiro(c) : QString();
}

void ExportacaoSaft::percorrerTransacoes(const FonteIndexada &fonte, const std::function<void(Transacao &)> &fazer)
{
    Transacao t;
    bool aberta = false;
    fonte([&](const LinhaDiario &l, int indice) {
        avancar();
        if (aberta && (l.diario != t.diario || l.mes != t.mes || l.nint != t.nint)) {
            fazer(t);
            aberta = false;
        }
        if (!aberta) {
            t.diario = l.diario;
            t.mes = l.mes;
            t.dia = l.dia;
            t.nint = l.nint;
            t.descricao = l.descricao.trimmed();
            if (t.descricao.isEmpty())
                t.descricao = QStringLiteral("* Movimento Nº %1 *").arg(l.nint);
            t.dataSistema = l.dataSistema.trimmed();
            t.linhas.clear();
            t.saldo = Montante();
            aberta = true;
        }
        // Sums signed stored values before rounding, so a debit of 10.004 against a credit of
        // 10.00 leaves 0.004 and is reported, although both lines are written as 10.00.
        t.saldo += l.debito ? l.valor : -l.valor;
        const Lado x = lado(l);
        t.linhas.push_back(Linha{indice, l.conta, l.descricao, x.debito, x.valor, x.virada});
    });
    // The final transaction has no following line to close it, so it is handed over here.
    if (aberta)
        fazer(t);
}

void ExportacaoSaft::Gravar(const QString &ficheiro, Progresso *progresso, qint64 linhasDiario)
{
    // Resets every per-call result so the same object can write again.
    notas_.clear();
    omitidas_ = 0;
    erros_ = 0;
    itens_ = 0;
    grupoDiario_ = grupoMes_ = -1;
    ids_.clear();
    // The total counts two steps per chart row and two per journal line. Each line advances once
    // on the first read and once on the replay.
    PassoProgresso passo(progresso, 2 * qint64(plano_.size()) + 2 * linhasDiario);
    passo_ = &passo;
    // Clears passo_ on every exit, exceptions included, because passo is a local that would
    // otherwise be left dangling.
    struct Fim {
        ExportacaoSaft *e;
        ~Fim() { e->passo_ = nullptr; }
    } fim{this};

    // The journal read once: what the entries header says and which accounts the lines name,
    // and the lines kept aside for the writing.
    qint64 transacoes = 0;
    Montante totalDebito, totalCredito;
    std::vector<char> usadas(plano_.size(), 0);
    CopiaDiario copiaDiario;
    // The transactions as the writing groups them: a line of another document opens one.
    bool aberta = false;
    LinhaDiario anterior;
    diario_([&](const LinhaDiario &l) {
        avancar();
        const int indice = indiceDe(l.conta);
        copiaDiario.juntar(l, indice);
        // Mirrors the grouping in percorrerTransacoes, so NumberOfEntries equals the number of
        // Transaction elements written.
        if (!aberta || l.diario != anterior.diario || l.mes != anterior.mes || l.nint != anterior.nint) {
            ++transacoes;
            anterior.diario = l.diario;
            anterior.mes = l.mes;
            anterior.nint = l.nint;
            aberta = true;
        }
        const Lado x = lado(l);
        (x.debito ? totalDebito : totalCredito) += x.valor;
        if (indice >= 0)
            usadas[size_t(indice)] = 1;
    });

    // QSaveFile writes elsewhere and only replaces the target on commit. If an exception leaves
    // before commit, an older file stays untouched.
    QSaveFile f(ficheiro);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error(QStringLiteral("Não foi possível criar o ficheiro %1: %2").arg(ficheiro, f.errorString()).toStdString());
    // The schema reads the bytes as they are written, beside the writing.
    std::unique_ptr<validadorsaft::ValidacaoEmCurso> validacao;
    std::function<void(const QByteArray &)> copia;
    // Without a schema, copia stays empty and nothing is validated.
    if (!opcoes_.esquema.isEmpty()) {
        validacao = std::make_unique<validadorsaft::ValidacaoEmCurso>(ficheiro, opcoes_.esquema);
        copia = [&validacao](const QByteArray &b) { validacao->Juntar(b); };
    }
    // Notes raised by the writer go through nota, so they share the cap.
    EscritorSaft w(f, [this](const QString &n) { nota(n); }, copia);
    w.AbrirAuditFile();
    gravarCabecalho(w);
    w.AbrirTag(1, "MasterFiles");
    // Must come before the two gravarTerceiros calls and before the entries, since it fills
    // exportar_.
    gravarContas(w, usadas);
    gravarTerceiros(w, true);
    gravarTerceiros(w, false);
    gravarTaxas(w);
    w.FecharTag(1, "MasterFiles");

    w.AbrirTag(1, "GeneralLedgerEntries");
    w.GravarNumero(2, "NumberOfEntries", transacoes);
    w.GravarValor(2, "TotalDebit", totalDebito);
    w.GravarValor(2, "TotalCredit", totalCredito);
    int diarioAberto = -1;
    bool algum = false;
    percorrerTransacoes([&](const std::function<void(const LinhaDiario &, int)> &linha) { copiaDiario.ler(plano_, linha); },
                        [&](Transacao &t) {
        // A Journal element is opened whenever a transaction's diario differs from the previous
        // one, and the previous Journal is closed first.
        if (!algum || t.diario != diarioAberto) {
            if (algum)
                w.FecharTag(2, "Journal");
            w.AbrirTag(2, "Journal");
            w.GravarNumero(3, "JournalID", t.diario);
            QString nome = diarios_.value(t.diario).trimmed();
            // A journal with no name, or only blanks, is described as "Geral".
            w.GravarElemento(3, "Description", nome.isEmpty() ? QStringLiteral("Geral") : nome);
            diarioAberto = t.diario;
            algum = true;
        }
        gravarTransacao(w, t);
    });
    if (algum)
        w.FecharTag(2, "Journal");
    w.FecharTag(1, "GeneralLedgerEntries");
    w.FecharAuditFile();
    // Commit failure throws. The notes and validation below only run once the file is in place.
    if (!f.commit())
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o ficheiro %1: %2").arg(ficheiro, f.errorString()).toStdString());
    passo.concluir();
    if (validacao) {
        int total = 0;
        // Schema problems arrive after commit, so an invalid file has already been written. Its
        // count is added to erros_, while its texts are subject to the cap.
        for (const QString &p : validacao->Concluir(&total))
            nota(p);
        erros_ += total;
    }
    if (omitidas_)
        notas_ << QStringLiteral("... e mais %1 notas que não cabem nesta lista.").arg(omitidas_);
}

void ExportacaoSaft::gravarCabecalho(EscritorSaft &w)
{
    const EmpresaExportacao &e = empresa_;
    // The registry ID is used only when it is one or more groups of nine digits, or text, a space,
    // then digits and slashes, as in "Lisboa 12345"; otherwise the tax number is kept.
    static const QRegularExpression padraoId(QStringLiteral("^(([0-9]{9})+|([^^]+ [0-9/]+))$"));
    static const QRegularExpression noveAlgarismos(QStringLiteral("^[1-9][0-9]{8}$"));
    const QString nif = e.contribuinte.trimmed();
    QString companyId = nif;
    if (!e.crcNumero.trimmed().isEmpty()) {
        const QString crc = (e.crcLocal.trimmed() + QLatin1Char(' ') + e.crcNumero.trimmed()).trimmed();
        if (padraoId.match(crc).hasMatch())
            companyId = crc;
        else
            erro(QStringLiteral("O registo comercial da firma (%1) não serve de CompanyID: foi exportado o contribuinte.").arg(crc));
    }
    // Nine digits with no leading zero. The header is still written when this fails, and the
    // failure is counted as an error.
    if (!noveAlgarismos.match(nif).hasMatch())
        erro(QStringLiteral("O contribuinte da firma (%1) não tem nove algarismos.").arg(nif));
    if (e.nome.trimmed().isEmpty())
        erro(QStringLiteral("A firma não tem nome."));

    w.AbrirTag(1, "Header");
    w.GravarElemento(2, "AuditFileVersion", QStringLiteral("1.04_01"));
    w.GravarElemento(2, "CompanyID", companyId);
    w.GravarElemento(2, "TaxRegistrationNumber", nif);
    w.GravarElemento(2, "TaxAccountingBasis", QStringLiteral("C"));
    w.GravarElemento(2, "CompanyName", e.nome);
    w.AbrirTag(2, "CompanyAddress");
    w.GravarElemento(3, "AddressDetail", e.morada);
    w.GravarElemento(3, "City", e.local);
    w.GravarElemento(3, "PostalCode", e.codPostal);
    w.GravarElemento(3, "Country", QStringLiteral("PT"));
    w.FecharTag(2, "CompanyAddress");
    const QString ano = QString::number(opcoes_.ano);
    w.GravarElemento(2, "FiscalYear", ano);
    // The period always covers the whole calendar year of opcoes_.ano.
    w.GravarElemento(2, "StartDate", ano + QStringLiteral("-01-01"));
    w.GravarElemento(2, "EndDate", ano + QStringLiteral("-12-31"));
    w.GravarElemento(2, "CurrencyCode", QStringLiteral("EUR"));
    w.GravarElemento(2, "DateCreated", EscritorSaft::DataSaft(opcoes_.dataCriacao));
    w.GravarElemento(2, "TaxEntity", QStringLiteral("Sede"));
    w.GravarElemento(2, "ProductCompanyTaxID", ProdutorNIF);
    w.GravarElemento(2, "SoftwareCertificateNumber", QStringLiteral("0"));
    w.GravarElemento(2, "ProductID", QStringLiteral("Calvinor/Fendrovalia Lda"));
    w.GravarElemento(2, "ProductVersion", opcoes_.versao);
    w.GravarElemento(2, "Email", ProdutorEmail);
    w.GravarElemento(2, "Website", ProdutorSite);
    w.FecharTag(1, "Header");
    if (IsBlank(e.morada) || IsBlank(e.local) || IsBlank(e.codPostal)) {
        erro(QStringLiteral("A morada da firma está incompleta"));
        // The empty note leaves a blank line after the address error in the list.
        nota(QString());
    }
}

void ExportacaoSaft::gravarContas(EscritorSaft &w, const std::vector<char> &usadas)
{
    const QString taxonomia = empresa_.tipoTaxonomia.trimmed();
    w.AbrirTag(2, "GeneralLedgerAccounts");
    static const QStringList referencias{QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("N"), QStringLiteral("O")};
    // An unknown taxonomy is reported but still written as given.
    if (!referencias.contains(taxonomia))
        erro(QStringLiteral("O tipo de taxonomia da firma (%1) não é S, M, N ou O.").arg(taxonomia));
    w.GravarElemento(3, "TaxonomyReference", taxonomia);

    // The accounts with movements, those the lines name and, up the tree, those they group under.
    std::vector<char> &exportar = exportar_;
    exportar.assign(plano_.size(), 0);
    for (size_t i = 0; i < plano_.size(); ++i) {
        const ContaExportacao &c = plano_[i];
        // Class rows are never exported here, nor raised as grouping accounts below.
        if (c.tipoConta().classe())
            continue;
        // The chart may hold a code twice: a line names the row its code finds.
        exportar[i] = usadas[size_t(indiceDe(c.codigo))]
            || (c.temMovimentos() && (c.tipoConta().resumo() || !c.descricao.trimmed().isEmpty()));
    }
    // Runs from the last row to the first, so a grouping account marked here is visited later and
    // raises its own group in turn. The whole chain is reached in one pass only when each grouping
    // row comes before its children.
    for (size_t i = plano_.size(); i-- > 0;) {
        if (!exportar[i] || plano_[i].agrupamento.size() < 2)
            continue;
        const int a = indiceDe(plano_[i].agrupamento);
        if (a >= 0 && !plano_[size_t(a)].tipoConta().classe())
            exportar[size_t(a)] = 1;
    }

    for (size_t i = 0; i < plano_.size(); ++i) {
        // Advances for every row, exported or not, in keeping with the progress total set in
        // Gravar.
        avancar();
        ++itens_;
        if (!exportar[i])
            continue;
        const ContaExportacao &c = plano_[i];
        Montante abD = c.debitosAte[0], abC = c.creditosAte[0];
        Montante feD = c.debitosAte[15], feC = c.creditosAte[15];
        // The single | makes both pairs get corrected; || would skip the closing pair whenever the
        // opening one had flipped.
        if (endireitar(abD, abC) | endireitar(feD, feC))
            nota(QStringLiteral("A conta %1 tem saldos negativos: foram exportados no lado contrário.").arg(c.codigo));
        const bool razao = c.tipoConta().resumo();
        const bool movimento = c.tipoConta().movimento();
        w.AbrirTag(3, "Account");
        w.GravarElemento(4, "AccountID", c.codigo);
        w.GravarElemento(4, "AccountDescription", c.descricao.trimmed().isEmpty() ? contaSemDescricao(c.codigo) : c.descricao);
        w.GravarValor(4, "OpeningDebitBalance", abD);
        w.GravarValor(4, "OpeningCreditBalance", abC);
        w.GravarValor(4, "ClosingDebitBalance", feD);
        w.GravarValor(4, "ClosingCreditBalance", feC);
        // Summary accounts are GR, movement accounts GM, and all others GA.
        w.GravarBytes(4, "GroupingCategory", razao ? "GR" : movimento ? "GM" : "GA");
        // GR accounts carry no grouping code. Every other category needs one of at least two
        // characters, or an error is counted.
        if (!razao) {
            if (c.agrupamento.size() >= 2)
                w.GravarElemento(4, "GroupingCode", c.agrupamento);
            else
                erro(QStringLiteral("A conta %1 não tem conta de agrupamento.").arg(c.codigo));
        }
        if (movimento) {
            // Under taxonomy O every movement account gets code 1, whatever its own
            // codigoTaxonomia.
            if (taxonomia == QLatin1String("O"))
                w.GravarBytes(4, "TaxonomyCode", "1");
            else if (c.codigoTaxonomia > 0)
                w.GravarNumero(4, "TaxonomyCode", c.codigoTaxonomia);
            else
                erro(QStringLiteral("A conta %1 não tem código de taxonomia válido").arg(c.codigo));
        }
        w.FecharTag(3, "Account");
    }
    w.FecharTag(2, "GeneralLedgerAccounts");
}

void ExportacaoSaft::gravarTerceiros(EscritorSaft &w, bool clientes)
{
    // Customers are the accounts under 211 and suppliers those under 221.
    const QLatin1String prefixo(clientes ? "211" : "221");
    const QString quem = clientes ? QStringLiteral("O cliente/conta ") : QStringLiteral("O fornecedor/conta ");
    const char *elemento = clientes ? "Customer" : "Supplier";
    // Only the accounts the ledger part holds: the chart's idle template accounts are nobody.
    for (size_t i = 0; i < plano_.size(); ++i) {
        const ContaExportacao &c = plano_[i];
        // Takes only movement accounts that gravarContas chose to export, so each one has a
        // matching Account element.
        if (!c.codigo.startsWith(prefixo) || !c.tipoConta().movimento() || !exportar_[i])
            continue;
        avancar();
        ++itens_;
        w.AbrirTag(2, elemento);
        w.GravarElemento(3, clientes ? "CustomerID" : "SupplierID", idTerceiro(c));
        w.GravarElemento(3, "AccountID", c.codigo);
        QString nif = c.contribuinte;
        if (clientes) {
            if (nif.isEmpty()) {
                // A customer with no tax number gets this generic number and a note rather than an
                // error.
                nif = QStringLiteral("999999990");
                nota(quem + c.codigo + QStringLiteral(" sem contribuinte. Exportado como consumidor final"));
            } else if (!CheckNIF(nif, c.pais)) {
                erro(quem + c.codigo + QStringLiteral(" tem um contribuinte inválido."));
            }
        } else {
            if (nif.isEmpty())
                erro(quem + c.codigo + QStringLiteral(" não tem o contribuinte preenchido"));
            if (!CheckNIF(nif, c.pais))
                erro(quem + c.codigo + QStringLiteral(" tem um contribuinte inválido."));
        }
        w.GravarElemento(3, clientes ? "CustomerTaxID" : "SupplierTaxID", nif);
        w.GravarElemento(3, "CompanyName", c.descricao.trimmed().isEmpty() ? contaSemDescricao(c.codigo) : c.descricao);
        // A code the schema does not know would void the file: both addresses then say "PT".
        QString pais = c.pais.isEmpty() ? QStringLiteral("PT") : c.pais;
        // Matched with the pipes around it, so "ES" is looked up as "|ES|" and cannot match a
        // fragment of a longer code.
        if (!opcoes_.paisesISO.contains(QLatin1Char('|') + pais + QLatin1Char('|'))) {
            pais = QStringLiteral("PT");
            erro(quem + c.codigo + QStringLiteral(" tem um código de país inválido."));
        }
        const auto morada = [&](const char *nome, const QString &p) {
            w.AbrirTag(3, nome);
            w.GravarElemento(4, "AddressDetail", QStringLiteral("Desconhecido"));
            w.GravarElemento(4, "City", QStringLiteral("Desconhecido"));
            w.GravarElemento(4, "PostalCode", QStringLiteral("Desconhecido"));
            w.GravarElemento(4, "Country", p);
            w.FecharTag(3, nome);
        };
        // Both addresses get the same placeholder details and the checked country.
        morada("BillingAddress", pais);
        morada(clientes ? "ShipToAddress" : "ShipFromAddress", pais);
        w.GravarElemento(3, "SelfBillingIndicator", QStringLiteral("0"));
        w.FecharTag(2, elemento);
    }
}

void ExportacaoSaft::gravarTaxas(EscritorSaft &w)
{
    // Four entries with the rates from the options; ISE is always 0, and every entry uses the same
    // region.
    const struct {
        const char *codigo;
        const char *descricao;
        int taxa;
    } taxas[] = {
        {"NOR", "Normal", opcoes_.taxaNormal},
        {"INT", "Intermedia", opcoes_.taxaIntermedia},
        {"RED", "Reduzida", opcoes_.taxaReduzida},
        {"ISE", "Isenta", 0},
    };
    w.AbrirTag(2, "TaxTable");
    for (const auto &t : taxas) {
        w.AbrirTag(3, "TaxTableEntry");
        w.GravarElemento(4, "TaxType", QStringLiteral("IVA"));
        w.GravarElemento(4, "TaxCountryRegion", opcoes_.regiao);
        w.GravarElemento(4, "TaxCode", QLatin1String(t.codigo));
        w.GravarElemento(4, "Description", QLatin1String(t.descricao));
        w.GravarNumero(4, "TaxPercentage", t.taxa);
        w.FecharTag(3, "TaxTableEntry");
    }
    w.FecharTag(2, "TaxTable");
}

void ExportacaoSaft::gravarTransacao(EscritorSaft &w, Transacao &t)
{
    // Put in words only when there is something to say about the document.
    const auto documento = [&](int dia) {
        return QStringLiteral("diário %1, período %2, nº %3 (dia %4)").arg(t.diario).arg(t.mes).arg(t.nint).arg(dia);
    };
    bool corrigida = false;
    const QDate data = DataTransacao(opcoes_.ano, t.mes, t.dia, &corrigida);
    // snprintf always terminates the text, and the view keeps its first ten characters,
    // YYYY-MM-DD. The view points into this stack array, so it must not outlive the call.
    char textoData[16];
    std::snprintf(textoData, sizeof textoData, "%04d-%02d-%02d", data.year(), data.month(), data.day());
    const QByteArrayView dataTexto(textoData, 10);
    if (corrigida)
        notaAdiada([&] {
            return QStringLiteral("O movimento do %1 tem um dia que não existe: foi exportado com a data %2.")
                .arg(documento(t.dia), QLatin1String(dataTexto));
        });
    const QByteArray arquivo = t.mes >= 13 ? NumeroArquivo(t.mes, t.nint).toLatin1() : QByteArray::number(t.nint);
    // Date 2023-03-15, journal 5 and number 120 give "2023-03-15 5 120"; in period 14 on 31
    // December the last part becomes "14-120".
    const QByteArray id = dataTexto.toByteArray() + ' ' + QByteArray::number(t.diario) + ' ' + arquivo;
    // Within a journal and period the ID is the day and the number: two transactions share one
    // only when a source hands a document's lines over apart.
    if (t.diario != grupoDiario_ || t.mes != grupoMes_) {
        ids_.clear();
        grupoDiario_ = t.diario;
        grupoMes_ = t.mes;
    }
    // Days stay between 1 and 31, so different number and day pairs give different keys; number
    // 120 on day 15 gives 3855. The first transaction keeps its day, so the message can name both
    // days.
    const qint64 chave = t.nint * 32 + data.day();
    if (const auto repetido = ids_.constFind(chave); repetido != ids_.cend())
        erroAdiado([&] {
            return QStringLiteral("Os movimentos do %1 e do %2 têm o mesmo TransactionID %3.")
                .arg(documento(*repetido), documento(t.dia), QString::fromLatin1(id));
        });
    else
        ids_.insert(chave, t.dia);

    w.AbrirTag(3, "Transaction");
    w.GravarBytes(4, "TransactionID", id);
    w.GravarNumero(4, "Period", t.mes);
    w.GravarBytes(4, "TransactionDate", dataTexto);
    w.GravarBytes(4, "SourceID", "Supervisor");
    w.GravarElemento(4, "Description", t.descricao);
    w.GravarBytes(4, "DocArchivalNumber", arquivo);
    // Journals 81, 82 and 83 map to A, R and J; every other journal is N.
    w.GravarBytes(4, "TransactionType", t.diario == 81 ? "A" : t.diario == 82 ? "R" : t.diario == 83 ? "J" : "N");
    w.GravarBytes(4, "GLPostingDate", dataTexto);
    // Each transaction is opened by a line, so front() always exists. The customer or supplier
    // comes from the first line's account alone, and the customer check comes first.
    const int primeira = t.linhas.front().indice;
    if (const QString cliente = terceiro(primeira, "211"); !cliente.isEmpty())
        w.GravarElemento(4, "CustomerID", cliente);
    else if (const QString fornecedor = terceiro(primeira, "221"); !fornecedor.isEmpty())
        w.GravarElemento(4, "SupplierID", fornecedor);
    const bool sistemaValida = dataHoraValida(t.dataSistema);
    // An empty stored system date falls back silently; only a non-empty unusable one gets a note.
    if (!sistemaValida && !t.dataSistema.isEmpty())
        notaAdiada([&] {
            return QStringLiteral("O movimento do %1 tem a data de sistema \"%2\", que não serve: foi exportado com a data do movimento.")
                .arg(documento(t.dia), t.dataSistema);
        });
    // The fallback is the transaction date at 10:00:00.
    const QByteArray dataSistema = sistemaValida ? t.dataSistema.toLatin1() : dataTexto.toByteArray() + "T10:00:00";
    const QByteArray nint = QByteArray::number(t.nint);
    w.AbrirTag(4, "Lines");
    int n = 0;
    for (const Linha &l : t.linhas) {
        // A line outside the movement accounts is in TotalDebit but in no GM account's movement:
        // the file would contradict itself.
        if (l.indice < 0)
            erroAdiado([&] {
                return QStringLiteral("Uma linha do movimento do %1 usa a conta %2, que não existe no plano.").arg(documento(t.dia), l.conta);
            });
        else if (!movimento_[size_t(l.indice)])
            erroAdiado([&] {
                // n still holds the previous count here, so n + 1 is this line's number. The
                // lambda runs at once, so capturing n by reference is fine.
                return QStringLiteral("A linha %1 do movimento do %2 usa a conta %3, que não é de movimento (tipo %4).")
                    .arg(n + 1).arg(documento(t.dia), l.conta, plano_[size_t(l.indice)].tipo);
            });
        if (l.virada)
            notaAdiada([&] {
                return QStringLiteral("Uma linha do movimento do %1 na conta %2 tem um valor negativo: foi exportada no lado contrário.")
                    .arg(documento(t.dia), l.conta);
            });
        const char *elemento = l.debito ? "DebitLine" : "CreditLine";
        w.AbrirTag(5, elemento);
        char registo[48];
        std::memcpy(registo, nint.constData(), size_t(nint.size()));
        // The document number followed by the line number: number 120, third line gives "1203".
        // The 48 bytes leave room for any 64-bit number plus any int.
        const int tamanho = int(std::to_chars(registo + nint.size(), registo + sizeof registo, ++n).ptr - registo);
        const int corte = std::max(0, tamanho - 10);
        w.GravarBytes(6, "RecordID", QByteArrayView(registo + corte, tamanho - corte));
        w.GravarElemento(6, "AccountID", l.conta);
        w.GravarBytes(6, "SystemEntryDate", dataSistema);
        // A blank line description falls back to the transaction's description.
        w.GravarElemento(6, "Description", IsBlank(l.descricao) ? t.descricao : l.descricao);
        w.GravarValor(6, l.debito ? "DebitAmount" : "CreditAmount", l.valor);
        w.FecharTag(5, elemento);
        ++itens_;
    }
    w.FecharTag(4, "Lines");
    w.FecharTag(3, "Transaction");
    // Shows 2 decimals when the imbalance is whole cents and 4 otherwise, so a sub-cent difference
    // does not print as 0.00.
    if (!t.saldo.isZero())
        erroAdiado([&] {
            return QStringLiteral("O movimento do %1 não está equilibrado: débitos menos créditos dão %2.")
                .arg(documento(t.dia), t.saldo.toDisplayString(t.saldo.arredondado(2) == t.saldo ? 2 : 4));
        });
}
