#include "platform/ui/radiomenu.h"

#include <QRadioButton>
#include <QVBoxLayout>

RadioMenu::RadioMenu(const QString &caption, QWidget *parent) : QGroupBox(caption, parent), layout_(new QVBoxLayout(this))
{
    layout_->setContentsMargins(4, 3, 1, 5);
    layout_->setSpacing(2);
}

int RadioMenu::addItem(const QString &text)
{
    auto *b = new QRadioButton(text, this);
    // Managed here, so that a second click on the marked item is still a choice and a clear is
    // possible; the button's own toggling is undone by mark().
    b->setAutoExclusive(false);
    b->setFocusPolicy(Qt::TabFocus);
    const int index = items_.size();
    items_ << b;
    layout_->addWidget(b);
    connect(b, &QRadioButton::clicked, this, [this, index] { setItemIndex(index); });
    return index;
}

void RadioMenu::addItems(const QStringList &texts)
{
    for (const QString &t : texts)
        addItem(t);
}

QString RadioMenu::itemText(int index) const
{
    return index >= 0 && index < items_.size() ? items_[index]->text() : QString();
}

void RadioMenu::mark(int index)
{
    index_ = index >= 0 && index < items_.size() ? index : -1;
    for (int i = 0; i < items_.size(); ++i)
        items_[i]->setChecked(i == index_);
}

void RadioMenu::setItemIndex(int index)
{
    mark(index);
    if (index_ >= 0)
        emit chosen(index_);
}

void RadioMenu::clearChoice()
{
    mark(-1);
}

void RadioMenu::showItem(int index)
{
    mark(index);
}
