#pragma once
// A kit button that stands for an action, as QToolButton::setDefaultAction makes a tool button: the button
// shows the action's iconText, follows its enabled, checkable and checked states, and the user's click
// triggers it. A checkable action is triggered only when the click changed the button's state, so the action
// and the button never disagree.

class QAbstractButton;
class QAction;

namespace pelvanox {

void bindToAction(QAbstractButton& button, QAction& action);

} // namespace pelvanox
