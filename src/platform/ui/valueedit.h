#pragma once
// The common part of the typed-value edits (MoneyEdit, DateEdit): the text is read when the edit
// is left or on Enter; a bad value gets a message and the value from before the edit comes back.
// Each good value typed on the way is taken at once (and written to the bound field).
// Values travel as the field stores them (money as its count of 1/10000, dates ISO, NULL empty).
// Bound (bind), the edit follows the field; unbound, the caller reads value() and valueChanged().
#include "platform/db/dbvalue.h"
#include "platform/ui/fieldlink.h"

#include <QLineEdit>

class ValueEdit : public QLineEdit, public BoundControl {
    Q_OBJECT
public:
    // Reads the typed text now. False when it is bad (message shown, previous value back).
    bool commit();

signals:
    void valueChanged();

protected:
    explicit ValueEdit(QWidget *parent);
    // The value of a text, or nullopt with the message for the user. Empty text is NULL.
    virtual std::optional<DbValue> parse(const QString &text, QString *error) const = 0;
    virtual QString format(const DbValue &value) const = 0;

    const DbValue &storedValue() const { return value_; }
    void setStoredValue(const DbValue &value);
    void showValue();

    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    void userEdited(const QString &text);
    void take(const DbValue &value);

    DbValue value_;
    DbValue before_;   // the value when the edit began
    bool dirty_ = false;
};
