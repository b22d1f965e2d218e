#pragma once
// The report preview: page navigation, zoom, find, an outline from the group headers, print
// through Qt's print dialog and the export menu. Shown modally with exec().
#include "platform/report/preparedreport.h"
#include "platform/report/reportexport.h"

#include <QDialog>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace report {

class PageView;

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreview(const PreparedReport &report, QWidget *parent = nullptr);

    // Where the export dialogs start; the user's Documents folder unless set.
    void setExportFolder(const QString &folder) { exportFolder_ = folder; }
    QString exportFolder() const { return exportFolder_; }
    void setExportOptions(const ExportOptions &o) { exportOptions_ = o; }

    int currentPage() const;
    void goToPage(int page, double yMm = 0);
    // The next text containing `text` after the current one (wrapping round); false when none.
    bool findNext(const QString &text);
    // Asks for a file name and writes the export; false when cancelled or failed (the failure
    // is shown).
    bool exportAs(ExportFormat format);
    // Asks with the print dialog, then prints.
    bool print();
    // Prints the pages the printer's range asks for (all when no range).
    bool printTo(QPrinter &printer);

    PageView *pageView() const { return view_; }
    QTreeWidget *outline() const { return outline_; }

private:
    void buildOutline();
    void pageChanged(int page);

    const PreparedReport &report_;
    PageView *view_ = nullptr;
    QTreeWidget *outline_ = nullptr;
    QSpinBox *pageBox_ = nullptr;
    QLabel *pageCountLabel_ = nullptr;
    QComboBox *zoomBox_ = nullptr;
    QLineEdit *findEdit_ = nullptr;
    QString exportFolder_;
    ExportOptions exportOptions_;
    QString lastFind_;
    int lastHit_ = -1;
};

} // namespace report
