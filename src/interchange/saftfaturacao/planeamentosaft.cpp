#include "interchange/saftfaturacao/planeamentosaft.h"

#include "core/app/routines.h"
#include "interchange/imports/padroes_documentos.h"

#include <QStringBuilder>

using namespace importacao;

namespace saftfaturacao {

namespace {

QString paisDe(const QString &country)
{
    const QString p = country.trimmed().toUpper();
    return p.isEmpty() || p.size() > 2 ? QStringLiteral("PT") : p;
}

bool documentoSaltado(const Fatura &f)
{
    return f.invoiceStatus == QLatin1String("A") || f.invoiceStatus == QLatin1String("F");
}

bool reciboSaltado(const Pagamento &p)
{
    return p.anulado() || p.paymentType == QLatin1String("RC");
}

// "FT: FT A/1": one allocation a document.
QString descricaoDe(const QString &prefixo, const QString &numero)
{
    return prefixo % QLatin1Char(' ') % numero;
}

QString data(const QDate &d)
{
    return d.toString(QStringLiteral("dd-MM-yyyy"));
}

struct Par {
    Balde inc, iva;
};
// In the order the lines are written: reduced, intermediate, normal.
constexpr Par ParesBens[] = {{incRED, ivaRED}, {incINT, ivaINT}, {incNOR, ivaNOR}};
constexpr Par ParesServicos[] = {{incRED_S, ivaRED_S}, {incINT_S, ivaINT_S}, {incNOR_S, ivaNOR_S}};

} // namespace

ForaDoAno DocumentosForaDoAno(const Listas &listas, int ano, const OpcoesIntegracao &opcoes)
{
    ForaDoAno r;
    auto contar = [&](const QDate &d) {
        if (!d.isValid() || d.year() == ano)
            return;
        ++r.quantos;
        if (!r.primeira.isValid() || d < r.primeira)
            r.primeira = d;
        if (!r.ultima.isValid() || d > r.ultima)
            r.ultima = d;
    };
    if (opcoes.importarDocumentos)
        for (const Fatura &f : listas.faturas)
            if (!documentoSaltado(f) && TipoDocumentoDe(f.invoiceType))
                contar(f.invoiceDate);
    if (opcoes.importarPagamentos)
        for (const Pagamento &p : listas.pagamentos)
            if (!reciboSaltado(p))
                contar(p.transactionDate);
    return r;
}

QString PerguntaForaDoAno(const ForaDoAno &f, int ano)
{
    return QStringLiteral("%1 documentos não são de %2 (de %3 a %4). Integrar nos períodos do seu mês?")
        .arg(f.quantos)
        .arg(ano)
        .arg(data(f.primeira), data(f.ultima));
}

SaftInvoicingPlanner::SaftInvoicingPlanner(ContasSaft contas, OpcoesIntegracao opcoes, ContribGuardado guardado)
    : contas_(std::move(contas))
    , opcoes_(std::move(opcoes))
    , guardado_(std::move(guardado))
{
}

PlanoImportacao SaftInvoicingPlanner::planearOuRecusar(const Listas &listas)
{
    plano_ = {};
    plano_.tipo = TipoImportacaoSaft;
    plano_.sha256 = listas.sha256;
    plano_.primeiroNumero = opcoes_.primeiroNumero;
    // Two documents under one number would merge: a number in use refuses the run.
    plano_.recusarNumerosUsados = true;
    plano_.documentos.reserve(1 + (opcoes_.importarDocumentos ? listas.faturas.size() : 0)
                              + (opcoes_.importarPagamentos ? listas.pagamentos.size() : 0));
    destinos_.clear();
    clientes(listas);
    if (opcoes_.importarDocumentos)
        for (const Fatura &f : listas.faturas)
            documento(f);
    if (opcoes_.importarPagamentos)
        for (const Pagamento &p : listas.pagamentos)
            recibo(p);
    return std::move(plano_);
}

Resultado<PlanoImportacao> SaftInvoicingPlanner::planear(const Listas &listas)
{
    return Capturar([&] { return planearOuRecusar(listas); });
}

void SaftInvoicingPlanner::clientes(const Listas &listas)
{
    // Who holds each code in this run: the tax number (UpperAlphaNum) of the first customer with
    // one that took it.
    QHash<QString, QString> donos;
    auto detida = [&](const QString &codigo, const QString &meu, const QString &contrib) {
        const auto dono = donos.constFind(codigo);
        if (dono != donos.constEnd() && *dono != meu)
            return true;
        if (guardado_) {
            // The account keeps the first characters of a long foreign number only.
            const std::optional<QString> g = guardado_(codigo);
            if (!g)
                return false;
            const QString guardado = UpperAlphaNum(*g);
            if (!guardado.isEmpty() && guardado != UpperAlphaNum(contrib.left(TamanhoContribConta)))
                return true;
        }
        return false;
    };
    DocumentoPlaneado avisos;
    plano_.partes.reserve(listas.clientes.size());
    for (const Cliente &c : listas.clientes) {
        const QString pais = paisDe(c.country);
        const QString prefixo = contas_.prefixo(pais, false, opcoes_.paisesUE);
        QString numero = QString::number(c.numero);
        QString codigo = NomeConta(prefixo, numero, contas_.digitos);
        const QString meu = UpperAlphaNum(c.customerTaxID);
        if (!meu.isEmpty() && detida(codigo, meu, c.customerTaxID)) {
            // Cut or normalised numbers would put two taxpayers in one account.
            const QString outro = QString::number(StrDigitsToInt(c.customerTaxID));
            const QString alternativa = NomeConta(prefixo, outro, contas_.digitos);
            if (detida(alternativa, meu, c.customerTaxID))
                Recusar(QStringLiteral("O cliente %1 (contribuinte %2) não tem conta própria: as contas %3 e %4 "
                                            "pertencem a outros contribuintes.")
                                 .arg(c.customerID, c.customerTaxID, codigo, alternativa));
            avisos.notas << QStringLiteral(" - Cliente %1 (contribuinte %2): a conta %3 é de outro contribuinte; fica na conta %4")
                                .arg(c.customerID, c.customerTaxID, codigo, alternativa);
            numero = outro;
            codigo = alternativa;
        }
        if (const auto [i, novo] = destinos_.try_emplace(c.customerID); novo) {
            i->second.numeroConta = numero;
            i->second.cliente = &c;
        }
        if (!meu.isEmpty() && !donos.contains(codigo))
            donos.insert(codigo, meu);
        importacao::Parte &p = plano_.partes.emplaceBack();
        p.codigo = codigo;
        p.nome = c.companyName;
        p.pais = pais;
        p.contrib = c.customerTaxID;
        p.completa = true;
        p.morada = c.addressDetail;
        p.codPostal = c.postalCode;
        p.local = c.city;
        p.numGes = c.numero;
    }
    if (!avisos.notas.isEmpty())
        plano_.documentos << avisos;
}

const SaftInvoicingPlanner::Destino &SaftInvoicingPlanner::destino(const QString &customerID, qint64 numero)
{
    // A CustomerID of no customer of the file takes an entry of its own.
    Destino &d = destinos_[customerID];
    if (d.numero == numero)
        return d;
    d.numero = numero;
    d.parte = {};
    if (numero > 0 && d.cliente) {
        const Cliente &c = *d.cliente;
        d.parte.pais = paisDe(c.country);
        d.parte.contrib = c.customerTaxID;
        d.parte.nome = c.companyName;
        d.parte.fullNif = d.parte.pais + UpperAlphaNum(d.parte.contrib);
    }
    const QString n = d.cliente ? d.numeroConta : QString::number(numero);
    for (const bool recibo : {false, true}) {
        importacao::Parte &conta = d.conta[recibo];
        conta = {};
        conta.codigo = NomeConta(contas_.prefixo(d.parte.pais, recibo, opcoes_.paisesUE), n, contas_.digitos);
        conta.nome = d.parte.nome;
        conta.pais = d.parte.pais;
        conta.contrib = d.parte.contrib;
    }
    return d;
}

void SaftInvoicingPlanner::saltar(const QString &nota)
{
    DocumentoPlaneado d;
    d.notas << nota;
    plano_.documentos << d;
}

void SaftInvoicingPlanner::comecar(const Destino &d, const QDate &data, const QString &descricao)
{
    doc_ = &plano_.documentos.emplaceBack();
    int ano = 0;
    data.getDate(&ano, &modelo_.mes, &modelo_.dia);
    modelo_.diario = contas_.diario;
    modelo_.descricao = descricao;
    modelo_.dataDocumento = ano > 1999 ? data : QDate();
    modelo_.pais = d.parte.pais;
    modelo_.contrib = d.parte.contrib;
    modelo_.fullNif = d.parte.fullNif;
}

void SaftInvoicingPlanner::documento(const Fatura &f)
{
    if (documentoSaltado(f)) {
        saltar(QStringLiteral(" - Documento %1 não importado: %2").arg(f.invoiceNo,
               f.invoiceStatus == QLatin1String("A") ? QStringLiteral("anulado (Status = A)")
                                                     : QStringLiteral("facturado noutro documento (Status = F)")));
        return;
    }
    const auto tipo = TipoDocumentoDe(f.invoiceType);
    if (!tipo) {
        saltar(QStringLiteral(" - Documento %1 não importado: tipo \"%2\"").arg(f.invoiceNo, f.invoiceType));
        return;
    }
    if (!f.invoiceDate.isValid())
        Recusar(QStringLiteral("O documento %1 não tem uma data válida.").arg(f.invoiceNo));
    const QString *prefixo = nullptr;
    switch (*tipo) {
    case TipoDocumento::FT: prefixo = &contas_.desFat; break;
    case TipoDocumento::FS: prefixo = &contas_.desFS; break;
    case TipoDocumento::FR: prefixo = &contas_.desFR; break;
    case TipoDocumento::ND: prefixo = &contas_.desND; break;
    case TipoDocumento::NC: prefixo = &contas_.desNC; break;
    case TipoDocumento::Recibo: break;
    }
    const Destino &d = destino(f.customerID, f.numeroCliente);
    comecar(d, f.invoiceDate, descricaoDe(prefixo ? *prefixo : QString(), f.invoiceNo));
    const importacao::Parte &conta = d.conta[0];
    const PadraoDocumento padrao = PassosDocumento(Padrao::Vendas, *tipo, f.numeroCliente >= 1);
    if (padrao.abrirParte)
        doc_->abrir << conta;
    // The buckets' lines first, so that the document's lines are allocated once.
    std::optional<LinhasDosBaldes> porLado[2];
    qsizetype quantas = 0;
    for (const Passo &p : padrao.passos) {
        if (p.papel != Papel::Documento && p.papel != Papel::Devolucoes) {
            ++quantas;
            continue;
        }
        const bool devolucao = p.papel == Papel::Devolucoes;
        if (!porLado[devolucao])
            porLado[devolucao] = baldes(f, devolucao);
        quantas += porLado[devolucao]->quantas;
    }
    doc_->linhas.reserve(quantas);
    for (const Passo &p : padrao.passos) {
        switch (p.papel) {
        case Papel::Parte:
            GravarLinha(p.debito, conta.codigo, f.grossTotal);
            break;
        case Papel::Generica:
            GravarLinha(p.debito, p.generica == QLatin1String("VB") ? contas_.genVB : contas_.genVD, f.grossTotal);
            break;
        case Papel::Documento:
        case Papel::Devolucoes: {
            // Sales lines are credits, return lines debits.
            const bool devolucao = p.papel == Papel::Devolucoes;
            const LinhasDosBaldes &b = *porLado[devolucao];
            for (int i = 0; i < b.quantas; ++i)
                GravarLinha(devolucao, *b.linhas[size_t(i)].conta, b.linhas[size_t(i)].valor);
            break;
        }
        }
    }
    doc_ = nullptr;
}

void SaftInvoicingPlanner::recibo(const Pagamento &p)
{
    if (p.anulado()) {
        saltar(QStringLiteral(" - Recibo %1 não importado: anulado (Status = A)").arg(p.paymentRefNo));
        return;
    }
    if (p.paymentType == QLatin1String("RC")) {
        saltar(QStringLiteral(" - Recibo %1 não importado: recibo de IVA de caixa (RC)").arg(p.paymentRefNo));
        return;
    }
    if (!p.transactionDate.isValid())
        Recusar(QStringLiteral("O recibo %1 não tem uma data válida.").arg(p.paymentRefNo));
    const Destino &d = destino(p.customerID, p.numeroCliente);
    comecar(d, p.transactionDate, descricaoDe(contas_.desRec, p.paymentRefNo));
    const importacao::Parte &conta = d.conta[1];
    const PadraoDocumento padrao = PassosDocumento(Padrao::Vendas, TipoDocumento::Recibo, p.numeroCliente >= 1);
    if (padrao.abrirParte)
        doc_->abrir << conta;
    doc_->linhas.reserve(padrao.passos.size());
    for (const Passo &s : padrao.passos)
        GravarLinha(s.debito, s.papel == Papel::Parte ? conta.codigo : contas_.genRec, p.grossTotal);
    doc_ = nullptr;
}

void SaftInvoicingPlanner::GravarLinha(bool debito, const QString &codigo, Montante valor)
{
    LinhaPlaneada &l = doc_->linhas.emplaceBack(modelo_);
    l.conta = codigo;
    l.debito = debito;
    l.valor = valor;
}

// Returns of goods and services of a rate share its returns account and all their VAT the
// returns VAT account.
SaftInvoicingPlanner::LinhasDosBaldes SaftInvoicingPlanner::baldes(const Fatura &f, bool devolucao) const
{
    std::array<Montante, NumeroBaldes> v;   // most are empty
    for (int b = 0; b < NumeroBaldes; ++b)
        v[size_t(b)] = f.balde(Balde(b)).isZero() ? Montante() : f.baldeMostrado(Balde(b));
    const QString *const ivaTaxa[] = {&contas_.ivaRed, &contas_.ivaInt, &contas_.ivaNor};
    const QString *const devTaxa[] = {&contas_.devRed, &contas_.devInt, &contas_.devNor};
    const QString *const venTaxa[] = {&contas_.venRed, &contas_.venInt, &contas_.venNor};
    const QString *const serTaxa[] = {&contas_.serRed, &contas_.serInt, &contas_.serNor};
    auto contaBase = [&](bool servico, int taxa) -> const QString & {
        return *(devolucao ? devTaxa[taxa] : servico ? serTaxa[taxa] : venTaxa[taxa]);
    };
    auto contaIva = [&](int taxa) -> const QString & { return devolucao ? contas_.ivaDev : *ivaTaxa[taxa]; };

    LinhasDosBaldes r;
    // A single rate: the document's own totals, free of the buckets' rounding.
    int cheios = 0, taxaUnica = 0;
    bool servicoUnico = false;
    int naoZero = 0;
    for (const Montante &m : v)
        if (!m.isZero())
            ++naoZero;
    for (int s = 0; s < 2; ++s)
        for (int t = 0; t < 3; ++t) {
            const Par par = s ? ParesServicos[t] : ParesBens[t];
            if (!v[par.inc].isZero() && !v[par.iva].isZero()) {
                ++cheios;
                taxaUnica = t;
                servicoUnico = s == 1;
            }
        }
    if (cheios == 1 && naoZero == 2) {
        r.juntar(contaBase(servicoUnico, taxaUnica), f.netTotal);
        r.juntar(contaIva(taxaUnica), f.taxPayable);
        return r;
    }
    const Montante zero;
    for (int s = 0; s < 2; ++s) {
        const Balde isento = s ? incISE_S : incISE;
        if (v[isento] > zero)
            r.juntar(devolucao ? contas_.devIse : s ? contas_.serIse : contas_.venIse, v[isento]);
        for (int t = 0; t < 3; ++t) {
            const Par par = s ? ParesServicos[t] : ParesBens[t];
            if (v[par.inc] > zero && v[par.iva] > zero) {
                r.juntar(contaBase(s == 1, t), v[par.inc]);
                r.juntar(contaIva(t), v[par.iva]);
            }
        }
    }
    return r;
}

} // namespace saftfaturacao
