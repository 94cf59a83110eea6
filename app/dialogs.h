// The seam through which the windows ask the user: file and folder dialogs, message box, Yes/No
// questions, text input and the progress of a long command. Production binds it to Qt's dialogs;
// tests bind it to scripted answers.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pelvanox {

class Dialogs {
public:
    // Told how far a long command has come; false when the user cancelled it.
    using Progress = std::function<bool(size_t done, size_t total)>;

    virtual ~Dialogs() = default;
    // A file dialog with name filters as Qt writes them, such as "*.txd" or "PNG pictures (*.png);;BMP
    // pictures (*.bmp)". `name` is the dialog's remembered file name: shown preset, and
    // replaced by the choice when the user confirms; a name that ends in '/' is the folder the
    // dialog starts in. nullopt: cancelled.
    // Paths are the file system's bytes, whatever their encoding.
    virtual std::optional<std::string> openFile(const std::string& filter, std::string& name) = 0;
    virtual std::optional<std::string> saveFile(const std::string& filter, std::string& name) = 0;
    // A folder dialog with a caption; `folder` is the one it starts in (empty: the working folder),
    // replaced by the choice when the user confirms. nullopt: cancelled (so too in a binding that
    // has no folder dialog).
    virtual std::optional<std::string> chooseFolder(const std::string& /*caption*/, std::string& /*folder*/)
    {
        return std::nullopt;
    }
    // The dialog that lists an archive's dictionaries (`names`, in directory order) with a filter
    // by name; the name chosen, or nullopt when cancelled (so too in a binding without it).
    virtual std::optional<std::string> chooseArchiveEntry(const std::string& /*archive*/,
                                                          const std::vector<std::string>& /*names*/)
    {
        return std::nullopt;
    }
    // A message box with OK. A '\n' in the text starts a new line.
    virtual void message(const std::string& text) = 0;
    // A confirmation box with Yes and No; true for Yes.
    virtual bool confirm(const std::string& text) = 0;
    // A warning that asks whether to go ahead, with Yes and No, No the default: true for Yes.
    virtual bool warn(const std::string& text) { return confirm(text); }
    // A question with Yes, No and Cancel: true for Yes, false for No, nullopt for Cancel (also in a
    // binding that has no such box).
    virtual std::optional<bool> ask(const std::string& /*text*/) { return std::nullopt; }
    // A text-input box starting with `initial`. Texts are Latin-1 byte strings (one byte, one
    // character), so every byte of a name survives the round trip. OK returns the box's text;
    // Cancel returns nullopt.
    virtual std::optional<std::string> getText(const std::string& caption, const std::string& prompt,
                                               const std::string& initial) = 0;
    // A cancellable progress box with `text`, modal to the window, that shows itself only when the
    // command runs longer than about half a second. It lasts as long as the returned callback (and
    // its copies): let the callback go before the next box is shown. A binding without such a box
    // shows nothing and never cancels.
    virtual Progress progress(const std::string& /*text*/)
    {
        return [](size_t, size_t) { return true; };
    }
};

}  // namespace pelvanox
