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

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSplitter>
#include <QVBoxLayout>

#include <exception>
#include <filesystem>
#include <utility>

// The pictures of resources/app.qrc live in this static library; referring to their initialiser
// here keeps the linker from dropping them.
static void initAppResources() { Q_INIT_RESOURCE(app); }

namespace pelvanox {

namespace {

constexpr const char* kTitle = "Pelvanox 2.8";

// Reports every failure but the last, which is thrown on to the caller (and so to the reporter).
void raiseFailures(const std::vector<std::exception_ptr>& failures)
{
    if (failures.empty()) return;
    for (size_t i = 0; i + 1 < failures.size(); ++i) KitApplication::reportError(KitApplication::errorText(failures[i]));
    std::rethrow_exception(failures.back());
}

// The caption's name: the last part of the path, as Qt shows a file name.
QString shownFileName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return QFile::decodeName(QByteArray::fromStdString(slash == std::string::npos ? path : path.substr(slash + 1)));
}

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
    setWindowTitle(kTitle);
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

    // The list forgets its rows whenever the document reads them; the commands then select one.
    document_.setReloadListener([this] {
        textureList->rows()->resetRows();
        rowsReloaded_ = true;
    });

    dropFilter = new FileDropFilter(this);
    connect(
        dropFilter, &FileDropFilter::filesDropped, this,
        [this](const QList<QByteArray>& paths) { KitApplication::runReporting([&] { openDropped(paths); }); },
        Qt::DirectConnection);
    dropFilter->setActive(true);

    errorReporter = new ErrorReporter(this);
    errorReporter->setIgnoreErrors(false);
    errorReporter->setTerminateButtonShown(true);

    resize(696, 363);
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
    createAction = fileMenu->addAction("Create new TXD");
    createAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));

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

    aboutAction = menuBar()->addAction("About");

    for (QAction* a : {renameAction, renameAlphaAction, newImageAction, importAction, exportAction, deleteAction,
                       duplicateAction})
        a->setEnabled(false);

    onTriggered(openAction, this, &MainWindow::openWithDialog);
    onTriggered(createAction, this, &MainWindow::createDictionary);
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

    textureList = new TextureList(document_, splitter);
    textureList->setEnabled(false);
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
    alphaUsedBox = picturePane->alphaUsedBox;
    connect(
        alphaModeBox, &CheckBox::toggled, this, [this] { KitApplication::runReporting([this] { showSelectedRow(); }); },
        Qt::DirectConnection);
    connect(
        alphaUsedBox, &CheckBox::toggled, this,
        [this](bool used) { KitApplication::runReporting([&] { setAlphaUsedOfSelected(used); }); },
        Qt::DirectConnection);
    onClicked(picturePane->headerInfoButton, this, &MainWindow::toggleHeaderInfo);

    splitter->addWidget(textureList);
    splitter->addWidget(picturePane);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({380, 308});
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
}

std::optional<size_t> MainWindow::selectedRow() const { return textureList->selectedRow(); }

void MainWindow::focusList() { textureList->setFocus(Qt::OtherFocusReason); }

// --- opening ----------------------------------------------------------------------------------

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (shownOnce_ || event->spontaneous()) return;
    shownOnce_ = true;
    KitApplication::runReporting([this] { openFromArguments(); });
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
    if (event->isAccepted()) QCoreApplication::quit();
}

void MainWindow::openFromArguments()
{
    if (arguments_.empty()) return;
    std::error_code error;
    // The argument's bytes as they came: a name that is not UTF-8 is still the file it names.
    if (std::filesystem::is_regular_file(std::filesystem::path(arguments_.front()), error)) open(arguments_.front());
}

void MainWindow::openWithDialog()
{
    if (auto chosen = dialogs_.openFile("*.txd|*.txd", openDialogName)) open(*chosen);
}

void MainWindow::openDropped(const QList<QByteArray>& paths)
{
    if (!paths.isEmpty()) open(paths.front().toStdString());
}

void MainWindow::open(const std::string& path)
{
    std::vector<std::exception_ptr> failures;
    setWindowTitle(QString(kTitle) + ": " + shownFileName(path));
    textureList->setUpdatesEnabled(false);
    try {
        const std::exception_ptr walkError =
            document_.open(path, [this](int64_t bytes) { return dialogs_.confirm(Document::trimQuestion(bytes)); });
        if (walkError) failures.push_back(walkError);
    } catch (...) {
        failures.push_back(std::current_exception());
    }
    enableFileControls();
    textureList->setUpdatesEnabled(true);
    textureList->selectRow(0);
    focusList();
    raiseFailures(failures);
}

void MainWindow::enableFileControls()
{
    for (QAction* a : {renameAction, renameAlphaAction, importAction, exportAction, deleteAction, duplicateAction,
                       newImageAction})
        a->setEnabled(true);
    for (PushButton* b : {alphaMixButton, importButton, exportButton}) b->setInteractive(true);
    picturePane->enableControls();
    textureList->setEnabled(true);
}

// --- the display ------------------------------------------------------------------------------

void MainWindow::showSelectedRow()
{
    if (const auto row = selectedRow()) showRow(*row);
}

void MainWindow::showRow(size_t row)
{
    const bool decodes = document_.hasPicture(row);
    bool headerRead = false;

    PictureHooks hooks;
    hooks.onHeader = [&](const RowHeaderInfo& info) {
        headerRead = true;
        // The box shows the file's state; only the user's change of it writes.
        if (info.alphaUsed) {
            const QSignalBlocker quiet(alphaUsedBox);
            alphaUsedBox->setChecked(*info.alphaUsed);
        }
        if (headerInfo_) headerInfo_->fill(info);
    };
    hooks.setViewVisible = [this](bool visible) { picturePane->setPictureVisible(visible); };

    bool shown = false;
    try {
        shown = document_.picture(row, alphaModeBox->isChecked() ? PictureMode::Alpha : PictureMode::Colour, picture_,
                                  hooks);
    } catch (...) {
        // The rows decoded before the failure stay in the picture.
        if (headerRead && decodes) picturePane->showPicture(picture_);
        throw;
    }
    if (shown) picturePane->showPicture(picture_);
}

}  // namespace pelvanox
