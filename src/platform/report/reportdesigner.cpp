#include "platform/report/reportdesigner.h"

#include "platform/report/pageview.h"
#include "platform/report/reportdialogs.h"
#include "platform/report/reportengine.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace report {

namespace {

QVariant encode(const NodeRef &n) { return QVariantList{int(n.kind), n.style, n.page, n.band, n.object}; }

NodeRef decode(const QVariant &v)
{
    const QVariantList l = v.toList();
    if (l.size() != 5)
        return {};
    return {NodeRef::Kind(l[0].toInt()), l[1].toInt(), l[2].toInt(), l[3].toInt(), l[4].toInt()};
}

} // namespace

ReportDesigner::ReportDesigner(Report &report, const QString &path, QWidget *parent)
    : QDialog(parent), report_(report), editor_(report), path_(path)
{
    setWindowTitle(QStringLiteral("Editor de mapas — %1").arg(path.isEmpty() ? QStringLiteral("(novo)") : path));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setModal(true);
    resize(1280, 800);

    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(bar->addAction(QStringLiteral("&Gravar")), &QAction::triggered, this, [this] { save(); });
    bar->addSeparator();
    connect(bar->addAction(QStringLiteral("Página")), &QAction::triggered, this,
            [this] { structureChanged(editor_.addPage()); });
    auto *bandButton = new QToolButton(bar);
    bandButton->setText(QStringLiteral("Banda"));
    bandButton->setPopupMode(QToolButton::InstantPopup);
    auto *bandMenu = new QMenu(bandButton);
    for (const BandKind &k : bandKinds())
        connect(bandMenu->addAction(bandTypeCaption(k.type)), &QAction::triggered, this,
                [this, t = k.type] { structureChanged(editor_.addBand(selected_, t)); });
    bandButton->setMenu(bandMenu);
    bar->addWidget(bandButton);
    const std::pair<const char *, ObjectKind> objects[] = {
        {"Texto", ObjectKind::Text}, {"Linha", ObjectKind::Line}, {"Rectângulo", ObjectKind::Rect}};
    for (const auto &[caption, kind] : objects)
        connect(bar->addAction(QString::fromUtf8(caption)), &QAction::triggered, this, [this, kind = kind] {
            const NodeRef n = editor_.addObject(selected_, kind);
            if (n.kind == NodeRef::Kind::None)
                showStatus(QStringLiteral("Escolha primeiro a banda onde pôr o objecto."), true);
            else
                structureChanged(n);
        });
    connect(bar->addAction(QStringLiteral("Estilo")), &QAction::triggered, this,
            [this] { structureChanged(editor_.addStyle()); });
    bar->addSeparator();
    connect(bar->addAction(QStringLiteral("Subir")), &QAction::triggered, this,
            [this] { structureChanged(editor_.move(selected_, -1)); });
    connect(bar->addAction(QStringLiteral("Descer")), &QAction::triggered, this,
            [this] { structureChanged(editor_.move(selected_, 1)); });
    connect(bar->addAction(QStringLiteral("Apagar")), &QAction::triggered, this,
            [this] { structureChanged(editor_.remove(selected_)); });
    bar->addSeparator();
    connect(bar->addAction(QStringLiteral("&Fechar")), &QAction::triggered, this, &QDialog::accept);

    tree_ = new QTreeWidget(this);
    tree_->setHeaderHidden(true);
    props_ = new QTableWidget(0, 2, this);
    props_->setHorizontalHeaderLabels({QStringLiteral("Propriedade"), QStringLiteral("Valor")});
    props_->horizontalHeader()->setStretchLastSection(true);
    props_->verticalHeader()->hide();
    memoLabel_ = new QLabel(QStringLiteral("Texto (com [expressões]):"), this);
    memo_ = new QPlainTextEdit(this);
    auto *propsBox = new QWidget(this);
    auto *propsLayout = new QVBoxLayout(propsBox);
    propsLayout->setContentsMargins(0, 0, 0, 0);
    propsLayout->addWidget(props_, 3);
    propsLayout->addWidget(memoLabel_);
    propsLayout->addWidget(memo_, 1);
    view_ = new PageView(this);
    view_->setZoomMode(PageView::ZoomMode::PageWidth);

    auto *split = new QSplitter(this);
    split->addWidget(tree_);
    split->addWidget(propsBox);
    split->addWidget(view_);
    split->setSizes({280, 360, 640});
    status_ = new QLabel(this);
    status_->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->addWidget(bar);
    layout->addWidget(split, 1);
    layout->addWidget(status_);

    previewTimer_ = new QTimer(this);
    previewTimer_->setSingleShot(true);
    previewTimer_->setInterval(300);
    connect(previewTimer_, &QTimer::timeout, this, &ReportDesigner::refreshPreview);

    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (!filling_ && item)
            select(decode(item->data(0, Qt::UserRole)));
    });
    connect(props_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!filling_ && item->column() == 1)
            setProperty(props_->item(item->row(), 0)->text(), item->text());
    });
    connect(memo_, &QPlainTextEdit::textChanged, this, [this] {
        if (!filling_)
            setProperty(QStringLiteral("text"), memo_->toPlainText());
    });

    rebuildTree();
    select(report.pages.isEmpty() ? NodeRef::ofReport() : NodeRef::ofPage(0));
    refreshPreview();
}

void ReportDesigner::rebuildTree()
{
    filling_ = true;
    tree_->clear();
    auto add = [this](QTreeWidgetItem *parent, const NodeRef &n) {
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
        item->setText(0, editor_.label(n));
        item->setData(0, Qt::UserRole, encode(n));
        return item;
    };
    QTreeWidgetItem *root = add(nullptr, NodeRef::ofReport());
    for (int s = 0; s < report_.styles.styles.size(); ++s)
        add(root, NodeRef::ofStyle(s));
    for (int p = 0; p < report_.pages.size(); ++p) {
        QTreeWidgetItem *page = add(root, NodeRef::ofPage(p));
        for (int b = 0; b < report_.pages[p].bands.size(); ++b) {
            QTreeWidgetItem *band = add(page, NodeRef::ofBand(p, b));
            for (int o = 0; o < report_.pages[p].bands[b].objects.size(); ++o)
                add(band, NodeRef::ofObject(p, b, o));
        }
    }
    tree_->expandAll();
    filling_ = false;
}

void ReportDesigner::select(const NodeRef &n)
{
    selected_ = editor_.exists(n) ? n : NodeRef::ofReport();
    filling_ = true;
    for (QTreeWidgetItemIterator it(tree_); *it; ++it)
        if (decode((*it)->data(0, Qt::UserRole)) == selected_) {
            tree_->setCurrentItem(*it);
            break;
        }
    filling_ = false;
    fillProperties();
}

void ReportDesigner::fillProperties()
{
    filling_ = true;
    const QList<PropertyInfo> list = editor_.properties(selected_);
    props_->clearContents();
    props_->setRowCount(0);
    bool hasMemo = false;
    for (const PropertyInfo &p : list) {
        const QString value = editor_.value(selected_, p.name);
        if (p.type == PropertyType::Memo) {
            hasMemo = true;
            memo_->setPlainText(value);
            continue;
        }
        const int row = props_->rowCount();
        props_->insertRow(row);
        auto *nameItem = new QTableWidgetItem(p.name);
        nameItem->setFlags(Qt::ItemIsEnabled);
        props_->setItem(row, 0, nameItem);
        if (p.type == PropertyType::Choice || p.type == PropertyType::Bool) {
            auto *combo = new QComboBox(props_);
            combo->addItems(p.type == PropertyType::Bool ? QStringList{QStringLiteral("false"), QStringLiteral("true")} : p.choices);
            combo->setCurrentText(value);
            connect(combo, &QComboBox::currentTextChanged, this, [this, name = p.name](const QString &v) {
                if (!filling_)
                    setProperty(name, v);
            });
            props_->setCellWidget(row, 1, combo);
            props_->setItem(row, 1, new QTableWidgetItem(value));
        } else {
            props_->setItem(row, 1, new QTableWidgetItem(value));
        }
    }
    memo_->setVisible(hasMemo);
    memoLabel_->setVisible(hasMemo);
    if (!hasMemo)
        memo_->clear();
    filling_ = false;
}

bool ReportDesigner::setProperty(const QString &name, const QString &value)
{
    QString error;
    if (!editor_.setValue(selected_, name, value, &error)) {
        showStatus(error, true);
        fillProperties(); // back to the value that stands
        return false;
    }
    showStatus(QString(), false);
    const bool shapeChanges = name == QLatin1String("type") || name == QLatin1String("kind");
    if (shapeChanges) {
        fillProperties(); // other properties apply now
    } else {
        // The editors show the value as it stands, without rebuilding under the user's cursor.
        filling_ = true;
        const QString now = editor_.value(selected_, name);
        if (name == QLatin1String("text") && memo_->toPlainText() != now)
            memo_->setPlainText(now);
        for (int row = 0; row < props_->rowCount(); ++row) {
            if (props_->item(row, 0)->text() != name)
                continue;
            if (props_->item(row, 1)->text() != now)
                props_->item(row, 1)->setText(now);
            if (auto *combo = qobject_cast<QComboBox *>(props_->cellWidget(row, 1)))
                combo->setCurrentText(now);
        }
        filling_ = false;
    }
    for (QTreeWidgetItemIterator it(tree_); *it; ++it)
        if (decode((*it)->data(0, Qt::UserRole)) == selected_)
            (*it)->setText(0, editor_.label(selected_));
    schedulePreview();
    return true;
}

void ReportDesigner::structureChanged(const NodeRef &select)
{
    rebuildTree();
    this->select(select);
    schedulePreview();
}

void ReportDesigner::schedulePreview()
{
    previewTimer_->start();
}

void ReportDesigner::refreshPreview()
{
    previewTimer_->stop();
    const int page = view_->currentPage();
    QString error;
    view_->setReport(nullptr);
    if (prepareReport(report_, preview_, &error)) {
        previewError_.clear();
        view_->setReport(&preview_);
        view_->goToPage(page);
        showStatus(QStringLiteral("%1 página(s)").arg(preview_.pageCount()), false);
    } else {
        previewError_ = error;
        showStatus(error, true);
    }
}

void ReportDesigner::showStatus(const QString &text, bool error)
{
    status_->setText(text);
    status_->setStyleSheet(error ? QStringLiteral("color: #B00000") : QString());
}

bool ReportDesigner::save()
{
    QString path = path_;
    if (path.isEmpty()) {
        path = dialogs::saveFile(this, QStringLiteral("Gravar o mapa"), QString(), QStringLiteral("Mapas (*.fr3)"));
        if (path.isEmpty())
            return false;
    }
    QString error;
    if (!report_.save(path, &error)) {
        dialogs::error(this, QStringLiteral("Gravar o mapa"), error);
        return false;
    }
    path_ = path;
    editor_.setModified(false);
    showStatus(QStringLiteral("Gravado em %1").arg(path), false);
    return true;
}

void ReportDesigner::done(int r)
{
    if (editor_.modified()
        && dialogs::question(this, QStringLiteral("Editor de mapas"), QStringLiteral("Gravar as alterações ao mapa?"), false)
        && !save())
        return; // the save failed: stay, so nothing is lost
    QDialog::done(r);
}

} // namespace report
