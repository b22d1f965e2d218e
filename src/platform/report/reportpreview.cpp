#include "platform/report/reportpreview.h"

#include "platform/report/pagepainter.h"
#include "platform/report/pageview.h"
#include "platform/report/reportdialogs.h"
#include "platform/sys/dialogosficheiro.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardPaths>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace report {

ReportPreview::ReportPreview(const PreparedReport &report, QWidget *parent) : QDialog(parent), report_(report)
{
    setWindowTitle(report.title.isEmpty() ? QStringLiteral("Pré-visualização") : report.title);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setModal(true);
    resize(1000, 760);
    exportFolder_ = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);

    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QStyle *st = style();

    QAction *printAct = bar->addAction(QIcon::fromTheme(QStringLiteral("document-print"), st->standardIcon(QStyle::SP_ComputerIcon)),
                                       QStringLiteral("&Imprimir"));
    printAct->setShortcut(QKeySequence::Print);
    connect(printAct, &QAction::triggered, this, [this] { print(); });

    auto *exportButton = new QToolButton(bar);
    exportButton->setText(QStringLiteral("&Exportar"));
    exportButton->setPopupMode(QToolButton::InstantPopup);
    exportButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *exportMenu = new QMenu(exportButton);
    for (const ExportFilter &f : exportFilters()) {
        QAction *a = exportMenu->addAction(f.caption);
        connect(a, &QAction::triggered, this, [this, format = f.format] { exportAs(format); });
    }
    exportButton->setMenu(exportMenu);
    bar->addWidget(exportButton);
    bar->addSeparator();

    QAction *outlineAct = bar->addAction(QStringLiteral("Índice"));
    outlineAct->setCheckable(true);
    bar->addSeparator();

    QAction *firstAct = bar->addAction(st->standardIcon(QStyle::SP_MediaSkipBackward), QString());
    firstAct->setToolTip(QStringLiteral("Primeira página"));
    QAction *prevAct = bar->addAction(st->standardIcon(QStyle::SP_MediaSeekBackward), QString());
    prevAct->setToolTip(QStringLiteral("Página anterior"));
    pageBox_ = new QSpinBox(bar);
    pageBox_->setRange(1, qMax(1, report.pageCount()));
    bar->addWidget(pageBox_);
    pageCountLabel_ = new QLabel(QStringLiteral(" de %1 ").arg(report.pageCount()), bar);
    bar->addWidget(pageCountLabel_);
    QAction *nextAct = bar->addAction(st->standardIcon(QStyle::SP_MediaSeekForward), QString());
    nextAct->setToolTip(QStringLiteral("Página seguinte"));
    QAction *lastAct = bar->addAction(st->standardIcon(QStyle::SP_MediaSkipForward), QString());
    lastAct->setToolTip(QStringLiteral("Última página"));
    bar->addSeparator();

    zoomBox_ = new QComboBox(bar);
    zoomBox_->addItem(QStringLiteral("Largura da página"), -1);
    zoomBox_->addItem(QStringLiteral("Página inteira"), -2);
    for (int z : {50, 75, 100, 125, 150, 200, 300})
        zoomBox_->addItem(QStringLiteral("%1%").arg(z), z);
    bar->addWidget(zoomBox_);
    bar->addSeparator();

    findEdit_ = new QLineEdit(bar);
    findEdit_->setPlaceholderText(QStringLiteral("Procurar"));
    findEdit_->setClearButtonEnabled(true);
    findEdit_->setMaximumWidth(200);
    bar->addWidget(findEdit_);
    QAction *findAct = bar->addAction(QStringLiteral("Procurar"));
    findAct->setShortcut(QKeySequence::FindNext);
    auto *focusFind = new QAction(this);
    focusFind->setShortcut(QKeySequence::Find);
    addAction(focusFind);
    connect(focusFind, &QAction::triggered, findEdit_, [this] { findEdit_->setFocus(); findEdit_->selectAll(); });
    bar->addSeparator();
    QAction *closeAct = bar->addAction(st->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("&Fechar"));
    connect(closeAct, &QAction::triggered, this, &QDialog::accept);

    view_ = new PageView(this);
    outline_ = new QTreeWidget(this);
    outline_->setHeaderHidden(true);
    outline_->setColumnCount(1);
    auto *split = new QSplitter(this);
    split->addWidget(outline_);
    split->addWidget(view_);
    split->setStretchFactor(1, 1);
    split->setSizes({220, 780});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(split, 1);

    view_->setReport(&report_);
    buildOutline();
    outline_->setVisible(!report.outline.isEmpty());
    outlineAct->setChecked(!report.outline.isEmpty());
    outlineAct->setEnabled(!report.outline.isEmpty());
    connect(outlineAct, &QAction::toggled, outline_, &QWidget::setVisible);

    connect(firstAct, &QAction::triggered, this, [this] { goToPage(0); });
    connect(prevAct, &QAction::triggered, this, [this] { goToPage(currentPage() - 1); });
    connect(nextAct, &QAction::triggered, this, [this] { goToPage(currentPage() + 1); });
    connect(lastAct, &QAction::triggered, this, [this] { goToPage(report_.pageCount() - 1); });
    connect(pageBox_, &QSpinBox::editingFinished, this, [this] { goToPage(pageBox_->value() - 1); });
    connect(view_, &PageView::currentPageChanged, this, &ReportPreview::pageChanged);
    connect(zoomBox_, &QComboBox::currentIndexChanged, this, [this](int i) {
        const int z = zoomBox_->itemData(i).toInt();
        if (z == -1)
            view_->setZoomMode(PageView::ZoomMode::PageWidth);
        else if (z == -2)
            view_->setZoomMode(PageView::ZoomMode::WholePage);
        else
            view_->setZoom(z / 100.0);
    });
    auto find = [this] {
        if (!findNext(findEdit_->text()) && !findEdit_->text().isEmpty())
            dialogs::error(this, QStringLiteral("Procurar"), QStringLiteral("Texto não encontrado: %1").arg(findEdit_->text()));
    };
    connect(findAct, &QAction::triggered, this, find);
    connect(findEdit_, &QLineEdit::returnPressed, this, find);
    connect(outline_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        goToPage(item->data(0, Qt::UserRole).toInt(), item->data(0, Qt::UserRole + 1).toDouble());
    });
}

void ReportPreview::buildOutline()
{
    outline_->clear();
    std::vector<QTreeWidgetItem *> parents;
    for (const OutlineEntry &e : report_.outline) {
        const size_t level = size_t(qMax(0, e.level));
        parents.resize(qMin(parents.size(), level));
        QTreeWidgetItem *item = parents.empty() ? new QTreeWidgetItem(outline_) : new QTreeWidgetItem(parents.back());
        item->setText(0, e.text);
        item->setData(0, Qt::UserRole, e.page);
        item->setData(0, Qt::UserRole + 1, e.y);
        if (parents.size() == level)
            parents.push_back(item);
    }
}

int ReportPreview::currentPage() const
{
    return view_->currentPage();
}

void ReportPreview::goToPage(int page, double yMm)
{
    view_->goToPage(page, yMm);
    pageChanged(view_->currentPage());
}

void ReportPreview::pageChanged(int page)
{
    pageBox_->blockSignals(true);
    pageBox_->setValue(page + 1);
    pageBox_->blockSignals(false);
}

bool ReportPreview::findNext(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QList<PreparedReport::Hit> hits = report_.find(text);
    if (hits.isEmpty()) {
        view_->setHighlight(-1, {});
        return false;
    }
    // After the last hit when searching the same text again, else from the current page on.
    int next = 0;
    if (text == lastFind_ && lastHit_ >= 0) {
        next = (lastHit_ + 1) % int(hits.size());
    } else {
        const int from = currentPage();
        while (next < hits.size() && hits[next].page < from)
            ++next;
        if (next == hits.size())
            next = 0;
    }
    lastFind_ = text;
    lastHit_ = next;
    const PreparedReport::Hit &h = hits[next];
    const QRectF r = report_.pages[size_t(h.page)].items[size_t(h.item)].rect;
    view_->setHighlight(h.page, r);
    goToPage(h.page, qMax(0.0, r.top() - 20));
    return true;
}

bool ReportPreview::exportAs(ExportFormat format)
{
    const ExportFilter &f = exportFilter(format);
    QString base = report_.title.isEmpty() ? QStringLiteral("Mapa") : report_.title;
    for (QChar c : QStringLiteral("/\\:*?\"<>|"))
        base.replace(c, QLatin1Char('_'));
    // The e-mail's PDF is only carried to the mail client: it goes to the temporary folder.
    const QString path = format == ExportFormat::Email
                             ? QDir(QDir::tempPath()).filePath(base + QLatin1Char('.') + f.extension)
                             : dialogs::saveFile(this, f.caption,
                                                 QDir(dialogosficheiro::pastaPara(f.extension, exportFolder_))
                                                     .filePath(base + QLatin1Char('.') + f.extension),
                                                 QStringLiteral("%1 (*.%2)").arg(f.caption, f.extension), f.extension);
    if (path.isEmpty())
        return false;
    QString error;
    if (!exportReport(report_, format, path, exportOptions_, &error)) {
        dialogs::error(this, QStringLiteral("Exportar"), error);
        return false;
    }
    return true;
}

bool ReportPreview::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(report_.title);
    printer.setFromTo(1, report_.pageCount());
    if (!dialogs::print(this, printer))
        return false;
    if (!printTo(printer)) {
        dialogs::error(this, QStringLiteral("Imprimir"), QStringLiteral("Não foi possível imprimir o mapa."));
        return false;
    }
    return true;
}

bool ReportPreview::printTo(QPrinter &printer)
{
    if (report_.pageCount() == 0)
        return false;
    int from = 0, to = report_.pageCount() - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = qBound(0, printer.fromPage() - 1, to);
        to = qBound(from, printer.toPage() - 1, to);
    }
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    // Printers take a wide page as an upright paper turned on its side.
    auto layoutFor = [this, &printer](int i) {
        const QSizeF s = report_.pages[size_t(i)].size;
        const bool wide = s.width() > s.height();
        printer.setPageOrientation(wide ? QPageLayout::Landscape : QPageLayout::Portrait);
        printer.setPageSize(QPageSize(wide ? s.transposed() : s, QPageSize::Millimeter));
    };
    layoutFor(from);
    QPainter p;
    if (!p.begin(&printer))
        return false;
    PagePainter painter(report_, printer.resolution());
    for (int i = from; i <= to; ++i) {
        if (i > from) {
            layoutFor(i);
            printer.newPage();
        }
        painter.paint(p, i);
    }
    return p.end();
}

} // namespace report
