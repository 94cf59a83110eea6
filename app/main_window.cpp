#include "app/main_window.h"

#include "app/about_dialog.h"
#include "app/alpha_mix_window.h"
#include "app/controls.h"
#include "app/header_info_window.h"
#include "app/picture_pane.h"
#include "app/texture_list.h"
#include "kit/application.h"
#include "kit/check_box.h"
#include "kit/error_reporter.h"
#include "kit/file_drop_filter.h"
#include "kit/paint.h"
#include "kit/push_button.h"
#include "kit/spacer.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

#include <utility>

// The pictures of resources/app.qrc live in this static library; referring to their initialiser
// here keeps the linker from dropping them.
static void initAppResources() { Q_INIT_RESOURCE(app); }

namespace pelvanox {

namespace {

// Connects an action to a slot of the window; what the slot throws goes to the reporter.
template <class Slot>
void onTriggered(QAction* action, MainWindow* window, Slot slot)
{
    QObject::connect(action, &QAction::triggered, window,
                     [window, slot] { KitApplication::runReporting([&] { (window->*slot)(); }); });
}

template <class Slot>
void onClicked(PushButton* button, MainWindow* window, Slot slot)
{
    QObject::connect(button, &PushButton::clicked, window,
                     [window, slot] { KitApplication::runReporting([&] { (window->*slot)(); }); },
                     Qt::DirectConnection);
}

}  // namespace

MainWindow::MainWindow(Dialogs& dialogs, std::vector<std::string> arguments, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), arguments_(std::move(arguments))
{
    initAppResources();
    setWindowIcon(QIcon(":/icons/MAINICON.png"));
    // The window's own text (menus, list, captions) in the compact face the controls use.
    setFont(kitFont("Tahoma"));
    modalRunner = [](QDialog& dialog) { dialog.exec(); };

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
    for (QAction* a : menuBar()->findChildren<QAction*>()) {
        a->setShortcutContext(Qt::WindowShortcut);
        windowKeys.append(a->shortcuts());
    }
    textureList->setWindowKeys(windowKeys);

    buildStatusBar();

    // The list forgets its rows whenever the document reads them; the commands then select one.
    document_.setReloadListener([this] { rowsReloaded(); });

    dropFilter = new FileDropFilter(this);
    connect(
        dropFilter, &FileDropFilter::filesDropped, this,
        [this](const QList<QByteArray>& paths) { KitApplication::runReporting([&] { openDropped(paths); }); },
        Qt::DirectConnection);
    dropFilter->setActive(true);

    errorReporter = new ErrorReporter(this);
    errorReporter->setIgnoreErrors(false);
    errorReporter->setTerminateButtonShown(true);

    resize(900, 480);
    restoreSettings();
    updateControls();
}

MainWindow::~MainWindow()
{
    // The list reads the document's rows until it has gone, so it goes while the document is here.
    delete textureList;
}

void MainWindow::buildMenus()
{
    fileMenu = menuBar()->addMenu("File");
    openAction = fileMenu->addAction("Open TXD");
    openAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    recentMenu = fileMenu->addMenu("Recent files");
    createAction = fileMenu->addAction("Create new TXD");
    createAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    closeAction = fileMenu->addAction("Close");
    fileMenu->addSeparator();
    quitAction = fileMenu->addAction("Quit");
    quitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    imageMenu = menuBar()->addMenu("Image");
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
    imageMenu->addSeparator();
    deleteAction = imageMenu->addAction("Delete");
    deleteAction->setShortcut(QKeySequence(Qt::Key_Delete));
    duplicateAction = imageMenu->addAction("Duplicate");
    duplicateAction->setShortcut(QKeySequence(Qt::Key_Insert));

    buildViewMenu();
    aboutAction = menuBar()->addAction("About");

    onTriggered(openAction, this, &MainWindow::openWithDialog);
    onTriggered(createAction, this, &MainWindow::createDictionary);
    onTriggered(closeAction, this, &MainWindow::closeDictionary);
    connect(quitAction, &QAction::triggered, this, &QWidget::close);
    onTriggered(renameAction, this, &MainWindow::renameSelected);
    onTriggered(renameAlphaAction, this, &MainWindow::renameAlphaOfSelected);
    onTriggered(newImageAction, this, &MainWindow::appendNewImage);
    onTriggered(importAction, this, &MainWindow::importIntoSelected);
    onTriggered(exportAction, this, &MainWindow::exportSelected);
    onTriggered(deleteAction, this, &MainWindow::deleteSelected);
    onTriggered(duplicateAction, this, &MainWindow::duplicateSelected);
    onTriggered(aboutAction, this, &MainWindow::showAbout);
}

void MainWindow::buildToolBar()
{
    toolBar = new QWidget(this);
    auto* row = new QHBoxLayout(toolBar);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(0);

    newButton = toolButton(toolBar, "New txd", ":/glyphs/btn_new.png");
    openButton = toolButton(toolBar, "Open TXD", ":/glyphs/btn_open.png");
    importButton = toolButton(toolBar, "Import", ":/glyphs/btn_import1.png");
    exportButton = toolButton(toolBar, "Export", ":/glyphs/btn_export1.png");
    alphaMixButton = toolButton(toolBar, "alpha mix view", ":/glyphs/btn_alphaview.png");
    flipOnImportBox = captionedBox(toolBar, "flip on import?");
    aboutButton = toolButton(toolBar, "about", ":/glyphs/about.png");

    for (PushButton* button : {newButton, openButton, importButton, exportButton}) {
        row->addWidget(button);
        row->addWidget(colouredSpacer(toolBar, 7, 0));
    }
    row->addWidget(alphaMixButton);
    row->addSpacing(8);
    row->addWidget(flipOnImportBox, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(aboutButton);

    importButton->setInteractive(false);
    exportButton->setInteractive(false);
    alphaMixButton->setInteractive(false);

    onClicked(newButton, this, &MainWindow::createDictionary);
    onClicked(openButton, this, &MainWindow::openWithDialog);
    onClicked(importButton, this, &MainWindow::importIntoSelected);
    onClicked(exportButton, this, &MainWindow::exportSelected);
    onClicked(alphaMixButton, this, &MainWindow::showAlphaMix);
    onClicked(aboutButton, this, &MainWindow::showAbout);
}

void MainWindow::buildBody()
{
    splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setHandleWidth(8);
    splitter->setOpaqueResize(true);
    splitter->setChildrenCollapsible(false);

    auto* listPanel = new QWidget(splitter);
    auto* listColumn = new QVBoxLayout(listPanel);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(2);
    filterField = new QLineEdit(listPanel);
    filterField->setPlaceholderText("filter by name");
    filterField->setClearButtonEnabled(true);
    textureList = new TextureList(document_, listPanel);
    listColumn->addWidget(filterField);
    listColumn->addWidget(textureList, 1);
    connect(filterField, &QLineEdit::textChanged, this,
            [this](const QString& text) { KitApplication::runReporting([&] { textureList->setFilter(text); }); });
    connect(textureList, &TextureList::filterDropped, this, [this] {
        const QSignalBlocker quiet(filterField);
        filterField->clear();
    });
    connect(textureList->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        KitApplication::runReporting([&] {
            if (column == kNameColumn) renameSelected();
            if (column == kAlphaNameColumn) renameAlphaOfSelected();
        });
    });
    connect(textureList, &TextureList::rowSelected, this,
            [this](size_t row) { KitApplication::runReporting([&] { showRow(row); }); });
    connect(textureList, &TextureList::nameEdited, this, [this](size_t row, const std::string& name) {
        KitApplication::runReporting([&] { renameInList(row, name); });
    });
    connect(textureList, &TextureList::mouseUsed, this, [this] {
        if (alphaMix_) alphaMix_->hide();
    });

    picturePane = new PicturePane(splitter);
    alphaModeBox = picturePane->alphaModeBox;
    checkerboardBox = picturePane->checkerboardBox;
    alphaUsedBox = picturePane->alphaUsedBox;
    for (CheckBox* mode : {alphaModeBox, checkerboardBox})
        connect(
            mode, &CheckBox::toggled, this, [this] { KitApplication::runReporting([this] { showSelectedRow(); }); },
            Qt::DirectConnection);
    picturePane->zoomChanged = [this] { showZoom(); };
    connect(
        alphaUsedBox, &CheckBox::toggled, this,
        [this](bool used) { KitApplication::runReporting([&] { setAlphaUsedOfSelected(used); }); },
        Qt::DirectConnection);
    onClicked(picturePane->headerInfoButton, this, &MainWindow::toggleHeaderInfo);

    splitter->addWidget(listPanel);
    splitter->addWidget(picturePane);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({400, 492});
}

void MainWindow::buildViewMenu()
{
    viewMenu = menuBar()->addMenu("View");
    fitAction = viewMenu->addAction("Fit to pane");
    actualSizeAction = viewMenu->addAction("Actual size");
    actualSizeAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    zoomInAction = viewMenu->addAction("Zoom in");
    // Plus is a shifted key on many keyboards; Ctrl+= is the same key without Shift.
    zoomInAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    zoomOutAction = viewMenu->addAction("Zoom out");
    zoomOutAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    connect(fitAction, &QAction::triggered, this, [this] { picturePane->fitToPane(); });
    connect(actualSizeAction, &QAction::triggered, this, [this] { picturePane->showActualSize(); });
    connect(zoomInAction, &QAction::triggered, this, [this] { picturePane->zoomIn(); });
    connect(zoomOutAction, &QAction::triggered, this, [this] { picturePane->zoomOut(); });
}

void MainWindow::buildStatusBar()
{
    formatLabel = new QLabel(this);
    sizeLabel = new QLabel(this);
    levelsLabel = new QLabel(this);
    fileSizeLabel = new QLabel(this);
    zoomLabel = new QLabel(this);
    for (QLabel* label : {formatLabel, sizeLabel, levelsLabel, fileSizeLabel}) statusBar()->addWidget(label);
    statusBar()->addPermanentWidget(zoomLabel);
    showZoom();
}

void MainWindow::setWindows(HeaderInfoWindow* headerInfo, AboutDialog* about, AlphaMixWindow* alphaMix)
{
    headerInfo_ = headerInfo;
    about_ = about;
    alphaMix_ = alphaMix;
    if (headerInfo_) {
        connect(headerInfo_, &HeaderInfoWindow::valuesEdited, this,
                [this] { KitApplication::runReporting([this] { writeHeaderFields(headerInfo_->valueTexts()); }); });
    }
    if (alphaMix_) alphaMix_->setSource(&document_, [this] { return selectedRow(); });
    updateControls();
}

std::optional<size_t> MainWindow::selectedRow() const { return textureList->selectedRow(); }

void MainWindow::focusList() { textureList->setFocus(Qt::OtherFocusReason); }

}  // namespace pelvanox
