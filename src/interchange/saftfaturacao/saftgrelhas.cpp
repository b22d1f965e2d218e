#include "interchange/saftfaturacao/saftgrelhas.h"

#include "platform/ui/datagrid.h"

#include <QHeaderView>
#include <QTableView>

namespace saftfaturacao {

QStringList TitulosColunas(Lista lista)
{
    switch (lista) {
    case Lista::Clientes:
        return {QStringLiteral("CustomerID"), QStringLiteral("AccountID"), QStringLiteral("CustomerTaxID"),
                QStringLiteral("CompanyName"), QStringLiteral("AddressDetail"), QStringLiteral("City"),
                QStringLiteral("PostalCode"), QStringLiteral("Country"), QStringLiteral("SelfBillingIndicator")};
    case Lista::Produtos:
        return {QStringLiteral("ProductType"), QStringLiteral("ProductCode"), QStringLiteral("ProductGroup"),
                QStringLiteral("ProductDescription"), QStringLiteral("ProductNumberCode")};
    case Lista::Documentos: {
        QStringList t{QStringLiteral("InvoiceNo"), QStringLiteral("ATCUD"), QStringLiteral("InvoiceStatus"),
                      QStringLiteral("Period"), QStringLiteral("InvoiceDate"), QStringLiteral("InvoiceType"),
                      QStringLiteral("CustomerID"), QStringLiteral("TaxPayable"), QStringLiteral("NetTotal"),
                      QStringLiteral("GrossTotal")};
        for (int b = 0; b < NumeroBaldes; ++b)
            t << NomeBalde(Balde(b));
        return t;
    }
    case Lista::Pagamentos:
        return {QStringLiteral("PaymentRefNo"), QStringLiteral("TransactionDate"), QStringLiteral("PaymentType"),
                QStringLiteral("Description"), QStringLiteral("PaymentStatus"), QStringLiteral("SourcePayment"),
                QStringLiteral("CustomerID"), QStringLiteral("GrossTotal")};
    }
    return {};
}

QColor CorDocumento(const Fatura &f, int c)
{
    using namespace coluna;
    if (f.anulado())
        return c == InvoiceStatus ? CorTotalVarias : CorAnulado;
    auto falha = [&](int col) {
        return (col == TaxPayable && f.falhaTaxPayable) || (col == NetTotal && f.falhaNetTotal)
               || (col == GrossTotal && f.falhaGrossTotal);
    };
    if (falha(c))
        return f.taxasComIva < 2 ? CorTotalUmaTaxa : CorTotalVarias;
    if (f.totaisFalham() && (c <= CustomerID || (c >= PrimeiroBalde + incNOR && c <= PrimeiroBalde + incISE)))
        return CorRealceLinha;
    return {};
}

QColor CorPagamento(const Pagamento &p, int c)
{
    const bool tipo = p.paymentType != QLatin1String("RG");
    if (!p.anulado() && !tipo)
        return {};
    if ((c == coluna::PaymentStatus && p.anulado()) || (c == coluna::PaymentType && tipo))
        return CorTotalVarias;
    return CorAnulado;
}

void ModeloListaSaft::setListas(const Listas *listas)
{
    beginResetModel();
    listas_ = listas;
    endResetModel();
}

int ModeloListaSaft::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !listas_)
        return 0;
    switch (lista_) {
    case Lista::Clientes: return int(listas_->clientes.size());
    case Lista::Produtos: return int(listas_->produtos.size());
    case Lista::Documentos: return int(listas_->faturas.size());
    case Lista::Pagamentos: return int(listas_->pagamentos.size());
    }
    return 0;
}

int ModeloListaSaft::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(TitulosColunas(lista_).size());
}

bool ModeloListaSaft::colunaMonetaria(int c) const
{
    return (lista_ == Lista::Documentos && c >= coluna::TaxPayable)
           || (lista_ == Lista::Pagamentos && c == coluna::PagamentoGrossTotal);
}

std::optional<Montante> ModeloListaSaft::valor(int linha, int c) const
{
    if (!colunaMonetaria(c))
        return std::nullopt;
    if (lista_ == Lista::Pagamentos)
        return listas_->pagamentos.at(linha).grossTotal;
    const Fatura &f = listas_->faturas.at(linha);
    switch (c) {
    case coluna::TaxPayable: return f.taxPayable;
    case coluna::NetTotal: return f.netTotal;
    case coluna::GrossTotal: return f.grossTotal;
    default: return f.baldeMostrado(Balde(c - coluna::PrimeiroBalde));
    }
}

std::optional<Montante> ModeloListaSaft::soma(int c) const
{
    if (!colunaMonetaria(c))
        return std::nullopt;
    Montante s;
    for (int r = 0; r < rowCount(); ++r)
        s += *valor(r, c);
    return s;
}

QString ModeloListaSaft::texto(int r, int c) const
{
    if (!listas_ || r < 0 || r >= rowCount())
        return {};
    if (const auto v = valor(r, c))
        return v->toDisplayString(2);
    auto data = [](const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); };
    switch (lista_) {
    case Lista::Clientes: {
        const Cliente &x = listas_->clientes.at(r);
        const QString v[] = {cliente(x.customerID, x.numero), x.accountID, x.customerTaxID, x.companyName, x.addressDetail,
                             x.city, x.postalCode, x.country, x.selfBillingIndicator};
        return c >= 0 && c < 9 ? v[c] : QString();
    }
    case Lista::Produtos: {
        const Produto &x = listas_->produtos.at(r);
        const QString v[] = {x.productType, x.productCode, x.productGroup, x.productDescription, x.productNumberCode};
        return c >= 0 && c < 5 ? v[c] : QString();
    }
    case Lista::Documentos: {
        const Fatura &x = listas_->faturas.at(r);
        const QString v[] = {x.invoiceNo, x.atcud, x.invoiceStatus, x.period ? QString::number(x.period) : QString(),
                             data(x.invoiceDate), x.invoiceType, cliente(x.customerID, x.numeroCliente)};
        return c >= 0 && c < 7 ? v[c] : QString();
    }
    case Lista::Pagamentos: {
        const Pagamento &x = listas_->pagamentos.at(r);
        const QString v[] = {x.paymentRefNo, data(x.transactionDate), x.paymentType, x.description, x.paymentStatus,
                             x.sourcePayment, cliente(x.customerID, x.numeroCliente)};
        return c >= 0 && c < 7 ? v[c] : QString();
    }
    }
    return {};
}

QString ModeloListaSaft::cliente(const QString &customerID, qint64 numero) const
{
    return identificadoresDoFicheiro_ ? customerID : QString::number(numero);
}

std::array<ModeloListaSaft *, 4> MontarGrelhasSaft(const std::array<DataGrid *, 4> &grelhas, QObject *dono)
{
    const Lista listas[4] = {Lista::Clientes, Lista::Produtos, Lista::Documentos, Lista::Pagamentos};
    std::array<ModeloListaSaft *, 4> modelos{};
    for (int i = 0; i < 4; ++i) {
        auto *m = new ModeloListaSaft(listas[i], dono);
        modelos[i] = m;
        grelhas[i]->setModel(m);
        grelhas[i]->setCellStyler([m](int row, int column, DataGridStyle &style) {
            const QColor cor = m->cor(row, column);
            if (cor.isValid())
                style.background = cor;
        });
        grelhas[i]->setFooterSource([m](int coluna) { return m->soma(coluna); });
    }
    DataGrid *clientes = grelhas[0], *produtos = grelhas[1], *documentos = grelhas[2], *pagamentos = grelhas[3];
    clientes->setFooterCount(3, QStringLiteral("#####0 Clientes"));
    produtos->setFooterCount(3, QStringLiteral("#####0 Produtos"));
    documentos->setFooterCount(coluna::InvoiceNo, QStringLiteral("#####0 Documentos"));
    for (int c : {coluna::TaxPayable, coluna::NetTotal, coluna::GrossTotal})
        documentos->setFooterSum(c, QStringLiteral("### ### ##0.00"));
    documentos->view()->setColumnHidden(coluna::ATCUD, true);
    pagamentos->setFooterCount(coluna::PaymentRefNo, QStringLiteral("#####0 Recibos"));
    pagamentos->setFooterSum(coluna::PagamentoGrossTotal, QStringLiteral("### ### ##0.00"));
    for (auto [c, w] : {std::pair{0, 12}, {3, 36}, {4, 30}})
        clientes->setColumnWidthChars(c, w);
    produtos->setColumnWidthChars(3, 40);
    pagamentos->setColumnWidthChars(coluna::Description, 30);
    // The columns are named after the file's elements: none narrower than its name.
    for (DataGrid *g : grelhas) {
        QHeaderView *h = g->view()->horizontalHeader();
        for (int c = 0; c < h->count(); ++c)
            h->resizeSection(c, std::max(h->sectionSize(c), h->sectionSizeHint(c)));
    }
    return modelos;
}

QColor ModeloListaSaft::cor(int r, int c) const
{
    if (!listas_ || r < 0 || r >= rowCount())
        return {};
    if (lista_ == Lista::Documentos)
        return CorDocumento(listas_->faturas.at(r), c);
    if (lista_ == Lista::Pagamentos)
        return CorPagamento(listas_->pagamentos.at(r), c);
    return {};
}

QVariant ModeloListaSaft::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return texto(index.row(), index.column());
    case Qt::EditRole:
        if (const auto v = listas_ ? valor(index.row(), index.column()) : std::nullopt)
            return v->toPlainString(2);
        return texto(index.row(), index.column());
    case Qt::BackgroundRole: {
        const QColor c = cor(index.row(), index.column());
        return c.isValid() ? QVariant(c) : QVariant();
    }
    case Qt::TextAlignmentRole:
        if (colunaMonetaria(index.column()))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant ModeloListaSaft::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return TitulosColunas(lista_).value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace saftfaturacao
