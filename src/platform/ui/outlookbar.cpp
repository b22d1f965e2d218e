#include "platform/ui/outlookbar.h"

#include <QToolButton>
#include <QVBoxLayout>

OutlookBar::OutlookBar(QWidget *parent) : QWidget(parent), layout_(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("OutlookBar"));
    setAttribute(Qt::WA_StyledBackground);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    restyle();
}

int OutlookBar::addGroup(const QIcon &icon, const QString &caption)
{
    auto *b = new QToolButton(this);
    b->setIcon(icon);
    b->setIconSize(QSize(24, 24));
    b->setText(caption);
    b->setCheckable(true);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setMinimumHeight(32);
    b->setFocusPolicy(Qt::NoFocus);
    const int index = buttons_.size();
    buttons_ << b;
    layout_->addWidget(b);
    connect(b, &QToolButton::clicked, this, [this, index] {
        setCurrentIndex(index);
        emit groupSelected(index);
    });
    return index;
}

QString OutlookBar::groupCaption(int index) const
{
    return index >= 0 && index < buttons_.size() ? buttons_[index]->text() : QString();
}

void OutlookBar::setCurrentIndex(int index)
{
    index_ = index >= 0 && index < buttons_.size() ? index : -1;
    for (int i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setChecked(i == index_);
}

void OutlookBar::setDrawingStyle(DrawingStyle style)
{
    style_ = style;
    restyle();
}

void OutlookBar::setColors(const Colors &colors)
{
    colors_ = colors;
    restyle();
}

void OutlookBar::restyle()
{
    const Colors &c = colors_;
    auto fill = [this](const QColor &top) {
        if (style_ == Flat)
            return top.name();
        return QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)")
            .arg(top.lighter(112).name(), top.darker(108).name());
    };
    setStyleSheet(QStringLiteral(
                      "#OutlookBar { background: %1; border-top: 1px solid %2; }"
                      "#OutlookBar QToolButton { background: %3; color: %4; border: none;"
                      " border-bottom: 1px solid %2; padding: 3px 6px; text-align: left; font-weight: bold; }"
                      "#OutlookBar QToolButton:hover { background: %5; }"
                      "#OutlookBar QToolButton:checked { background: %6; }")
                      .arg(c.face.name(), c.border.name(), fill(c.face), c.text.name(), fill(c.hot), fill(c.checked)));
}
