/*
 * Follows dictionary names from an archive's directory to the one the user picks.
 * archiveDictionaries gathers them, the dialog keeps the full set in names_, and setFilter
 * rebuilds the list from that set on each change of the filter text, so a shorter filter brings
 * names back. chosen turns the current row's text into bytes again; Latin-1 both ways makes that
 * lossless. The caption, recent-name and presence helpers work on the opened name alone, and
 * img::splitArchiveEntry decides whether it means an archive entry or a loose file.
 */
#include "app/archive_dialog.h"

#include "app/local_paths.h"
#include "archive/archive.h"
#include "archive/entry_storage.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

namespace pelvanox {

namespace {

// Maps only A to Z ('A' is 65, 65 + 32 gives 'a'), whatever the locale, so bytes above 127 compare
// as they are.
char lowered(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// An empty text matches at the start of a name, so an empty filter keeps every name that isn't
// itself empty.
bool holds(const std::string& name, const std::string& text)
{
    return std::search(name.begin(), name.end(), text.begin(), text.end(),
                       [](char a, char b) { return lowered(a) == lowered(b); }) != name.end();
}

bool isDictionaryName(const std::string& name)
{
    // The length test comes first because size() - 4 would wrap for a shorter name and substr
    // would throw. It also demands a character before the extension: "a.txd" passes, ".txd" alone
    // does not.
    return name.size() > 4 && img::sameName(std::string_view(name).substr(name.size() - 4), ".txd");
}

bool isRegularFile(const std::string& path)
{
    // With an error_code the call returns false on failure instead of throwing, so an unreadable
    // path counts as no file.
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::path(path), error);
}

}  // namespace

std::vector<std::string> archiveDictionaries(const std::string& archive)
{
    const img::Archive opened = img::Archive::open(archive);
    std::vector<std::string> names;
    for (const img::Entry& e : opened.directory().entries)
        if (isDictionaryName(e.name)) names.push_back(e.name);
    return names;
}

QString captionName(const std::string& opened)
{
    if (const std::optional<img::ArchiveEntryName> entry = img::splitArchiveEntry(opened))
        return shownFileName(entry->archive) + ": " + shownPath(entry->entry);
    return shownFileName(opened);
}

std::optional<std::string> recentNameOf(const std::string& opened)
{
    std::error_code error;
    // An archive entry is remembered without a look at the disk; only a loose file has to exist to
    // get a recent name.
    if (const std::optional<img::ArchiveEntryName> entry = img::splitArchiveEntry(opened))
        return std::filesystem::absolute(std::filesystem::path(entry->archive), error).native() + ":" + entry->entry;
    if (!std::filesystem::exists(std::filesystem::path(opened), error)) return std::nullopt;
    return std::filesystem::absolute(std::filesystem::path(opened), error).native();
}

bool stillThere(const std::string& opened)
{
    // The whole name is tried as a file before it is split, so a loose file whose own path could
    // be read as ARCHIVE:NAME is still found.
    if (isRegularFile(opened)) return true;
    const std::optional<img::ArchiveEntryName> entry = img::splitArchiveEntry(opened);
    return entry && isRegularFile(entry->archive);
}

std::vector<std::string> namesHolding(const std::vector<std::string>& names, const std::string& text)
{
    std::vector<std::string> kept;
    std::copy_if(names.begin(), names.end(), std::back_inserter(kept),
                 [&](const std::string& name) { return holds(name, text); });
    return kept;
}

ArchiveDialog::ArchiveDialog(const std::string& archive, std::vector<std::string> names, QWidget* parent)
    : QDialog(parent), names_(std::move(names))
{
    setWindowTitle("open from archive");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(shownFileName(archive), this));
    filterEdit = new QLineEdit(this);
    filterEdit->setPlaceholderText("filter by name");
    layout->addWidget(filterEdit);
    list = new QListWidget(this);
    layout->addWidget(list);
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(filterEdit, &QLineEdit::textChanged, this, &ArchiveDialog::setFilter);
    connect(list, &QListWidget::itemActivated, this, &QDialog::accept);
    connect(list, &QListWidget::currentRowChanged, this,
            [this](int row) { buttons->button(QDialogButtonBox::Ok)->setEnabled(row >= 0); });
    // The first fill goes through the same path as later filtering. It uses both the list and the
    // buttons, so it must come after they are made.
    setFilter(QString());
}

void ArchiveDialog::setFilter(const QString& text)
{
    list->clear();
    for (const std::string& name : namesHolding(names_, text.toLatin1().toStdString()))
        list->addItem(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    // Selecting the first match lets OK take it at once; -1 leaves no current row.
    list->setCurrentRow(list->count() > 0 ? 0 : -1);
    // Set here as well because currentRowChanged comes only when the row changes: with no names at
    // all the row stays -1 and OK would remain enabled.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(list->count() > 0);
}

std::optional<std::string> ArchiveDialog::chosen() const
{
    if (result() != QDialog::Accepted || list->currentItem() == nullptr) return std::nullopt;
    return list->currentItem()->text().toLatin1().toStdString();
}

}  // namespace pelvanox
