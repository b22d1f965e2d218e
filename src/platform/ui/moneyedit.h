#pragma once
// An amount edit: Montante in, Montante out, shown "1.234,56" whatever the machine's locale.
// The "." key types the decimal comma; a minus sign only where negatives are allowed; no more
// decimals than set. An amount past the maximum gets its message when the edit is left.
// Binds to a Currency field. Selects its whole text when it takes focus.
#include "platform/sys/montante.h"
#include "platform/ui/valueedit.h"

#include <optional>

class MoneyEdit : public ValueEdit {
    Q_OBJECT
public:
    explicit MoneyEdit(QWidget *parent = nullptr);

    void setDecimals(int decimals);           // 0..4; 2 unless set
    int decimals() const { return decimals_; }
    void setAllowNegative(bool allow);        // false unless set
    bool allowNegative() const { return allowNegative_; }
    void setMaximum(Montante maximum);        // the largest absolute value; 999.999.999.999,99 unless set
    Montante maximum() const { return maximum_; }
    void setAllowEmpty(bool allow);           // an empty edit is no value (NULL) rather than 0
    bool allowEmpty() const { return allowEmpty_; }

    // The amount the edit stands for (nullopt: empty, where allowed).
    std::optional<Montante> value() const;
    void setValue(std::optional<Montante> value);

    // Text as typed here: "." groups thousands and "," is the decimal separator ("1.234,5");
    // with no "," a single "." followed by one or two digits is taken as the decimal point.
    static std::optional<Montante> parseTyped(const QString &text);

protected:
    std::optional<DbValue> parse(const QString &text, QString *error) const override;
    QString format(const DbValue &value) const override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    friend class MoneyValidator;
    int decimals_ = 2;
    bool allowNegative_ = false;
    bool allowEmpty_ = false;
    Montante maximum_ = Montante::fromUnidades(9999999999999900LL);
};
