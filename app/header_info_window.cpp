#include "app/header_info_window.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace pelvanox {

const char* const kStreamLostWarning = "the file no longer reads as a well-formed dictionary";

namespace {

constexpr int kRows = kInfoFieldCount + 1;
// Cells of 90 x 13 pixels, each followed by its 1-pixel grid line: Qt counts the line in the
// section, so the sections are one pixel larger, and 2 columns and 17 rows fill the window.
constexpr int kGridLine = 1;
constexpr int kColumnWidth = 90 + kGridLine;
constexpr int kRowHeight = 13 + kGridLine;
constexpr int kLabelHeight = 34;
constexpr QAbstractItemView::EditTriggers kEditTriggers = QAbstractItemView::AnyKeyPressed |
                                                          QAbstractItemView::DoubleClicked |
                                                          QAbstractItemView::EditKeyPressed |
                                                          QAbstractItemView::SelectedClicked;

constexpr const char* kEditWarning = "Edit at your own risk...\nchanges are saved immediatly!";

// The value cells' editor. A cell's text is written when its edit is committed (Enter, Tab, or
// leaving the cell), once, and only when it changed. The write runs from the event loop once the
// editor has gone: it may show a box (a text that does not convert, a file changed by another
// program), whose modal loop would otherwise close and delete the editor inside its own key
// handler.
class InfoDelegate : public QStyledItemDelegate {
public:
    explicit InfoDelegate(HeaderInfoWindow* window) : QStyledItemDelegate(window), window_(window) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        return editor;
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const QString text = static_cast<QLineEdit*>(editor)->text();
        if (text == index.data(Qt::EditRole).toString()) return;
        model->setData(index, text);
        HeaderInfoWindow* window = window_;
        QMetaObject::invokeMethod(window, [window] { emit window->valuesEdited(); }, Qt::QueuedConnection);
    }

private:
    HeaderInfoWindow* window_;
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
    grid->setEditTriggers(kEditTriggers);
    grid->setItemDelegate(new InfoDelegate(this));

    // The labels and the heading row can't be edited: they are set here once.
    const QBrush face = palette().brush(QPalette::Button);
    grid->setItem(0, 0, fixedItem(QString::fromLatin1(kInfoHeading), face));
    grid->setItem(0, 1, fixedItem("Value", face));
    for (int r = 1; r < kRows; ++r) {
        grid->setItem(r, 0, fixedItem(QString::fromLatin1(kInfoFields[static_cast<size_t>(r - 1)].label), face));
        auto* value = new QTableWidgetItem;
        value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        grid->setItem(r, 1, value);
    }

    warning = new QLabel(kEditWarning, this);
    warning->setAlignment(Qt::AlignCenter);
    warning->setWordWrap(true);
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
    // Two columns and seventeen rows fill the grid; the window is 183 x 273 at least.
    grid->setMinimumSize(183, 273 - kLabelHeight);
    resize(minimumSizeHint());
    column->activate();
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
    for (int i = 0; i < kInfoFieldCount; ++i) {
        const std::string& label = headerInfo.labels[static_cast<size_t>(i)];
        grid->item(i + 1, 0)->setText(QString::fromLatin1(label.data(), static_cast<qsizetype>(label.size())));
    }
    fillTexts(headerInfo.texts);
    rowEditable_ = headerInfo.editable;
    applyEditable();
}

void HeaderInfoWindow::fillTexts(const std::array<std::string, kInfoFieldCount>& texts)
{
    for (int i = 0; i < kInfoFieldCount; ++i)
        grid->item(i + 1, 1)->setText(QString::fromStdString(texts[static_cast<size_t>(i)]));
}

void HeaderInfoWindow::setEditable(bool editable)
{
    dictionaryEditable_ = editable;
    applyEditable();
}

void HeaderInfoWindow::applyEditable()
{
    const bool editable = dictionaryEditable_ && rowEditable_;
    grid->setEditTriggers(editable ? kEditTriggers : QAbstractItemView::NoEditTriggers);
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | (editable ? Qt::ItemIsEditable : Qt::NoItemFlags);
    for (int r = 1; r < kRows; ++r) grid->item(r, 1)->setFlags(flags);
}

void HeaderInfoWindow::setStreamLost(bool lost) { warning->setText(lost ? kStreamLostWarning : kEditWarning); }

std::array<std::string, kInfoFieldCount> HeaderInfoWindow::valueTexts() const
{
    std::array<std::string, kInfoFieldCount> texts;
    for (int i = 0; i < kInfoFieldCount; ++i)
        texts[static_cast<size_t>(i)] = grid->item(i + 1, 1)->text().toUtf8().toStdString();
    return texts;
}

}  // namespace pelvanox
