// The main window's commands: each asks the user what it needs through the Dialogs seam, runs the
// document's command and shows the document again when it reloaded.
#include "app/main_window.h"

#include "app/about_dialog.h"
#include "app/alpha_mix_window.h"
#include "app/command_helpers.h"
#include "app/header_info_window.h"
#include "app/latin1.h"
#include "app/local_paths.h"
#include "app/texture_list.h"
#include "editing/refusal.h"
#include "editing/row_texts.h"
#include "kit/check_box.h"

#include <optional>
#include <QFile>
#include <QSignalBlocker>

#include <exception>
#include <filesystem>

namespace pelvanox {

namespace {

constexpr const char* kPictureFilter =
    "PNG pictures (*.png);;BMP pictures (*.bmp);;TGA pictures (*.tga);;DDS textures (*.dds)";

}  // namespace

bool MainWindow::runCommand(const std::function<void()>& command, RowAfter after,
                            const std::function<void()>& beforeShowing)
{
    const size_t before = selectedRow().value_or(0);
    const std::vector<size_t> selectedBefore = after == RowAfter::Selection ? selectedRows() : std::vector<size_t>{};
    rowsReloaded_ = false;
    bool completed = false;
    std::string refusal;
    std::exception_ptr failure;
    // A write of a large file shows how far it came, and may be cancelled: the box is made when the
    // document first tells how far it is, and goes with the command.
    std::optional<Dialogs::Progress> box;
    document_.setProgress([&](size_t done, size_t total) {
        if (!box) box = dialogs_.progress("writing the dictionary...");
        return (*box)(done, total);
    });
    try {
        command();
        completed = true;
    } catch (const Cancelled&) {
        // the user stopped it: the dictionary is as it was
    } catch (const Refusal& r) {
        refusal = r.what();
    } catch (...) {
        failure = std::current_exception();
    }
    document_.setProgress({});
    if (rowsReloaded_) {
        if (completed && beforeShowing) beforeShowing();
        const size_t last = document_.rowCount() > 0 ? document_.rowCount() - 1 : 0;
        if (after == RowAfter::Selection) textureList->selectRows(before, selectedBefore);
        else textureList->selectRow(completed && after == RowAfter::Last ? last : before);
    }
    // A file another program changed has been read again: the box comes over the new rows.
    if (!refusal.empty()) dialogs_.message(refusal);
    if (failure) std::rethrow_exception(failure);
    return completed;
}

void MainWindow::exportSelected()
{
    const auto row = selectedRow();
    if (!row) return;
    if (!document_.hasPicture(*row)) {
        dialogs_.message(document_.nothingToExport(*row));
        return;
    }
    // The row's names are Latin-1 text; the dialog takes names as the file system's bytes.
    const std::string preset = document_.exportName(*row, std::string());
    if (!preset.empty())
        exportDialogName = QFile::encodeName(latin1(preset)).toStdString();
    const FocusBack focusBack{this};
    const auto chosen = askFile(FileDialog::Export, true, kPictureFilter);
    if (!chosen) return;
    const std::string target = Document::exportPathFor(*chosen);
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::path(target), error)) {
        if (!dialogs_.confirm("replace " + shownFileName(target).toStdString() + "?")) return;
    }
    document_.exportRow(*row, alphaModeBox->isChecked() ? PictureMode::Alpha : PictureMode::Colour, *chosen);
}

ImportOptions MainWindow::importOptions() const
{
    ImportMode mode = alphaModeBox->isChecked() ? ImportMode::Alpha : ImportMode::Colour;
    if (colourAndAlphaBox->isChecked()) mode = ImportMode::ColourAndAlpha;
    return {.mode = mode, .flip = flipOnImportBox->isChecked()};
}

void MainWindow::importIntoSelected()
{
    const auto row = selectedRow();
    if (!row) return;
    const auto chosen = askFile(FileDialog::Import, false, kPictureFilter);
    if (chosen) importInto(*row, *chosen);
}

void MainWindow::importInto(size_t row, const std::string& path)
{
    const ImportOptions options = importOptions();
    // After an import that was not refused the picture is shown in colour; the rewritten rows are
    // shown once the document has read them, so the box changes quietly first.
    const auto colourQuietly = [this] {
        const QSignalBlocker quiet(alphaModeBox);
        alphaModeBox->setChecked(false);
    };
    try {
        runCommand([&] { document_.importPicture(row, path, options); }, RowAfter::Same, colourQuietly);
    } catch (...) {
        // The import's own error is the one thrown on; the redisplay reports its own.
        alphaModeBox->setChecked(false);
        throw;
    }
}

void MainWindow::renameSelected() { renameByDialog(NameKind::Texture, "new name:"); }

void MainWindow::renameAlphaOfSelected() { renameByDialog(NameKind::Alpha, "enter new name for alpha channel:"); }

void MainWindow::renameByDialog(NameKind which, const char* prompt)
{
    const auto row = selectedRow();
    if (!row || !writable()) return;
    const FocusBack focusBack{this};
    const auto answer = dialogs_.getText("rename", prompt, document_.storedName(*row, which));
    if (!answer) return;
    if (which == NameKind::Texture && !confirmUniqueName(*row, *answer)) return;
    runCommand([&] { document_.rename(*row, which, *answer); });
}

void MainWindow::renameInList(size_t row, const std::string& name)
{
    if (row >= document_.rowCount()) return;
    if (!confirmUniqueName(row, name)) {
        textureList->rows()->rowChanged(row);
        return;
    }
    runCommand([&] { document_.rename(row, NameKind::Texture, name); });
}

bool MainWindow::confirmUniqueName(size_t row, const std::string& name)
{
    // The game takes the first texture of a name: a second one is asked about first.
    if (name == document_.storedName(row, NameKind::Texture) || !document_.otherRowNamed(row, name)) return true;
    return dialogs_.warn(Document::duplicateNameWarning(name) + "\nrename it all the same?");
}

void MainWindow::setAlphaUsedOfSelected(bool used)
{
    const std::vector<size_t> rows = selectedRows();
    if (rows.size() > 1) {
        changeSelectedRows([&] { return document_.setAlphaUsed(rows, used); }, "alpha used changed");
        return;
    }
    const auto row = selectedRow();
    if (!row) return;
    runCommand([&] { document_.setAlphaUsed(*row, used); });
}

void MainWindow::writeHeaderFields(const std::array<std::string, kInfoFieldCount>& texts)
{
    const auto row = selectedRow();
    if (!row) return;
    try {
        // The fields can make the file's chunks disagree with each other: an edit after which the
        // file would no longer read as it does is asked about first, and the document reads its
        // rows again; the warning line says when the file no longer reads as a stream.
        runCommand([&] {
            const std::optional<std::string> risk = document_.headerEditRisk(*row, texts);
            if (risk && !dialogs_.warn(*risk)) {
                if (headerInfo_) headerInfo_->fillTexts(document_.headerTexts(*row));
                return;
            }
            document_.writeHeaderFields(*row, texts, risk.has_value());
        });
    } catch (...) {
        // A text that does not convert wrote nothing: the grid shows the file's values again.
        if (headerInfo_ && *row < document_.rowCount()) headerInfo_->fillTexts(document_.headerTexts(*row));
        throw;
    }
}

void MainWindow::deleteSelected()
{
    const std::vector<size_t> rows = selectedRows();
    if (rows.size() > 1) {
        // Every row is not asked about: the document refuses to delete them all with its message.
        if (writable() && rows.size() < document_.rowCount() &&
            !dialogs_.confirm("delete " + std::to_string(rows.size()) + " textures?"))
            return;
        runCommand([&] { document_.deleteTextures(rows); });
        return;
    }
    const auto row = selectedRow();
    if (!row) return;
    // The only texture is not asked about: the document refuses to delete it with its own message.
    if (writable() && document_.canDelete() &&
        !dialogs_.confirm("delete texture " + shownName(rowText(document_.row(*row), kNameColumn)) + "?"))
        return;
    // The row that takes the deleted one's place is selected, or the new last row.
    runCommand([&] { document_.deleteTexture(*row); });
}

void MainWindow::duplicateSelected()
{
    const std::vector<size_t> rows = selectedRows();
    if (rows.empty()) return;
    runCommand([&] { document_.duplicateTextures(rows); }, RowAfter::Last);
}

void MainWindow::appendNewImage()
{
    if (!document_.hasFile()) return;
    runCommand([&] { document_.appendNewImage(); }, RowAfter::Last);
}

void MainWindow::createDictionary()
{
    auto chosen = askFile(FileDialog::Create, true, kTxdFilter);
    if (!chosen) return;
    open(Document::createDictionary(*chosen));
}

void MainWindow::showAbout()
{
    if (about_ && modalRunner) modalRunner(*about_);
}

void MainWindow::toggleHeaderInfo()
{
    if (headerInfo_) headerInfo_->setVisible(!headerInfo_->isVisible());
}

void MainWindow::showAlphaMix()
{
    if (!alphaMix_) return;
    alphaMix_->show();
    alphaMix_->drawMix();
}

}  // namespace pelvanox
