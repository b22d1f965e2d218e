#pragma once
// The side panel's bar of groups: one button per group, with icon and caption, at most one
// chosen. A click on a group emits groupSelected(); choosing from code is silent, so the caller
// decides what follows. Colours come from the caller.
#include <QColor>
#include <QIcon>
#include <QList>
#include <QWidget>

class QToolButton;
class QVBoxLayout;

class OutlookBar : public QWidget {
    Q_OBJECT
public:
    enum DrawingStyle { Flat = 0, Gradient = 1 };

    struct Colors {
        QColor face = QColor(0xF0, 0xF0, 0xF0);
        QColor border = QColor(0xA0, 0xA0, 0xA0);
        QColor hot = QColor(0xFF, 0xE8, 0xA6);
        QColor checked = QColor(0xFF, 0xD5, 0x70);
        QColor text = Qt::black;
    };

    explicit OutlookBar(QWidget *parent = nullptr);

    int addGroup(const QIcon &icon, const QString &caption);
    int count() const { return buttons_.size(); }
    QString groupCaption(int index) const;
    QToolButton *button(int index) const { return buttons_.value(index); }

    // -1 when no group is chosen.
    int currentIndex() const { return index_; }
    void setCurrentIndex(int index);

    DrawingStyle drawingStyle() const { return style_; }
    void setDrawingStyle(DrawingStyle style);
    void setColors(const Colors &colors);
    Colors colors() const { return colors_; }

signals:
    void groupSelected(int index);

private:
    void restyle();

    QVBoxLayout *layout_;
    QList<QToolButton *> buttons_;
    int index_ = -1;
    DrawingStyle style_ = Flat;
    Colors colors_;
};
