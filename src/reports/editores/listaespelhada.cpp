/*
 * Keeps a table on the same line as a read-only query that lists its lines, and can keep the list
 * on the table's line after saves and deletes. The constructor creates the list query as a child
 * of this object and connects its record and dataset change signals to seguirLista. seguirLista
 * moves the table by row id or by the key columns, unless the table is in edit or insert.
 * SeguirGravacoes chains onto the table's afterPost and afterDelete hooks, so that seguirTabela
 * re-reads the list and locates the table's line in it.
 */
#include "reports/editores/listaespelhada.h"

#include "platform/db/db.h"

#include <QPointer>

namespace {

// True only for a non-null open dataset with at least one row; eof and bof both set means the
// result is empty.
bool temLinha(TDataSet *ds)
{
    return ds && ds->active() && !(ds->eof() && ds->bof());
}

bool emEdicao(const TDataSet &ds)
{
    return ds.state() == TDataSetState::Edit || ds.state() == TDataSetState::Insert;
}

} // namespace

ListaEspelhada::ListaEspelhada(TTable &tabela, const QString &sql, const QStringList &chave, const QString &colunaId,
                               QObject *parent)
    : QObject(parent), tabela_(&tabela), lista_(new TQuery(tabela.database(), this)), chave_(chave), colunaId_(colunaId)
{
    lista_->setSQL(sql);
    lista_->setReadOnly(true);
    // For example, a table tagged 1500 gives the list 500.
    lista_->setTag(tabela.tag() - 1000);
    connect(lista_, &TDataSet::recordChanged, this, &ListaEspelhada::seguirLista);
    connect(lista_, &TDataSet::dataSetChanged, this, &ListaEspelhada::seguirLista);
}

void ListaEspelhada::seguirLista()
{
    TTable *t = tabela_;
    // With no list row or a closed table there is nothing to follow.
    if (!temLinha(lista_) || !t->active())
        return;
    // Following the list would post the line being edited unchecked; its editor saves it first.
    if (emEdicao(*t))
        return;
    // A row id column takes precedence, and the key columns are then ignored.
    if (!colunaId_.isEmpty()) {
        t->gotoRowId(lista_->fieldByName(colunaId_).asLargeInt());
        return;
    }
    DbValues chave;
    for (const QString &c : chave_)
        chave << lista_->fieldByName(c).asDbValue();
    // With no key columns the table stays where it is.
    if (!chave.isEmpty())
        t->findKey(chave);
}

void ListaEspelhada::SeguirGravacoes(const QString &coluna)
{
    colunaGravacoes_ = coluna;
    // The table's hooks are one each: the one set before still runs first.
    const auto seguir = [eu = QPointer<ListaEspelhada>(this)](std::function<void(TDataSet &)> anterior) {
        return [eu, anterior](TDataSet &ds) {
            if (anterior)
                anterior(ds);
            if (eu)
                eu->seguirTabela();
        };
    };
    // Each call wraps whatever hook is set at that moment, so calling SeguirGravacoes twice makes
    // seguirTabela run twice per post.
    tabela_->afterPost = seguir(tabela_->afterPost);
    tabela_->afterDelete = seguir(tabela_->afterDelete);
}

void ListaEspelhada::seguirTabela()
{
    TTable &t = *tabela_;
    if (!lista_->active())
        return;
    // If refresh or locate throws, the catch re-enables the controls before rethrowing, so they
    // are never left disabled.
    lista_->disableControls();
    try {
        lista_->refresh();
        // On an empty table the list is refreshed but not moved.
        if (!(t.eof() && t.bof())) {
            if (!colunaId_.isEmpty())
                lista_->locate(colunaId_, {qint64(t.rowId())});
            else
                lista_->locate(colunaGravacoes_, {t.fieldByName(colunaGravacoes_).asDbValue()});
        }
    } catch (...) {
        lista_->enableControls();
        throw;
    }
    lista_->enableControls();
}
