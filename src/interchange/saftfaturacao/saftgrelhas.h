#pragma once
// The four lists of a SAF-T invoicing file as the import window shows them: their columns, the
// text of each cell, and the colours that point at what needs a look (totals that do not match
// the lines, annulled documents, payments that are not ordinary receipts).
#include "interchange/saftfaturacao/saftlistas.h"

#include <QAbstractTableModel>
#include <QColor>

#include <array>

class DataGrid;

namespace saftfaturacao {

enum class Lista { Clientes, Produtos, Documentos, Pagamentos };

namespace coluna {
// documents
inline constexpr int InvoiceNo = 0, ATCUD = 1, InvoiceStatus = 2, Period = 3, InvoiceDate = 4, InvoiceType = 5,
                     CustomerID = 6, TaxPayable = 7, NetTotal = 8, GrossTotal = 9, PrimeiroBalde = 10;
// payments
inline constexpr int PaymentRefNo = 0, TransactionDate = 1, PaymentType = 2, Description = 3, PaymentStatus = 4,
                     SourcePayment = 5, PagamentoCustomerID = 6, PagamentoGrossTotal = 7;
} // namespace coluna

inline const QColor CorRealceLinha{0xEE, 0xEC, 0xE5};   // a document whose totals fail
inline const QColor CorTotalUmaTaxa{0xFF, 0xFF, 0xD0};  // the failing total, one VAT rate
inline const QColor CorTotalVarias{0xFF, 0xD0, 0xD0};   // the failing total, several rates; marked cells
inline const QColor CorAnulado{0xFF, 0xF0, 0xF0};       // a row that is not imported as it is

QStringList TitulosColunas(Lista lista);
// The background of a cell; invalid: the grid's own.
QColor CorDocumento(const Fatura &f, int coluna);
QColor CorPagamento(const Pagamento &p, int coluna);

// Read-only table over one list of a file's lists (which must outlive it).
class ModeloListaSaft : public QAbstractTableModel {
    Q_OBJECT
public:
    ModeloListaSaft(Lista lista, QObject *parent = nullptr) : QAbstractTableModel(parent), lista_(lista) {}
    void setListas(const Listas *listas);
    // CustomerID as the file writes it, not the number the books use.
    void setIdentificadoresDoFicheiro(bool sim) { identificadoresDoFicheiro_ = sim; }
    Lista lista() const { return lista_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    QString texto(int linha, int coluna) const;
    QColor cor(int linha, int coluna) const;
    // The exact sum of a money column over every row; none for other columns.
    std::optional<Montante> soma(int coluna) const;
    bool colunaMonetaria(int coluna) const;

private:
    std::optional<Montante> valor(int linha, int coluna) const;
    QString cliente(const QString &customerID, qint64 numero) const;
    Lista lista_;
    const Listas *listas_ = nullptr;
    bool identificadoresDoFicheiro_ = false;
};

// Each list in its grid (customers, products, documents, payments) with the footers, widths,
// hidden columns and colours of the lists; the models belong to `dono`.
std::array<ModeloListaSaft *, 4> MontarGrelhasSaft(const std::array<DataGrid *, 4> &grelhas, QObject *dono);

} // namespace saftfaturacao
