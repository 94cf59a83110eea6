// The about window: the program's credits and the switch that makes this program the desktop's
// handler of .txd files (editing/desktop.h), or stops it being one.
#pragma once

#include "editing/desktop.h"

#include <QDialog>

#include <string>

class QLabel;

namespace pelvanox {

class Dialogs;
class CheckBox;
class PushButton;

class AboutDialog : public QDialog {
public:
    explicit AboutDialog(Dialogs& dialogs, QWidget* parent = nullptr);

    // Sets the box from the stored association, reading only; runs whenever the window is shown.
    void readAssociation();
    // The slot of the user's change of the box: writes or removes the association and confirms it.
    void associationToggled();

    // Where the association lives and which program it opens (empty: the running program);
    // tests point these elsewhere.
    desktop::Places places;
    std::string programPath;

    QLabel* emblem;
    QLabel* credits;
    CheckBox* associateBox;
    PushButton* okayButton;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::string program() const;

    Dialogs& dialogs_;
    // Whether the last reading of the association succeeded: until then the box's state says
    // nothing, and the user's change of it acts on nothing.
    bool associationRead_ = false;
};

// The texts the window shows.
inline constexpr const char* kAssociatedText =
    "program has now associated txd files\nyou may need to logoff for new txd icon to appear correct";
inline constexpr const char* kRemovedText = "association removed!";

}  // namespace pelvanox
