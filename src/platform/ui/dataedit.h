#pragma once
// A one-line edit bound to a text or whole-number field of the current row. Text fields take
// each keystroke and allow no more characters than String(n) holds; number fields are written
// when the edit is left (or on Enter). Amounts use MoneyEdit, dates DateEdit.
#include "platform/ui/fieldlink.h"

#include <QLineEdit>

class DataEdit : public QLineEdit, public BoundControl {
    Q_OBJECT
public:
    explicit DataEdit(QWidget *parent = nullptr);

protected:
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    bool commit();
    bool pending_ = false;
};
