#pragma once
// A whole-number spin edit bound to an integer field, within the range the caller sets (the
// field type's range unless set). NULL shows an empty box. Selects its whole text when it takes
// focus.
#include "platform/ui/fieldlink.h"

#include <QSpinBox>

class DataSpinEdit : public QSpinBox, public BoundControl {
    Q_OBJECT
public:
    explicit DataSpinEdit(QWidget *parent = nullptr);

protected:
    void focusInEvent(QFocusEvent *e) override;

private:
    bool showing_ = false;
};
