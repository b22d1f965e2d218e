/*
 * A grid widget built around a table view. A custom header draws two-line titles whose first line
 * spans its neighbours, a delegate applies the caller's stylers and shows cut text as tooltips,
 * and two strips hold filter edits and footer totals aligned to the columns. DataGrid keeps the
 * view's current row in step with a TDataSetModel's cursor, or with the view alone for any other
 * model. Searching, filtering, footers and record commands run through guarded, so failures are
 * reported instead of thrown.
 */
#include "platform/ui/datagrid.h"
#include "platform/ui/datagrid_p.h"

#include "platform/db/displayformat.h"
#include "platform/db/textfold.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QHelpEvent>
#include <QVBoxLayout>

namespace {
constexpr int kTypingPauseMs = 1500;   // a pause this long starts a new incremental search
} // namespace

// ---------------------------------------------------------------- view

DataGridView::DataGridView(DataGrid *grid) : QTableView(grid), grid_(grid)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setWordWrap(false);
    // Tab moves focus out of the grid instead of between cells.
    setTabKeyNavigation(false);
    // AnyKeyPressed lets typing open the editor on an editable cell; on cells that cannot be
    // edited, keyPressEvent turns typing into incremental search instead.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // Rows have a fixed height of one text line plus 6 pixels and cannot be resized by the user.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->hide();
}

// With ScrollPerItem the vertical scroll bar counts rows, so its value is the first row shown.
int DataGridView::topRow() const { return verticalScrollBar()->value(); }

// Pushes the text of an open editor into the model. An index widget on the current cell is tried
// first; otherwise any focused widget inside the view is committed as the editor.
void DataGridView::commitEditor()
{
    if (state() != EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex()))
        commitData(editor);
    else if (QWidget *focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        commitData(focus);
}

// Puts `row` `offset` rows below the top: row 50 with offset 10 makes 40 the top row. The pending
// layout runs first so the scroll bar's range already covers the rows; EnsureVisible then brings
// in a row that the offset could not place.
void DataGridView::placeRow(int row, int offset)
{
    executeDelayedItemsLayout();
    updateGeometries();
    verticalScrollBar()->setValue(std::max(0, row - offset));
    if (row >= 0 && row < model()->rowCount()) {
        const QModelIndex i = model()->index(row, std::max(0, currentIndex().column()));
        scrollTo(i, EnsureVisible);
    }
}

void DataGridView::keyPressEvent(QKeyEvent *event)
{
    if (state() != EditingState) {
        // No Ctrl, Alt or Meta; Shift is allowed, so capitals still search.
        const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (event->key() == Qt::Key_F && (event->modifiers() & Qt::ControlModifier)) {
            grid_->showFindBar();
            return;
        }
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && plain) {
            emit grid_->enterPressed(currentIndex().row());
            return;
        }
        // Escape cancels an insert or edit in progress. While the view's editor is open this
        // branch is skipped and the view handles Escape itself.
        if (event->key() == Qt::Key_Escape && grid_->dataSet()
            && (grid_->dataSet()->state() == TDataSetState::Insert || grid_->dataSet()->state() == TDataSetState::Edit)) {
            grid_->cancel();
            return;
        }
        const QModelIndex cur = currentIndex();
        const bool editable = cur.isValid() && (model()->flags(cur) & Qt::ItemIsEditable);
        // Typing searches only on cells that cannot be edited, since on editable ones
        // AnyKeyPressed opens the editor.
        if (grid_->incremental_ && !editable && plain && !event->text().isEmpty()) {
            const QString t = event->text();
            // Backspace that carries text shortens the typed prefix and restarts the pause without
            // clearing the prefix; an emptied prefix searches nothing.
            if (event->key() == Qt::Key_Backspace) {
                grid_->typed_.chop(1);
                grid_->typedAt_ = QDateTime::currentMSecsSinceEpoch();
                if (!grid_->typed_.isEmpty())
                    grid_->incrementalSearch(grid_->typed_);
                return;
            }
            if (t.at(0).isPrint()) {
                const qint64 now = QDateTime::currentMSecsSinceEpoch();
                // Typing "ab", waiting two seconds, then "c" searches for "c", not "abc".
                if (now - grid_->typedAt_ > kTypingPauseMs)
                    grid_->typed_.clear();
                grid_->typedAt_ = now;
                grid_->typed_ += t;
                grid_->incrementalSearch(grid_->typed_);
                return;
            }
        }
    }
    QTableView::keyPressEvent(event);
}

void DataGridView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // Only row changes reach the grid; moving between columns of one row leaves the cursor alone.
    if (current.row() != previous.row())
        grid_->viewRowChanged(current.row());
}

// ---------------------------------------------------------------- header

DataGridHeader::DataGridHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
}

void DataGridHeader::setColors(const QColor &background, const QColor &text)
{
    background_ = background;
    text_ = text;
    viewport()->update();
}

QStringList DataGridHeader::lines(int logicalIndex) const
{
    if (!model())
        return {};
    // A title holding '\n' has two lines, and the first is shared with neighbours that have the
    // same one (see paintSection).
    return model()->headerData(logicalIndex, Qt::Horizontal).toString().split(QLatin1Char('\n'));
}

int DataGridHeader::titleLines() const
{
    int n = 1;
    if (model())
        for (int c = 0; c < count(); ++c)
            n = std::max(n, int(lines(c).size()));
    // At least one line and at most two; lines past the second get no room.
    return std::min(n, 2);
}

QSize DataGridHeader::sectionSizeFromContents(int logicalIndex) const
{
    QSize s = QHeaderView::sectionSizeFromContents(logicalIndex);
    // Every section gets the height of the tallest title, so all header sections have one height.
    s.setHeight(std::max(s.height(), titleLines() * fontMetrics().height() + 8));
    return s;
}

void DataGridHeader::paintSection(QPainter *painter, const QRect &rect, int section) const
{
    painter->save();
    const QColor bg = background_.isValid() ? background_ : palette().color(QPalette::Button);
    const QColor fg = text_.isValid() ? text_ : palette().color(QPalette::ButtonText);
    const QColor line = bg.darker(140);
    const QStringList mine = lines(section);
    painter->fillRect(rect, bg);
    painter->setPen(fg);
    if (titleLines() < 2 || mine.size() < 2) {
        painter->drawText(rect.adjusted(3, 0, -3, 0), Qt::AlignCenter, mine.join(QLatin1Char(' ')));
    } else {
        // The first line spans the neighbours (in visual order) that share it.
        const int half = rect.height() / 2;
        const int vis = visualIndex(section);
        int from = vis, to = vis;
        auto same = [&](int v) {
            const int l = logicalIndex(v);
            if (l < 0 || isSectionHidden(l))
                return false;
            const QStringList o = lines(l);
            return o.size() >= 2 && o.at(0) == mine.at(0);
        };
        // Widens from this section both ways, in visual order, across visible sections whose first
        // line is the same.
        while (from > 0 && same(from - 1))
            --from;
        while (to < count() - 1 && same(to + 1))
            ++to;
        // left and right are the group's edges in this section's painting coordinates, shifted by
        // the difference between rect.left() and this section's viewport position. With sections
        // at viewport 0 and 80, each 80 wide, painting the second with rect.left() 80 gives left 0
        // and right 159.
        const int left = rect.left() - (sectionViewportPosition(section) - sectionViewportPosition(logicalIndex(from)));
        const int right = sectionViewportPosition(logicalIndex(to)) + sectionSize(logicalIndex(to)) - 1
                          + (rect.left() - sectionViewportPosition(section));
        const QRect top(left, rect.top(), right - left + 1, half);
        // Each section of the group draws its own slice of the same centred text under this clip,
        // so the shared line reads once across the whole group.
        painter->setClipRect(rect);
        painter->drawText(top.adjusted(3, 0, -3, 0), Qt::AlignCenter, mine.at(0));
        painter->setPen(line);
        painter->drawLine(rect.left(), rect.top() + half, rect.right(), rect.top() + half);
        // The upper divider is drawn only at the group's last section, so the shared title has no
        // lines inside it.
        if (vis == to)
            painter->drawLine(rect.right(), rect.top(), rect.right(), rect.top() + half);
        painter->setPen(fg);
        painter->drawText(QRect(rect.left(), rect.top() + half, rect.width(), rect.height() - half).adjusted(3, 0, -3, 0),
                          Qt::AlignCenter, mine.at(1));
    }
    painter->setPen(line);
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    // The right border starts at mid-height under a shared title, and at the top otherwise.
    painter->drawLine(rect.right(), rect.top() + (titleLines() >= 2 && mine.size() >= 2 ? rect.height() / 2 : 0), rect.right(),
                      rect.bottom());
    painter->restore();
}

// ---------------------------------------------------------------- delegate

void DataGridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // The default options come first, then the stylers' colours and font override them; invalid
    // colours and a null font keep the defaults. fontMetrics follows the styled font, so
    // cutCellText measures with it too.
    QStyledItemDelegate::initStyleOption(option, index);
    DataGridStyle s;
    grid_->styleFor(index.row(), index.column(), s);
    if (s.background.isValid())
        option->backgroundBrush = s.background;
    if (s.foreground.isValid()) {
        option->palette.setColor(QPalette::Text, s.foreground);
        option->palette.setColor(QPalette::WindowText, s.foreground);
    }
    if (s.font) {
        option->font = *s.font;
        option->fontMetrics = QFontMetrics(*s.font);
    }
}

bool DataGridDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                 const QModelIndex &index)
{
    // Only tooltips on cells without tooltip data of their own are handled here; everything else
    // goes to the default.
    if (event->type() != QEvent::ToolTip || !index.isValid() || index.data(Qt::ToolTipRole).isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // Shows the full text only when it is cut. An empty result hides a tooltip left over from
    // another cell, and returning true keeps Qt from showing its own.
    const QString inteiro = grid_->cutCellText(index.row(), index.column());
    if (inteiro.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPos(), inteiro, view, view->visualRect(index));
    return true;
}

// ---------------------------------------------------------------- strips

DataGridStrip::DataGridStrip(DataGrid *grid, Kind kind) : QWidget(grid), grid_(grid), kind_(kind)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    if (kind == Footer)
        setAutoFillBackground(true);
}

QSize DataGridStrip::sizeHint() const
{
    return QSize(100, fontMetrics().height() + (kind_ == Footer ? 8 : 10));
}

// Footers only repaint. Filter strips keep one edit per model column, keyed by column. Edits for
// columns gone from the model are deleted and missing ones are made. Every edit is then placed
// over its column, and hidden when the column is hidden or scrolled out.
void DataGridStrip::relayout()
{
    if (kind_ == Footer) {
        update();
        return;
    }
    QAbstractItemModel *m = grid_->model();
    const int n = m ? m->columnCount() : 0;
    for (auto it = edits_.begin(); it != edits_.end();) {
        if (it.key() >= n) {
            delete it.value();
            it = edits_.erase(it);
        } else {
            ++it;
        }
    }
    for (int c = 0; c < n; ++c) {
        QLineEdit *e = edits_.value(c);
        if (!e) {
            e = new QLineEdit(this);
            e->setPlaceholderText(QStringLiteral("Filtrar"));
            e->setClearButtonEnabled(true);
            auto *timer = new QTimer(e);
            // Each edit filters 300 ms after the last keystroke; Enter filters at once and stops
            // the pending timer, so the filter is not applied twice.
            timer->setSingleShot(true);
            timer->setInterval(300);
            connect(e, &QLineEdit::textEdited, timer, qOverload<>(&QTimer::start));
            connect(timer, &QTimer::timeout, this, [this, c, e] { grid_->setColumnFilter(c, e->text()); });
            connect(e, &QLineEdit::returnPressed, this, [this, c, e, timer] {
                timer->stop();
                grid_->setColumnFilter(c, e->text());
            });
            edits_.insert(c, e);
        }
        const QRect r = grid_->columnRect(c, this);
        // columnRect is invalid for a hidden column and may be empty once clipped to the viewport.
        e->setVisible(r.isValid() && r.width() > 0);
        if (r.isValid())
            e->setGeometry(r.left(), 1, r.width(), height() - 2);
    }
}

void DataGridStrip::paintEvent(QPaintEvent *)
{
    if (kind_ != Footer)
        return;
    QPainter p(this);
    const QColor line = palette().color(QPalette::Mid);
    p.fillRect(rect(), palette().color(QPalette::AlternateBase));
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    // Visual order over the shown columns; each cell gets its right border even when it has no
    // text.
    for (int c : grid_->shownColumns()) {
        const QRect r = grid_->columnRect(c, this);
        if (!r.isValid())
            continue;
        const QRect cell(r.left(), 0, r.width(), height());
        p.setPen(line);
        p.drawLine(cell.right(), 0, cell.right(), height());
        const QString text = grid_->footerText(c);
        if (text.isEmpty())
            continue;
        // Takes the horizontal alignment the model gives row 0 of the column, left when it gives
        // none, and always centres vertically.
        const QVariant a = grid_->model()->data(grid_->model()->index(0, c), Qt::TextAlignmentRole);
        Qt::Alignment align = a.isValid() ? Qt::Alignment(a.toInt()) : Qt::AlignLeft;
        align = (align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
        const QColor cor = grid_->footerColor(c);
        p.setPen(cor.isValid() ? cor : palette().color(QPalette::Text));
        p.drawText(cell.adjusted(3, 0, -4, 0), int(align), text);
    }
    p.setPen(line);
    p.drawLine(0, 0, width(), 0);
}

// ---------------------------------------------------------------- grid

DataGrid::DataGrid(QWidget *parent) : QWidget(parent)
{
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    view_ = new DataGridView(this);
    // Parented to the view, which takes the header over through setHorizontalHeader.
    header_ = new DataGridHeader(view_);
    view_->setHorizontalHeader(header_);
    view_->setItemDelegate(new DataGridDelegate(this));
    filterBar_ = new DataGridStrip(this, DataGridStrip::Filters);
    filterBar_->hide();
    footer_ = new DataGridStrip(this, DataGridStrip::Footer);
    footer_->hide();

    findBar_ = new QWidget(this);
    auto *fl = new QHBoxLayout(findBar_);
    fl->setContentsMargins(2, 2, 2, 2);
    fl->addWidget(new QLabel(QStringLiteral("Procurar:"), findBar_));
    findEdit_ = new QLineEdit(findBar_);
    fl->addWidget(findEdit_, 1);
    auto *next = new QToolButton(findBar_);
    next->setText(QStringLiteral("Seguinte"));
    fl->addWidget(next);
    findInfo_ = new QLabel(findBar_);
    fl->addWidget(findInfo_);
    auto *close = new QToolButton(findBar_);
    close->setText(QStringLiteral("×"));
    close->setToolTip(QStringLiteral("Fechar"));
    fl->addWidget(close);
    findBar_->hide();
    // Searches onward from the current row (see find) and shows a message when nothing matched.
    auto findNext = [this] {
        findInfo_->setText(find(findEdit_->text()) ? QString() : QStringLiteral("Não encontrado"));
    };
    connect(findEdit_, &QLineEdit::returnPressed, this, findNext);
    connect(next, &QToolButton::clicked, this, findNext);
    connect(close, &QToolButton::clicked, this, [this] {
        findBar_->hide();
        view_->setFocus();
    });
    // Filtered so that Escape in the find edit closes the bar (see eventFilter).
    findEdit_->installEventFilter(this);

    lay->addWidget(filterBar_);
    lay->addWidget(view_, 1);
    lay->addWidget(footer_);
    lay->addWidget(findBar_);

    // Any change to column positions (resize, move, geometry or horizontal scroll) realigns the
    // filter edits and repaints the footer.
    auto relayoutStrips = [this] {
        if (filterBar_->isVisible())
            filterBar_->relayout();
        if (footer_->isVisible())
            footer_->update();
    };
    connect(header_, &QHeaderView::sectionResized, this, relayoutStrips);
    connect(header_, &QHeaderView::sectionMoved, this, relayoutStrips);
    connect(header_, &QHeaderView::geometriesChanged, this, relayoutStrips);
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, this, relayoutStrips);
    connect(view_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) { emit rowDoubleClicked(i.row()); });
    // The view is filtered for its resizes, handled in eventFilter.
    view_->installEventFilter(this);
    // Focus given to the grid goes to the view.
    setFocusProxy(view_);
}

DataGrid::~DataGrid()
{
    // The model connections are dropped first, so a model that outlives the grid no longer calls
    // into it.
    for (const auto &c : std::as_const(modelConns_))
        disconnect(c);
    // The children outlive this body: hiding them as the widget goes emits header and scroll
    // signals whose handlers would reach into the grid already half destroyed.
    header_->disconnect(this);
    view_->horizontalScrollBar()->disconnect(this);
    view_->disconnect(this);
}

QTableView *DataGrid::view() const { return view_; }

bool DataGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == findEdit_ && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        findBar_->hide();
        view_->setFocus();
        return true;
    }
    if (watched == view_ && event->type() == QEvent::Resize)
        QTimer::singleShot(0, this, [this] {
            if (filterBar_->isVisible())
                filterBar_->relayout();
            footer_->update();
        });
    return QWidget::eventFilter(watched, event);
}

void DataGrid::setDataSet(TDataSet *dataSet, const QList<TGridColumn> &columns)
{
    // The new model is attached before the old owned one is deleted, so the view never holds a
    // deleted model. ownModel_ only ever holds a model made here; a model passed to setModel stays
    // the caller's.
    auto *m = new TDataSetModel(dataSet, this);
    if (!columns.isEmpty())
        m->setColumns(columns);
    setModel(m);
    delete ownModel_;
    ownModel_ = m;
}

void DataGrid::setModel(QAbstractItemModel *model)
{
    attach(model);
}

void DataGrid::attach(QAbstractItemModel *model)
{
    // Connections to the previous model go first, so only one model's signals reach the grid.
    for (const auto &c : std::as_const(modelConns_))
        disconnect(c);
    modelConns_.clear();
    model_ = model;
    dsModel_ = qobject_cast<TDataSetModel *>(model);
    // Cleared so applyWidths sets the new model's widths even when it has the same fields.
    widthKey_.clear();
    view_->setModel(model);
    footersDirty();
    if (!model)
        return;
    // A TDataSetModel reports its own cursor and errors. For other models the grid follows the
    // view alone, and dataChanged marks the footers.
    if (dsModel_) {
        modelConns_ << connect(dsModel_, &TDataSetModel::cursorRowChanged, this, &DataGrid::cursorRowChanged);
        modelConns_ << connect(dsModel_, &TDataSetModel::errorOccurred, this, &DataGrid::reportError);
        if (TDataSet *ds = dsModel_->dataSet()) {
            // Values change for the footer when an edit ends.
            modelConns_ << connect(ds, &TDataSet::stateChanged, this, [this] {
                if (dataSet() && dataSet()->state() == TDataSetState::Browse)
                    footersDirty();
            });
        }
    } else {
        modelConns_ << connect(model, &QAbstractItemModel::dataChanged, this, &DataGrid::footersDirty);
    }
    // Before a reset, the current row's distance from the top row is saved so cursorRowChanged can
    // put the row back at that height afterwards; under keepView this is skipped, since keepView
    // keeps its own offset.
    modelConns_ << connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        if (keepingView_)
            return;
        const int row = view_->currentIndex().row();
        if (row >= 0 && model_->rowCount() > 0)
            savedOffset_ = row - view_->topRow();
    });
    // justReset_ tells the next cursorRowChanged to use savedOffset_. Other models get their
    // filters applied again to the new rows, and their first row becomes current.
    modelConns_ << connect(model, &QAbstractItemModel::modelReset, this, [this] {
        justReset_ = true;
        footersDirty();
        applyWidths();
        if (filterBar_->isVisible())
            filterBar_->relayout();
        if (!dsModel_ && !filters_.isEmpty())
            applyFilters();
        if (!dsModel_ && model_->rowCount() > 0)
            cursorRowChanged(0);
    });
    modelConns_ << connect(model, &QAbstractItemModel::rowsInserted, this, [this] {
        if (!dsModel_ && !filters_.isEmpty())
            applyFilters();
        footersDirty();
    });
    modelConns_ << connect(model, &QAbstractItemModel::rowsRemoved, this, &DataGrid::footersDirty);
    modelConns_ << connect(model, &QAbstractItemModel::columnsInserted, this, &DataGrid::applyWidths);
    applyWidths();
    // The grid starts on the data set's current row.
    if (dsModel_)
        cursorRowChanged(dsModel_->currentRow());
}

void DataGrid::setColumns(const QList<TGridColumn> &columns)
{
    if (dsModel_) {
        // Cleared so that the next applyWidths takes the widths from the new definitions even when
        // the fields are the same.
        widthKey_.clear();
        dsModel_->setColumns(columns);
    }
}

void DataGrid::setColumnWidthChars(int column, int chars)
{
    // 10 characters at an average width of 7 pixels give 80 pixels.
    view_->setColumnWidth(column, chars * view_->fontMetrics().averageCharWidth() + 10);
}

void DataGrid::setEditable(bool editable)
{
    if (dsModel_)
        dsModel_->setEditable(editable);
}

void DataGrid::applyWidths()
{
    if (!dsModel_)
        return;
    // Widths from the definitions when the columns change; a user's resizing survives refreshes.
    QStringList key;
    // The key is the list of field names, in order, so the same fields moved to another order
    // count as a change.
    for (int c = 0; c < dsModel_->columnCount(); ++c)
        key << dsModel_->column(c).field;
    if (key == widthKey_)
        return;
    widthKey_ = key;
    for (int c = 0; c < dsModel_->columnCount(); ++c)
        setColumnWidthChars(c, dsModel_->columnWidthChars(c));
    header_->updateGeometry();
}

// --- looks

void DataGrid::setHeaderColor(const QColor &background, const QColor &text) { header_->setColors(background, text); }

// The cell's text only when it would be cut. The delegate's own options give the font, text and
// rect that painting uses, and the text's width is compared with the room the style leaves, less
// textMargins. Empty when the text fits, the cell has no text or its rect is empty.
QString DataGrid::cutCellText(int row, int column) const
{
    const QModelIndex i = model_ ? view_->model()->index(row, column) : QModelIndex();
    if (!i.isValid())
        return {};
    QStyleOptionViewItem o;
    o.initFrom(view_->viewport());
    o.rect = view_->visualRect(i);
    o.features |= QStyleOptionViewItem::HasDisplay;
    static_cast<DataGridDelegate *>(view_->itemDelegate())->initStyleOption(&o, i);
    if (o.text.isEmpty() || o.rect.isEmpty())
        return {};
    // The room the style leaves the text, less the margins it draws it within.
    const QRect r = view_->style()->subElementRect(QStyle::SE_ItemViewItemText, &o, view_);
    return o.fontMetrics.horizontalAdvance(o.text) > r.width() - textMargins() ? o.text : QString();
}

int DataGrid::textMargins() const
{
    // The focus frame margin plus one, on each side; widenColumnFor adds the same margin.
    return 2 * (view_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 1);
}

void DataGrid::widenColumnFor(int column, const QString &sample, const QFont &font)
{
    // The cell's text room is its width less the grid line and the style's margins.
    const int precisa = QFontMetrics(font).horizontalAdvance(sample) + textMargins() + (view_->showGrid() ? 1 : 0);
    // Only widens: a column that is already wide enough keeps its width.
    if (view_->columnWidth(column) < precisa)
        view_->setColumnWidth(column, precisa);
}

void DataGrid::setRowStyler(RowStyler styler)
{
    rowStyler_ = std::move(styler);
    view_->viewport()->update();
}

void DataGrid::setCellStyler(CellStyler styler)
{
    cellStyler_ = std::move(styler);
    view_->viewport()->update();
}

void DataGrid::styleFor(int row, int column, DataGridStyle &style) const
{
    // The row styler runs first and the cell styler after it on the same style, so a cell's
    // settings override its row's.
    try {
        if (rowStyler_)
            rowStyler_(row, style);
        if (cellStyler_)
            cellStyler_(row, column, style);
    } catch (...) {
        // A styler's fault must not stop the painting.
    }
}

// A field shown in a column is read through the model. Otherwise the current row gives the field's
// edited value, and any other row is read from the data set. Rows past a row being inserted are
// shifted back by one: inserting at 3, model row 5 is data-set row 4.
DbValue DataGrid::storedValue(int row, const QString &field) const
{
    if (!dsModel_)
        return {};
    TDataSet *ds = dataSet();
    const TField *f = ds && ds->active() ? ds->findField(field) : nullptr;
    if (!f)
        return {};
    const int c = dsModel_->columnOfField(field);
    if (c >= 0)
        return dsModel_->storedValue(row, c);
    if (row == dsModel_->currentRow())
        return f->asDbValue();
    const int insertAt = dsModel_->insertingRow();
    return ds->dbValueAt(insertAt >= 0 && row > insertAt ? row - 1 : row, f->index());
}

// --- errors

void DataGrid::setErrorHandler(std::function<void(const QString &, int)> handler) { errorHandler_ = std::move(handler); }

void DataGrid::reportError(const QString &message, int nativeError)
{
    // A handler that throws is ignored, so the signal is still emitted.
    if (errorHandler_) {
        try {
            errorHandler_(message, nativeError);
        } catch (...) {
        }
    }
    emit errorOccurred(message, nativeError);
}

// Runs op and turns a std::exception into reportError and false; with a TDataSetModel, the model's
// own guarded does this.
bool DataGrid::guarded(const std::function<void()> &op)
{
    if (dsModel_)
        return dsModel_->guarded(op);
    try {
        op();
        return true;
    } catch (const std::exception &e) {
        reportError(QString::fromUtf8(e.what()), 0);
    }
    return false;
}

// --- cursor and view in step

void DataGrid::cursorRowChanged(int row)
{
    if (!model_)
        return;
    // syncing_ tells viewRowChanged that this change of the view's row came from the cursor, so it
    // is not sent back as a move.
    syncing_ = true;
    const int col = std::max(0, view_->currentIndex().column());
    if (row >= 0 && row < model_->rowCount()) {
        // The current column is kept, clamped to the model's last column.
        const QModelIndex i = model_->index(row, std::min(col, std::max(0, model_->columnCount() - 1)));
        if (view_->currentIndex() != i)
            view_->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Right after a reset the row goes back to its old height; otherwise it is only scrolled
        // into view. Under keepView the view is not moved here at all, because keepView places the
        // row itself.
        if (justReset_ && savedOffset_ >= 0 && !keepingView_)
            view_->placeRow(row, savedOffset_);
        else if (!keepingView_)
            view_->scrollTo(i, QAbstractItemView::EnsureVisible);
    } else {
        // A row out of range, -1 included, clears the current index.
        view_->selectionModel()->clearCurrentIndex();
    }
    justReset_ = false;
    syncing_ = false;
    emit currentRowChanged(row);
}

void DataGrid::viewRowChanged(int row)
{
    // Ignored while the grid itself moves the view, for row -1, and while the model is changing
    // its rows.
    if (syncing_ || row < 0 || (dsModel_ && dsModel_->changingRows()))
        return;
    if (dsModel_) {
        // When the move is refused the view has already moved; on the next event-loop turn it is
        // put back on the cursor's row.
        if (!dsModel_->moveTo(row)) {
            // The cursor stayed (a refused post): so does the grid.
            const int back = dsModel_->currentRow();
            QTimer::singleShot(0, this, [this, back] {
                if (dsModel_)
                    cursorRowChanged(dsModel_->currentRow() >= 0 ? dsModel_->currentRow() : back);
            });
        }
        return;
    }
    // Other models have no cursor: the view's row is the current row.
    emit currentRowChanged(row);
}

int DataGrid::currentRow() const
{
    if (dsModel_)
        return dsModel_->currentRow();
    return view_->currentIndex().row();
}

bool DataGrid::setCurrentRow(int row)
{
    if (dsModel_)
        return dsModel_->moveTo(row);
    if (!model_ || row < 0 || row >= model_->rowCount())
        return false;
    cursorRowChanged(row);
    return true;
}

bool DataGrid::insertRow()
{
    TDataSet *ds = dataSet();
    // Every record command runs through guarded, so a failure becomes reportError and false.
    return ds && guarded([ds] { ds->insert(); });
}

bool DataGrid::appendRow()
{
    return dsModel_ && dsModel_->append();
}

bool DataGrid::post()
{
    TDataSet *ds = dataSet();
    // The open editor is committed first, so the text being typed goes into the post.
    view_->commitEditor();
    return ds && guarded([ds] { ds->post(); });
}

bool DataGrid::cancel()
{
    TDataSet *ds = dataSet();
    return ds && guarded([ds] { ds->cancel(); });
}

bool DataGrid::deleteRow()
{
    TDataSet *ds = dataSet();
    return ds && guarded([ds] { ds->deleteRecord(); });
}

void DataGrid::keepView(const std::function<void()> &change)
{
    // Keeps the current row at the same height through a change that may reset the model. The
    // offset is taken first, keepingView_ stops the reset handlers and cursorRowChanged from
    // moving the view, and the row the cursor ends on is then placed at that offset. Row 40 shown
    // 8 rows below the top stays 8 rows below the top, even when the refresh moves the cursor to
    // row 42.
    const int row = view_->currentIndex().row();
    const int offset = row >= 0 ? row - view_->topRow() : -1;
    keepingView_ = true;
    change();
    keepingView_ = false;
    const int now = currentRow();
    if (now >= 0 && model_ && now < model_->rowCount()) {
        cursorRowChanged(now);
        if (offset >= 0)
            view_->placeRow(now, offset);
    }
}

bool DataGrid::refresh()
{
    bool ok = false;
    keepView([&] { ok = dsModel_ && dsModel_->refresh(); });
    return ok;
}

bool DataGrid::reopen()
{
    bool ok = false;
    keepView([&] { ok = dsModel_ && dsModel_->reopen(); });
    return ok;
}

// --- footer

void DataGrid::setFooterCount(int column, const QString &format)
{
    // Replacing a footer keeps its colour.
    footers_[column] = Footer{Footer::Count, format, footers_.value(column).color};
    footersDirty();
}

void DataGrid::setFooterSum(int column, const QString &format)
{
    footers_[column] = Footer{Footer::Sum, format, footers_.value(column).color};
    footersDirty();
}

void DataGrid::setFooterText(int column, const QString &text)
{
    footers_[column] = Footer{Footer::Text, text, footers_.value(column).color};
    footersDirty();
}

void DataGrid::setFooterColor(int column, const QColor &color)
{
    footers_[column].color = color;
    if (footer_)
        footer_->update();
}

void DataGrid::setFooterSource(std::function<std::optional<Montante>(int)> source)
{
    footerSource_ = std::move(source);
    footersDirty();
}

void DataGrid::clearFooters()
{
    footers_.clear();
    footersDirty();
}

void DataGrid::footersDirty()
{
    // Only marks the footers; computeFooters works the totals out when the strip next asks for a
    // text. The strip is shown while any footer is defined.
    footersDirty_ = true;
    footer_->setVisible(!footers_.isEmpty());
    if (footer_->isVisible())
        footer_->update();
}

void DataGrid::computeFooters() const
{
    // Runs once per footersDirty call; it is called from const painting code, which is why it
    // writes mutable members.
    if (!footersDirty_)
        return;
    footersDirty_ = false;
    sums_.clear();
    counted_ = 0;
    if (!model_)
        return;
    const int inserting = dsModel_ ? dsModel_->insertingRow() : -1;
    const int rows = model_->rowCount();
    // The row being inserted is not counted, and for other models neither are hidden
    // (filtered-out) rows: 20 rows with one being inserted count 19.
    counted_ = rows - (inserting >= 0 ? 1 : 0);
    if (!dsModel_)
        for (int r = 0; r < rows; ++r)
            counted_ -= view_->isRowHidden(r) ? 1 : 0;
    QList<int> toRead;
    for (auto it = footers_.cbegin(); it != footers_.cend(); ++it) {
        if (it.value().kind != Footer::Sum)
            continue;
        std::optional<Montante> given;
        // A source may give a column's sum itself; a source that throws or gives none leaves that
        // column to be summed from the rows.
        if (footerSource_) {
            try {
                given = footerSource_(it.key());
            } catch (...) {
            }
        }
        if (given)
            sums_[it.key()] = *given;
        else
            toRead << it.key();
    }
    if (toRead.isEmpty())
        return;
    // One pass over the rows, every summed column at once (a row is read once).
    QList<Montante> totals(toRead.size());
    // An overflowing sum throws MontanteForaDoIntervalo out of the loop through guarded; whatever
    // totals were reached are still stored below.
    const_cast<DataGrid *>(this)->guarded([&] {
        for (int r = 0; r < rows; ++r) {
            if (r == inserting || (!dsModel_ && view_->isRowHidden(r)))
                continue;
            for (int k = 0; k < toRead.size(); ++k) {
                const int c = toRead[k];
                if (dsModel_) {
                    const DbValue v = dsModel_->storedValue(r, c);
                    if (v.isNull())
                        continue;
                    // Currency columns store units; other columns hold whole numbers, so 12
                    // becomes 120000 units.
                    if (dsModel_->columnType(c) == TFieldType::Currency)
                        totals[k] += Montante::fromUnidades(v.toInt64());
                    else
                        totals[k] += Montante::fromInteiro(v.toInt64());
                } else {
                    const QVariant v = model_->data(model_->index(r, c), Qt::EditRole);
                    // For other models, text is parsed as an amount and skipped when bad; any
                    // other valid value is taken as a whole number.
                    if (v.typeId() == QMetaType::QString) {
                        if (const auto m = Montante::parse(v.toString()))
                            totals[k] += *m;
                    } else if (v.isValid()) {
                        totals[k] += Montante::fromInteiro(v.toLongLong());
                    }
                }
            }
        }
    });
    for (int k = 0; k < toRead.size(); ++k)
        sums_[toRead[k]] = totals[k];
}

Montante DataGrid::footerSum(int column) const
{
    computeFooters();
    return sums_.value(column);
}

QString DataGrid::footerText(int column) const
{
    const auto it = footers_.constFind(column);
    if (it == footers_.cend())
        return {};
    computeFooters();
    switch (it->kind) {
    case Footer::Count: return displayformat::formatInteger(it->format, counted_);
    case Footer::Text: return it->format;
    case Footer::Sum: {
        const Montante m = sums_.value(column);
        QString format = it->format;
        // An empty format falls back to the column's own format.
        if (format.isEmpty() && dsModel_)
            format = dsModel_->column(column).format;
        // Currency and Float columns, and every column of a model that is not a TDataSetModel, are
        // shown as money; the rest as whole numbers, the units divided back by Escala.
        const bool money = !dsModel_ || dsModel_->columnType(column) == TFieldType::Currency || dsModel_->columnType(column) == TFieldType::Float;
        if (money)
            return displayformat::formatMoney(format, m);
        return displayformat::formatInteger(format, m.unidades() / Montante::Escala);
    }
    default: return {};
    }
}

// --- columns shown, titles, cells

QList<int> DataGrid::shownColumns() const
{
    QList<int> out;
    if (!model_)
        return out;
    // Visual order, so the footer follows moved columns; hidden sections are left out.
    for (int v = 0; v < header_->count(); ++v) {
        const int c = header_->logicalIndex(v);
        if (c >= 0 && !header_->isSectionHidden(c))
            out << c;
    }
    return out;
}

QRect DataGrid::columnRect(int column, const QWidget *in) const
{
    if (!model_ || column < 0 || column >= model_->columnCount() || header_->isSectionHidden(column))
        return {};
    // The section's position is in viewport coordinates. It is carried into the grid's coordinates
    // and then into `in`'s, so a strip outside the view lines up with the column.
    const int x = header_->sectionViewportPosition(column);
    const QPoint origin = view_->viewport()->mapTo(this, QPoint(x, 0));
    const QPoint local = in->mapFrom(this, origin);
    QRect r(local.x(), 0, header_->sectionSize(column), in->height());
    // Cut to the rows' width, so a cell scrolled off does not show beside the scroll bar.
    const QPoint vpLeft = in->mapFrom(this, view_->viewport()->mapTo(this, QPoint(0, 0)));
    return r.intersected(QRect(vpLeft.x(), 0, view_->viewport()->width(), in->height()));
}

QString DataGrid::headerTitle(int column) const
{
    // A two-line title joined into one line.
    return model_->headerData(column, Qt::Horizontal).toString().split(QLatin1Char('\n')).join(QLatin1Char(' '));
}

QString DataGrid::cellText(int row, int column) const
{
    if (dsModel_)
        return dsModel_->displayText(row, column);
    return model_->data(model_->index(row, column), Qt::DisplayRole).toString();
}

int DataGrid::focusedColumn() const
{
    const int c = view_->currentIndex().column();
    if (c >= 0)
        return c;
    // With no current cell, the first shown column is used.
    const QList<int> shown = shownColumns();
    return shown.isEmpty() ? -1 : shown.first();
}

// --- searching

bool DataGrid::incrementalSearch(const QString &typed, int column)
{
    if (!model_ || typed.isEmpty())
        return false;
    if (column < 0)
        column = focusedColumn();
    if (column < 0)
        return false;
    // String columns of a data set go to the data set's locate, case-insensitive and on a partial
    // key. Other columns and models compare the folded display text of each row from the top and
    // move to the first row that starts with the typed text.
    if (dsModel_ && dsModel_->columnType(column) == TFieldType::String) {
        TDataSet *ds = dataSet();
        const QString field = ds->field(dsModel_->fieldIndex(column)).fieldName();
        bool found = false;
        guarded([&] { found = ds->locate(field, {DbValue(typed)}, TLocateOptions{.caseInsensitive = true, .partialKey = true}); });
        return found;
    }
    const QString want = textfold::fold(typed);
    const int rows = model_->rowCount();
    int found = -1;
    guarded([&] {
        // Hidden rows are not skipped here, unlike in find.
        for (int r = 0; r < rows && found < 0; ++r)
            if (textfold::fold(cellText(r, column)).startsWith(want))
                found = r;
    });
    return found >= 0 && setCurrentRow(found);
}

bool DataGrid::find(const QString &text, int column)
{
    if (!model_ || text.isEmpty())
        return false;
    if (column < 0)
        column = focusedColumn();
    if (column < 0)
        return false;
    const QString want = textfold::fold(text);
    const int rows = model_->rowCount();
    // Starts after the current row and reaches it last: with 10 rows and row 7 current, the order
    // is 8, 9, 0 up to 7. With no current row it starts at row 1. Both sides are folded, and a
    // match may be anywhere in the cell.
    const int start = std::max(0, currentRow());
    int found = -1;
    guarded([&] {
        for (int k = 1; k <= rows && found < 0; ++k) {
            // With no rows the loop does not run, so the modulo never sees zero.
            const int r = (start + k) % rows;
            if (!view_->isRowHidden(r) && textfold::fold(cellText(r, column)).contains(want))
                found = r;
        }
    });
    return found >= 0 && setCurrentRow(found);
}

void DataGrid::showFindBar()
{
    findBar_->show();
    findInfo_->clear();
    findEdit_->setFocus();
    findEdit_->selectAll();
}

// --- column filters

void DataGrid::setBaseFilter(const QString &expression, const DbValues &params)
{
    baseFilter_ = expression;
    baseParams_ = params;
    applyFilters();
}

void DataGrid::setColumnFilter(int column, const QString &text)
{
    // Blank text removes the column's filter instead of filtering on spaces.
    if (text.trimmed().isEmpty())
        filters_.remove(column);
    else
        filters_[column] = text;
    applyFilters();
}

void DataGrid::clearColumnFilters()
{
    filters_.clear();
    applyFilters();
}

void DataGrid::setFilterBarVisible(bool visible)
{
    filterBar_->setVisible(visible);
    if (visible)
        filterBar_->relayout();
}

void DataGrid::applyFilters()
{
    if (!model_)
        return;
    // Other models: a row is shown only if every filtered column's folded text contains the folded
    // filter text.
    if (!dsModel_) {
        // Any other model: rows that do not match are hidden (small models only).
        const int rows = model_->rowCount();
        for (int r = 0; r < rows; ++r) {
            bool show = true;
            for (auto it = filters_.cbegin(); it != filters_.cend() && show; ++it)
                show = textfold::fold(cellText(r, it.key())).contains(textfold::fold(it.value()));
            view_->setRowHidden(r, !show);
        }
        footersDirty();
        return;
    }
    TDataSet *ds = dataSet();
    if (!ds)
        return;
    QStringList parts;
    DbValues params;
    if (!baseFilter_.trimmed().isEmpty()) {
        // The base filter is wrapped in parentheses, with the closing one on a new line, so a
        // trailing line comment in the expression cannot hide it.
        parts << QStringLiteral("(") + baseFilter_ + QStringLiteral("\n)");
        params << baseParams_;
    }
    for (auto it = filters_.cbegin(); it != filters_.cend(); ++it) {
        const int f = dsModel_->fieldIndex(it.key());
        // Filters on calculated fields, or on columns without a field, are skipped.
        if (f < 0 || ds->field(f).calculated())
            continue;
        // Each column filter is ANDed as a contains condition on its field, with the folded text
        // as the parameter; parameters follow the base filter's in the same order as the parts.
        parts << textfold::containsCondition(ds->field(f).fieldName());
        params << DbValue(textfold::fold(it.value()));
    }
    // Applied within keepView, so the current row keeps its place on screen.
    keepView([&] { dsModel_->setFilter(parts.join(QStringLiteral(" AND ")), params, !parts.isEmpty()); });
    // Brings the edits back in line with filters_, as after clearColumnFilters; an edit already
    // showing the same text is left untouched, keeping its cursor.
    if (filterBar_->isVisible())
        for (int c = 0; c < model_->columnCount(); ++c)
            if (QLineEdit *e = filterBar_->edit(c); e && e->text() != filters_.value(c))
                e->setText(filters_.value(c));
}
