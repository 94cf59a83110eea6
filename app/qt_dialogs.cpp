/*
 * Builds Qt's modal boxes, runs them and turns how each one ended into a plain value for the
 * caller. The make functions only create and preset a box; the QtDialogs methods run it over
 * parent_ and read the result, where an empty optional stands for a cancelled box. Messages,
 * filters and most captions are decoded as local 8-bit text, paths go through shownPath and
 * localPathBytes, and the text-input box works in Latin-1 both ways. The progress box is not run
 * but driven from outside, one progressStep per report.
 */
#include "app/qt_dialogs.h"

#include "app/archive_dialog.h"
#include "app/local_paths.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QStringList>
#include <QValidator>

#include <algorithm>
#include <climits>

namespace pelvanox {

namespace {

// An accepted character is one Latin-1 byte, so this also bounds what getText returns to 255
// bytes.
constexpr int kInputMaxLength = 255;
// A command that ends sooner shows no progress box.
constexpr int kProgressDelayMs = 500;

QString title() { return QGuiApplication::applicationDisplayName(); }

// `name` goes in as the preset and comes out as the choice; a cancelled dialog leaves it as it
// was.
std::optional<std::string> runFileDialog(QWidget* parent, const std::string& filter, std::string& name,
                                         QFileDialog::AcceptMode mode)
{
    const auto dialog = makeFileDialog(parent, filter, name, mode);
    dialog->exec();
    return fileDialogChoice(*dialog, name);
}

}  // namespace

std::unique_ptr<QFileDialog> makeFileDialog(QWidget* parent, const std::string& filter, const std::string& name,
                                            QFileDialog::AcceptMode mode)
{
    auto dialog = std::make_unique<QFileDialog>(parent);
    dialog->setAcceptMode(mode);
    // No check that the file exists and no prompt before overwriting: a typed name is passed on.
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->setNameFilter(QString::fromLocal8Bit(filter));
    if (mode == QFileDialog::AcceptSave) {
        QFileDialog* shown = dialog.get();
        shown->setDefaultSuffix(filterSuffix(shown->selectedNameFilter()));
        // filterSelected reports later changes of the filter, so the suffix of the first one is
        // set by hand above. Changing from "PNG pictures (*.png)" to "All files (*)" empties the
        // suffix, and a typed name then stays as it is.
        QObject::connect(shown, &QFileDialog::filterSelected, shown,
                         [shown](const QString& nameFilter) { shown->setDefaultSuffix(filterSuffix(nameFilter)); });
    }
    // A name that ends in '/' is the folder to start in, with no file chosen yet.
    const QString shown = shownPath(name);
    if (!name.empty() && name.back() == '/') dialog->setDirectory(shown);
    else if (!name.empty()) dialog->selectFile(shown);
    return dialog;
}

std::unique_ptr<QFileDialog> makeFolderDialog(QWidget* parent, const std::string& caption, const std::string& folder)
{
    auto dialog = std::make_unique<QFileDialog>(parent);
    dialog->setWindowTitle(QString::fromLocal8Bit(caption));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    // An empty folder leaves the dialog in the directory Qt starts it in.
    if (!folder.empty()) dialog->setDirectory(shownPath(folder));
    return dialog;
}

std::optional<std::string> fileDialogChoice(const QFileDialog& dialog, std::string& name)
{
    // `name` is written only past this test, so the remembered path survives a cancel.
    if (dialog.result() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    name = localPathBytes(dialog.selectedFiles().first());
    return name;
}

// Invalid, unlike Intermediate, makes the line edit drop the keystroke at once. U+00E9 passes,
// U+20AC does not. Empty text is acceptable, so the box can be confirmed with nothing typed.
QValidator::State Latin1Validator::validate(QString& input, int&) const
{
    for (QChar c : input)
        if (c.unicode() > 0xFF) return Invalid;
    return Acceptable;
}

QString filterSuffix(const QString& nameFilter)
{
    // The part up to the bracket is optional, so a bare "*.png" gives "png" as well. "(*.jpg
    // *.jpeg)" fails at the space and "(*.tar.gz)" at the second dot, and both give an empty
    // suffix.
    static const QRegularExpression onePattern(QStringLiteral("^(?:.*\\()?\\*\\.([A-Za-z0-9]+)\\)?$"));
    const QRegularExpressionMatch match = onePattern.match(nameFilter.trimmed());
    return match.hasMatch() ? match.captured(1) : QString();
}

std::optional<std::string> QtDialogs::openFile(const std::string& filter, std::string& name)
{
    return runFileDialog(parent_, filter, name, QFileDialog::AcceptOpen);
}

std::optional<std::string> QtDialogs::saveFile(const std::string& filter, std::string& name)
{
    return runFileDialog(parent_, filter, name, QFileDialog::AcceptSave);
}

void QtDialogs::message(const std::string& text)
{
    QMessageBox box(QMessageBox::NoIcon, title(), QString::fromLocal8Bit(text), QMessageBox::Ok, parent_);
    box.exec();
}

bool QtDialogs::confirm(const std::string& text)
{
    QMessageBox box(QMessageBox::Question, title(), QString::fromLocal8Bit(text), QMessageBox::Yes | QMessageBox::No, parent_);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

// Enter and Esc both answer No, so going on takes a deliberate Yes; in confirm, Enter answers Yes.
bool QtDialogs::warn(const std::string& text)
{
    QMessageBox box(QMessageBox::Warning, title(), QString::fromLocal8Bit(text), QMessageBox::Yes | QMessageBox::No, parent_);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

std::optional<std::string> QtDialogs::chooseFolder(const std::string& caption, std::string& folder)
{
    const auto dialog = makeFolderDialog(parent_, caption, folder);
    dialog->exec();
    return fileDialogChoice(*dialog, folder);
}

// An optional holding false is the answer No, while an empty one is Cancel or Esc: test for a
// value before reading it.
std::optional<bool> QtDialogs::ask(const std::string& text)
{
    QMessageBox box(QMessageBox::Question, title(), QString::fromLocal8Bit(text),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent_);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    const int answer = box.exec();
    if (answer == QMessageBox::Yes) return true;
    if (answer == QMessageBox::No) return false;
    return std::nullopt;
}

std::unique_ptr<QInputDialog> makeInputDialog(QWidget* parent, const std::string& caption,
                                              const std::string& prompt, const std::string& initial)
{
    auto dialog = std::make_unique<QInputDialog>(parent);
    dialog->setInputMode(QInputDialog::TextInput);
    dialog->setWindowTitle(QString::fromLatin1(caption));
    dialog->setLabelText(QString::fromLatin1(prompt));
    // The box shows a name up to its first NUL byte.
    dialog->setTextValue(QString::fromLatin1(initial.c_str()));
    // QInputDialog has no setters for these limits, so they go on the line edit inside it. A
    // longer preset is cut to the maximum length here. The validator is owned by the edit.
    if (auto* edit = dialog->findChild<QLineEdit*>()) {
        edit->setMaxLength(kInputMaxLength);
        edit->setValidator(new Latin1Validator(edit));
    }
    return dialog;
}

std::optional<std::string> QtDialogs::getText(const std::string& caption, const std::string& prompt,
                                              const std::string& initial)
{
    auto dialog = makeInputDialog(parent_, caption, prompt, initial);
    if (dialog->exec() != QDialog::Accepted) return std::nullopt;
    // The validator admits nothing above 0xFF, so toLatin1 loses no character. Confirmed empty
    // text comes back as an empty string, not as nullopt.
    return dialog->textValue().toLatin1().toStdString();
}

std::unique_ptr<QProgressDialog> makeProgressDialog(QWidget* parent, const std::string& text)
{
    // A range of 0 to 0 shows a busy bar without a percentage until the first report sets a
    // maximum.
    auto dialog = std::make_unique<QProgressDialog>(QString::fromLocal8Bit(text), QStringLiteral("Cancel"), 0, 0, parent);
    dialog->setWindowTitle(title());
    // Modal: setValue then runs the events that reach the box, so Cancel can be pressed while the
    // command runs. Modal to the whole program, not its window alone: the image info window, a
    // child of the main window, could otherwise write a header in the middle of a batch.
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setMinimumDuration(kProgressDelayMs);
    // The box stays until the command is over, also between its phases.
    dialog->setAutoReset(false);
    dialog->setAutoClose(false);
    return dialog;
}

bool progressStep(QProgressDialog& dialog, size_t done, size_t total)
{
    int value = static_cast<int>(done);
    int maximum = static_cast<int>(total);
    // For a total of 4294967296 with 2147483648 done, the maximum becomes 2147483647 and the value
    // 1073741823, still half. The scaled pair replaces the casts above, which do not hold such
    // counts.
    if (total > static_cast<size_t>(INT_MAX)) {
        maximum = INT_MAX;
        value = static_cast<int>(static_cast<double>(done) / static_cast<double>(total) * INT_MAX);
    }
    if (dialog.maximum() != maximum) dialog.setMaximum(maximum);
    // A count past the total is held at the maximum: 12 of 10 shows as 10. The cancel flag is read
    // after setValue, because a press on Cancel is handled in there.
    dialog.setValue(std::min(value, maximum));
    return !dialog.wasCanceled();
}

std::optional<std::string> QtDialogs::chooseArchiveEntry(const std::string& archive,
                                                         const std::vector<std::string>& names)
{
    ArchiveDialog dialog(archive, names, parent_);
    dialog.exec();
    return dialog.chosen();
}

Dialogs::Progress QtDialogs::progress(const std::string& text)
{
    // Shared, so that copies of the returned callback drive the same box. The box goes with the
    // last copy, so the caller keeps one until the command is over.
    std::shared_ptr<QProgressDialog> dialog = makeProgressDialog(parent_, text);
    return [dialog](size_t done, size_t total) { return progressStep(*dialog, done, total); };
}

}  // namespace pelvanox
