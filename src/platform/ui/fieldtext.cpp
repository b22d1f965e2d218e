#include "platform/ui/fieldtext.h"

#include "platform/db/tfield.h"

QString fieldDisplayText(const TField &field, int moneyDecimals)
{
    if (field.isNull())
        return {};
    switch (field.dataType()) {
    case TFieldType::Currency:
        return field.asCurrency().toDisplayString(moneyDecimals);
    case TFieldType::Date:
        return field.asDate().toString(QStringLiteral("dd/MM/yyyy"));
    case TFieldType::Boolean:
        return field.asBoolean() ? QStringLiteral("Sim") : QStringLiteral("Não");
    default:
        return field.asString();
    }
}
