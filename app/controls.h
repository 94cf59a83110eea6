// The window's controls as its tool bar and strips place them: buttons sized to their caption and
// glyph, check boxes sized to their caption, and the coloured spacers between buttons.
#pragma once

#include <QString>

class QAction;
class QWidget;

namespace pelvanox {

class CheckBox;
class PushButton;
class Spacer;

// A push button at least 23 pixels tall and wide enough for its caption and glyph (a resource
// path; empty for none).
PushButton* toolButton(QWidget* parent, const QString& caption, const QString& glyph);
// A tool button that stands for an action: its caption is the action's iconText (kit/action_binding.h).
PushButton* toolButton(QWidget* parent, QAction& action, const QString& glyph);
CheckBox* captionedBox(QWidget* parent, const QString& caption);
// A coloured spacer; a size of 0 leaves that side to the layout.
Spacer* colouredSpacer(QWidget* parent, int width, int height);

}  // namespace pelvanox
