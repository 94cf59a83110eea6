// The main window's dictionaries inside IMG archives: "Open from archive..." and an archive named
// on the command line open the archive's dialog, and the entry chosen opens as ARCHIVE:NAME.
#include "app/main_window.h"

#include "app/archive_dialog.h"

namespace pelvanox {

namespace {

constexpr const char* kArchiveFilter = "IMG archives|*.img *.IMG *.dir *.DIR";

}  // namespace

void MainWindow::openFromArchive()
{
    if (auto chosen = askFile(FileDialog::Open, false, kArchiveFilter)) openArchive(*chosen);
}

void MainWindow::openArchive(const std::string& archive)
{
    const std::vector<std::string> names = archiveDictionaries(archive);
    if (const std::optional<std::string> name = dialogs_.chooseArchiveEntry(archive, names)) open(archive + ":" + *name);
}

}  // namespace pelvanox
