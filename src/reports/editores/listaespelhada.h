#pragma once
// A read-only list of a table's lines that the table follows: as the list moves, the table is put
// on the same line, except while that line is being edited (its editor saves it first). Its page
// owns it; the table is the data module's, shared with the windows that write through it.
#include <QObject>
#include <QString>
#include <QStringList>

class TDataSet;
class TQuery;
class TTable;

class ListaEspelhada : public QObject {
    Q_OBJECT
public:
    // The list reads `sql` on the table's database and carries the table's tag less 1000. The
    // table finds the list's line by the columns `chave`; with `colunaId` instead, by the row id
    // that column of the list holds (lines with no key of their own). With neither, the table is
    // left where it is (its page follows the list its own way).
    ListaEspelhada(TTable &tabela, const QString &sql, const QStringList &chave, const QString &colunaId = QString(),
                   QObject *parent = nullptr);

    TQuery *Lista() const { return lista_; }
    TTable *Tabela() const { return tabela_; }

    // After the table saves or deletes a line the list is read again and put on the table's line
    // by `coluna` (by the row id when the list follows by it).
    void SeguirGravacoes(const QString &coluna = QString());

private:
    void seguirLista();
    void seguirTabela();

    TTable *tabela_;
    TQuery *lista_;
    QStringList chave_;
    QString colunaId_;
    QString colunaGravacoes_;
};
