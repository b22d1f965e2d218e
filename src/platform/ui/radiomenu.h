#pragma once
// A framed list of radio items that acts as a menu: every click, even on the item already
// chosen, and every choice made from code runs the command (the chosen() signal); clearing the
// choice runs nothing. The caller may clear it after each command so nothing stays marked.
#include <QGroupBox>
#include <QList>
#include <QStringList>

class QRadioButton;
class QVBoxLayout;

class RadioMenu : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioMenu(const QString &caption = QString(), QWidget *parent = nullptr);

    int addItem(const QString &text);
    void addItems(const QStringList &texts);
    int count() const { return items_.size(); }
    QString itemText(int index) const;
    QRadioButton *item(int index) const { return items_.value(index); }

    // -1 when nothing is chosen.
    int itemIndex() const { return index_; }
    // Marks the item and runs the command; an index outside the items clears.
    void setItemIndex(int index);
    // Unmarks every item; no command runs.
    void clearChoice();
    // Marks the item (or clears, outside the items) to show where the user is; no command runs.
    void showItem(int index);

signals:
    void chosen(int index);

private:
    void mark(int index);

    QVBoxLayout *layout_;
    QList<QRadioButton *> items_;
    int index_ = -1;
};
