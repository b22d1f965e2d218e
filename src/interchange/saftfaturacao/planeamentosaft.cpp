#include "interchange/saftfaturacao/planeamentosaft.h"

#include "core/app/routines.h"
#include "interchange/imports/padroes_documentos.h"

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
    clientes_.clear();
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
            if (g && !UpperAlphaNum(*g).isEmpty() && UpperAlphaNum(*g) != UpperAlphaNum(contrib.left(TamanhoContribConta)))
                return true;
        }
        return false;
    };
    DocumentoPlaneado avisos;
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
        clientes_.try_emplace(c.customerID, ClienteDoFicheiro{numero, &c});
        if (!meu.isEmpty() && !donos.contains(codigo))
            donos.insert(codigo, meu);
        importacao::Parte p;
        p.codigo = codigo;
        p.nome = c.companyName;
        p.pais = pais;
        p.contrib = c.customerTaxID;
        p.completa = true;
        p.morada = c.addressDetail;
        p.codPostal = c.postalCode;
        p.local = c.city;
        p.numGes = c.numero;
        plano_.partes << p;
    }
    if (!avisos.notas.isEmpty())
        plano_.documentos << avisos;
}

SaftInvoicingPlanner::Parte SaftInvoicingPlanner::parteDe(const QString &customerID, qint64 numero) const
{
    Parte p;
    if (numero > 0)
        if (const auto i = clientes_.find(customerID); i != clientes_.end()) {
            const Cliente *c = i->second.cliente;
            p.pais = paisDe(c->country);
            p.contrib = c->customerTaxID;
            p.nome = c->companyName;
            p.fullNif = p.pais + UpperAlphaNum(p.contrib);
        }
    return p;
}

QString SaftInvoicingPlanner::codigoCliente(const QString &customerID, qint64 numero, const QString &pais, bool recibo) const
{
    const auto i = clientes_.find(customerID);
    const QString n = i != clientes_.end() ? i->second.numeroConta : QString::number(numero);
    return NomeConta(contas_.prefixo(pais, recibo, opcoes_.paisesUE), n, contas_.digitos);
}

void SaftInvoicingPlanner::saltar(const QString &nota)
{
    DocumentoPlaneado d;
    d.notas << nota;
    plano_.documentos << d;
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
    fatura_ = &f;
    parte_ = parteDe(f.customerID, f.numeroCliente);
    data_ = f.invoiceDate;
    doc_ = {};
    const QString codigo = codigoCliente(f.customerID, f.numeroCliente, parte_.pais, false);
    QString descricao;
    switch (*tipo) {
    case TipoDocumento::FT: descricao = contas_.desFat; break;
    case TipoDocumento::FS: descricao = contas_.desFS; break;
    case TipoDocumento::FR: descricao = contas_.desFR; break;
    case TipoDocumento::ND: descricao = contas_.desND; break;
    case TipoDocumento::NC: descricao = contas_.desNC; break;
    case TipoDocumento::Recibo: break;
    }
    descricao += QLatin1Char(' ') + f.invoiceNo;
    const PadraoDocumento padrao = PassosDocumento(Padrao::Vendas, *tipo, f.numeroCliente >= 1);
    if (padrao.abrirParte)
        AbrirContaCliente(codigo);
    for (const Passo &p : padrao.passos) {
        switch (p.papel) {
        case Papel::Parte:
            GravarLinha(p.debito, codigo, f.grossTotal, descricao);
            break;
        case Papel::Generica:
            GravarLinha(p.debito, p.generica == QLatin1String("VB") ? contas_.genVB : contas_.genVD, f.grossTotal, descricao);
            break;
        case Papel::Documento:
            LancarVendas(descricao);
            break;
        case Papel::Devolucoes:
            LancarDevolucoes(descricao);
            break;
        }
    }
    plano_.documentos << doc_;
    fatura_ = nullptr;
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
    parte_ = parteDe(p.customerID, p.numeroCliente);
    data_ = p.transactionDate;
    doc_ = {};
    const QString codigo = codigoCliente(p.customerID, p.numeroCliente, parte_.pais, true);
    const QString descricao = contas_.desRec + QLatin1Char(' ') + p.paymentRefNo;
    const PadraoDocumento padrao = PassosDocumento(Padrao::Vendas, TipoDocumento::Recibo, p.numeroCliente >= 1);
    if (padrao.abrirParte)
        AbrirContaCliente(codigo);
    for (const Passo &s : padrao.passos)
        GravarLinha(s.debito, s.papel == Papel::Parte ? codigo : contas_.genRec, p.grossTotal, descricao);
    plano_.documentos << doc_;
}

void SaftInvoicingPlanner::AbrirContaCliente(const QString &codigo)
{
    importacao::Parte p;
    p.codigo = codigo;
    p.nome = parte_.nome;
    p.pais = parte_.pais;
    p.contrib = parte_.contrib;
    doc_.abrir << p;
}

void SaftInvoicingPlanner::GravarLinha(bool debito, const QString &codigo, Montante valor, const QString &descricao)
{
    LinhaPlaneada l = LinhaDeDocumento(codigo, data_.month(), data_.day(), contas_.diario, descricao, debito, valor);
    if (data_.year() > 1999)
        l.dataDocumento = data_;
    l.pais = parte_.pais;
    l.contrib = parte_.contrib;
    l.fullNif = parte_.fullNif;
    doc_.linhas << l;
}

void SaftInvoicingPlanner::LancarVendas(const QString &descricao)
{
    baldes(false, descricao);
}

void SaftInvoicingPlanner::LancarDevolucoes(const QString &descricao)
{
    baldes(true, descricao);
}

// Sales lines are credits, return lines debits; returns of goods and services of a rate share
// its returns account and all their VAT the returns VAT account.
void SaftInvoicingPlanner::baldes(bool devolucao, const QString &descricao)
{
    const Fatura &f = *fatura_;
    const bool lado = devolucao;
    auto v = [&](Balde b) { return f.baldeMostrado(b); };
    const QString ivaTaxa[] = {contas_.ivaRed, contas_.ivaInt, contas_.ivaNor};
    const QString devTaxa[] = {contas_.devRed, contas_.devInt, contas_.devNor};
    const QString venTaxa[] = {contas_.venRed, contas_.venInt, contas_.venNor};
    const QString serTaxa[] = {contas_.serRed, contas_.serInt, contas_.serNor};
    auto contaBase = [&](bool servico, int taxa) { return devolucao ? devTaxa[taxa] : servico ? serTaxa[taxa] : venTaxa[taxa]; };
    auto contaIva = [&](int taxa) { return devolucao ? contas_.ivaDev : ivaTaxa[taxa]; };

    // A single rate: the document's own totals, free of the buckets' rounding.
    int cheios = 0, taxaUnica = 0;
    bool servicoUnico = false;
    int naoZero = 0;
    for (int b = 0; b < NumeroBaldes; ++b)
        if (!v(Balde(b)).isZero())
            ++naoZero;
    for (int s = 0; s < 2; ++s)
        for (int t = 0; t < 3; ++t) {
            const Par par = s ? ParesServicos[t] : ParesBens[t];
            if (!v(par.inc).isZero() && !v(par.iva).isZero()) {
                ++cheios;
                taxaUnica = t;
                servicoUnico = s == 1;
            }
        }
    if (cheios == 1 && naoZero == 2) {
        GravarLinha(lado, contaBase(servicoUnico, taxaUnica), f.netTotal, descricao);
        GravarLinha(lado, contaIva(taxaUnica), f.taxPayable, descricao);
        return;
    }
    const Montante zero;
    for (int s = 0; s < 2; ++s) {
        const Balde isento = s ? incISE_S : incISE;
        if (v(isento) > zero)
            GravarLinha(lado, devolucao ? contas_.devIse : s ? contas_.serIse : contas_.venIse, v(isento), descricao);
        for (int t = 0; t < 3; ++t) {
            const Par par = s ? ParesServicos[t] : ParesBens[t];
            if (v(par.inc) > zero && v(par.iva) > zero) {
                GravarLinha(lado, contaBase(s == 1, t), v(par.inc), descricao);
                GravarLinha(lado, contaIva(t), v(par.iva), descricao);
            }
        }
    }
}

} // namespace saftfaturacao
