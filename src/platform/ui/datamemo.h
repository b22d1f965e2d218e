#pragma once
// A multi-line edit bound to a text field. Lines are written with CR LF ends, as the files
// hold them; a String(n) field takes no more than n characters (line ends included).
#include "platform/ui/fieldlink.h"

#include <QPlainTextEdit>

class DataMemo : public QPlainTextEdit, public BoundControl {
    Q_OBJECT
public:
    explicit DataMemo(QWidget *parent = nullptr);

private:
    void userChanged();
    void show(const QString &text);
    QString shownText_;
    bool showing_ = false;
};
