/*
 * Reads the tax portal's purchase list into LinhaEFatura rows and turns those rows into an import
 * plan of purchase documents. TextoEFatura decodes the bytes. LerEFatura splits each line by the
 * chosen layout, checks its amounts, date and NIF, and refuses the first bad line. PlanearEFatura
 * posts each kept row through the steps PassosDocumento gives for its type, using the accounts in
 * ContasEFatura. ler and gravar read and write those accounts through one key table, so both use
 * the same keys.
 */
#include "interchange/imports/efatura.h"

#include "core/app/orvaneini.h"
#include "core/app/routines.h"
#include "interchange/imports/chaves_ini.h"
#include "interchange/imports/leitura_valores.h"
#include "interchange/imports/padroes_documentos.h"
#include "interchange/imports/texto_ficheiro.h"
#include "platform/sys/codepage.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace importacao {

namespace {

QString tipoDe(const QString &lido)
{
    const QString t = lido.trimmed();
    const QString m = t.toUpper();
    if (m == QLatin1String("FATURA"))
        return QStringLiteral("FT");
    if (m == QLatin1String("FATURA-RECIBO"))
        return QStringLiteral("FR");
    if (m == QLatin1String("FATURA SIMPLIFICADA"))
        return QStringLiteral("FS");
    if (t == QStringLiteral("Nota de débito"))
        return QStringLiteral("ND");
    if (t == QStringLiteral("Nota de crédito"))
        return QStringLiteral("NC");
    return QStringLiteral("?? ") + t;
}

// Returns "Anulado", empty for a registered document, or the text as read. The 2023 layout matches
// "ANULA" or "REGISTA" anywhere in any case; the older one needs "ANULADO" in any case or exactly
// "Registada".
QString situacaoDe(const QString &lido, bool formato2023)
{
    const QString t = lido.trimmed();
    const QString m = t.toUpper();
    if (formato2023) {
        if (m.contains(QLatin1String("ANULA")))
            return QStringLiteral("Anulado");
        if (m.contains(QLatin1String("REGISTA")))
            return QString();
        return t;
    }
    if (m.contains(QLatin1String("ANULADO")))
        return QStringLiteral("Anulado");
    if (t == QLatin1String("Registada"))
        return QString();
    return t;
}

} // namespace

// A byte-order mark picks the encoding and is dropped before decoding. Without one, bytes that
// pass the UTF-8 check are read as UTF-8 and all others as windows-1252.
QString TextoEFatura(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder d(QStringDecoder::Utf16LE);
        return d(bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder d(QStringDecoder::Utf16BE);
        return d(bytes.mid(2));
    }
    if (codepage::isValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    return codepage::decode(bytes, "WINDOWS-1252");
}

std::optional<Montante> ValorEFatura(const QString &texto)
{
    return LerValor(texto, FormaEFatura).valor;
}

QDate DataEFatura(const QString &texto)
{
    const QString t = texto.trimmed();
    static const QRegularExpression amd(QStringLiteral("^(\\d{4})\\D(\\d{2})\\D(\\d{2})$"));
    static const QRegularExpression dma(QStringLiteral("^(\\d{2})\\D(\\d{2})\\D(\\d{4})$"));
    // The year-first pattern is tried first, and any single non-digit separates the parts, so
    // "05.03.2023" gives QDate(2023, 3, 5). Numbers that make no real day, such as month 13, give
    // an invalid QDate.
    if (const auto m = amd.match(t); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (const auto m = dma.match(t); m.hasMatch())
        return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    return {};
}

// Refuses a line with too few fields, a bad or negative amount outside a credit note, VAT above
// the total, a bad date or a non-numeric NIF on FR, ND or NC.
static QList<LinhaEFatura> lerEFatura(const QString &texto, bool formato2023)
{
    QList<LinhaEFatura> r;
    static const QRegularExpression separador(QStringLiteral("\"[,;]\""));
    static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
    for (const LinhaDeTexto &lt : LinhasDoFicheiro(texto, 1)) {
        QString s = lt.texto;
        const int linha = lt.numero;
        // Only quote, comma or semicolon, quote counts as a separator, so commas inside values
        // stay: "FT 1";"12,30" becomes FT 1, a tab, then 12,30.
        s.replace(separador, QStringLiteral("\"\t\""));
        s.remove(QLatin1Char('"'));
        const QStringList f = s.split(QLatin1Char('\t'));
        if (f.size() < 9)
            RecusarLinha(linha, QStringLiteral("tem %1 campos e devia ter pelo menos 9").arg(f.size()));
        // Field numbers are 1-based, and fields past the end read as empty, so columns 10 and 11
        // may be absent; nine are guaranteed above.
        auto campo = [&](int i) { return i <= f.size() ? f[i - 1].trimmed() : QString(); };
        LinhaEFatura e;
        e.linha = linha;
        e.setor = campo(1);
        // The text before the first hyphen is the NIF and the rest is the name, e.g. "501234567 -
        // Loja". Without a hyphen the NIF is empty and the whole field is the name.
        const QString emitente = f[1];
        const int hifen = emitente.indexOf(QLatin1Char('-'));
        e.nif = hifen >= 0 ? emitente.left(hifen).trimmed() : QString();
        e.comerciante = (hifen >= 0 ? emitente.mid(hifen + 1) : emitente).trimmed();
        QString total, iva, situacao;
        // The two layouts place their columns differently, and column 6 is the total in 2023 but
        // the code in the older layout.
        if (formato2023) {
            e.numero = campo(3);
            e.tipo = tipoDe(campo(4));
            e.data = campo(5);
            total = campo(6);
            iva = campo(7);
            situacao = campo(9);
        } else {
            e.tipo = tipoDe(campo(3));
            situacao = campo(4);
            e.numero = campo(5);
            e.codigo = campo(6);
            e.data = campo(7);
            iva = campo(8);
            total = campo(9);
        }
        e.total = ValorDoCampo(total, FormaEFatura, linha, QStringLiteral("o total"));
        e.iva = ValorDoCampo(iva, FormaEFatura, linha, QStringLiteral("o IVA"));
        // Credit notes are kept positive whatever their sign in the file. Any other type with a
        // negative total or VAT is refused.
        const bool nc = e.tipo == QLatin1String("NC");
        if (nc) {
            e.total = e.total.abs();
            e.iva = e.iva.abs();
        } else if (e.total < Montante() || e.iva < Montante()) {
            RecusarLinha(linha, QStringLiteral("valor negativo num documento que não é uma nota de crédito"));
        }
        // A VAT above the total leaves a negative base: the document would post its total alone.
        if (e.iva > e.total)
            RecusarLinha(linha, QStringLiteral("o IVA (%1) é maior do que o total (%2) do documento %3")
                                    .arg(e.iva.toDisplayString(), e.total.toDisplayString(), e.numero));
        // For example, a total of 123,00 with VAT 23,00 gives a base of 100,00; the check above
        // keeps the base from going below zero.
        e.incidencia = e.total - e.iva;
        if (!DataEFatura(e.data).isValid())
            RecusarLinha(linha, QStringLiteral("data \"%1\" inválida").arg(e.data));
        if ((e.tipo == QLatin1String("FR") || e.tipo == QLatin1String("ND") || nc) && !e.nif.isEmpty()
            && !digitos.match(e.nif).hasMatch())
            RecusarLinha(linha, QStringLiteral("número de contribuinte \"%1\" inválido").arg(e.nif));
        e.situacao = situacaoDe(situacao, formato2023);
        // A zero total overrides any status, so the plan skips the row.
        if (e.total.isZero())
            e.situacao = QStringLiteral("Ignorado");
        // An "X" in column 10 or 11, in any case, says who registered the document; column 10 wins
        // when both are marked.
        if (campo(10).compare(QLatin1String("X"), Qt::CaseInsensitive) == 0)
            e.registadoPor = QStringLiteral("Comerciante");
        else if (campo(11).compare(QLatin1String("X"), Qt::CaseInsensitive) == 0)
            e.registadoPor = QStringLiteral("Consumidor");
        r << e;
    }
    return r;
}

Resultado<QList<LinhaEFatura>> LerEFatura(const QString &texto, bool formato2023)
{
    return Capturar([&] { return lerEFatura(texto, formato2023); });
}

ContasEFatura::ContasEFatura()
{
    // contaSetor relies on this order: the first entry ("geral") and the last ("outros") have no
    // text and are chosen by position.
    setores = {
        {QStringLiteral("geral"), QString(), QStringLiteral("31243"), QStringLiteral("31245")},
        {QStringLiteral("alojamento"), QStringLiteral("Alojamento"), QStringLiteral("62511"), QStringLiteral("62511")},
        {QStringLiteral("automoveis"), QStringLiteral("Manutenção e reparação"), QStringLiteral("62264"), QStringLiteral("62266")},
        {QStringLiteral("saude"), QStringLiteral("Saúde"), QStringLiteral("62681"), QStringLiteral("62683")},
        {QStringLiteral("educacao"), QStringLiteral("Educação"), QStringLiteral("62681"), QStringLiteral("62683")},
        {QStringLiteral("habitacao"), QStringLiteral("Habitação"), QStringLiteral("62681"), QStringLiteral("62683")},
        {QStringLiteral("passes"), QStringLiteral("Passes"), QStringLiteral("62681"), QStringLiteral("62683")},
        {QStringLiteral("outros"), QString(), QStringLiteral("62681"), QStringLiteral("62683")},
    };
}

namespace {

// Pairs each settings key with the field it fills, so ler and gravar stay in step.
struct ChaveTexto {
    const char *chave;
    QString ContasEFatura::*campo;
};

const QList<ChaveTexto> &chavesTexto()
{
    static const QList<ChaveTexto> c{
        {"Contas IVA - Normal", &ContasEFatura::ivaNormal},   {"Contas IVA - Devolucoes", &ContasEFatura::ivaDevolucoes},
        {"Devoluções - Normal", &ContasEFatura::devNormal},    {"Devoluções - Isento", &ContasEFatura::devIsento},
        {"Descritivo - FT", &ContasEFatura::desFT},            {"Descritivo - FR", &ContasEFatura::desFR},
        {"Descritivo - FS", &ContasEFatura::desFS},            {"Descritivo - ND", &ContasEFatura::desND},
        {"Descritivo - NC", &ContasEFatura::desNC},            {"Prefixo - FT", &ContasEFatura::preFT},
        {"Prefixo - FR", &ContasEFatura::preFR},               {"Prefixo - ND", &ContasEFatura::preND},
        {"Prefixo - NC", &ContasEFatura::preNC},               {"Genérica - FR", &ContasEFatura::genFR},
        {"Genérica - FS", &ContasEFatura::genFS},
    };
    return c;
}

const QString ChaveDigitos = QStringLiteral("Número mínimo de dígitos");
const QString ChaveDiario = QStringLiteral("Diário para os movimentos");

} // namespace

void ContasEFatura::ler(const OrvaneIni &ini)
{
    // Defaults come from a freshly built object and are indexed in step with it, so the sectors
    // must keep the constructor's order and count.
    const ContasEFatura padrao;
    for (int i = 0; i < setores.size(); ++i) {
        setores[i].comIva = ini.ReadString(SeccaoEFatura, ChaveIni(QStringLiteral("Compras IVA ") + setores[i].chave), padrao.setores[i].comIva);
        setores[i].isento = ini.ReadString(SeccaoEFatura, ChaveIni(QStringLiteral("Compras ISE ") + setores[i].chave), padrao.setores[i].isento);
    }
    for (const ChaveTexto &c : chavesTexto())
        this->*c.campo = ini.ReadString(SeccaoEFatura, ChaveIni(QString::fromUtf8(c.chave)), padrao.*c.campo);
    digitos = ini.ReadInteger(SeccaoEFatura, ChaveDigitos, padrao.digitos);
    diario = ini.ReadInteger(SeccaoEFatura, ChaveDiario, padrao.diario);
}

void ContasEFatura::gravar(OrvaneIni &ini) const
{
    for (const Setor &s : setores) {
        ini.WriteString(SeccaoEFatura, ChaveIni(QStringLiteral("Compras IVA ") + s.chave), s.comIva);
        ini.WriteString(SeccaoEFatura, ChaveIni(QStringLiteral("Compras ISE ") + s.chave), s.isento);
    }
    for (const ChaveTexto &c : chavesTexto())
        ini.WriteString(SeccaoEFatura, ChaveIni(QString::fromUtf8(c.chave)), this->*c.campo);
    ini.WriteInteger(SeccaoEFatura, ChaveDigitos, digitos);
    ini.WriteInteger(SeccaoEFatura, ChaveDiario, diario);
}

QString ContasEFatura::contaSetor(const QString &setor, bool comIva) const
{
    // Empty text or text containing "Outros" picks the first sector, and text matching no middle
    // sector falls to the last. Only the middle sectors are tested because the first and last have
    // empty texts, which every string contains. For example, "Saúde" gives 62681 with VAT and
    // 62683 exempt.
    const Setor *escolhido = &setores.last();
    if (setor.isEmpty() || setor.contains(QLatin1String("Outros"))) {
        escolhido = &setores.first();
    } else {
        for (int i = 1; i + 1 < setores.size(); ++i)
            if (setor.contains(setores[i].texto)) {
                escolhido = &setores[i];
                break;
            }
    }
    return comIva ? escolhido->comIva : escolhido->isento;
}

int DiaEFatura(int mes, int ano)
{
    // Periods outside 1 to 12, such as 0 or 13 to 15, take 31.
    return mes >= 1 && mes <= 12 ? DiasNoMes(ano, mes) : 31;
}

PlanoImportacao PlanearEFatura(const QList<LinhaEFatura> &linhas, const ContasEFatura &contas,
                               const OpcoesEFatura &opcoes, const QByteArray &sha256)
{
    PlanoImportacao plano;
    plano.tipo = TipoImportacaoEFatura;
    plano.sha256 = sha256;
    plano.primeiroNumero = opcoes.primeiroNumero;
    plano.recusarNumerosUsados = true;
    auto contaFornecedor = [&](const LinhaEFatura &e) { return NomeConta(contas.preFT, e.nif, contas.digitos); };
    // Every row adds a party, annulled or ignored rows included. Its code is always built from the
    // FT prefix, whatever the type.
    for (const LinhaEFatura &e : linhas) {
        Parte p;
        p.codigo = contaFornecedor(e);
        p.nome = e.comerciante;
        p.pais = QStringLiteral("PT");
        p.contrib = e.nif;
        p.completa = true;
        plano.partes << p;
    }
    const int dia = DiaEFatura(opcoes.mes, opcoes.ano);
    for (const LinhaEFatura &e : linhas) {
        if (e.situacao == QLatin1String("Anulado") || e.situacao == QLatin1String("Ignorado"))
            continue;
        DocumentoPlaneado d;
        const auto tipo = TipoDocumentoDe(e.tipo);
        // A type that TipoDocumentoDe does not know yields a document with only a note and no
        // posting lines.
        if (!tipo) {
            d.notas << QStringLiteral(" - Documento não importado: tipo \"%1\", Nº %2 de %3 %4 (linha %5)")
                           .arg(e.tipo, e.numero, e.nif, e.comerciante)
                           .arg(e.linha);
            plano.documentos << d;
            continue;
        }
        // Exactly one of base and isento is set: a row with VAT posts its base, and a row without
        // VAT posts its whole total as exempt.
        Montante iva = e.iva, base, isento;
        if (!iva.isZero())
            base = e.incidencia;
        else
            isento = e.total;
        const bool nc = *tipo == TipoDocumento::NC;
        const QString despesa = nc ? (iva.isZero() ? contas.devIsento : contas.devNormal) : contas.contaSetor(e.setor, !iva.isZero());
        const QString contaIva = nc ? contas.ivaDevolucoes : contas.ivaNormal;
        // A party line is used when the NIF reads as a positive number, except that FT always has
        // one and FS never does.
        bool comParte = e.nif.toLongLong() > 0;
        if (*tipo == TipoDocumento::FT)
            comParte = true;
        else if (*tipo == TipoDocumento::FS)
            comParte = false;
        // The list is indexed by the TipoDocumento value, so it must follow that enum's order.
        const QString prefixoDes = QList<QString>{contas.desFT, contas.desFS, contas.desFR, contas.desND, contas.desNC}[int(*tipo)];
        const QString descricao = prefixoDes + QLatin1Char(' ') + e.numero;
        const QDate dataDoc = DataEFatura(e.data);
        // Lines are dated the period's last day. The document date is added only when its year is
        // after 1999, which also drops an invalid date, whose year is 0.
        auto linha = [&](bool debito, const QString &conta, Montante valor) {
            LinhaPlaneada l = LinhaDeDocumento(conta, opcoes.mes, dia, opcoes.diario, descricao, debito, valor);
            if (dataDoc.year() > 1999)
                l.dataDocumento = dataDoc;
            l.pais = QStringLiteral("PT");
            l.contrib = e.nif;
            l.fullNif = QStringLiteral("PT") + UpperAlphaNum(e.nif);
            d.linhas << l;
        };
        // For example, a total of 123,00 with VAT 23,00 posts 123,00 to the party or generic
        // account, 100,00 to the expense and 23,00 to the VAT account, each on the side its step
        // gives.
        for (const Passo &p : PassosDocumento(Padrao::Compras, *tipo, comParte).passos) {
            switch (p.papel) {
            case Papel::Parte:
                linha(p.debito, contaFornecedor(e), e.total);
                break;
            case Papel::Generica:
                linha(p.debito, p.generica == QLatin1String("FS") ? contas.genFS : contas.genFR, e.total);
                break;
            case Papel::Documento:
            case Papel::Devolucoes:
                // Only positive amounts post, so a zero base adds neither the expense nor the VAT
                // line.
                if (isento > Montante())
                    linha(p.debito, despesa, isento);
                if (base > Montante() && iva > Montante()) {
                    linha(p.debito, despesa, base);
                    linha(p.debito, contaIva, iva);
                }
                break;
            }
        }
        plano.documentos << d;
    }
    return plano;
}

} // namespace importacao
