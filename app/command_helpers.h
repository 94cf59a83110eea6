// What the main window's command files share: the dictionaries' file filter, names shown in boxes
// and the focus that goes back to the list after a dialog.
#pragma once

#include "app/latin1.h"
#include "app/main_window.h"

#include <string>

namespace pelvanox {

// The filter of the dialogs that open and create a dictionary.
constexpr const char* kTxdFilter = "*.txd";

// A name for a box, which takes UTF-8: Latin-1 bytes become their characters.
inline std::string shownName(const std::string& bytes) { return latin1(bytes).toStdString(); }

// What a command on several rows says when it passed rows over: `head`, then "skipped:" and a line
// "row N (NAME): reason" for each (N counted from 1). Just `head` when none was.
std::string rowsSummary(const Document& document, const std::string& head, const RowsReport& report);

// Gives the keyboard focus back to the list however the command ends.
struct FocusBack {
    MainWindow* window;
    ~FocusBack() { window->focusList(); }
};

}  // namespace pelvanox
