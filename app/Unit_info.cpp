#include "app/Unit_info.h"

#include "kit/application.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <exception>

namespace pelvanox {

namespace {

constexpr int kRows = kInfoFieldCount + 1;
// Cells of 90 x 13 pixels, each followed by its 1-pixel grid line: Qt counts the line in the
// section, so the sections are one pixel larger, and 2 columns and 17 rows fill the window.
constexpr int kGridLine = 1;
constexpr int kColumnWidth = 90 + kGridLine;
constexpr int kRowHeight = 13 + kGridLine;
constexpr int kLabelHeight = 34;

// The value cells' editor: every change of its text is written into the cell and handed to the
// window's handler at once, and once more when the editor closes.
class InfoDelegate : public QStyledItemDelegate {
public:
    explicit InfoDelegate(Twnd_info* window) : QStyledItemDelegate(window), window_(window) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        QPersistentModelIndex cell(index);
        QObject::connect(editor, &QLineEdit::textEdited, editor, [this, cell](const QString& text) {
            if (!cell.isValid()) return;
            const_cast<QAbstractItemModel*>(cell.model())->setData(cell, text);
            KitApplication::runReporting([this] { window_->infoSetEditText(); });
        });
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* line = static_cast<QLineEdit*>(editor);
        const QString text = index.data(Qt::EditRole).toString();
        // The cell follows the editor while typing; putting the same text back would move the cursor.
        if (line->text() != text) line->setText(text);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QLineEdit*>(editor)->text());
        KitApplication::runReporting([this] { window_->infoSetEditText(); });
    }

private:
    Twnd_info* window_;
};

QTableWidgetItem* fixedItem(const QString& text, const QBrush& face)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    item->setBackground(face);
    return item;
}

}  // namespace

Twnd_info::Twnd_info(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle("image info");
    QFont windowFont("Tahoma");
    windowFont.setBold(true);
    setFont(windowFont);

    info_ << QString::fromLatin1(kInfoHeading);
    for (const InfoField& field : kInfoFields) info_ << QString::fromLatin1(field.label);

    info = new QTableWidget(kRows, 2, this);
    QFont gridFont("Tahoma");
    gridFont.setPixelSize(9);
    info->setFont(gridFont);
    info->horizontalHeader()->hide();
    info->verticalHeader()->hide();
    info->horizontalHeader()->setMinimumSectionSize(1);
    info->verticalHeader()->setMinimumSectionSize(1);
    info->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    info->verticalHeader()->setDefaultSectionSize(kRowHeight);
    info->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    info->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    info->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    info->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    info->setShowGrid(true);
    info->setTabKeyNavigation(true);
    info->setSelectionMode(QAbstractItemView::SingleSelection);
    info->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                          QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    info->setItemDelegate(new InfoDelegate(this));

    const QBrush face = palette().brush(QPalette::Button);
    for (int r = 0; r < kRows; ++r) {
        info->setItem(r, 0, fixedItem(info_[r], face));
        if (r == 0) {
            info->setItem(0, 1, fixedItem("Value", face));
        } else {
            auto* value = new QTableWidgetItem;
            value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            info->setItem(r, 1, value);
        }
    }

    Label1 = new QLabel("Edit at your own risk...\nchanges are saved immediatly!", this);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFixedHeight(kLabelHeight);
    QFont labelFont("Tahoma");
    labelFont.setBold(true);
    // Tahoma's size; a wider substitute is made smaller until both lines fit the window.
    for (int pixels = 11; pixels >= 7; --pixels) {
        labelFont.setPixelSize(pixels);
        if (QFontMetrics(labelFont).horizontalAdvance("changes are saved immediatly!") <= 179) break;
    }
    Label1->setFont(labelFont);
    Label1->setAutoFillBackground(true);
    QPalette red = Label1->palette();
    red.setColor(QPalette::Window, Qt::red);
    red.setColor(QPalette::WindowText, Qt::yellow);
    Label1->setPalette(red);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(info, 1);
    column->addWidget(Label1);
    setFixedSize(183, 273);
}

Twnd_info::~Twnd_info()
{
    // A cell editor still open when the window goes writes nothing: its closing commit would run
    // the handler on a window that is half destroyed.
    info->itemDelegate()->blockSignals(true);
}

void Twnd_info::fill(const RowHeaderInfo& headerInfo)
{
    for (int r = 0; r < kRows; ++r) info->item(r, 0)->setText(info_.value(r));
    info->item(0, 1)->setText("Value");
    for (int i = 0; i < kInfoFieldCount; ++i)
        info->item(i + 1, 1)->setText(QString::fromStdString(headerInfo.texts[static_cast<size_t>(i)]));
}

std::array<std::string, kInfoFieldCount> Twnd_info::valueTexts() const
{
    std::array<std::string, kInfoFieldCount> texts;
    for (int i = 0; i < kInfoFieldCount; ++i)
        texts[static_cast<size_t>(i)] = info->item(i + 1, 1)->text().toUtf8().toStdString();
    return texts;
}

void Twnd_info::infoSetEditText()
{
    const std::optional<InfoTarget> where = target ? target() : std::nullopt;
    if (!where) return;
    where->document->writeHeaderFields(where->row, valueTexts());
}

}  // namespace pelvanox
