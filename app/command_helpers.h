// What the main window's command files share: names shown in boxes and the focus that goes back
// to the list after a dialog.
#pragma once

#include "app/main_window.h"

#include <QString>

#include <string>

namespace pelvanox {

// A name for a box, which takes UTF-8: Latin-1 bytes become their characters.
inline std::string shownName(const std::string& latin1)
{
    return QString::fromLatin1(latin1.data(), static_cast<qsizetype>(latin1.size())).toStdString();
}

// Gives the keyboard focus back to the list however the command ends.
struct FocusBack {
    MainWindow* window;
    ~FocusBack() { window->focusList(); }
};

}  // namespace pelvanox
