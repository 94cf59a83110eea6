// The dialogs seam bound to Qt's dialogs: file dialogs with the window's filters, message and
// confirmation boxes, and the text-input box that keeps every byte of a Latin-1 name.
#pragma once

#include "app/dialogs.h"

#include <QFileDialog>
#include <QString>
#include <QValidator>

#include <memory>

class QInputDialog;
class QWidget;

namespace pelvanox {

class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    std::optional<std::string> openFile(const std::string& filter, std::string& name) override;
    std::optional<std::string> saveFile(const std::string& filter, std::string& name) override;
    void message(const std::string& text) override;
    bool confirm(const std::string& text) override;
    std::string inputQuery(const std::string& caption, const std::string& prompt,
                           const std::string& initial) override;

private:
    QWidget* parent_;
};

// Names are 8-bit bytes typed as Latin-1: a character that has no byte is refused as it is typed.
class Latin1Validator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override;
};

// A filter in the form "description|pattern|description|pattern" as Qt's dialogs take it: each
// pair becomes "description (pattern)", or the pattern alone when both are the same.
QString qtFilter(const std::string& filter);
// A text for a box: carriage returns start new lines.
QString boxText(const std::string& text);
// The text-input box as inputQuery runs it: the initial text up to its first NUL, at most 255
// characters, only characters that are one Latin-1 byte.
// The file dialog as openFile and saveFile run it, the remembered name preset.
std::unique_ptr<QFileDialog> makeFileDialog(QWidget* parent, const std::string& filter, const std::string& name,
                                            QFileDialog::AcceptMode mode);
// What an ended file dialog chose, as the file system's bytes (also put into `name`); nullopt when
// it was cancelled.
std::optional<std::string> fileDialogChoice(const QFileDialog& dialog, std::string& name);
std::unique_ptr<QInputDialog> makeInputDialog(QWidget* parent, const std::string& caption,
                                              const std::string& prompt, const std::string& initial);

}  // namespace pelvanox
