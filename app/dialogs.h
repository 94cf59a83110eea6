// The seam through which the windows ask the user: file dialogs, message box, Yes/No confirmation
// and text input. Production binds it to Qt's dialogs; tests bind it to scripted answers.
#pragma once

#include <optional>
#include <string>

namespace pelvanox {

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A file dialog with a filter such as "*.txd|*.txd". `name` is the dialog's remembered file
    // name: shown preset, and replaced by the choice when the user confirms; a name that ends in
    // '/' is the folder the dialog starts in. nullopt: cancelled.
    // Paths are the file system's bytes, whatever their encoding.
    virtual std::optional<std::string> openFile(const std::string& filter, std::string& name) = 0;
    virtual std::optional<std::string> saveFile(const std::string& filter, std::string& name) = 0;
    // A message box with OK. A carriage return in the text starts a new line.
    virtual void message(const std::string& text) = 0;
    // A confirmation box with Yes and No; true for Yes.
    virtual bool confirm(const std::string& text) = 0;
    // A text-input box. Texts are Latin-1 byte strings (one byte, one character), so every byte of a
    // name survives the round trip. OK returns the box's text; Cancel returns `initial` unchanged.
    virtual std::string inputQuery(const std::string& caption, const std::string& prompt,
                                   const std::string& initial) = 0;
};

}  // namespace pelvanox
