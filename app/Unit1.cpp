/*
 * Shows the textures of a TXD file in a list beside a picture view, and turns menu, button,
 * header, key and drop input into operations on a Document. opentxd fills the list and selects the
 * first row; the selection signal leads to ListView1SelectItem, which decodes into the shared
 * `picture`, and showPicture copies that to the view. Export and the alpha mix read the same
 * `picture`. Import, delete, duplicate and new image end in opentxd again, which from the second
 * open on hands the file to a fresh process. FileBusy, held through BusyGuard, silences the
 * selection and "alpha used" handlers while code changes the controls.
 */
#include "app/Unit1.h"

#include "app/Unit_info.h"
#include "app/about.h"
#include "app/qt_dialogs.h"
#include "app/alphaview.h"
#include "codecs/mix.h"
#include "kit/application.h"
#include "kit/check_box.h"
#include "kit/error_reporter.h"
#include "kit/file_drop_filter.h"
#include "kit/paint.h"
#include "kit/position_bar.h"
#include "kit/push_button.h"
#include "kit/spacer.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QShowEvent>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <utility>

// The pictures of resources/app.qrc live in this static library; referring to their initialiser
// here keeps the linker from dropping them.
static void initAppResources() { Q_INIT_RESOURCE(app); }

namespace pelvanox {

// A const pointer at namespace scope would have internal linkage; the extern declarations in the
// header, seen first, are what let other units link to these two.
const char* const kStillRunningMessage = "program should be terminated by now but looks like something went wrong...";
const char* const kStartPictureHint = "don't worry about bigger exe, this image is only 33kb";

// Set by the window's constructor and cleared by its destructor, so it is null whenever no main
// window exists.
TPelvanox_wnd* Pelvanox_wnd = nullptr;

namespace {

constexpr const char* kTxdFilter = "*.txd|*.txd";
constexpr const char* kBmpFilter = "*.bmp|*.bmp";

// The entries of kColumns must stand in the order of ListColumn, because buildBody uses the column
// number as the index. An entry left out would still compile, giving a null caption and width 0.
struct ColumnSpec {
    const char* caption;
    int width;
};
constexpr ColumnSpec kColumns[kColumnCount] = {{"Name", 130}, {"alpha name", 100}, {"bpp", 30},  {"width", 37},
                                               {"height", 43}, {"start", 0},       {"size", 38}, {"end", 0}};

// One byte becomes one character, so no name can fail to convert: byte 0xE9 shows as U+00E9. The
// explicit size makes the conversion independent of a terminating zero.
QString latin1(const std::string& bytes) { return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())); }

// The reverse of latin1. It has a defined result only for characters up to U+00FF, so text from an
// input field has to be limited to those before it gets here.
std::string latin1Bytes(const QString& text) { return text.toLatin1().toStdString(); }

// Reports every failure but the last, which is thrown on to the caller (and so to the reporter).
void raiseFailures(const std::vector<std::exception_ptr>& failures)
{
    // With no failure the function simply returns; the early exit also keeps failures.back() from
    // being called on an empty vector. With two failures, the first goes to reportError and the
    // second is thrown.
    if (failures.empty()) return;
    for (size_t i = 0; i + 1 < failures.size(); ++i) KitApplication::reportError(KitApplication::errorText(failures[i]));
    std::rethrow_exception(failures.back());
}

// Gives the keyboard focus back to the list however the command ends.
struct FocusBack {
    // Not owned. The object is a local of a member function of this window, and its destructor
    // also runs when a dialog or the document throws.
    TPelvanox_wnd* window;
    ~FocusBack() { window->focusList(); }
};

// Holds a flag at 1 for the length of a scope, exceptions included. The destructor writes 0
// instead of the earlier value, so two guards on the same flag must not be nested: the inner one
// would release the outer one's hold.
class BusyGuard {
public:
    explicit BusyGuard(int& flag) : flag_(flag) { flag_ = 1; }
    ~BusyGuard() { flag_ = 0; }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    int& flag_;
};

// The in-place editor of a row's name. A key without Ctrl or Alt belongs to the text being typed:
// Ins or Del there must not run the window's Duplicate or Delete on the dictionary.
class NameEditor : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    // Qt sends ShortcutOverride to the focused widget before it looks for a matching shortcut.
    // Accepting it makes the key arrive as an ordinary key press in the editor. Shift is not in
    // the mask, so Shift+Ins counts as typing too, while keys with Ctrl, Alt or Meta get
    // QLineEdit's usual treatment.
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

// The list's cells with grid lines, and the in-place editor of a row's name.
class ListDelegate : public QStyledItemDelegate {
public:
    // The window is the QObject parent and so deletes the delegate; setItemDelegate does not take
    // ownership.
    explicit ListDelegate(TPelvanox_wnd* window) : QStyledItemDelegate(window), window_(window) {}

    // Draws just the right and bottom edge of a cell. The neighbours above and to the left supply
    // the other two, so no line is drawn twice. The painter is shared by the view's cells, hence
    // the save and restore around the pen change.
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
        // A base height of 13 with a font height of 14 gives max(13, 14) + 2 = 16.
        const QSize base = QStyledItemDelegate::sizeHint(option, index);
        return {base.width(), std::max(base.height(), option.fontMetrics.height()) + 2};
    }

    // Returning null tells the view not to edit, which limits in-place editing to the name column
    // although the item flag covers the whole row. The list is flat, so the index's row is also
    // the top-level item's position. The validator is a child of the editor and goes with it.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        if (index.column() != colName) return nullptr;
        QTreeWidgetItem* item = window_->ListView1->topLevelItem(index.row());
        if (!item || !window_->ListView1Editing(item)) return nullptr;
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
        // When the editor needs 20 pixels and the row has 15, missing is 5: the top moves up by 2
        // and the bottom down by 3. Taking the lower part as a difference keeps the odd pixel that
        // integer division drops.
        const int missing = editor->minimumSizeHint().height() - box.height();
        if (missing > 0) box.adjust(0, -missing / 2, 0, missing - missing / 2);
        editor->setGeometry(box);
    }

    // Called by the view when an edit is committed. The cast to QLineEdit holds because
    // createEditor makes no other kind of editor. The model argument stays unused, so a rename
    // that is refused or fails leaves the old text in the cell.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        // The row shows the new name only once the file holds it: the handler updates the row.
        QTreeWidgetItem* item = window_->ListView1->topLevelItem(index.row());
        if (!item) return;
        const std::string text = latin1Bytes(static_cast<QLineEdit*>(editor)->text());
        KitApplication::runReporting([&] { window_->ListView1Edited(item, text); });
    }

private:
    TPelvanox_wnd* window_;
};

// Creates a button of fixed size. The caption and glyph are set first because the size hint is
// read afterwards. A 50 pixel caption with a 16 pixel glyph needs at least 50 + (16 + 4) + 16 = 86
// pixels; an empty glyph path adds nothing.
PushButton* toolButton(QWidget* parent, const QString& caption, const QString& glyph)
{
    auto* button = new PushButton(parent);
    button->setText(caption);
    if (!glyph.isEmpty()) button->setGlyph(QImage(glyph));
    const QSize hint = button->sizeHint();
    const int textWidth = button->fontMetrics().horizontalAdvance(caption);
    const int glyphWidth = button->glyph().isNull() ? 0 : button->glyph().width() + 4;
    button->setFixedSize(std::max(hint.width(), textWidth + glyphWidth + 16), std::max(hint.height(), 23));
    return button;
}

// The width is 17 pixels ahead of the caption, the caption itself and 2 pixels after it, so an 80
// pixel caption gives 99. layoutStrip relies on this fixed size when it places the boxes by hand.
CheckBox* checkBox(QWidget* parent, const QString& caption)
{
    auto* box = new CheckBox(parent);
    box->setText(caption);
    box->setFixedSize(17 + box->fontMetrics().horizontalAdvance(caption) + 2, std::max(box->sizeHint().height(), 13));
    return box;
}

Spacer* spacer(QWidget* parent, int width, int height)
{
    auto* s = new Spacer(parent);
    s->setSpacerStyle(Spacer::Style::Colored);
    if (width > 0) s->setFixedWidth(width);
    if (height > 0) s->setFixedHeight(height);
    return s;
}

}  // namespace

// The dialogs and process arguments are kept as references and must outlive the window. The three
// companion windows are still null here and arrive through setWindows.
TPelvanox_wnd::TPelvanox_wnd(Dialogs& dialogs, ProcessControl& process, std::vector<std::string> arguments,
                             QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), process_(process), arguments_(std::move(arguments))
{
    initAppResources();
    Pelvanox_wnd = this;
    setWindowTitle("Pelvanox 2.8");
    setWindowIcon(QIcon(":/icons/MAINICON.png"));
    // The window's own text (menus, list, captions) in the compact face the controls use.
    setFont(kitFont("Tahoma"));
    modalRunner = [](QDialog& dialog) { dialog.exec(); };

    buildMenus();
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // buildToolBar creates Panel3 and buildBody creates Splitter1, so each has to run before its
    // widget is added to the column.
    buildToolBar();
    column->addWidget(Panel3);
    ZEB_spacer1 = spacer(body, 0, 3);
    ZEB_spacer1->setColor(palette().color(QPalette::Mid));
    column->addWidget(ZEB_spacer1);
    buildBody();
    column->addWidget(Splitter1, 1);
    setCentralWidget(body);
    Panel3->setParent(body);
    Splitter1->setParent(body);

    ZEB_dragdrop1 = new FileDropFilter(this);
    connect(
        ZEB_dragdrop1, &FileDropFilter::filesDropped, this,
        [this](const QStringList& list) {
            KitApplication::runReporting([&] { ZEB_dragdrop1filesdropped(static_cast<int>(list.size()), list); });
        },
        Qt::DirectConnection);
    ZEB_dragdrop1->setActive(true);

    ZEB_friendlyexception1 = new ErrorReporter(this);
    ZEB_friendlyexception1->setIgnoreErrors(false);
    ZEB_friendlyexception1->setTerminateButtonShown(true);

    resize(696, 363);
}

TPelvanox_wnd::~TPelvanox_wnd()
{
    // An in-place edit still open when the window goes is dropped: its commit would run the
    // handler on a window that is half destroyed.
    ListView1->itemDelegate()->blockSignals(true);
    // The test keeps a second window's pointer intact if that window has taken over the global in
    // the meantime.
    if (Pelvanox_wnd == this) Pelvanox_wnd = nullptr;
}

// Creates the menu actions with their shortcuts and connects them to the handlers that the tool
// buttons call as well. Ins and Del are plain keys here and work across the window, which is why
// NameEditor has to claim them while a name is typed.
void TPelvanox_wnd::buildMenus()
{
    File1 = menuBar()->addMenu("File");
    OpenTXD1 = File1->addAction("Open TXD");
    OpenTXD1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    CreatenewTXD1 = File1->addAction("Create new TXD");
    CreatenewTXD1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));

    Image1 = menuBar()->addMenu("Image");
    btn_rename = Image1->addAction("Rename image");
    btn_rename->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    btn_renamealpha = Image1->addAction("Rename alpha / mask");
    btn_renamealpha->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    Image1->addSeparator();
    btn_Newimage = Image1->addAction("New image (32 bit)");
    btn_Newimage->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    btn_import = Image1->addAction("Import");
    btn_import->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    btn_export = Image1->addAction("Export");
    btn_export->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    Image1->addSeparator();
    btn_delete = Image1->addAction("Delete");
    btn_delete->setShortcut(QKeySequence(Qt::Key_Delete));
    btn_duplicate = Image1->addAction("Duplicate");
    btn_duplicate->setShortcut(QKeySequence(Qt::Key_Insert));

    About1 = menuBar()->addAction("About");

    // Nothing is open yet. A disabled action ignores its shortcut too, so these commands cannot be
    // reached by key until enableFileControls runs.
    for (QAction* a : {btn_rename, btn_renamealpha, btn_Newimage, btn_import, btn_export, btn_delete, btn_duplicate})
        a->setEnabled(false);

    connect(OpenTXD1, &QAction::triggered, this, [this] { KitApplication::runReporting([this] { btn_openClick(); }); });
    connect(CreatenewTXD1, &QAction::triggered, this, [this] { KitApplication::runReporting([this] { CreatenewTXD1Click(); }); });
    connect(btn_rename, &QAction::triggered, this, [this] { KitApplication::runReporting([this] { btn_renameClick(); }); });
    connect(btn_renamealpha, &QAction::triggered, this, [this] { KitApplication::runReporting([this] { btn_renamealphaClick(); }); });
    connect(btn_Newimage, &QAction::triggered, this, [this] { KitApplication::runReporting([this] { btn_NewimageClick(); }); });
    connect(btn_import, &QAction::triggered, this, [this] { KitApplication::runReporting([this] { btn_importClick(); }); });
    connect(btn_export, &QAction::triggered, this, [this] { KitApplication::runReporting([this] { btn_exportClick(); }); });
    connect(btn_delete, &QAction::triggered, this, [this] { KitApplication::runReporting([this] { btn_deleteClick(); }); });
    connect(btn_duplicate, &QAction::triggered, this, [this] { KitApplication::runReporting([this] { btn_duplicateClick(); }); });
    connect(About1, &QAction::triggered, this, [this] { KitApplication::runReporting([this] { aboutClick(); }); });
}

void TPelvanox_wnd::buildToolBar()
{
    Panel3 = new QWidget(this);
    auto* row = new QHBoxLayout(Panel3);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(0);

    btn_new = toolButton(Panel3, "New txd", ":/glyphs/btn_new.png");
    ZEB_spacer4 = spacer(Panel3, 7, 0);
    btn_open = toolButton(Panel3, "Open TXD", ":/glyphs/btn_open.png");
    ZEB_spacer3 = spacer(Panel3, 7, 0);
    btn_import1 = toolButton(Panel3, "Import", ":/glyphs/btn_import1.png");
    ZEB_spacer2 = spacer(Panel3, 7, 0);
    btn_export1 = toolButton(Panel3, "Export", ":/glyphs/btn_export1.png");
    ZEB_spacer_ = spacer(Panel3, 7, 0);
    btn_alphaview = toolButton(Panel3, "alpha mix view", ":/glyphs/btn_alphaview.png");
    box_mirror = checkBox(Panel3, "flip on import?");
    about = toolButton(Panel3, "about", ":/glyphs/about.png");

    for (QWidget* w : std::initializer_list<QWidget*>{btn_new, ZEB_spacer4, btn_open, ZEB_spacer3, btn_import1,
                                                      ZEB_spacer2, btn_export1, ZEB_spacer_, btn_alphaview})
        row->addWidget(w);
    row->addSpacing(8);
    row->addWidget(box_mirror, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(about);

    // These three need a file and wait for enableFileControls; the new, open and about buttons
    // work from the start.
    btn_import1->setInteractive(false);
    btn_export1->setInteractive(false);
    btn_alphaview->setInteractive(false);

    connect(btn_new, &PushButton::clicked, this, [this] { CreatenewTXD1Click(); }, Qt::DirectConnection);
    connect(btn_open, &PushButton::clicked, this, [this] { btn_openClick(); }, Qt::DirectConnection);
    connect(btn_import1, &PushButton::clicked, this, [this] { btn_importClick(); }, Qt::DirectConnection);
    connect(btn_export1, &PushButton::clicked, this, [this] { btn_exportClick(); }, Qt::DirectConnection);
    connect(btn_alphaview, &PushButton::clicked, this, [this] { btn_alphaviewClick(); }, Qt::DirectConnection);
    connect(about, &PushButton::clicked, this, [this] { aboutClick(); }, Qt::DirectConnection);
}

// Builds the list on the left and, on the right, the strip of boxes above the scrolling picture
// view. The controls that need a file start disabled or non-interactive, and the first open
// switches them on.
void TPelvanox_wnd::buildBody()
{
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setHandleWidth(8);
    Splitter1->setOpaqueResize(true);
    Splitter1->setChildrenCollapsible(false);

    ListView1 = new QTreeWidget(Splitter1);
    ListView1->setColumnCount(kColumnCount);
    QStringList captions;
    for (const ColumnSpec& c : kColumns) captions << c.caption;
    ListView1->setHeaderLabels(captions);
    ListView1->setRootIsDecorated(false);
    ListView1->setItemsExpandable(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    ListView1->setItemDelegate(new ListDelegate(this));
    QHeaderView* header = ListView1->header();
    header->setStretchLastSection(false);
    header->setSectionsClickable(true);
    // The style's minimum section size may be larger than some of the widths in kColumns, and it
    // would widen the narrow columns.
    header->setMinimumSectionSize(0);
    for (int c = 0; c < kColumnCount; ++c) header->resizeSection(c, kColumns[c].width);
    header->setSectionResizeMode(colName, QHeaderView::Fixed);
    ListView1->setColumnHidden(colStart, true);
    ListView1->setColumnHidden(colEnd, true);
    ListView1->setEnabled(false);
    connect(header, &QHeaderView::sectionClicked, this,
            [this](int column) { KitApplication::runReporting([&] { ListView1ColumnClick(column); }); });
    // Rows are selected whole, so the selection holds an index for each column of a row. Testing
    // for colName cuts this to one call per row; without it the same picture would be decoded
    // again for the other columns.
    connect(ListView1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                // Like the list of the text, a change reports the row that lost the selection and then
                // the one that got it; each shows the row it names.
                for (const QModelIndex& index : deselected.indexes())
                    if (index.column() == colName)
                        if (QTreeWidgetItem* item = ListView1->topLevelItem(index.row()))
                            KitApplication::runReporting([&] { ListView1SelectItem(item, false); });
                for (const QModelIndex& index : selected.indexes())
                    if (index.column() == colName)
                        if (QTreeWidgetItem* item = ListView1->topLevelItem(index.row()))
                            KitApplication::runReporting([&] { ListView1SelectItem(item, true); });
            });
    // Mouse events reach the viewport and key events reach the view itself, so eventFilter has to
    // be installed on both.
    ListView1->viewport()->installEventFilter(this);
    ListView1->installEventFilter(this);

    auto* right = new QWidget(Splitter1);
    auto* rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->setSpacing(0);

    // The strip places its controls itself (layoutStrip): the check boxes at the left, the button
    // at the right end, cut off rather than laid over the boxes when the strip is narrow.
    Panel_ = new QWidget(right);
    alp = checkBox(Panel_, "alpha channel mode");
    box_usealp = checkBox(Panel_, "alpha used");
    // No glyph here: at the window's first size the strip has just the room for the caption.
    btn_imageeditor = toolButton(Panel_, "toggle image info", {});
    // layoutStrip puts the button at y = 2, so the extra 4 pixels leave two above it and two
    // below.
    Panel_->setFixedHeight(btn_imageeditor->height() + 4);
    Panel_->installEventFilter(this);
    alp->setInteractive(false);
    box_usealp->setInteractive(false);
    btn_imageeditor->setInteractive(false);
    // The connection is direct, so alpClick has finished redisplaying the row by the time
    // setChecked returns from a change. btn_importClick and alphamixdraw depend on that.
    connect(alp, &CheckBox::toggled, this, [this] { alpClick(); }, Qt::DirectConnection);
    connect(box_usealp, &CheckBox::toggled, this, [this] { box_usealpClick(); }, Qt::DirectConnection);
    connect(btn_imageeditor, &PushButton::clicked, this, [this] { btn_imageeditorClick(); }, Qt::DirectConnection);

    ScrollBox1 = new QScrollArea(right);
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    txdview = new QLabel;
    txdview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    txdview->setContentsMargins(0, 0, 0, 0);
    const QPixmap start(":/pictures/start.png");
    txdview->setPixmap(start);
    txdview->resize(start.size());
    txdview->setToolTip(kStartPictureHint);
    ScrollBox1->setWidget(txdview);

    // Ignored stops the strip from asking for any width, so the splitter can make the right side
    // narrower than the controls. layoutStrip deals with the lack of room.
    Panel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    layoutStrip();
    rightColumn->addWidget(Panel_);
    rightColumn->addWidget(ScrollBox1, 1);

    Splitter1->addWidget(ListView1);
    Splitter1->addWidget(right);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    // With the 8 pixel handle this fills the initial window width: 380 + 8 + 308 = 696. The
    // visible columns add up to 130 + 100 + 30 + 37 + 43 + 38 = 378, which fits the left part.
    // Extra width goes to the right side, because the list's stretch factor is 0.
    Splitter1->setSizes({380, 308});
}

// Null is accepted for each window, and the commands that use one test for it. The callbacks
// installed here capture this window, so they must not be called after it is gone.
void TPelvanox_wnd::setWindows(Twnd_info* info, Tabout_wnd* aboutWindow, Twnd_alpha* alpha)
{
    wnd_info_ = info;
    about_wnd_ = aboutWindow;
    wnd_alpha_ = alpha;
    if (wnd_info_) {
        // The target is worked out at each call, because the selection and the row numbers change.
        // No selection gives nullopt, not row 0.
        wnd_info_->target = [this]() -> std::optional<InfoTarget> {
            QTreeWidgetItem* item = selectedItem();
            if (!item) return std::nullopt;
            return InfoTarget{&document_, indexOf(item)};
        };
    }
    if (wnd_alpha_) wnd_alpha_->alphamixdraw = [this] { KitApplication::runReporting([this] { alphamixdraw(); }); };
}

// --- opening ----------------------------------------------------------------------------------

void TPelvanox_wnd::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored. The flag is set before FormShow, so a further show event during the opening cannot
    // start it again.
    if (formShown_ || event->spontaneous()) return;
    formShown_ = true;
    KitApplication::runReporting([this] { FormShow(); });
}

void TPelvanox_wnd::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
    if (event->isAccepted()) QCoreApplication::quit();
}

void TPelvanox_wnd::FormShow()
{
    // An argument that names a directory or a missing file is ignored without a message, and the
    // window stays empty. This is also how a process started by opentxd picks up its file.
    if (!arguments_.empty() && QFileInfo(QFile::decodeName(arguments_.front().c_str())).isFile())
        opentxd(arguments_.front());
}

void TPelvanox_wnd::btn_openClick()
{
    if (auto chosen = dialogs_.openFile(kTxdFilter, OpenDialog1Name)) opentxd(*chosen);
}

void TPelvanox_wnd::ZEB_dragdrop1filesdropped(int numitems, const QStringList& list)
{
    // Opens the first dropped file and ignores the others.
    if (numitems < 1 || list.isEmpty()) return;
    opentxd(list.front().toLocal8Bit().toStdString());
}

void TPelvanox_wnd::terminatenow()
{
    // The message appears only if terminate returns. In that case control goes back to opentxd,
    // which opens the file in this process.
    process_.terminate();
    dialogs_.message(kStillRunningMessage);
}

// The way into a file for the dialogs, drops, the command line and the commands that rewrite the
// file. Failures are collected instead of thrown at once, so that the controls, the selection and
// the focus are in order before raiseFailures hands them on.
void TPelvanox_wnd::opentxd(const std::string& path)
{
    std::vector<std::exception_ptr> failures;
    if (OpenedOnce) {
        // A fresh instance indexes the file; this one ends. When the new process cannot be started,
        // this one carries on and opens the file itself, so the window is never lost.
        try {
            process_.start({process_.ownExecutable(), path});
            terminatenow();
        } catch (...) {
            failures.push_back(std::current_exception());
        }
    }
    OpenedOnce = true;
    {
        // Filling the list changes the selection, and FileBusy makes ListView1SelectItem ignore
        // that. The scope must end before setCurrentItem below; otherwise the first row would be
        // selected but its picture never shown.
        BusyGuard busy(FileBusy);
        // The path may be a reference to CurrentPath itself, as the editing commands pass it that
        // way. Assigning a std::string to itself leaves it unchanged.
        CurrentPath = path;
        setWindowTitle(windowTitle() + ": " + QFileInfo(QFile::decodeName(CurrentPath.c_str())).fileName());
        ListView1->setUpdatesEnabled(false);
        try {
            // There are two kinds of failure. A returned walkError still leaves rows to list, so
            // fillList runs first and the error is kept for later; a thrown one skips fillList.
            // The callback asks the user the trim question and passes the answer back.
            const std::exception_ptr walkError = document_.open(
                CurrentPath, [this](int64_t bytes) { return dialogs_.confirm(Document::trimQuestion(bytes)); });
            fillList();
            if (walkError) failures.push_back(walkError);
        } catch (...) {
            failures.push_back(std::current_exception());
        }
        // Runs after a failed open as well. Commands that work on a row then stop by themselves
        // when nothing is selected.
        enableFileControls();
        txdview->setToolTip(QString());
        ListView1->setUpdatesEnabled(true);
    }
    // Selecting the row is what displays it, through the selection signal. An empty dictionary has
    // no item 0, and nothing is selected.
    if (QTreeWidgetItem* first = ListView1->topLevelItem(0)) ListView1->setCurrentItem(first);
    focusList();
    raiseFailures(failures);
}

// Rebuilds the list from the document. clear() deletes the old items, so an item pointer taken
// before a reopen must not be used after it.
void TPelvanox_wnd::fillList()
{
    ListView1->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(document_.rowCount()));
    for (size_t i = 0; i < document_.rowCount(); ++i) {
        const auto texts = rowTexts(document_.row(i));
        auto* item = new QTreeWidgetItem;
        for (int c = 0; c < kColumnCount; ++c) item->setText(c, latin1(texts[static_cast<size_t>(c)]));
        // The row's position in the document, which indexOf reads back. It holds only while the
        // document's rows keep their order, so a command that adds or removes rows has to refill
        // the list.
        item->setData(colName, Qt::UserRole, static_cast<qulonglong>(i));
        // Without this flag the view would refuse to edit at all; the delegate then narrows it to
        // the name.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        items.append(item);
    }
    ListView1->insertTopLevelItems(0, items);
}

// No counterpart switches these off again: once a file has been tried, they stay on for the life
// of the window.
void TPelvanox_wnd::enableFileControls()
{
    for (QAction* a : {btn_rename, btn_renamealpha, btn_import, btn_export, btn_delete, btn_duplicate, btn_Newimage})
        a->setEnabled(true);
    for (PushButton* b : {btn_alphaview, btn_imageeditor, btn_import1, btn_export1}) b->setInteractive(true);
    alp->setInteractive(true);
    box_usealp->setInteractive(true);
    ListView1->setEnabled(true);
}

void TPelvanox_wnd::focusList() { ListView1->setFocus(Qt::OtherFocusReason); }

// --- the list ---------------------------------------------------------------------------------

QTreeWidgetItem* TPelvanox_wnd::selectedItem() const
{
    const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
    return selected.isEmpty() ? nullptr : selected.front();
}

// Valid for items made by fillList. An item without the stored number would read as 0 and so pass
// for the first row.
size_t TPelvanox_wnd::indexOf(const QTreeWidgetItem* item) const
{
    return static_cast<size_t>(item->data(colName, Qt::UserRole).toULongLong());
}

const TextureRecord& TPelvanox_wnd::rowOf(const QTreeWidgetItem* item) const { return document_.row(indexOf(item)); }

const TextureRecord* TPelvanox_wnd::selectedRow() const
{
    QTreeWidgetItem* item = selectedItem();
    return item ? &rowOf(item) : nullptr;
}

// The text argument is ignored. The cell is filled from the document's record, so it shows what
// was stored, not what was typed. The cast needs ListColumn and RowColumn to have the same order;
// the static_assert in the header compares just their counts.
void TPelvanox_wnd::setRowName(QTreeWidgetItem* item, int column, const std::string&)
{
    item->setText(column, latin1(rowText(rowOf(item), static_cast<RowColumn>(column))));
}

// Decodes the row into `picture` and shows it, in colour or alpha mode as the alp box says. The
// bool is ignored, so a row losing the selection is displayed as well. With FileBusy at 1 the call
// does nothing, which covers the list being refilled.
void TPelvanox_wnd::ListView1SelectItem(QTreeWidgetItem* item, bool)
{
    if (FileBusy == 1 || !item) return;
    BusyGuard busy(FileBusy);
    const size_t index = indexOf(item);
    const uint8_t depth = document_.row(index).header.depth;
    const bool decodes = depth == 8 || depth == 16 || depth == 32;
    // Tells a failure in the pixel data from one before the header. Until the header has been
    // read, `picture` need not belong to this row, so the handler below leaves the view as it was.
    bool headerRead = false;

    PictureHooks hooks;
    hooks.onHeader = [&](const RowHeaderInfo& info) {
        headerRead = true;
        // FileBusy is 1, so the box's handler leaves the file alone.
        if (info.alphaUsed) box_usealp->setChecked(*info.alphaUsed);
        if (wnd_info_) wnd_info_->fill(info);
    };
    hooks.setViewVisible = [this](bool visible) { txdview->setVisible(visible); };

    bool shown = false;
    try {
        shown = document_.picture(index, alp->isChecked() ? PictureMode::Alpha : PictureMode::Colour, picture, hooks);
    } catch (...) {
        // The rows decoded before the failure stay in the picture.
        if (headerRead && decodes) showPicture();
        throw;
    }
    if (shown) showPicture();
}

void TPelvanox_wnd::showPicture()
{
    // The default serves 32 bit pictures, and Format_RGB32 ignores the fourth byte, so alpha has
    // no effect on the display. 8 bit pictures need the colour table built below, and 24 bit ones
    // are stored blue first.
    QImage::Format format = QImage::Format_RGB32;
    if (picture.pixelFormat() == PixelFormat::Bits8) format = QImage::Format_Indexed8;
    if (picture.pixelFormat() == PixelFormat::Bits24) format = QImage::Format_BGR888;
    // An empty picture clears the view. Returning here also avoids building a QImage over a buffer
    // without pixels.
    if (picture.width() <= 0 || picture.height() <= 0 || picture.byteCount() == 0) {
        txdview->setPixmap(QPixmap());
        txdview->resize(0, 0);
        return;
    }
    // The image looks at the bitmap's rows as they are.
    QImage image(picture.bits(), picture.width(), picture.height(), picture.stride(), format);
    if (format == QImage::Format_Indexed8) {
        QList<QRgb> table;
        table.reserve(256);
        for (const PaletteEntry& e : picture.palette()) table.append(qRgb(e.red, e.green, e.blue));
        image.setColorTable(table);
    }
    // The pixmap must own its pixels: the picture's buffer is replaced by the next display.
    const QPixmap pixmap = QPixmap::fromImage(image.copy());
    txdview->setPixmap(pixmap);
    // The scroll area does not resize its widget, so the label has to take the pixmap's size for
    // the scroll bars to match the picture.
    txdview->resize(pixmap.size());
}

void TPelvanox_wnd::alpClick()
{
    if (QTreeWidgetItem* item = selectedItem()) ListView1SelectItem(item, true);
}

// Writes the flag to the document when the user toggles the box. While ListView1SelectItem sets
// the box from the row's header FileBusy is 1, and the early return keeps that from being written
// back.
void TPelvanox_wnd::box_usealpClick()
{
    if (FileBusy == 1) return;
    QTreeWidgetItem* item = selectedItem();
    if (!item) return;
    document_.setAlphaUsed(indexOf(item), box_usealp->isChecked());
}

// A click on the "Name" or "alpha name" caption renames the selected row; the other captions do
// nothing.
void TPelvanox_wnd::ListView1ColumnClick(int column)
{
    if (column == colName) btn_renameClick();
    if (column == colAlphaName) btn_renamealphaClick();
}

bool TPelvanox_wnd::ListView1Editing(QTreeWidgetItem*) { return true; }

// The commit of an in-place edit. When rename returns false the cell is left alone; an exception
// goes up to the runReporting call in setModelData.
void TPelvanox_wnd::ListView1Edited(QTreeWidgetItem* item, const std::string& text)
{
    if (!item) return;
    if (document_.rename(indexOf(item), NameKind::Texture, text)) setRowName(item, colName, text);
}

void TPelvanox_wnd::ListView1Click()
{
    if (wnd_alpha_) wnd_alpha_->hide();
}

void TPelvanox_wnd::ListView1MouseDown()
{
    if (wnd_alpha_) wnd_alpha_->hide();
}

// Called once while the window is built and then whenever Panel_ is resized. QRect::right() is the
// last pixel inside, so + 5 leaves a gap of 4. If the boxes end at 200, the strip is 308 wide and
// the button 110, the button goes to max(200, 308 - 110 - 2) = 200 and is cut off at the right.
void TPelvanox_wnd::layoutStrip()
{
    const int middle = Panel_->height() / 2;
    alp->move(2, middle - alp->height() / 2);
    box_usealp->move(alp->geometry().right() + 5, middle - box_usealp->height() / 2);
    const int boxesEnd = box_usealp->geometry().right() + 4;
    btn_imageeditor->move(std::max(boxesEnd, Panel_->width() - btn_imageeditor->width() - 2), 2);
}

// Mouse and resize events are only observed here and still reach their widget. A press in the list
// hides the alpha window, and the release does so again. F2 is the one event swallowed, and only
// when a row is selected.
bool TPelvanox_wnd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Panel_ && event->type() == QEvent::Resize) layoutStrip();
    if (watched == ListView1->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) ListView1MouseDown();
        if (event->type() == QEvent::MouseButtonRelease) ListView1Click();
    } else if (watched == ListView1 && event->type() == QEvent::KeyPress) {
        // F2 edits the row's name whichever cell of the row is current.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
            // The view's own edit key would ask for an editor in the current column, and
            // createEditor refuses that outside the name column. Returning true keeps the view
            // from handling the key a second time.
            if (QTreeWidgetItem* item = selectedItem()) {
                ListView1->editItem(item, colName);
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- commands ---------------------------------------------------------------------------------

void TPelvanox_wnd::btn_exportClick()
{
    QTreeWidgetItem* item = selectedItem();
    if (!item) return;
    // The row's names are Latin-1 text; the dialog takes names in the system's encoding.
    const std::string preset = document_.exportName(indexOf(item), std::string());
    // An empty preset keeps the name remembered from the last export.
    if (!preset.empty()) SaveDialog1Name = latin1(preset).toLocal8Bit().toStdString();
    const FocusBack focusBack{this};
    // Saves `picture` as it was last decoded, so the alp box decides whether the colour or the
    // alpha picture is written. A cancelled dialog writes nothing.
    if (auto chosen = dialogs_.saveFile(kBmpFilter, SaveDialog1Name)) Document::savePicture(picture, *chosen);
}

// Replaces the selected row's colour or alpha picture, depending on the alp box, and then reopens
// the file. A Refusal becomes a message, with no reopen and the box left as it was.
void TPelvanox_wnd::btn_importClick()
{
    QTreeWidgetItem* selected = selectedItem();
    if (!selected) return;
    const size_t index = indexOf(selected);
    auto chosen = dialogs_.openFile(kBmpFilter, OpenDialog2Name);
    if (!chosen) return;
    bool imported = false;
    try {
        document_.importPicture(index, *chosen,
                                {.mode = alp->isChecked() ? PictureMode::Alpha : PictureMode::Colour,
                                 .flip = box_mirror->isChecked()});
        imported = true;
    } catch (const Refusal& refusal) {
        dialogs_.message(refusal.what());
        return;
    } catch (...) {
        // The import's own error is the one to report; a failing redisplay must not hide it.
        try {
            alp->setChecked(false);
        } catch (...) {
        }
        throw;
    }
    // The file has been rewritten, so the rows' offsets are out of date: the reopen runs even when
    // the redisplay in colour fails, and that failure is reported after it.
    std::exception_ptr redisplayFailure;
    try {
        // Unchecking the box redisplays the row through alpClick, so this line can throw for
        // reasons that have nothing to do with the import.
        alp->setChecked(false);
    } catch (...) {
        redisplayFailure = std::current_exception();
    }
    if (imported) {
        try {
            opentxd(CurrentPath);
        } catch (...) {
            // When both steps fail, the redisplay error is reported here and the reopen error is
            // thrown. When only the redisplay failed, it is thrown after the reopen below.
            if (redisplayFailure) KitApplication::reportError(KitApplication::errorText(redisplayFailure));
            throw;
        }
    }
    if (redisplayFailure) std::rethrow_exception(redisplayFailure);
}

void TPelvanox_wnd::btn_renameClick() { renameByDialog(NameKind::Texture, "new name:", colName); }

void TPelvanox_wnd::btn_renamealphaClick()
{
    renameByDialog(NameKind::Alpha, "enter new name for alpha channel:", colAlphaName);
}

// Shared by both rename commands; `which` picks the stored name and `column` the cell to refresh,
// so the two must match. The focus guard is created after the selection test, so a call with no
// row selected leaves the focus alone.
void TPelvanox_wnd::renameByDialog(NameKind which, const char* prompt, int column)
{
    QTreeWidgetItem* item = selectedItem();
    if (!item) return;
    const FocusBack focusBack{this};
    const size_t index = indexOf(item);
    const std::string answer = dialogs_.inputQuery("rename", prompt, document_.storedName(index, which));
    if (document_.rename(index, which, answer)) setRowName(item, column, answer);
}

void TPelvanox_wnd::btn_deleteClick()
{
    QTreeWidgetItem* item = selectedItem();
    if (!item) return;
    try {
        // A Refusal is shown as a message and the list stays as it is. Other exceptions pass to
        // the caller, also without a reopen.
        document_.deleteTexture(indexOf(item));
    } catch (const Refusal& refusal) {
        dialogs_.message(refusal.what());
        return;
    }
    opentxd(CurrentPath);
}

void TPelvanox_wnd::btn_duplicateClick()
{
    QTreeWidgetItem* item = selectedItem();
    if (!item) return;
    document_.duplicateTexture(indexOf(item));
    // The stored row numbers no longer match the document after the change, so the list is rebuilt
    // through opentxd instead of being patched.
    opentxd(CurrentPath);
}

void TPelvanox_wnd::btn_NewimageClick()
{
    // Needs an open file but no selected row, so it also works on a dictionary without textures.
    // CurrentPath stays empty until the first open.
    if (CurrentPath.empty()) return;
    document_.appendNewImage();
    opentxd(CurrentPath);
}

void TPelvanox_wnd::CreatenewTXD1Click()
{
    auto chosen = dialogs_.saveFile(kTxdFilter, SaveDialog2Name);
    if (!chosen) return;
    // Opens the path that createDictionary returns, which is not assumed to be the one the user
    // chose.
    opentxd(Document::createDictionary(*chosen));
}

void TPelvanox_wnd::aboutClick()
{
    // An empty std::function throws when called, so modalRunner is tested along with the window.
    if (about_wnd_ && modalRunner) modalRunner(*about_wnd_);
}

void TPelvanox_wnd::btn_imageeditorClick()
{
    if (wnd_info_) wnd_info_->setVisible(!wnd_info_->isVisible());
}

void TPelvanox_wnd::btn_alphaviewClick()
{
    if (!wnd_alpha_) return;
    // The window is shown first and the mix drawn afterwards; with no row selected it appears
    // without a new mix.
    wnd_alpha_->show();
    alphamixdraw();
}

// Produces the mix for the slider's position by displaying the row twice, first as alpha and then
// as colour. It runs when the view is opened and whenever the alpha window calls back, and it
// leaves the alp box unchecked.
void TPelvanox_wnd::alphamixdraw()
{
    if (!selectedRow() || !wnd_alpha_) return;
    alp->setChecked(true);
    // drawInto24 has to take its copy now, because unchecking the box below decodes the colour
    // picture into the same `picture`.
    const Bitmap alphaPicture = drawInto24(picture);
    alp->setChecked(false);
    const Bitmap colourPicture = drawInto24(picture);
    const int p = wnd_alpha_->positionbar1->value();
    const int m = wnd_alpha_->positionbar1->maximum();
    // The weights add up to the slider's maximum: with m = 100 and p = 25 the colour picture
    // counts 75 and the alpha picture 25. At p = 0 only the colour has weight, at p = m only the
    // alpha.
    wnd_alpha_->showMix(MixBitmaps(colourPicture, m - p, alphaPicture, p));
}

}  // namespace pelvanox
