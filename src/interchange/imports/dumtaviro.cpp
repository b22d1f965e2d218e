/*
 * Reads the customers and sales-documents tables of a Dumerai/Taviro export and turns them into an
 * import plan of sales entries. The readers resolve each required column once and then walk the
 * live records. ContasDumtaviro loads and saves the accounts and texts through one key table, so
 * ler and gravar stay in step. DumtaviroPlanner maps each document code to a kind, picks its
 * descriptive text and the customer account, and follows the kind's steps to emit the customer,
 * generic, sales or returns lines.
 */
#include "interchange/imports/dumtaviro.h"

#include "core/app/orvaneini.h"
#include "core/app/routines.h"
#include "interchange/imports/chaves_ini.h"
#include "interchange/imports/padroes_documentos.h"
#include "interchange/imports/tabela_dbf.h"

namespace importacao {

namespace {

// Pairs a settings key, before ChaveIni spelling, with the ContasDumtaviro text member it fills;
// ler and gravar both iterate this table, so a new text field needs only a row here.
struct ChaveTexto {
    const char *chave;
    QString ContasDumtaviro::*campo;
};

const QList<ChaveTexto> &chavesTexto()
{
    using C = ContasDumtaviro;
    static const QList<ChaveTexto> c{
        {"Contas IVA - Red", &C::ivaRed},     {"Contas IVA - Int", &C::ivaInt},     {"Contas IVA - Nor", &C::ivaNor},
        {"Contas IVA - Dev", &C::ivaDev},     {"Contas Vendas - Red", &C::venRed},  {"Contas Vendas - Int", &C::venInt},
        {"Contas Vendas - Nor", &C::venNor},  {"Contas Vendas - Ise", &C::venIse},  {"Contas Vendas - CEE", &C::venCEE},
        {"Contas Vendas - Outros", &C::venOut}, {"Devoluções - Red", &C::devRed},   {"Devoluções - Int", &C::devInt},
        {"Devoluções - Nor", &C::devNor},     {"Devoluções - Ise", &C::devIse},     {"Descritivo - Fat", &C::desFat},
        {"Descritivo - FR", &C::desFR},       {"Descritivo - FS", &C::desFS},       {"Descritivo - Rec", &C::desRec},
        {"Descritivo - NC", &C::desNC},       {"Prefixo - Fat", &C::preFat},        {"Prefixo - VD", &C::preVD},
        {"Prefixo - Rec", &C::preRec},        {"Prefixo - NC", &C::preNC},          {"Prefixo - CEE", &C::preCEE},
        {"Prefixo - Outros", &C::preOut},     {"Genérica - VD", &C::genVD},         {"Genérica - VB", &C::genVB},
        {"Genérica - Rec", &C::genRec},
    };
    return c;
}

// These three keys are used as they stand, without going through ChaveIni.
const QString ChaveTemp = QStringLiteral("Usar a pasta do calvinor");
const QString ChavePasta = QStringLiteral("Pasta de origem");
const QString ChaveDigitos = QStringLiteral("Número mínimo de dígitos");
// The journal by its code: the list's position moves when a journal is added.

std::optional<TipoDocumento> tipoDe(int tipo)
{
    // The codes handled; Tratado rests on this switch, so a code added here is both read with all
    // its fields and posted. Any other code, and the -1 given to codes outside 0..999, is only
    // noted.
    switch (tipo) {
    case 11:
        return TipoDocumento::FT;
    case 12:
    case 16:
        return TipoDocumento::FR;
    case 13:
    case 15:
        return TipoDocumento::FS;
    case 31:
        return TipoDocumento::Recibo;
    case 40:
        return TipoDocumento::NC;
    default:
        return std::nullopt;
    }
}

} // namespace

QString NomeFicheiroDumtaviro(const QString &contribFirma, bool comData, int ano, int mes, bool clientes)
{
    // The tax number is reduced to its digits through StrDigitsToInt before it is formatted.
    QString nome = QStringLiteral("SNC_") + QString::number(StrDigitsToInt(contribFirma));
    if (comData)
        nome += QStringLiteral("_%1-%2").arg(ano, 4, 10, QLatin1Char('0')).arg(mes, 2, 10, QLatin1Char('0'));
    return nome + (clientes ? QStringLiteral("_CliMes.dbf") : QStringLiteral("_CliHis.dbf"));
}

static QHash<qint64, ClienteDumtaviro> lerClientes(const DbfTable &t)
{
    // Column positions are resolved before any record is read, so the loop only indexes by number.
    const int cNum = t.campoObrigatorio(QStringLiteral("CNUM"));
    const int cNom = t.campoObrigatorio(QStringLiteral("CNOM"));
    const int cPais = t.campoObrigatorio(QStringLiteral("CPAIS"));
    const int cContrib = t.campoObrigatorio(QStringLiteral("CCONTRIB"));
    QHash<qint64, ClienteDumtaviro> r;
    for (int i = 0; i < t.registos(); ++i) {
        // Deleted records are skipped.
        if (t.apagado(i))
            continue;
        ClienteDumtaviro c;
        c.numero = t.inteiro(i, cNum);
        c.nome = t.texto(i, cNom);
        c.pais = t.texto(i, cPais).trimmed();
        c.contrib = t.texto(i, cContrib);
        // On a repeated customer number the first record wins; later duplicates are dropped.
        if (!r.contains(c.numero))
            r.insert(c.numero, c);
    }
    return r;
}

Resultado<QHash<qint64, ClienteDumtaviro>> LerClientesDumtaviro(const DbfTable &t)
{
    // Capturar runs the reading and hands back its outcome as a Resultado.
    return Capturar([&] { return lerClientes(t); });
}

static QList<DocumentoDumtaviro> lerDocumentos(const DbfTable &t)
{
    const int cTip = t.campoObrigatorio(QStringLiteral("SicTip"));
    const int cCli = t.campoObrigatorio(QStringLiteral("SicCli"));
    const int cDoc = t.campoObrigatorio(QStringLiteral("SicDoc"));
    const int cVal = t.campoObrigatorio(QStringLiteral("SicVal"));
    const int cDat = t.campoObrigatorio(QStringLiteral("SicDat"));
    const int cPreco = t.campoObrigatorio(QStringLiteral("SicPreco"));
    int cInc[4], cIva[4];
    for (int n = 0; n < 4; ++n) {
        cInc[n] = t.campoObrigatorio(QStringLiteral("SicInc%1").arg(n));
        // There is no SicIva0 column: the exempt band has no VAT, so its slot holds -1 and is
        // never read, since the loop below reads VAT only for n > 0.
        cIva[n] = n == 0 ? -1 : t.campoObrigatorio(QStringLiteral("SicIva%1").arg(n));
    }
    QList<DocumentoDumtaviro> r;
    for (int i = 0; i < t.registos(); ++i) {
        if (t.apagado(i))
            continue;
        DocumentoDumtaviro d;
        // Counts deleted records too, so this is the record's position in the file, used in the
        // "not imported" note.
        d.registo = i + 1;
        const qint64 tipo = t.inteiro(i, cTip);
        d.tipo = tipo >= 0 && tipo <= 999 ? int(tipo) : -1;
        d.numero = t.texto(i, cDoc).trimmed();
        // Only records of a handled kind read the customer, amounts and date; the others keep
        // their defaults and only their kind and number matter.
        if (DumtaviroPlanner::Tratado(d.tipo)) {
            d.cliente = t.inteiro(i, cCli);
            d.valor = t.montante(i, cVal);
            const auto data = t.data(i, cDat);
            // A handled document must carry a date; recusar is called with the document's number
            // otherwise.
            if (!data)
                t.recusar(i, QStringLiteral("o documento %1 não tem data").arg(d.numero));
            d.data = *data;
            d.preco = t.inteiro(i, cPreco);
            for (int n = 0; n < 4; ++n) {
                d.incidencia[n] = t.montante(i, cInc[n]);
                if (n > 0)
                    d.iva[n] = t.montante(i, cIva[n]);
            }
        }
        r << d;
    }
    return r;
}

Resultado<QList<DocumentoDumtaviro>> LerDocumentosDumtaviro(const DbfTable &t)
{
    return Capturar([&] { return lerDocumentos(t); });
}

Resultado<LeituraDumtaviro> LerDumtaviro(const QString &ficheiroClientes, const QString &ficheiroDocumentos)
{
    // One Capturar covers opening both tables as well as reading them, so a table that cannot be
    // opened yields a refusal rather than escaping.
    return Capturar([&] {
        const DbfTable clientes(ficheiroClientes);
        const DbfTable documentos(ficheiroDocumentos);
        return LeituraDumtaviro{lerClientes(clientes), lerDocumentos(documentos)};
    });
}

void ContasDumtaviro::ler(const OrvaneIni &ini, const QString &documentos)
{
    // A default-constructed instance supplies each field's default when its key is missing.
    const ContasDumtaviro padrao;
    for (const ChaveTexto &c : chavesTexto())
        this->*c.campo = ini.ReadString(SeccaoDumtaviro, ChaveIni(QString::fromUtf8(c.chave)), padrao.*c.campo);
    digitos = ini.ReadInteger(SeccaoDumtaviro, ChaveDigitos, padrao.digitos);
    // Only a stored 1 turns the option on; a missing key reads as 0, and gravar writes 1 or 0 to
    // match.
    pastaTemp = ini.ReadInteger(SeccaoDumtaviro, ChaveTemp, 0) == 1;
    // A missing folder key falls back to the documents path the caller passes.
    pasta = ini.ReadString(SeccaoDumtaviro, ChavePasta, documentos);
}

void ContasDumtaviro::gravar(OrvaneIni &ini) const
{
    // Every write of this method happens while this one UpdateScope is held.
    OrvaneIni::UpdateScope uma(ini);
    ini.WriteInteger(SeccaoDumtaviro, ChaveTemp, pastaTemp ? 1 : 0);
    ini.WriteString(SeccaoDumtaviro, ChavePasta, pasta);
    for (const ChaveTexto &c : chavesTexto())
        ini.WriteString(SeccaoDumtaviro, ChaveIni(QString::fromUtf8(c.chave)), this->*c.campo);
    ini.WriteInteger(SeccaoDumtaviro, ChaveDigitos, digitos);
}

void ContasDumtaviro::ApagarChavesObsoletas(OrvaneIni &ini)
{
    OrvaneIni::UpdateScope uma(ini);
    // None of these keys appears in chavesTexto, so gravar never writes them back. Each is spelt
    // through ChaveIni like the live keys and deleted only when present.
    for (const char *k : {"Contas IVA - Agr", "Contas Vendas - Agr", "Devoluções - Agr", "Descritivo - Dev", "Descritivo - ND",
                          "Descritivo - AL", "Prefixo - Dev", "Prefixo - ND", "Prefixo - AL", "Descritivo - VD",
                          "Descritivo - VB"}) {
        const QString chave = ChaveIni(QString::fromUtf8(k));
        if (ini.ValueExists(SeccaoDumtaviro, chave))
            ini.DeleteKey(SeccaoDumtaviro, chave);
    }
}

DumtaviroPlanner::DumtaviroPlanner(const ContasDumtaviro &contas, const OpcoesDumtaviro &opcoes)
    : contas_(contas)
    , opcoes_(opcoes)
{
}

bool DumtaviroPlanner::Tratado(int tipo)
{
    return tipoDe(tipo).has_value();
}

ForaDoAno DumtaviroPlanner::DocumentosForaDoAno(const QList<DocumentoDumtaviro> &documentos, int ano)
{
    // With no document outside the year the count stays 0 and both dates stay invalid; the first
    // counted document sets both.
    ForaDoAno r;
    for (const DocumentoDumtaviro &d : documentos) {
        // Unhandled kinds are ignored, matching the documents that IntegrarMovimentos actually
        // posts.
        if (!Tratado(d.tipo) || d.data.year() == ano)
            continue;
        ++r.documentos;
        if (!r.primeira.isValid() || d.data < r.primeira)
            r.primeira = d.data;
        if (!r.ultima.isValid() || d.data > r.ultima)
            r.ultima = d.data;
    }
    return r;
}

QString DumtaviroPlanner::ContaCliente(const DocumentoDumtaviro &d) const
{
    QString prefixo;
    // Prefix by raw code: 12 and 16 use the VD prefix, 31 the receipt prefix, 40 the credit-note
    // prefix, and every other code (11, 13, 15) the invoice prefix.
    switch (d.tipo) {
    case 12:
    case 16:
        prefixo = contas_.preVD;
        break;
    case 31:
        prefixo = contas_.preRec;
        break;
    case 40:
        prefixo = contas_.preNC;
        break;
    default:
        prefixo = contas_.preFat;
        break;
    }
    return NomeConta(prefixo, QString::number(d.cliente), contas_.digitos);
}

std::optional<Parte> DumtaviroPlanner::AbrirContaCliente(const QString &codigo, const DocumentoDumtaviro &d,
                                                         const QHash<qint64, ClienteDumtaviro> &clientes) const
{
    const auto it = clientes.constFind(d.cliente);
    if (it == clientes.constEnd())
        return std::nullopt;
    Parte p;
    p.codigo = codigo;
    p.nome = it->nome;
    // A blank country becomes "PT"; any other is uppercased.
    p.pais = it->pais.isEmpty() ? QStringLiteral("PT") : it->pais.toUpper();
    // A blank number leaves a stored account as it is; a number without digits is the final
    // consumer's.
    p.contrib = it->contrib.trimmed().isEmpty() ? QString() : QString::number(StrDigitsToInt(it->contrib));
    // Created from the file even without a number, so that it keeps its name.
    p.completa = true;
    p.notaContribuinte = QStringLiteral(" - Contrib. Actualizado: ");
    return p;
}

LinhaPlaneada DumtaviroPlanner::linha(const DocumentoDumtaviro &d, const QString &descricao, bool debito,
                                      const QString &conta, Montante valor) const
{
    // Only month and day are taken from the document's date; the journal comes from the options.
    return LinhaDeDocumento(conta, d.data.month(), d.data.day(), opcoes_.diario, descricao, debito, valor);
}

void DumtaviroPlanner::lancar(const DocumentoDumtaviro &d, const QString &descricao, bool devolucao,
                              DocumentoPlaneado &doc) const
{
    // Sales post as credits and returns as debits; returns also take all three VAT rates into the
    // single ivaDev account.
    const bool debito = devolucao;
    const QString isento = devolucao ? contas_.devIse : contas_.venIse;
    const QString vendas[4] = {isento, devolucao ? contas_.devRed : contas_.venRed, devolucao ? contas_.devInt : contas_.venInt,
                               devolucao ? contas_.devNor : contas_.venNor};
    const QString iva[4] = {QString(), devolucao ? contas_.ivaDev : contas_.ivaRed, devolucao ? contas_.ivaDev : contas_.ivaInt,
                            devolucao ? contas_.ivaDev : contas_.ivaNor};
    // The exempt band has no VAT, so its incidence is posted alone when positive.
    if (d.incidencia[0] > Montante())
        doc.linhas << linha(d, descricao, debito, isento, d.incidencia[0]);
    for (int n = 1; n <= 3; ++n) {
        // A band is posted only when both its incidence and its VAT are positive.
        if (!(d.incidencia[n] > Montante() && d.iva[n] > Montante()))
            continue;
        // For preco below 5 the incidence is already net; from 5 up it includes VAT. For example,
        // incidence 123 and VAT 23 give a base of 100 plus a VAT line of 23.
        const Montante base = d.preco < 5 ? d.incidencia[n] : d.incidencia[n] - d.iva[n];
        doc.linhas << linha(d, descricao, debito, vendas[n], base);
        doc.linhas << linha(d, descricao, debito, iva[n], d.iva[n]);
    }
}

void DumtaviroPlanner::LancarVendas(const DocumentoDumtaviro &d, const QString &descricao, DocumentoPlaneado &doc) const
{
    lancar(d, descricao, false, doc);
}

void DumtaviroPlanner::LancarDevolucoes(const DocumentoDumtaviro &d, const QString &descricao, DocumentoPlaneado &doc) const
{
    lancar(d, descricao, true, doc);
}

PlanoImportacao DumtaviroPlanner::IntegrarMovimentos(const QList<DocumentoDumtaviro> &documentos,
                                                     const QHash<qint64, ClienteDumtaviro> &clientes,
                                                     const QByteArray &sha256) const
{
    PlanoImportacao plano;
    plano.tipo = TipoImportacaoDumtaviro;
    plano.sha256 = sha256;
    plano.primeiroNumero = opcoes_.primeiroNumero;
    // Document numbers already in use are refused, counting from the first number in the options.
    plano.recusarNumerosUsados = true;
    for (const DocumentoDumtaviro &d : documentos) {
        const auto tipo = tipoDe(d.tipo);
        // An unhandled record still becomes a document, holding only a note, so the plan keeps the
        // file's order.
        if (!tipo) {
            DocumentoPlaneado nota;
            nota.notas << QStringLiteral(" - Documento não importado: tipo %1, Nº %2 (registo %3)").arg(d.tipo).arg(d.numero).arg(d.registo);
            plano.documentos << nota;
            continue;
        }
        // Customer number 0 or below means no customer, and PassosDocumento picks the steps for
        // that case.
        const bool comCliente = d.cliente >= 1;
        const PadraoDocumento padrao = PassosDocumento(Padrao::Vendas, *tipo, comCliente);
        QString des;
        switch (*tipo) {
        case TipoDocumento::FT:
            des = contas_.desFat;
            break;
        case TipoDocumento::FR:
            des = contas_.desFR;
            break;
        case TipoDocumento::FS:
            des = contas_.desFS;
            break;
        case TipoDocumento::Recibo:
            des = contas_.desRec;
            break;
        default:
            des = contas_.desNC;
            break;
        }
        // For example, the default invoice text and number "A/12" give "Fatura A/12".
        const QString descricao = des + QLatin1Char(' ') + d.numero;
        const QString cliente = ContaCliente(d);
        DocumentoPlaneado doc;
        // A customer is described for opening only when the steps ask for it and the customers
        // file has that number.
        if (padrao.abrirParte)
            if (const auto p = AbrirContaCliente(cliente, d, clientes))
                doc.abrir << *p;
        for (const Passo &p : padrao.passos) {
            switch (p.papel) {
            case Papel::Parte:
                // The customer line carries the document's total.
                doc.linhas << linha(d, descricao, p.debito, cliente, d.valor);
                break;
            case Papel::Generica: {
                // "VB" and "Rec" select their generic accounts; any other name falls to the VD
                // account.
                const QString conta = p.generica == QLatin1String("VB") ? contas_.genVB
                    : p.generica == QLatin1String("Rec")                ? contas_.genRec
                                                                        : contas_.genVD;
                doc.linhas << linha(d, descricao, p.debito, conta, d.valor);
                break;
            }
            case Papel::Documento:
                LancarVendas(d, descricao, doc);
                break;
            case Papel::Devolucoes:
                LancarDevolucoes(d, descricao, doc);
                break;
            }
        }
        // Each handled document is added even if its steps produced no lines.
        plano.documentos << doc;
    }
    return plano;
}

} // namespace importacao
