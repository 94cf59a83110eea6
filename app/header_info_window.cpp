#include "app/header_info_window.h"

#include "kit/application.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace pelvanox {

namespace {

constexpr int kRows = kInfoFieldCount + 1;
// Cells of 90 x 13 pixels, each followed by its 1-pixel grid line: Qt counts the line in the
// section, so the sections are one pixel larger, and 2 columns and 17 rows fill the window.
constexpr int kGridLine = 1;
constexpr int kColumnWidth = 90 + kGridLine;
constexpr int kRowHeight = 13 + kGridLine;
constexpr int kLabelHeight = 34;

// The text an editor last handed to the window, kept on the editor itself.
constexpr const char* kHandedText = "pelvanoxHandedText";

// The value cells' editor: every change of its text is put into the cell and handed to the window
// at once. The window's write may show a modal box (a text that does not convert, a file changed by
// another program); the box takes the focus, and the item view would then commit and close the
// editor inside its own key handler, report the same text a second time, and delete the editor
// while that handler still runs. So while a handed text is written the editor's focus loss is left
// to the editor alone, the cell's echo does not touch it, and closing the editor writes only a text
// it has not handed yet.
class InfoDelegate : public QStyledItemDelegate {
public:
    explicit InfoDelegate(HeaderInfoWindow* window) : QStyledItemDelegate(window), window_(window) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        QPersistentModelIndex cell(index);
        QObject::connect(editor, &QLineEdit::textEdited, editor, [this, editor, cell](const QString& text) {
            if (!cell.isValid()) return;
            hand(editor, cell, text);
        });
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (handing_ > 0) return;
        auto* line = static_cast<QLineEdit*>(editor);
        const QString text = index.data(Qt::EditRole).toString();
        // The cell follows the editor while typing; putting the same text back would move the cursor.
        if (line->text() != text) line->setText(text);
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        const QString text = static_cast<QLineEdit*>(editor)->text();
        const QVariant handed = editor->property(kHandedText);
        if (handed.isValid() && handed.toString() == text) return;
        hand(editor, QPersistentModelIndex(index), text);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (handing_ > 0 && event->type() == QEvent::FocusOut) return false;
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    void hand(QWidget* editor, const QPersistentModelIndex& cell, const QString& text) const
    {
        editor->setProperty(kHandedText, text);
        ++handing_;
        const QPointer<HeaderInfoWindow> window(window_);
        const_cast<QAbstractItemModel*>(cell.model())->setData(cell, text);
        KitApplication::runReporting([&] { emit window_->valuesEdited(); });
        // The window may have gone while a box ran; the delegate went with it.
        if (window) --handing_;
    }

    HeaderInfoWindow* window_;
    mutable int handing_ = 0;
};

QTableWidgetItem* fixedItem(const QString& text, const QBrush& face)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    item->setBackground(face);
    return item;
}

}  // namespace

HeaderInfoWindow::HeaderInfoWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle("image info");
    QFont windowFont("Tahoma");
    windowFont.setBold(true);
    setFont(windowFont);

    labels_ << QString::fromLatin1(kInfoHeading);
    for (const InfoField& field : kInfoFields) labels_ << QString::fromLatin1(field.label);

    grid = new QTableWidget(kRows, 2, this);
    QFont gridFont("Tahoma");
    gridFont.setPixelSize(9);
    grid->setFont(gridFont);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setMinimumSectionSize(1);
    grid->verticalHeader()->setMinimumSectionSize(1);
    grid->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setShowGrid(true);
    grid->setTabKeyNavigation(true);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                          QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    grid->setItemDelegate(new InfoDelegate(this));

    const QBrush face = palette().brush(QPalette::Button);
    for (int r = 0; r < kRows; ++r) {
        grid->setItem(r, 0, fixedItem(labels_[r], face));
        if (r == 0) {
            grid->setItem(0, 1, fixedItem("Value", face));
        } else {
            auto* value = new QTableWidgetItem;
            value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            grid->setItem(r, 1, value);
        }
    }

    warning = new QLabel("Edit at your own risk...\nchanges are saved immediatly!", this);
    warning->setAlignment(Qt::AlignCenter);
    warning->setFixedHeight(kLabelHeight);
    QFont labelFont("Tahoma");
    labelFont.setBold(true);
    // Tahoma's size; a wider substitute is made smaller until both lines fit the window.
    for (int pixels = 11; pixels >= 7; --pixels) {
        labelFont.setPixelSize(pixels);
        if (QFontMetrics(labelFont).horizontalAdvance("changes are saved immediatly!") <= 179) break;
    }
    warning->setFont(labelFont);
    warning->setAutoFillBackground(true);
    QPalette red = warning->palette();
    red.setColor(QPalette::Window, Qt::red);
    red.setColor(QPalette::WindowText, Qt::yellow);
    warning->setPalette(red);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(grid, 1);
    column->addWidget(warning);
    setFixedSize(183, 273);
}

HeaderInfoWindow::~HeaderInfoWindow()
{
    // A cell editor still open when the window goes writes nothing: its closing commit would run
    // the slot on a window that is half destroyed.
    grid->itemDelegate()->blockSignals(true);
    blockSignals(true);
}

void HeaderInfoWindow::fill(const RowHeaderInfo& headerInfo)
{
    for (int r = 0; r < kRows; ++r) grid->item(r, 0)->setText(labels_.value(r));
    grid->item(0, 1)->setText("Value");
    for (int i = 0; i < kInfoFieldCount; ++i)
        grid->item(i + 1, 1)->setText(QString::fromStdString(headerInfo.texts[static_cast<size_t>(i)]));
}

std::array<std::string, kInfoFieldCount> HeaderInfoWindow::valueTexts() const
{
    std::array<std::string, kInfoFieldCount> texts;
    for (int i = 0; i < kInfoFieldCount; ++i)
        texts[static_cast<size_t>(i)] = grid->item(i + 1, 1)->text().toUtf8().toStdString();
    return texts;
}

}  // namespace pelvanox
