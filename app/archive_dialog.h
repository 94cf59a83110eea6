// The "Open from archive" dialog: the dictionaries of an IMG archive in directory order, a filter
// line that keeps the names holding its text (letters in either case alike), and OK to open the
// chosen one.
#pragma once

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class QLineEdit;
class QListWidget;
class QDialogButtonBox;

namespace pelvanox {

class ArchiveDialog : public QDialog {
public:
    // `names`: the archive's dictionaries, as the games name them (bytes shown as Latin-1).
    ArchiveDialog(const std::string& archive, std::vector<std::string> names, QWidget* parent = nullptr);

    // The name chosen, once the dialog was accepted with a row selected.
    std::optional<std::string> chosen() const;
    // Shows only the names that hold `text`.
    void setFilter(const QString& text);

    QLineEdit* filterEdit;
    QListWidget* list;
    QDialogButtonBox* buttons;

private:
    std::vector<std::string> names_;
};

// The names of `names` that hold `text`, ASCII letters in either case alike, in their order.
std::vector<std::string> namesHolding(const std::vector<std::string>& names, const std::string& text);

// The dictionaries of the archive `archive` names: its sound entries named *.txd (either case),
// in directory order.
std::vector<std::string> archiveDictionaries(const std::string& archive);

// What the window shows and keeps of what it opened: ARCHIVE:NAME (img::splitArchiveEntry) is
// captioned "ARCHIVE's file name: NAME", remembered as the archive's absolute path with ":NAME",
// and is still there while its archive is; a loose file as its own path says.
QString captionName(const std::string& opened);
std::optional<std::string> recentNameOf(const std::string& opened);
bool stillThere(const std::string& opened);

}  // namespace pelvanox
