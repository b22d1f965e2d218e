#pragma once
// A drop-down list of fixed items bound to a text field: the field stores the item's text, or
// the value given beside it (setItems(items, values)). A stored value not in the list shows
// nothing. While the field cannot be changed the list does not open or change.
#include "platform/ui/fieldlink.h"

#include <QComboBox>

class DataComboBox : public QComboBox, public BoundControl {
    Q_OBJECT
public:
    explicit DataComboBox(QWidget *parent = nullptr);

    // values, when given, are what the field stores for each item (same count as items).
    void setItems(const QStringList &items, const QStringList &values = {});
    QStringList values() const;

    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;

private:
    void showField();
    bool showing_ = false;
};
