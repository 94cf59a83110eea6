// The main window's opening and closing: the command line, the file dialog, drops and the recent
// files, what a read-only or refused file allows, and what the window keeps for its next start.
#include "app/main_window.h"

#include "app/alpha_mix_window.h"
#include "app/archive_dialog.h"
#include "app/command_helpers.h"
#include "app/header_info_window.h"
#include "app/local_paths.h"
#include "app/picture_pane.h"
#include "app/texture_list.h"
#include "archive/archive.h"
#include "archive/entry_storage.h"
#include "editing/refusal.h"
#include "kit/application.h"
#include "kit/check_box.h"
#include "kit/push_button.h"
#include "pelvanox/version.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QLabel>
#include <QShowEvent>
#include <QSplitter>
#include <QStringList>

#include <exception>
#include <filesystem>
#include <stdexcept>

namespace pelvanox {

namespace {

constexpr const char* kTitle = "Pelvanox " PELVANOX_VERSION;

std::string folderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? std::string(slash == 0 ? "/" : "") : path.substr(0, slash);
}

QString dialogKey(int which)
{
    static const char* const keys[] = {"open", "import", "export", "create"};
    return QString::fromLatin1(keys[which]);
}

}  // namespace

bool MainWindow::writable() const { return document_.hasFile() && !document_.readOnly(); }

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
    if (!event->isAccepted()) return;
    saveSettings();
    QCoreApplication::quit();
}

void MainWindow::openFromArguments()
{
    if (arguments_.empty()) return;
    // The argument's bytes as they came: a name that is not UTF-8 is still the file it names. An
    // archive opens its dialog; ARCHIVE:NAME the entry.
    const std::string& path = arguments_.front();
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(std::filesystem::path(path), error);
    if (std::filesystem::is_regular_file(status)) {
        img::isArchive(path) ? openArchive(path) : open(path);
        return;
    }
    if (img::splitArchiveEntry(path)) {
        open(path);
        return;
    }
    // A name that is no file to open leaves the start screen as it is and says why: for one that
    // is not there, the error of its open, found without touching this window's document; a
    // folder or a pipe is not opened at all.
    if (!std::filesystem::exists(status)) {
        Document probe;
        probe.open(path, {});
    }
    throw std::runtime_error("'" + shownFileName(path).toStdString() + "' is not a file");
}

void MainWindow::openWithDialog()
{
    if (auto chosen = askFile(FileDialog::Open, false, kTxdFilter)) open(*chosen);
}

void MainWindow::openDropped(const QList<QByteArray>& paths)
{
    if (!paths.isEmpty()) open(paths.front().toStdString());
}

void MainWindow::openRecent(const std::string& path)
{
    if (!stillThere(path)) {
        settings_.removeRecentFile(path);
        rebuildRecentMenu();
        return;
    }
    open(path);
}

void MainWindow::open(const std::string& path)
{
    // The walk's own error (a damaged file that opens read-only) or the open's failure: never both.
    std::exception_ptr failure;
    std::string refusal;
    textureList->setUpdatesEnabled(false);
    try {
        const auto askTrim = [this](int64_t bytes) { return dialogs_.confirm(Document::trimQuestion(bytes)); };
        failure = document_.open(path, askTrim);
    } catch (const Refusal& r) {
        refusal = r.what();
    } catch (...) {
        failure = std::current_exception();
    }
    // A file that exists is remembered, also one that is refused: it is the one the user chose.
    if (const std::optional<std::string> remembered = recentNameOf(path)) rememberRecent(*remembered);
    textureList->setUpdatesEnabled(true);
    textureList->selectRow(0);
    focusList();
    if (!refusal.empty()) dialogs_.message(refusal);
    if (failure) std::rethrow_exception(failure);
}

void MainWindow::closeDictionary()
{
    // The document forgets its path, rows and history; the views follow its events.
    document_.close();
    picture_ = Bitmap();
    picturePane->showPicture(picture_);
}

void MainWindow::rowsReloaded()
{
    levelsOf_.reset();
    textureList->resetRows();
    rowsReloaded_ = true;
    updateControls();
    showWarnings();
    if (!textureList->selectedRow()) showStatus(std::nullopt);
}

void MainWindow::rowChanged(size_t row)
{
    textureList->rows()->rowChanged(row);
    if (pointed_ && pointed_->row == row) pointed_.reset();
    if (selectedRow() != row) return;
    showStatus(row);
    if (headerInfo_) headerInfo_->fillTexts(document_.headerTexts(row));
}

void MainWindow::updateCaption()
{
    if (!document_.hasFile()) {
        setWindowTitle(kTitle);
        return;
    }
    setWindowTitle(QString(kTitle) + ": " + captionName(document_.path()) +
                   (document_.readOnly() ? " (read-only)" : ""));
}

void MainWindow::updateControls()
{
    const bool viewing = document_.hasFile();
    const bool writing = writable();
    for (QAction* a : {renameAction, renameAlphaAction, importAction, deleteAction, duplicateAction, newImageAction,
                       importFolderAction, makeMipsAction, clearMipsAction, resizeAction})
        a->setEnabled(writing);
    for (const auto& entry : convertActions) entry.second->setEnabled(writing);
    convertMenu->setEnabled(writing);
    updateHistoryActions();
    exportAction->setEnabled(viewing);
    exportSelectedAction->setEnabled(viewing);
    selectAllAction->setEnabled(viewing);
    closeAction->setEnabled(viewing);
    alphaMixAction->setEnabled(viewing);
    headerInfoAction->setEnabled(viewing);
    picturePane->enableControls(viewing, writing);
    textureList->setEnabled(viewing);
    textureList->rows()->setNamesEditable(writing);
    if (headerInfo_) headerInfo_->setEditable(writing);
    updateCaption();
}

void MainWindow::updateHistoryActions()
{
    // A damage the document's own change made never blocks giving that change back.
    const bool history = document_.hasFile() && document_.historyWritable();
    undoAction->setEnabled(history && document_.canUndo());
    redoAction->setEnabled(history && document_.canRedo());
    // The items say what they give back: "Undo rename", "Redo delete".
    const std::string undoName = document_.undoName(), redoName = document_.redoName();
    undoAction->setText(QString::fromStdString(undoName.empty() ? "Undo" : "Undo " + undoName));
    redoAction->setText(QString::fromStdString(redoName.empty() ? "Redo" : "Redo " + redoName));
}

void MainWindow::showWarnings()
{
    const std::vector<std::string>& warnings = document_.warnings();
    QStringList lines;
    if (!document_.damage().empty()) lines << QString::fromStdString(document_.damage());
    for (const std::string& warning : warnings) lines << QString::fromStdString(warning);
    QString shown = lines.isEmpty() ? QString() : lines.front();
    if (lines.size() > 1) shown += QString(" (%1 more)").arg(lines.size() - 1);
    warningLabel->setText(shown);
    warningLabel->setToolTip(lines.join('\n'));
    banner->setText(lines.join('\n'));
    banner->setVisible(!lines.isEmpty());
}

// --- remembered ---------------------------------------------------------------------------------

void MainWindow::rememberRecent(const std::string& path)
{
    settings_.addRecentFile(path);
    rebuildRecentMenu();
}

void MainWindow::rebuildRecentMenu()
{
    recentMenu->clear();
    for (const std::string& path : settings_.recentFiles()) {
        QAction* entry = recentMenu->addAction(shownPath(path));
        connect(entry, &QAction::triggered, this,
                [this, path] { KitApplication::runReporting([&] { openRecent(path); }); });
    }
    recentMenu->setEnabled(!recentMenu->isEmpty());
}

std::string& MainWindow::dialogName(FileDialog which)
{
    switch (which) {
    case FileDialog::Open: return openDialogName;
    case FileDialog::Import: return importDialogName;
    case FileDialog::Export: return exportDialogName;
    case FileDialog::Create: break;
    }
    return createDialogName;
}

std::optional<std::string> MainWindow::askFile(FileDialog which, bool save, const std::string& filter)
{
    std::string& name = dialogName(which);
    const QString key = dialogKey(static_cast<int>(which));
    // A name without a folder (an export's texture name) starts in the folder last used.
    const std::string folder = settings_.lastFolder(key);
    if (!folder.empty() && name.find('/') == std::string::npos) name = name.empty() ? folder + "/" : folder + "/" + name;
    auto chosen = save ? dialogs_.saveFile(filter, name) : dialogs_.openFile(filter, name);
    if (chosen) settings_.setLastFolder(key, folderOf(*chosen));
    return chosen;
}

std::optional<std::string> MainWindow::askFolder(const QString& key, const std::string& caption, std::string& folder)
{
    if (folder.empty()) folder = settings_.lastFolder(key);
    auto chosen = dialogs_.chooseFolder(caption, folder);
    if (chosen) settings_.setLastFolder(key, *chosen);
    return chosen;
}

void MainWindow::restoreSettings()
{
    rebuildRecentMenu();
    const QByteArray geometry = settings_.windowGeometry();
    if (!geometry.isEmpty()) restoreGeometry(geometry);
    const QByteArray state = settings_.splitterState();
    if (!state.isEmpty()) splitter->restoreState(state);
    const WindowSettings::Choices choices = settings_.choices();
    if (choices.fit) picturePane->fitToPane();
    else picturePane->setZoomFactor(choices.zoom);
    checkerboardBox->setChecked(choices.checkerboard);
    flipOnImportBox->setChecked(choices.flipOnImport);
    colourAndAlphaAction->setChecked(choices.colourAndAlpha);
    colourAndAlphaBox->setChecked(choices.colourAndAlpha);
}

void MainWindow::saveSettings()
{
    settings_.setWindowGeometry(saveGeometry());
    settings_.setSplitterState(splitter->saveState());
    settings_.setChoices({.fit = picturePane->zoom() == PicturePane::Zoom::Fit,
                          .zoom = picturePane->zoomFactor(),
                          .checkerboard = checkerboardBox->isChecked(),
                          .flipOnImport = flipOnImportBox->isChecked(),
                          .colourAndAlpha = colourAndAlphaBox->isChecked()});
}

}  // namespace pelvanox
