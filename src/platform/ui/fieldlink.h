#pragma once
// The tie between one control and one field of a cursor, shared by every bound control.
//
// The control shows the current row's value (onRefresh), is read-only while the cursor is
// closed, read-only or on no row (onEditableChanged), and writes through write(): the first
// change of a row puts the cursor in Edit, each change goes to the field. A refused write
// shows its message through the modal seam and the control goes back to the field's value;
// nothing is thrown at the event loop.
#include "platform/db/tdataset.h"
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

class FieldLink : public QObject {
    Q_OBJECT
public:
    explicit FieldLink(QWidget *control);
    ~FieldLink() override;

    void setDataSet(TDataSet *dataSet);
    TDataSet *dataSet() const { return ds_; }
    void setFieldName(const QString &name);
    const QString &fieldName() const { return fieldName_; }
    void bind(TDataSet *dataSet, const QString &fieldName);
    bool bound() const { return ds_ && !fieldName_.isEmpty(); }

    // The field of the current row; nullptr while the cursor is closed or has no such field.
    TField *field() const;
    // The owner's own read-only switch, on top of the cursor's.
    void setReadOnly(bool readOnly);
    bool readOnly() const { return readOnly_; }
    // Whether the user may change the value now.
    bool canModify() const;

    // Puts the cursor in Edit when it browses, then assign() writes the field. False (message
    // shown, control back to the field's value) when the cursor or the field refuses.
    bool write(const std::function<void(TField &)> &assign);
    // Shows the field's value again now.
    void refresh();

    // Controls holding typed text not yet written (an amount, a date) write it now. False when
    // one of them holds a bad value (its message was shown). Call before posting.
    static bool updateRecord(TDataSet *dataSet);

    std::function<void()> onRefresh;                 // show field() (nullptr: nothing to show)
    std::function<void(bool editable)> onEditableChanged;
    std::function<bool()> onCommit;                  // write pending text; false when it is bad

private:
    void cursorChanged();
    void showIfChanged(bool force);
    void updateEditable();

    QWidget *control_;
    QPointer<TDataSet> ds_;
    QString fieldName_;
    bool readOnly_ = false;
    bool writing_ = false;
    int editable_ = -1;
    // What the control shows, so that a change of another field of the row leaves it alone.
    struct Shown {
        bool valid = false;
        qint64 rowId = 0;
        int state = -1;
        DbValue value;
    } shown_;
    QList<QMetaObject::Connection> conns_;
};

// What every bound control adds to its widget: its link and bind().
class BoundControl {
public:
    FieldLink *link() const { return link_; }
    void bind(TDataSet *dataSet, const QString &fieldName) { link_->bind(dataSet, fieldName); }

protected:
    explicit BoundControl(QWidget *self) : link_(new FieldLink(self)) {}
    FieldLink *const link_;
};
