#include "app/texture_list.h"

#include "app/qt_dialogs.h"
#include "kit/application.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <array>

namespace pelvanox {

namespace {

// The start and end columns are 0 wide and hidden.
constexpr std::array<int, kRowColumnCount> kColumnWidths = {130, 100, 30, 37, 43, 0, 38, 0};

QString latin1(const std::string& bytes)
{
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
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
        const size_t row = static_cast<size_t>(index.row());
        const std::string name = static_cast<QLineEdit*>(editor)->text().toLatin1().toStdString();
        TextureList* list = list_;
        QMetaObject::invokeMethod(
            list, [list, row, name] { KitApplication::runReporting([&] { emit list->nameEdited(row, name); }); },
            Qt::QueuedConnection);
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

int TextureListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kRowColumnCount; }

QVariant TextureListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    if (!index.isValid() || static_cast<size_t>(index.row()) >= document_.rowCount()) return {};
    return latin1(rowText(document_.row(static_cast<size_t>(index.row())), static_cast<RowColumn>(index.column())));
}

QVariant TextureListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kRowColumnCount)
        return {};
    return QString::fromLatin1(kRowColumnCaptions[static_cast<size_t>(section)]);
}

Qt::ItemFlags TextureListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == kNameColumn) f |= Qt::ItemIsEditable;
    return f;
}

void TextureListModel::resetRows()
{
    beginResetModel();
    rows_ = static_cast<int>(document_.rowCount());
    endResetModel();
}

void TextureListModel::rowChanged(size_t row)
{
    const int r = static_cast<int>(row);
    if (r >= rows_) return;
    emit dataChanged(index(r, 0), index(r, kRowColumnCount - 1));
}

// --- the view -------------------------------------------------------------------------------------

TextureList::TextureList(const Document& document, QWidget* parent)
    : QTreeView(parent), model_(new TextureListModel(document, this))
{
    setModel(model_);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // Every row has the height of the first: a list of 100,000 rows is laid out without asking each.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setItemDelegate(new ListDelegate(this));
    QHeaderView* columns = header();
    columns->setStretchLastSection(false);
    columns->setSectionsClickable(true);
    columns->setMinimumSectionSize(0);
    for (int c = 0; c < kRowColumnCount; ++c) columns->resizeSection(c, kColumnWidths[static_cast<size_t>(c)]);
    columns->setSectionResizeMode(kNameColumn, QHeaderView::Fixed);
    setColumnHidden(kStartColumn, true);
    setColumnHidden(kEndColumn, true);

    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                for (const QModelIndex& index : selected.indexes())
                    if (index.column() == kNameColumn) emit rowSelected(static_cast<size_t>(index.row()));
            });
}

TextureList::~TextureList()
{
    // An in-place edit still open when the list goes is dropped: its commit would rename through a
    // window that is half destroyed.
    itemDelegate()->blockSignals(true);
    blockSignals(true);
}

std::optional<size_t> TextureList::selectedRow() const
{
    const QModelIndexList rows = selectionModel()->selectedRows(kNameColumn);
    if (rows.isEmpty()) return std::nullopt;
    return static_cast<size_t>(rows.front().row());
}

void TextureList::selectRow(size_t row)
{
    const int count = model_->rowCount();
    if (count == 0) return;
    const int r = static_cast<int>(std::min(row, static_cast<size_t>(count - 1)));
    setCurrentIndex(model_->index(r, kNameColumn));
}

void TextureList::editSelectedName()
{
    if (const auto row = selectedRow()) edit(model_->index(static_cast<int>(*row), kNameColumn));
}

void TextureList::keyPressEvent(QKeyEvent* event)
{
    // F2 edits the row's name whichever cell of the row is current.
    if (event->key() == Qt::Key_F2 && selectedRow()) {
        editSelectedName();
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
