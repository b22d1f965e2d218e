#pragma once
// A date edit in dd/MM/yyyy that may be empty (no date: NULL). Also takes d/M/yyyy and
// ddMMyyyy. A date that does not exist (31/02/2024) gets a message when the edit is left and
// the date from before comes back. Binds to a Date field.
#include "platform/ui/valueedit.h"

#include <QDate>

class DateEdit : public ValueEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget *parent = nullptr);

    QDate date() const;              // invalid when empty
    void setDate(const QDate &date); // an invalid date empties the edit

    // The date in a text as typed here; invalid when it is none.
    static QDate parseTyped(const QString &text);

protected:
    std::optional<DbValue> parse(const QString &text, QString *error) const override;
    QString format(const DbValue &value) const override;
};
