#pragma once
// A check box bound to a Boolean field (NULL shows unchecked). While the field cannot be
// changed, clicks and the space bar do nothing.
#include "platform/ui/fieldlink.h"

#include <QCheckBox>

class DataCheckBox : public QCheckBox, public BoundControl {
    Q_OBJECT
public:
    explicit DataCheckBox(const QString &text = {}, QWidget *parent = nullptr);

protected:
    void nextCheckState() override;

private:
};
