#include "platform/ui/fieldtext.h"

#include "platform/db/displayformat.h"
#include "platform/db/tfield.h"

QString fieldDisplayText(const TField &field, int moneyDecimals)
{
    if (field.isNull())
        return {};
    switch (field.dataType()) {
    case TFieldType::Currency:
        return field.asCurrency().toDisplayString(moneyDecimals);
    case TFieldType::Date:
        return displayformat::formatDate({}, field.asDate());
    case TFieldType::Boolean:
        return displayformat::formatBoolean({}, field.asBoolean());
    default:
        return field.asString();
    }
}
