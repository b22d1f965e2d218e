/*
 * Shows the bound field's value as plain text, formatted by fieldDisplayText with the money
 * decimals set. The link's refresh callback redoes the text whenever the link refreshes, and
 * setMoneyDecimals calls it again so that a new decimals count shows at once.
 */
#include "platform/ui/datalabel.h"

#include "platform/db/tfield.h"
#include "platform/ui/fieldlink.h"
#include "platform/ui/fieldtext.h"

DataLabel::DataLabel(QWidget *parent) : QLabel(parent), BoundControl(this)
{
    setTextFormat(Qt::PlainText);
    link_->onRefresh = [this] {
        const TField *f = link_->field();
        setText(f ? fieldDisplayText(*f, decimals_) : QString());
        if (f && f->dataType() == TFieldType::Currency)
            setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    };
    link_->refresh();
}

void DataLabel::setMoneyDecimals(int decimals)
{
    decimals_ = decimals;
    link_->refresh();
}
