#pragma once
// A drop-down bound to a key field that lists another cursor's rows: it shows each row's
// description (listField), after its key when `keyShown`, and stores its key (keyField). With the
// key shown, typing a key ("PT") finds its row. The list follows that cursor when it reopens or
// its rows change; the list cursor itself is never moved.
#include "platform/ui/datacombobox.h"

#include <QPointer>

class DataLookupCombo : public DataComboBox {
    Q_OBJECT
public:
    explicit DataLookupCombo(QWidget *parent = nullptr);
    void setListSource(TDataSet *list, const QString &keyField, const QString &listField, bool keyShown = false);
    TDataSet *listSource() const { return list_; }
    // Reads the list cursor's rows again.
    void reloadList();

private:
    QPointer<TDataSet> list_;
    QString keyField_, listField_;
    bool keyShown_ = false;
    QMetaObject::Connection listConn_;
};
