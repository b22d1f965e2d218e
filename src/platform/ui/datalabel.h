#pragma once
// A read-only display of a field of the current row, formatted for its type (fieldtext.h);
// money to the decimals set (2 unless set).
#include "platform/ui/fieldlink.h"

#include <QLabel>

class DataLabel : public QLabel, public BoundControl {
    Q_OBJECT
public:
    explicit DataLabel(QWidget *parent = nullptr);
    void setMoneyDecimals(int decimals);

private:
    int decimals_ = 2;
};
