#pragma once
// A row of buttons over a cursor: first, prior, next, last, insert, delete, edit, post, cancel,
// refresh. Each is enabled only when its action makes sense in the cursor's state. A delete is
// confirmed first (Yes/No through the modal seam); a post first has the bound controls write
// what is typed. A refused action shows its message and leaves the cursor as it was (a refused
// post keeps the row in edit with its values); nothing is thrown at the event loop.
#include "platform/db/tdataset.h"

#include <QFlags>
#include <QPointer>
#include <QWidget>
#include <functional>

class QToolButton;

class DataNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button {
        First = 0x001, Prior = 0x002, Next = 0x004, Last = 0x008, Insert = 0x010,
        Delete = 0x020, Edit = 0x040, Post = 0x080, Cancel = 0x100, Refresh = 0x200,
    };
    Q_DECLARE_FLAGS(Buttons, Button)
    Q_FLAG(Buttons)
    static constexpr Buttons AllButtons = Buttons(0x3ff);

    explicit DataNavigator(QWidget *parent = nullptr);
    void setDataSet(TDataSet *dataSet);
    TDataSet *dataSet() const { return ds_; }

    void setVisibleButtons(Buttons buttons);
    Buttons visibleButtons() const { return visible_; }
    QToolButton *button(Button which) const;

    void setConfirmDelete(bool confirm) { confirmDelete_ = confirm; }
    bool confirmDelete() const { return confirmDelete_; }
    void setDeleteQuestion(const QString &text) { deleteQuestion_ = text; }

    // The button's action, as a click runs it. False when it was not run or failed.
    bool doAction(Button which);
    // Asked before each action; false cancels it.
    std::function<bool(Button)> beforeAction;

    // Re-reads the cursor's state into the buttons (they follow its signals by themselves).
    void updateButtons();

signals:
    void actionDone(DataNavigator::Button which);

private:
    QPointer<TDataSet> ds_;
    QList<QMetaObject::Connection> conns_;
    Buttons visible_ = AllButtons;
    bool confirmDelete_ = true;
    QString deleteQuestion_;
    QList<QToolButton *> buttons_;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DataNavigator::Buttons)
