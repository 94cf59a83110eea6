// The dialogs seam bound to Qt's dialogs: file and folder dialogs with the window's filters,
// message and question boxes, the text-input box that keeps every byte of a Latin-1 name, and the
// progress box of a long command.
#pragma once

#include "app/dialogs.h"

#include <QFileDialog>
#include <QString>
#include <QValidator>

#include <memory>

class QInputDialog;
class QProgressDialog;
class QWidget;

namespace pelvanox {

class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    std::optional<std::string> openFile(const std::string& filter, std::string& name) override;
    std::optional<std::string> saveFile(const std::string& filter, std::string& name) override;
    std::optional<std::string> chooseFolder(const std::string& caption, std::string& folder) override;
    std::optional<std::string> chooseArchiveEntry(const std::string& archive,
                                                  const std::vector<std::string>& names) override;
    void message(const std::string& text) override;
    bool confirm(const std::string& text) override;
    bool warn(const std::string& text) override;
    std::optional<bool> ask(const std::string& text) override;
    std::optional<std::string> getText(const std::string& caption, const std::string& prompt,
                                       const std::string& initial) override;
    Progress progress(const std::string& text) override;

private:
    QWidget* parent_;
};

// Names are 8-bit bytes typed as Latin-1: a character that has no byte is refused as it is typed.
class Latin1Validator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override;
};

// The extension a save dialog adds to a name without one under a Qt name filter: "png" for
// "PNG pictures (*.png)"; empty for a filter of several patterns or of no extension.
QString filterSuffix(const QString& nameFilter);
// The file dialog as openFile and saveFile run it, the remembered name preset; a save dialog adds
// the selected filter's extension to a name typed without one.
std::unique_ptr<QFileDialog> makeFileDialog(QWidget* parent, const std::string& filter, const std::string& name,
                                            QFileDialog::AcceptMode mode);
// The folder dialog as chooseFolder runs it, starting in `folder`.
std::unique_ptr<QFileDialog> makeFolderDialog(QWidget* parent, const std::string& caption, const std::string& folder);
// What an ended file dialog chose, as the file system's bytes (also put into `name`); nullopt when
// it was cancelled.
std::optional<std::string> fileDialogChoice(const QFileDialog& dialog, std::string& name);
// The text-input box as getText runs it: the initial text up to its first NUL, at most 255
// characters, only characters that are one Latin-1 byte.
std::unique_ptr<QInputDialog> makeInputDialog(QWidget* parent, const std::string& caption,
                                              const std::string& prompt, const std::string& initial);
// The progress box as progress() shows it over the window, modal, shown after half a second.
std::unique_ptr<QProgressDialog> makeProgressDialog(QWidget* parent, const std::string& text);
// One report of a long command to its box; false once the box was cancelled. Counts beyond an
// int are scaled.
bool progressStep(QProgressDialog& dialog, size_t done, size_t total);

}  // namespace pelvanox
