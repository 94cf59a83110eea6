#include "app/texture_list.h"

#include "app/latin1.h"
#include "app/name_filter.h"
#include "app/qt_dialogs.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <array>
#include <utility>

namespace pelvanox {

namespace {

// The advances of the 256 Latin-1 characters in the list's font. A text's width is summed from
// them, so that the widest text of 100,000 rows is found without laying out each text; only the
// widest is measured whole.
std::array<int, 256> latin1Advances(const QFontMetrics& metrics)
{
    std::array<int, 256> advances{};
    for (size_t c = 0; c < advances.size(); ++c) advances[c] = metrics.horizontalAdvance(QChar(static_cast<char16_t>(c)));
    return advances;
}

int summedWidth(const std::array<int, 256>& advances, const std::string& text)
{
    int width = 0;
    for (unsigned char c : text) width += advances[c];
    return width;
}

// The in-place editor of a row's name. A key without Ctrl or Alt belongs to the text being typed:
// Ins or Del there must not run the window's Duplicate or Delete on the dictionary.
class NameEditor : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride &&
            !(static_cast<QKeyEvent*>(event)->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            event->accept();
            return true;
        }
        return QLineEdit::event(event);
    }
};

// The rows' cells with grid lines, and the in-place editor of a row's name.
class ListDelegate : public QStyledItemDelegate {
public:
    explicit ListDelegate(TextureList* list) : QStyledItemDelegate(list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(option.palette.color(QPalette::Midlight));
        const QRect r = option.rect;
        painter->drawLine(r.right(), r.top(), r.right(), r.bottom());
        painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        painter->restore();
    }

    // The text is centred in its row, so the row is two pixels taller than the font: one above the
    // text and one below it for the grid line, which would otherwise cover the font's lowest pixel
    // row, where an underscore sits.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QSize base = QStyledItemDelegate::sizeHint(option, index);
        return {base.width(), std::max(base.height(), option.fontMetrics.height()) + 2};
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        if (index.column() != kNameColumn) return nullptr;
        auto* editor = new NameEditor(parent);
        editor->setValidator(new Latin1Validator(editor));
        return editor;
    }

    // The editor is as tall as its frame and text need, over the row's middle, so that the whole
    // name shows while it is typed.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::updateEditorGeometry(editor, option, index);
        QRect box = editor->geometry();
        const int missing = editor->minimumSizeHint().height() - box.height();
        if (missing > 0) box.adjust(0, -missing / 2, 0, missing - missing / 2);
        editor->setGeometry(box);
    }

    // The row shows the new name only once the file holds it. The rename runs after the editor's
    // own key or focus handling has returned: it may show a box, whose modal loop would otherwise
    // delete the editor under that handler, and a reload of the rows closes every editor.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        const size_t row = list_->sourceRow(index);
        const std::string name = static_cast<QLineEdit*>(editor)->text().toLatin1().toStdString();
        TextureList* list = list_;
        QMetaObject::invokeMethod(list, [list, row, name] { emit list->nameEdited(row, name); }, Qt::QueuedConnection);
    }

private:
    TextureList* list_;
};

}  // namespace

// --- the model ------------------------------------------------------------------------------------

TextureListModel::TextureListModel(const Document& document, QObject* parent)
    : QAbstractTableModel(parent), document_(document), rows_(static_cast<int>(document.rowCount()))
{
}

int TextureListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int TextureListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kListColumnCount; }

QString TextureListModel::cellText(size_t sourceRow, int column) const
{
    if (sourceRow >= document_.rowCount() || column < 0 || column >= kListColumnCount) return {};
    const TextureRecord& record = document_.row(sourceRow);
    if (column == kFormatColumn) return latin1(rowKind(record).format);
    if (column == kLevelsColumn) return latin1(rowKind(record).levels);
    return latin1(rowText(record, static_cast<RowColumn>(column)));
}

QVariant TextureListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    if (!index.isValid() || index.row() >= rows_) return {};
    return cellText(static_cast<size_t>(index.row()), index.column());
}

QVariant TextureListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kListColumnCount)
        return {};
    if (section == kFormatColumn) return QStringLiteral("format");
    if (section == kLevelsColumn) return QStringLiteral("levels");
    return QString::fromLatin1(kRowColumnCaptions[static_cast<size_t>(section)]);
}

Qt::ItemFlags TextureListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (namesEditable_ && index.isValid() && index.column() == kNameColumn) f |= Qt::ItemIsEditable;
    return f;
}

void TextureListModel::setNamesEditable(bool editable) { namesEditable_ = editable; }

void TextureListModel::resetRows()
{
    beginResetModel();
    rows_ = static_cast<int>(document_.rowCount());
    endResetModel();
}

void TextureListModel::appendRows(size_t first, size_t count)
{
    if (first == 0 || static_cast<size_t>(rows_) != first) {
        resetRows();
        return;
    }
    beginInsertRows({}, rows_, rows_ + static_cast<int>(count) - 1);
    rows_ += static_cast<int>(count);
    endInsertRows();
}

void TextureListModel::rowChanged(size_t row)
{
    if (row < static_cast<size_t>(rows_))
        emit dataChanged(index(static_cast<int>(row), 0), index(static_cast<int>(row), kListColumnCount - 1));
}

// --- the view -------------------------------------------------------------------------------------

TextureList::TextureList(const Document& document, QWidget* parent)
    : QTreeView(parent), model_(new TextureListModel(document, this)), filter_(new NameFilterModel(this))
{
    filter_->setSourceModel(model_);
    setModel(filter_);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // Every row has the height of the first: a list of 100,000 rows is laid out without asking each.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setItemDelegate(new ListDelegate(this));
    QHeaderView* columns = header();
    columns->setStretchLastSection(false);
    columns->setSectionsClickable(true);
    columns->setMinimumSectionSize(0);
    setColumnHidden(kStartColumn, true);
    setColumnHidden(kEndColumn, true);
    fitColumns();

    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &TextureList::noteSelection);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &TextureList::noteSelection);
    // The rows shown after a reset are new, also at the same place.
    connect(filter_, &QAbstractItemModel::modelReset, this, [this] { announced_.reset(); });
}

void TextureList::noteSelection()
{
    const std::optional<size_t> row = selectedRow();
    if (row == announced_) return;
    announced_ = row;
    if (row) emit rowSelected(*row);
}

QItemSelectionModel::SelectionFlags TextureList::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    if (!event) return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    return QTreeView::selectionCommand(index, event);
}

TextureList::~TextureList()
{
    // An in-place edit still open when the list goes is dropped: its commit would rename through a
    // window that is half destroyed.
    itemDelegate()->blockSignals(true);
    blockSignals(true);
}

size_t TextureList::sourceRow(const QModelIndex& shown) const
{
    return static_cast<size_t>(std::max(filter_->mapToSource(shown).row(), 0));
}

std::optional<size_t> TextureList::selectedRow() const
{
    const QItemSelectionModel* selection = selectionModel();
    const QModelIndex current = currentIndex();
    if (current.isValid() && selection->isRowSelected(current.row(), QModelIndex())) return sourceRow(current);
    std::optional<int> first;
    for (const QItemSelectionRange& range : selection->selection())
        if (!first || range.top() < *first) first = range.top();
    if (!first) return std::nullopt;
    return sourceRow(filter_->index(*first, 0));
}

std::vector<size_t> TextureList::selectedRows() const
{
    std::vector<size_t> rows;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r) rows.push_back(sourceRow(filter_->index(r, 0)));
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void TextureList::selectRow(size_t row)
{
    const int count = model_->rowCount();
    if (count == 0) return;
    const int last = count - 1;
    const QModelIndex source = model_->index(row < static_cast<size_t>(count) ? static_cast<int>(row) : last, kNameColumn);
    if (!filter_->mapFromSource(source).isValid()) {
        filter_->setText({});
        emit filterDropped();
    }
    setCurrentIndex(filter_->mapFromSource(source));
}

void TextureList::selectRows(size_t current, const std::vector<size_t>& rows)
{
    selectRow(current);
    const int count = model_->rowCount();
    for (size_t row : rows) {
        if (row >= static_cast<size_t>(count)) continue;
        const QModelIndex shown = filter_->mapFromSource(model_->index(static_cast<int>(row), kNameColumn));
        if (shown.isValid()) selectionModel()->select(shown, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

void TextureList::editSelectedName()
{
    if (!selectedRow()) return;
    edit(filter_->index(currentIndex().row(), kNameColumn));
}

void TextureList::resetRows()
{
    model_->resetRows();
    fitColumns();
}

int TextureList::cellPadding() const
{
    return 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 3;
}

void TextureList::fitColumns()
{
    const QFontMetrics metrics = fontMetrics();
    const std::array<int, 256> advances = latin1Advances(metrics);
    std::array<int, kListColumnCount> widest{};
    std::array<size_t, kListColumnCount> widestRow{};
    const auto note = [&](int column, const std::string& text, size_t row) {
        const int width = summedWidth(advances, text);
        if (width > widest[static_cast<size_t>(column)]) {
            widest[static_cast<size_t>(column)] = width;
            widestRow[static_cast<size_t>(column)] = row;
        }
    };
    const Document& document = model_->document();
    for (size_t r = 0; r < document.rowCount(); ++r) {
        const TextureRecord& record = document.row(r);
        const std::array<std::string, kRowColumnCount> texts = rowTexts(record);
        for (int c = 0; c < kRowColumnCount; ++c)
            if (c != kStartColumn && c != kEndColumn) note(c, texts[static_cast<size_t>(c)], r);
        const RowKind kind = rowKind(record);
        note(kFormatColumn, kind.format, r);
        note(kLevelsColumn, kind.levels, r);
    }
    QHeaderView* columns = header();
    for (int c = 0; c < kListColumnCount; ++c) {
        if (isColumnHidden(c)) continue;
        int text = widest[static_cast<size_t>(c)];
        // Kerning may make the whole text a little wider than its summed characters.
        if (text > 0) text = std::max(text, metrics.horizontalAdvance(model_->cellText(widestRow[static_cast<size_t>(c)], c)));
        columns->resizeSection(c, std::max(columns->sectionSizeHint(c), text + cellPadding()));
    }
}

void TextureList::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    QTreeView::dataChanged(topLeft, bottomRight, roles);
    if (!topLeft.isValid() || !bottomRight.isValid()) return;
    const QFontMetrics metrics = fontMetrics();
    for (int r = topLeft.row(); r <= bottomRight.row(); ++r)
        for (int c = topLeft.column(); c <= bottomRight.column(); ++c) {
            if (isColumnHidden(c)) continue;
            const int needed = metrics.horizontalAdvance(model_->cellText(sourceRow(filter_->index(r, c)), c)) + cellPadding();
            if (needed > header()->sectionSize(c)) header()->resizeSection(c, needed);
        }
}

void TextureList::setFilter(const QString& text)
{
    filter_->setText(text);
    // The proxy keeps the selected rows it still shows.
    if (filter_->rowCount() == 0 || selectionModel()->hasSelection()) return;
    setCurrentIndex(filter_->index(0, kNameColumn));
}

bool TextureList::isWindowKey(const QKeyEvent* event) const
{
    const QKeySequence pressed(event->keyCombination());
    return std::any_of(windowKeys_.begin(), windowKeys_.end(),
                       [&](const QKeySequence& key) { return key.matches(pressed) == QKeySequence::ExactMatch; });
}

bool TextureList::event(QEvent* event)
{
    // Left to itself the view would take Ctrl+A and Ctrl+Ins for its select-all and copy before
    // the window's actions see them.
    if (event->type() == QEvent::ShortcutOverride && isWindowKey(static_cast<QKeyEvent*>(event))) {
        event->ignore();
        return true;
    }
    return QTreeView::event(event);
}

void TextureList::keyPressEvent(QKeyEvent* event)
{
    // F2 edits the row's name whichever cell of the row is current.
    if (event->key() == Qt::Key_F2 && selectedRow()) {
        editSelectedName();
        return;
    }
    // A window key whose command is disabled does nothing here either.
    if (isWindowKey(event)) {
        event->ignore();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void TextureList::mousePressEvent(QMouseEvent* event)
{
    emit mouseUsed();
    QTreeView::mousePressEvent(event);
}

void TextureList::mouseReleaseEvent(QMouseEvent* event)
{
    emit mouseUsed();
    QTreeView::mouseReleaseEvent(event);
}

}  // namespace pelvanox
