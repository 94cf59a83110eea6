/*
 * Checks that bindToAction keeps a widget and a QAction in step both ways. A press and release on
 * the widget triggers the action, while changes made on the action reach the widget's text,
 * enabled state or check mark. Both tests record the action's triggered signal, so an echo between
 * the two would show as an extra entry.
 */
#include "kit/action_binding.h"

#include "kit/check_box.h"
#include "kit/push_button.h"
#include "kit_support.h"

#include <QAction>

#include <gtest/gtest.h>

using namespace pelvanox;
using namespace kittest;

namespace {

TEST(ActionBinding, AButtonShowsTheIconTextFollowsTheEnabledStateAndTriggersTheAction)
{
    QAction action(QStringLiteral("Create new TXD"));
    action.setIconText(QStringLiteral("New txd"));
    PushButton button;
    bindToAction(button, action);
    int triggers = 0;
    QObject::connect(&action, &QAction::triggered, [&] { ++triggers; });
    EXPECT_EQ(button.text(), QStringLiteral("New txd"));

    press(button, {5, 5});
    release(button, {5, 5});
    EXPECT_EQ(triggers, 1);

    // Disabling the action has to reach the button, so the second press and release leaves the
    // count at 1.
    action.setEnabled(false);
    EXPECT_FALSE(button.isEnabled());
    press(button, {5, 5});
    release(button, {5, 5});
    EXPECT_EQ(triggers, 1);

    action.setEnabled(true);
    action.setIconText(QStringLiteral("New"));
    EXPECT_TRUE(button.isEnabled());
    EXPECT_EQ(button.text(), QStringLiteral("New"));
}

TEST(ActionBinding, ACheckBoxAndACheckableActionAreOneSetting)
{
    QAction action(QStringLiteral("Import colour and alpha"));
    action.setCheckable(true);
    CheckBox box;
    bindToAction(box, action);
    std::vector<bool> triggered;
    QObject::connect(&action, &QAction::triggered, [&](bool on) { triggered.push_back(on); });

    // The user's click on the box sets the action once.
    press(box, {3, 3});
    release(box, {3, 3});
    EXPECT_TRUE(box.isChecked());
    EXPECT_TRUE(action.isChecked());
    EXPECT_EQ(triggered, std::vector<bool>{true});

    // The menu item's toggle shows in the box, and the box's own signal stays quiet.
    int clicks = 0;
    // Connected only after the user's click, so the counter sees nothing but what action.trigger()
    // causes.
    QObject::connect(&box, &CheckBox::clicked, [&] { ++clicks; });
    action.trigger();
    EXPECT_FALSE(box.isChecked());
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(triggered, (std::vector<bool>{true, false}));
}

} // namespace
