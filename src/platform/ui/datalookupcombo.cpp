/*
 * Fills the drop-down from a list cursor by reading its rows by index through dbValueAt, so the
 * list cursor's current row is never moved. setListSource drops the earlier connection first, so
 * only the current list's dataSetChanged reloads the items, and it then reloads once straight
 * away.
 */
#include "platform/ui/datalookupcombo.h"

#include "platform/db/tdataset.h"

DataLookupCombo::DataLookupCombo(QWidget *parent) : DataComboBox(parent) {}

void DataLookupCombo::setListSource(TDataSet *list, const QString &keyField, const QString &listField, bool keyShown)
{
    disconnect(listConn_);
    list_ = list;
    keyField_ = keyField;
    listField_ = listField;
    keyShown_ = keyShown;
    if (list_)
        listConn_ = connect(list_, &TDataSet::dataSetChanged, this, &DataLookupCombo::reloadList);
    reloadList();
}

void DataLookupCombo::reloadList()
{
    QStringList items, keys;
    // An inactive list, or a key or list field that cannot be found, gives empty items and keys,
    // which clears the drop-down.
    if (list_ && list_->active()) {
        const TField *key = list_->findField(keyField_);
        const TField *text = list_->findField(listField_);
        if (key && text) {
            const int n = list_->recordCount();
            for (int row = 0; row < n; ++row) {
                keys << list_->dbValueAt(row, key->index()).toString();
                // With the key shown, a key "PT" and a description "Portugal" give "PT  Portugal",
                // with two spaces. keys and items grow together, so the two stay matched index by
                // index.
                items << (keyShown_ ? keys.last() + QStringLiteral("  ") : QString())
                             + list_->dbValueAt(row, text->index()).toString();
            }
        }
    }
    setItems(items, keys);
}
