#include "platform/ui/dateedit.h"

#include <QRegularExpressionValidator>

namespace {
const QString kFormat = QStringLiteral("dd/MM/yyyy");
}

DateEdit::DateEdit(QWidget *parent) : ValueEdit(parent)
{
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9/]{0,10}")), this));
    setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    setStoredValue(DbValue());
}

QDate DateEdit::date() const
{
    return QDate::fromString(storedValue().toString(), Qt::ISODate);
}

void DateEdit::setDate(const QDate &date)
{
    setStoredValue(DbValue(date));
}

QDate DateEdit::parseTyped(const QString &text)
{
    const QString t = text.trimmed();
    for (const char *f : {"dd/MM/yyyy", "d/M/yyyy", "ddMMyyyy"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    return {};
}

std::optional<DbValue> DateEdit::parse(const QString &text, QString *error) const
{
    if (text.trimmed().isEmpty())
        return DbValue();
    const QDate d = parseTyped(text);
    if (!d.isValid()) {
        *error = QStringLiteral("\"%1\" não é uma data válida (dd/mm/aaaa).").arg(text.trimmed());
        return std::nullopt;
    }
    return DbValue(d);
}

QString DateEdit::format(const DbValue &value) const
{
    return QDate::fromString(value.toString(), Qt::ISODate).toString(kFormat);
}
