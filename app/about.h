// The about window: the program's credits and the switch that makes this program the desktop's
// handler of .txd files (platform/association.h), or stops it being one.
#pragma once

#include "platform/association.h"

#include <QDialog>

#include <string>

class QLabel;

namespace pelvanox {

class Dialogs;
class CheckBox;
class PushButton;

class Tabout_wnd : public QDialog {
public:
    explicit Tabout_wnd(Dialogs& dialogs, QWidget* parent = nullptr);

    // Sets the box from the stored association, reading only; runs whenever the window is shown.
    void FormShow();
    // The box's click handler: writes or removes the association and confirms it.
    void asociateClick(QObject* sender);
    void Vornabtn1Click(QObject* sender);

    // 0 while FormShow sets the box, so that only the user's changes act on the association.
    int AssociationReady = 0;
    // Where the association lives and which program it opens (empty: the running program);
    // tests point these elsewhere.
    association::Locations places;
    std::string programPath;

    QLabel* Image1;
    QLabel* Label1;
    CheckBox* asociate;
    PushButton* Vornabtn1;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::string program() const;

    Dialogs& dialogs_;
};

// The texts the window shows.
inline constexpr const char* kAssociatedText =
    "program has now associated txd files\ryou may need to logoff for new txd icon to appear correct";
inline constexpr const char* kRemovedText = "association removed!";

}  // namespace pelvanox
