#include "platform/ui/moneyedit.h"

#include <QKeyEvent>
#include <QValidator>

// Refuses keystrokes that cannot lead to an amount; the range is checked when the edit is left.
class MoneyValidator : public QValidator {
public:
    explicit MoneyValidator(MoneyEdit *edit) : QValidator(edit), edit_(edit) {}
    State validate(QString &input, int &) const override
    {
        QString s = input;
        if (s.startsWith(QLatin1Char('-'))) {
            if (!edit_->allowNegative_)
                return Invalid;
            s.remove(0, 1);
        }
        int digits = 0;
        for (const QChar c : s) {
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                ++digits;
            else if (c != QLatin1Char('.') && c != QLatin1Char(','))
                return Invalid;
        }
        const int comma = int(s.indexOf(QLatin1Char(',')));
        if (comma >= 0) {
            const QString frac = s.mid(comma + 1);
            if (edit_->decimals_ == 0 || frac.contains(QLatin1Char(',')) || frac.contains(QLatin1Char('.'))
                || frac.size() > edit_->decimals_)
                return Invalid;
        }
        if (digits > 18)
            return Invalid;
        return s.isEmpty() || MoneyEdit::parseTyped(input) ? Acceptable : Intermediate;
    }

private:
    MoneyEdit *edit_;
};

MoneyEdit::MoneyEdit(QWidget *parent) : ValueEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new MoneyValidator(this));
    setStoredValue(DbValue(Montante()));
}

void MoneyEdit::setDecimals(int decimals)
{
    decimals_ = std::clamp(decimals, 0, 4);
    showValue();
}

void MoneyEdit::setAllowNegative(bool allow) { allowNegative_ = allow; }
void MoneyEdit::setMaximum(Montante maximum) { maximum_ = maximum.abs(); }

void MoneyEdit::setAllowEmpty(bool allow)
{
    allowEmpty_ = allow;
    if (!allow && storedValue().isNull())
        setStoredValue(DbValue(Montante()));
}

std::optional<Montante> MoneyEdit::value() const
{
    if (storedValue().isNull())
        return std::nullopt;
    return Montante::fromUnidades(storedValue().toInt64());
}

void MoneyEdit::setValue(std::optional<Montante> value)
{
    if (!value && !allowEmpty_)
        value = Montante();
    setStoredValue(value ? DbValue(value->arredondado(decimals_)) : DbValue());
}

std::optional<Montante> MoneyEdit::parseTyped(const QString &text)
{
    QString s = text.trimmed();
    bool negative = false;
    if (s.startsWith(QLatin1Char('-'))) {
        negative = true;
        s.remove(0, 1);
    }
    if (!s.contains(QLatin1Char(','))) {
        const int dot = int(s.indexOf(QLatin1Char('.')));
        const int after = int(s.size()) - dot - 1;
        if (dot >= 0 && s.count(QLatin1Char('.')) == 1 && (after == 1 || after == 2))
            s[dot] = QLatin1Char(',');
    }
    const int comma = int(s.indexOf(QLatin1Char(',')));
    QString whole = comma >= 0 ? s.left(comma) : s;
    const QString frac = comma >= 0 ? s.mid(comma + 1) : QString();
    whole.remove(QLatin1Char('.'));
    if (whole.isEmpty() && frac.isEmpty())
        return std::nullopt;
    for (const QString &part : {whole, frac})
        for (const QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
    QString plain = whole.isEmpty() ? QStringLiteral("0") : whole;
    if (!frac.isEmpty())
        plain += QLatin1Char('.') + frac;
    const auto m = Montante::parse(plain);
    if (!m)
        return std::nullopt;
    return negative ? -*m : *m;
}

std::optional<DbValue> MoneyEdit::parse(const QString &text, QString *error) const
{
    if (text.trimmed().isEmpty())
        return allowEmpty_ ? DbValue() : DbValue(Montante());
    const auto m = parseTyped(text);
    if (!m) {
        *error = QStringLiteral("\"%1\" não é um valor válido.").arg(text);
        return std::nullopt;
    }
    if (*m < Montante() && !allowNegative_) {
        *error = QStringLiteral("O valor não pode ser negativo.");
        return std::nullopt;
    }
    if (m->abs() > maximum_) {
        *error = QStringLiteral("O valor não pode ultrapassar %1.").arg(maximum_.toDisplayString(decimals_));
        return std::nullopt;
    }
    return DbValue(m->arredondado(decimals_));
}

QString MoneyEdit::format(const DbValue &value) const
{
    if (value.isNull())
        return {};
    return Montante::fromUnidades(value.toInt64()).toDisplayString(decimals_);
}

void MoneyEdit::keyPressEvent(QKeyEvent *e)
{
    if (e->text() == QLatin1String(".") && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QKeyEvent comma(e->type(), Qt::Key_Comma, e->modifiers(), QStringLiteral(","), e->isAutoRepeat(),
                        ushort(e->count()));
        ValueEdit::keyPressEvent(&comma);
        e->setAccepted(comma.isAccepted());
        return;
    }
    ValueEdit::keyPressEvent(e);
}
