/*
 * Builds the main window and wires its commands, its document and its helper windows together.
 * User actions run the window's slots, mostly inside runReporting, and the document's changes come
 * back through one DocumentSignals object to the list, the controls and the helper windows. The
 * build steps depend on each other: the menus make the actions that the tool bar and body bind to,
 * and the body makes the list that the document's events are connected to. The helper windows are
 * handed over after construction, so their pointers have to be checked or used only from then on.
 */
#include "app/main_window.h"

#include "app/about_dialog.h"
#include "app/alpha_mix_window.h"
#include "app/controls.h"
#include "app/flow_layout.h"
#include "app/document_signals.h"
#include "app/header_info_window.h"
#include "app/latin1.h"
#include "app/picture_pane.h"
#include "app/texture_list.h"
#include "kit/action_binding.h"
#include "kit/application.h"
#include "kit/check_box.h"
#include "kit/error_reporter.h"
#include "kit/file_drop_filter.h"
#include "kit/paint.h"
#include "kit/push_button.h"
#include "kit/spacer.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QVBoxLayout>

#include <utility>

// The pictures of resources/app.qrc live in this static library; referring to their initialiser
// here keeps the linker from dropping them.
static void initAppResources() { Q_INIT_RESOURCE(app); }

namespace pelvanox {

namespace {

// Connects an action's triggered or a button's clicked to a slot of the window, directly (all of
// them are emitted on the window's thread); what the slot throws goes to the reporter.
template <class Sender, class Signal, class Slot>
void onSignal(Sender* sender, Signal signal, MainWindow* window, Slot slot)
{
    // The window is the connection's context object, so Qt drops the connection when the window
    // goes and the captured pointer isn't used afterwards. The lambda takes no arguments, which
    // lets it serve triggered(bool) and clicked(bool) alike; the checked flag is left out.
    QObject::connect(sender, signal, window,
                     [window, slot] { KitApplication::runReporting([&] { (window->*slot)(); }); },
                     Qt::DirectConnection);
}

// One text for two places: the menu item's status tip and the tool tip of the tool bar's box.
constexpr const char* kColourAndAlphaTip =
    "imports the picture's colours and its alpha both; alpha channel mode does not change the import then";

}  // namespace

// GenericCacheLocation carries no organisation or application name, so the folder's own name is
// added here and the result doesn't depend on what the application calls itself. The path is
// returned as file system bytes, not as display text.
std::string MainWindow::standardUndoCache()
{
    return QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/pelvanox")
        .toStdString();
}

MainWindow::MainWindow(Dialogs& dialogs, std::vector<std::string> arguments, QWidget* parent,
                       const std::string& undoCache)
    : QMainWindow(parent), dialogs_(dialogs), arguments_(std::move(arguments))
{
    document_.enableUndo(undoCache);
    // The resources have to be registered before the first ":/" path is read, which is the window
    // icon just below; the tool bar's glyphs need them too.
    initAppResources();
    setWindowIcon(QIcon(":/icons/MAINICON.png"));
    // The window's own text (menus, list, captions) in the compact face the controls use.
    setFont(kitFont("Tahoma"));
    // Dialogs are run through a replaceable function. This default blocks in a nested event loop
    // until the dialog closes, so document and window events can still arrive meanwhile.
    modalRunner = [](QDialog& dialog) { dialog.exec(); };

    // Comes before the tool bar and the body, which dereference the actions made here; the body
    // also needs headerInfoAction, which is in no menu.
    buildMenus();
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildToolBar();
    column->addWidget(toolBar);
    Spacer* line = colouredSpacer(body, 0, 3);
    line->setColor(palette().color(QPalette::Mid));
    column->addWidget(line);
    buildBody();
    column->addWidget(splitter, 1);
    setCentralWidget(body);

    // The menus' keys act whichever control has the focus; a text field being edited keeps its own.
    QList<QKeySequence> windowKeys;
    // The search is recursive, so it reaches the submenus and the actions they own. It runs once:
    // an action added to a menu later isn't among the keys handed to the list.
    for (QAction* a : menuBar()->findChildren<QAction*>()) {
        a->setShortcutContext(Qt::WindowShortcut);
        windowKeys.append(a->shortcuts());
    }
    // Needs the list from buildBody and the full set of keys from the loop above, so it can't move
    // ahead of either.
    textureList->setWindowKeys(windowKeys);

    buildStatusBar();

    // Waits until the list exists, since the list is the receiver of one of the connections.
    followDocument();

    dropFilter = new FileDropFilter(this);
    connect(
        dropFilter, &FileDropFilter::filesDropped, this,
        [this](const QList<QByteArray>& paths) {
            KitApplication::runReporting([&] { filesDropped(paths, dropFilter->dropPosition()); });
        },
        Qt::DirectConnection);
    // The filter is switched on only after its signal is connected, so no drop can be taken and
    // then lost.
    dropFilter->setActive(true);

    errorReporter = new ErrorReporter(this);
    errorReporter->setIgnoreErrors(false);
    errorReporter->setTerminateButtonShown(true);

    resize(900, 480);
    // The fixed size is set first so that it can't override a size that the settings bring back.
    // The controls are updated last, when the settings and all widgets are in place.
    restoreSettings();
    updateControls();
}

// Links the document's events to the window and the list. setWindows adds further connections to
// the same DocumentSignals object, so calling this again would replace that object and silently
// drop those as well.
void MainWindow::followDocument()
{
    documentSignals_ = std::make_unique<DocumentSignals>(document_);
    DocumentSignals* events = documentSignals_.get();
    // The list forgets its rows whenever the document reads them; the commands then select one.
    connect(events, &DocumentSignals::rowsReset, this, &MainWindow::rowsReloaded);
    // The list is the context object here, so this connection ends when the destructor deletes the
    // list. Row numbers travel through the signal as qsizetype and are cast back to size_t.
    connect(events, &DocumentSignals::rowsAppended, textureList, [this](qsizetype first, qsizetype count) {
        textureList->rows()->appendRows(static_cast<size_t>(first), static_cast<size_t>(count));
    });
    connect(events, &DocumentSignals::rowChanged, this, [this](qsizetype row) { rowChanged(static_cast<size_t>(row)); });
    connect(events, &DocumentSignals::historyChanged, this, &MainWindow::updateHistoryActions);
    connect(events, &DocumentSignals::writableChanged, this, &MainWindow::updateControls);
}

// Members such as document_ are destroyed right after this body, but child widgets only later, in
// QWidget's destructor. Left to its parent, the list would therefore outlive the rows it reads.
MainWindow::~MainWindow()
{
    // The list reads the document's rows until it has gone, so it goes while the document is here.
    delete textureList;
}

// Menus and items appear in the order they are added, which is why the Edit, format and View
// builders are called in the middle. Those builders connect their own actions; the ones made here
// are connected together at the end.
void MainWindow::buildMenus()
{
    fileMenu = menuBar()->addMenu("&File");
    openAction = fileMenu->addAction("Open TXD");
    openAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    openArchiveAction = fileMenu->addAction("Open from archive...");
    recentMenu = fileMenu->addMenu("Recent files");
    createAction = fileMenu->addAction("Create new TXD");
    createAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    createAction->setIconText("New txd");
    closeAction = fileMenu->addAction("Close");
    fileMenu->addSeparator();
    quitAction = fileMenu->addAction("Quit");
    quitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    buildEditMenu();

    imageMenu = menuBar()->addMenu("&Image");
    renameAction = imageMenu->addAction("Rename image");
    renameAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    renameAlphaAction = imageMenu->addAction("Rename alpha / mask");
    renameAlphaAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    imageMenu->addSeparator();
    newImageAction = imageMenu->addAction("New image (32 bit)");
    newImageAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    importAction = imageMenu->addAction("Import");
    importAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    exportAction = imageMenu->addAction("Export");
    exportAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    importFolderAction = imageMenu->addAction("Import folder...");
    importFolderAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I));
    exportSelectedAction = imageMenu->addAction("Export selected...");
    exportSelectedAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    colourAndAlphaAction = imageMenu->addAction("Import colour and alpha");
    // This action has no slot connected here: its checked state is itself the setting, which
    // buildToolBar ties to a box.
    colourAndAlphaAction->setCheckable(true);
    // buildToolBar reads this icon text back as the caption of the box, so changing it changes the
    // tool bar and not the menu.
    colourAndAlphaAction->setIconText("import colour and alpha");
    colourAndAlphaAction->setStatusTip(kColourAndAlphaTip);
    imageMenu->addSeparator();
    deleteAction = imageMenu->addAction("Delete");
    deleteAction->setShortcut(QKeySequence(Qt::Key_Delete));
    duplicateAction = imageMenu->addAction("Duplicate");
    duplicateAction->setShortcut(QKeySequence(Qt::Key_Insert));
    imageMenu->addSeparator();
    buildFormatMenu();

    buildViewMenu();
    // Added to the bar itself rather than to a menu, so a click on it triggers the action at once.
    aboutAction = menuBar()->addAction("&About");
    aboutAction->setIconText("about");
    // The tool bar's and the picture pane's own commands, which no menu holds.
    alphaMixAction = new QAction("alpha mix view", this);
    // Made here although no menu shows it, because buildBody binds the picture pane's button to
    // it.
    headerInfoAction = new QAction("toggle image info", this);

    onSignal(openAction, &QAction::triggered, this, &MainWindow::openWithDialog);
    onSignal(openArchiveAction, &QAction::triggered, this, &MainWindow::openFromArchive);
    onSignal(createAction, &QAction::triggered, this, &MainWindow::createDictionary);
    onSignal(closeAction, &QAction::triggered, this, &MainWindow::closeDictionary);
    // Quit goes the way of the frame's close button: close() sends a close event, which can still
    // be refused, instead of ending the event loop directly.
    connect(quitAction, &QAction::triggered, this, &QWidget::close);
    onSignal(renameAction, &QAction::triggered, this, &MainWindow::renameSelected);
    onSignal(renameAlphaAction, &QAction::triggered, this, &MainWindow::renameAlphaOfSelected);
    onSignal(newImageAction, &QAction::triggered, this, &MainWindow::appendNewImage);
    onSignal(importAction, &QAction::triggered, this, &MainWindow::importIntoSelected);
    onSignal(exportAction, &QAction::triggered, this, &MainWindow::exportSelected);
    onSignal(importFolderAction, &QAction::triggered, this, &MainWindow::importFolder);
    onSignal(exportSelectedAction, &QAction::triggered, this, &MainWindow::exportSelectedRows);
    onSignal(deleteAction, &QAction::triggered, this, &MainWindow::deleteSelected);
    onSignal(duplicateAction, &QAction::triggered, this, &MainWindow::duplicateSelected);
    onSignal(aboutAction, &QAction::triggered, this, &MainWindow::showAbout);
    onSignal(alphaMixAction, &QAction::triggered, this, &MainWindow::showAlphaMix);
    onSignal(headerInfoAction, &QAction::triggered, this, &MainWindow::toggleHeaderInfo);
}

void MainWindow::buildEditMenu()
{
    editMenu = menuBar()->addMenu("&Edit");
    undoAction = editMenu->addAction("Undo");
    undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redoAction = editMenu->addAction("Redo");
    redoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    editMenu->addSeparator();
    // Ctrl+A is the alpha rename's.
    selectAllAction = editMenu->addAction("Select all");
    selectAllAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    // textureList doesn't exist yet when this runs. The lambda reads the member only when the
    // action fires; passing the list itself as the receiver here would connect to nothing.
    connect(selectAllAction, &QAction::triggered, this, [this] { textureList->selectAll(); });
    onSignal(undoAction, &QAction::triggered, this, &MainWindow::undo);
    onSignal(redoAction, &QAction::triggered, this, &MainWindow::redo);
}

void MainWindow::buildFormatMenu()
{
    convertMenu = imageMenu->addMenu("Convert to");
    // The order of this list is the order of the menu. A format added here gets its item, its
    // connection and its entry in convertActions without further code.
    for (RasterFormat format : {RasterFormat::Rgba8888, RasterFormat::Rgb888, RasterFormat::Rgba1555,
                                RasterFormat::Rgb565, RasterFormat::Rgba4444, RasterFormat::Rgb555,
                                RasterFormat::Luminance8, RasterFormat::Palette8, RasterFormat::Palette4,
                                RasterFormat::Dxt1, RasterFormat::Dxt3, RasterFormat::Dxt5}) {
        QAction* action = convertMenu->addAction(latin1(rasterFormatName(format)));
        // The format is captured by value, since the loop variable is gone when the item is
        // chosen. onSignal can't be used because it calls slots without arguments.
        connect(action, &QAction::triggered, this,
                [this, format] { KitApplication::runReporting([&] { convertSelected(format); }); });
        convertActions.emplace_back(format, action);
    }
    dxtQualityMenu = imageMenu->addMenu("DXT quality");
    // An action group is exclusive by default, so choosing one quality unchecks the one before it.
    auto* qualities = new QActionGroup(this);
    for (DxtQuality quality : {DxtQuality::Fast, DxtQuality::Normal, DxtQuality::Best}) {
        QAction* action = dxtQualityMenu->addAction(latin1(dxtQualityName(quality)));
        action->setCheckable(true);
        // Sets the starting mark from the stored quality. setChecked doesn't emit triggered, so
        // marking the item never writes the setting back; only a choice by the user does.
        action->setChecked(quality == settings_.dxtQuality());
        qualities->addAction(action);
        connect(action, &QAction::triggered, this, [this, quality] { settings_.setDxtQuality(quality); });
        dxtQualityActions.emplace_back(quality, action);
    }
    makeMipsAction = imageMenu->addAction("Make mip chain");
    clearMipsAction = imageMenu->addAction("Clear mip chain");
    resizeAction = imageMenu->addAction("Resize...");
    // Making and clearing the chain share one method and differ in its flag, so each needs a
    // lambda of its own in place of onSignal.
    connect(makeMipsAction, &QAction::triggered, this,
            [this] { KitApplication::runReporting([this] { setMipChainOfSelected(true); }); });
    connect(clearMipsAction, &QAction::triggered, this,
            [this] { KitApplication::runReporting([this] { setMipChainOfSelected(false); }); });
    onSignal(resizeAction, &QAction::triggered, this, &MainWindow::resizeSelected);
}

// Needs the actions from buildMenus, which its buttons and box take over. It assigns toolBar
// itself, so the constructor can put the bar into the column only after this call.
void MainWindow::buildToolBar()
{
    toolBar = new QWidget(this);
    // One row while the window is wide enough, more when it is narrow.
    auto* row = new FlowLayout(toolBar);
    row->setContentsMargins(2, 2, 2, 2);

    newButton = toolButton(toolBar, *createAction, ":/glyphs/btn_new.png");
    openButton = toolButton(toolBar, *openAction, ":/glyphs/btn_open.png");
    importButton = toolButton(toolBar, *importAction, ":/glyphs/btn_import1.png");
    exportButton = toolButton(toolBar, *exportAction, ":/glyphs/btn_export1.png");
    alphaMixButton = toolButton(toolBar, *alphaMixAction, ":/glyphs/btn_alphaview.png");
    flipOnImportBox = captionedBox(toolBar, "flip on import?");
    // The menu item and the box are one setting.
    colourAndAlphaBox = captionedBox(toolBar, colourAndAlphaAction->iconText());
    // Without this the box and the menu item would hold separate checked states and could
    // disagree.
    bindToAction(*colourAndAlphaBox, *colourAndAlphaAction);
    colourAndAlphaBox->setToolTip(kColourAndAlphaTip);
    aboutButton = toolButton(toolBar, *aboutAction, ":/glyphs/about.png");

    // Each of these four buttons is followed by a strip 7 wide and as high as the button; the
    // widgets after them are kept apart by plain spacing of 8.
    for (PushButton* button : {newButton, openButton, importButton, exportButton}) {
        row->addWidget(button);
        row->addWidget(colouredSpacer(toolBar, 7, button->height()));
    }
    row->addWidget(alphaMixButton);
    row->addSpacing(8);
    row->addWidget(flipOnImportBox);
    row->addSpacing(8);
    row->addWidget(colourAndAlphaBox);
    row->addStretch();
    row->addWidget(aboutButton);
}

// Builds the two halves below the tool bar, the list with its filter and banner on the left and
// the picture pane on the right, and connects what the user does in them to the window's methods.
void MainWindow::buildBody()
{
    splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setHandleWidth(8);
    splitter->setOpaqueResize(true);
    // Keeps either half from being dragged down to nothing, so neither the list nor the picture
    // can vanish by accident.
    splitter->setChildrenCollapsible(false);

    auto* listPanel = new QWidget(splitter);
    auto* listColumn = new QVBoxLayout(listPanel);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(2);
    filterField = new QLineEdit(listPanel);
    filterField->setPlaceholderText("filter by name");
    filterField->setClearButtonEnabled(true);
    textureList = new TextureList(document_, listPanel);
    // Why a damaged file lists only some rows, or that a dictionary holds none, above the list.
    banner = new QLabel(listPanel);
    banner->setWordWrap(true);
    banner->setStyleSheet("QLabel { background: #fff3c4; color: #5c3c00; padding: 3px; }");
    banner->hide();
    listColumn->addWidget(banner);
    listColumn->addWidget(filterField);
    listColumn->addWidget(textureList, 1);
    // textChanged also comes when the text is set or cleared by code, not just by typing; the
    // handler below has to allow for that.
    connect(filterField, &QLineEdit::textChanged, this,
            [this](const QString& text) { KitApplication::runReporting([&] { textureList->setFilter(text); }); });
    connect(textureList, &TextureList::filterDropped, this, [this] {
        // The list has already given up its filter when it sends this signal. Unblocked, clearing
        // the field would emit textChanged and call setFilter a second time with an empty text.
        const QSignalBlocker quiet(filterField);
        filterField->clear();
    });
    // A click on a column's header renames that column's name for the selected image; clicks on
    // other columns do nothing.
    connect(textureList->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        KitApplication::runReporting([&] {
            if (column == kNameColumn) renameSelected();
            if (column == kAlphaNameColumn) renameAlphaOfSelected();
        });
    });
    connect(textureList, &TextureList::rowSelected, this, [this](size_t row) {
        KitApplication::runReporting([&] {
            showRow(row);
            showAlphaUsedOfSelection();
        });
    });
    // The alpha-used box depends on the whole selection, so it is refreshed here as well as when a
    // single row is reported. The connection is to the selection model the view has now: giving
    // the view another model would replace that one and leave this connection without effect.
    connect(textureList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { KitApplication::runReporting([this] { showAlphaUsedOfSelection(); }); });
    connect(textureList, &TextureList::nameEdited, this, [this](size_t row, const std::string& name) {
        KitApplication::runReporting([&] { renameInList(row, name); });
    });
    // alphaMix_ stays null until setWindows is called, and may stay so after it, hence the check.
    connect(textureList, &TextureList::mouseUsed, this, [this] {
        if (alphaMix_) alphaMix_->hide();
    });

    picturePane = new PicturePane(splitter);
    // These three are shortcuts to boxes that live in the picture pane; they are not separate
    // widgets.
    alphaModeBox = picturePane->alphaModeBox;
    checkerboardBox = picturePane->checkerboardBox;
    alphaUsedBox = picturePane->alphaUsedBox;
    // The direct connection means the picture has been shown anew before the code that toggled the
    // box goes on.
    for (CheckBox* mode : {alphaModeBox, checkerboardBox})
        connect(
            mode, &CheckBox::toggled, this, [this] { KitApplication::runReporting([this] { showSelectedRow(); }); },
            Qt::DirectConnection);
    // The pane reports its zoom through a function member, not a signal, so a second assignment
    // would replace this one. The zoom label isn't made until buildStatusBar, which calls showZoom
    // itself for the first text.
    picturePane->zoomChanged = [this] { showZoom(); };
    // currentIndexChanged also fires when code fills the box or sets its index, not only on the
    // user's choice. Code that does so while showing a row must block the box's signals or be
    // ready to be entered again.
    connect(picturePane->levelBox, &QComboBox::currentIndexChanged, this,
            [this] { KitApplication::runReporting([this] { showSelectedRow(); }); });
    // The empty optional is passed on too, so showTexel must cope with having no texel to
    // describe.
    picturePane->texelPointed = [this](std::optional<QPoint> texel) {
        KitApplication::runReporting([&] { showTexel(texel); });
    };
    // Only the user's change of the box writes; the display sets it freely.
    connect(
        alphaUsedBox, &CheckBox::clicked, this,
        [this](bool used) { KitApplication::runReporting([&] { setAlphaUsedOfSelected(used); }); },
        Qt::DirectConnection);
    bindToAction(*picturePane->headerInfoButton, *headerInfoAction);

    // Both widgets already have the splitter as parent; adding them in this order fixes the list
    // at index 0 and the pane at index 1, the numbers the stretch factors go by.
    splitter->addWidget(listPanel);
    splitter->addWidget(picturePane);
    // With factors 0 and 1 a resized window gives its extra width to the picture, while the list
    // keeps its own.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    // The widths match the constructor's starting size: 400 for the list, 492 for the picture and
    // 8 for the handle make 900. Changing one of these numbers means changing another.
    splitter->setSizes({400, 492});
}

void MainWindow::buildViewMenu()
{
    viewMenu = menuBar()->addMenu("&View");
    fitAction = viewMenu->addAction("Fit to pane");
    fitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    actualSizeAction = viewMenu->addAction("Actual size");
    actualSizeAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    zoomInAction = viewMenu->addAction("Zoom in");
    // Plus is a shifted key on many keyboards; Ctrl+= is the same key without Shift.
    zoomInAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    zoomOutAction = viewMenu->addAction("Zoom out");
    zoomOutAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    // These lambdas look up picturePane when they run, because the pane is created by buildBody,
    // after the menus.
    connect(fitAction, &QAction::triggered, this, [this] { picturePane->fitToPane(); });
    connect(actualSizeAction, &QAction::triggered, this, [this] { picturePane->showActualSize(); });
    connect(zoomInAction, &QAction::triggered, this, [this] { picturePane->zoomIn(); });
    connect(zoomOutAction, &QAction::triggered, this, [this] { picturePane->zoomOut(); });
}

// Makes the labels that showZoom and the other display code write to. zoomLabel is left out of the
// minimum width loop, so its text isn't cut short in a narrow window.
void MainWindow::buildStatusBar()
{
    formatLabel = new QLabel(this);
    sizeLabel = new QLabel(this);
    levelsLabel = new QLabel(this);
    fileSizeLabel = new QLabel(this);
    zoomLabel = new QLabel(this);
    qualityLabel = new QLabel(this);
    pixelLabel = new QLabel(this);
    warningLabel = new QLabel(this);
    // A narrow window cuts the texts short rather than growing past the screen.
    for (QLabel* label : {formatLabel, sizeLabel, levelsLabel, fileSizeLabel, qualityLabel, warningLabel, pixelLabel})
        label->setMinimumWidth(1);
    // Labels added this way are hidden while a temporary message is shown, such as the status tip
    // of a menu item the mouse is over.
    for (QLabel* label : {formatLabel, sizeLabel, levelsLabel, fileSizeLabel, qualityLabel, warningLabel})
        statusBar()->addWidget(label);
    // Permanent widgets stand at the right end and stay visible during temporary messages, so the
    // pixel and zoom texts don't disappear when a status tip comes up.
    statusBar()->addPermanentWidget(pixelLabel);
    statusBar()->addPermanentWidget(zoomLabel);
    showZoom();
}

// Takes the helper windows after construction, because they are themselves created with this
// window as parent. A null header info or mix window is skipped. It is meant to be called once: a
// second call with the same windows would connect everything twice, and one edit would then be
// written twice.
void MainWindow::setWindows(HeaderInfoWindow* headerInfo, AboutDialog* about, AlphaMixWindow* alphaMix)
{
    headerInfo_ = headerInfo;
    about_ = about;
    alphaMix_ = alphaMix;
    if (headerInfo_) {
        // The texts are read from the grid when the signal arrives, so the write gets the values
        // as just edited.
        connect(headerInfo_, &HeaderInfoWindow::valuesEdited, this,
                [this] { KitApplication::runReporting([this] { writeHeaderFields(headerInfo_->valueTexts()); }); });
    }
    // The mix window gets a function instead of a row number, so it can ask for the current
    // selection whenever it needs it.
    if (alphaMix_) alphaMix_->setSource(&document_, [this] { return selectedRow(); });
    if (headerInfo_) {
        // The signals connected below report only later changes, so the present state has to be
        // handed over once by hand.
        headerInfo_->setEditable(writable());
        headerInfo_->setStreamLost(document_.streamLost());
        connect(documentSignals_.get(), &DocumentSignals::streamStateChanged, headerInfo_,
                &HeaderInfoWindow::setStreamLost);
        connect(documentSignals_.get(), &DocumentSignals::writableChanged, headerInfo_,
                [this](bool writing) { headerInfo_->setEditable(writing); });
    }
    if (alphaMix_) {
        // The mix shows the file as it is now; without a file it goes.
        const auto redraw = [this] {
            // A hidden mix window isn't drawn, which spares the work on document changes nobody
            // would see.
            if (!alphaMix_->isVisible()) return;
            if (!document_.hasFile()) alphaMix_->hide();
            else KitApplication::runReporting([this] { alphaMix_->drawMix(); });
        };
        // followDocument connected the window's own slots to these signals earlier, and Qt calls
        // slots in the order they were connected. The window has thus handled the new rows before
        // the mix asks for the selected one.
        connect(documentSignals_.get(), &DocumentSignals::rowsReset, alphaMix_, redraw);
        connect(documentSignals_.get(), &DocumentSignals::rowChanged, alphaMix_, redraw);
    }
    // The constructor's call ran before the helper windows were known, so the controls are brought
    // up to date again.
    updateControls();
}

// Asks the list each time, so the window keeps no copy of the selection that could go stale.
std::optional<size_t> MainWindow::selectedRow() const { return textureList->selectedRow(); }

std::vector<size_t> MainWindow::selectedRows() const { return textureList->selectedRows(); }

void MainWindow::focusList() { textureList->setFocus(Qt::OtherFocusReason); }

}  // namespace pelvanox
