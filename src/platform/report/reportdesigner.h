#pragma once
// The template editor of developer mode: the template's parts as a tree, the chosen part's
// properties, a live preview over the report's current data and variables, and saving back to
// the template's file. Shown modally with exec().
#include "platform/report/preparedreport.h"
#include "platform/report/templateeditor.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QTableWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace report {

class PageView;

class ReportDesigner : public QDialog {
    Q_OBJECT
public:
    // `path` is where "Gravar" writes; an empty path asks for one.
    ReportDesigner(Report &report, const QString &path, QWidget *parent = nullptr);

    TemplateEditor &editor() { return editor_; }
    void select(const NodeRef &n);
    NodeRef selected() const { return selected_; }
    // Sets a property of the selected part as the grid does; false (and the message shown in
    // the status line) for a bad value.
    bool setProperty(const QString &name, const QString &value);

    // Lays the report out again now (edits do it after a short pause).
    void refreshPreview();
    const PreparedReport &preview() const { return preview_; }
    QString previewError() const { return previewError_; }

    bool save();
    QString path() const { return path_; }

    QTreeWidget *tree() const { return tree_; }
    QTableWidget *propertyTable() const { return props_; }

protected:
    void done(int r) override;

private:
    void rebuildTree();
    void fillProperties();
    void schedulePreview();
    void structureChanged(const NodeRef &select);
    void showStatus(const QString &text, bool error);

    Report &report_;
    TemplateEditor editor_;
    QString path_;
    NodeRef selected_;
    PreparedReport preview_;
    QString previewError_;
    QTreeWidget *tree_ = nullptr;
    QTableWidget *props_ = nullptr;
    QPlainTextEdit *memo_ = nullptr;
    QLabel *memoLabel_ = nullptr;
    QLabel *status_ = nullptr;
    PageView *view_ = nullptr;
    QTimer *previewTimer_ = nullptr;
    bool filling_ = false;
};

} // namespace report
