#include "kit/action_binding.h"

#include <QAbstractButton>
#include <QAction>

namespace pelvanox {

namespace {

void follow(QAbstractButton& button, const QAction& action)
{
    button.setText(action.iconText());
    button.setEnabled(action.isEnabled());
    button.setCheckable(action.isCheckable());
    button.setChecked(action.isChecked());
}

} // namespace

void bindToAction(QAbstractButton& button, QAction& action)
{
    follow(button, action);
    QAbstractButton* shown = &button;
    QAction* source = &action;
    QObject::connect(source, &QAction::changed, shown, [shown, source] { follow(*shown, *source); });
    QObject::connect(source, &QAction::toggled, shown, [shown](bool on) { shown->setChecked(on); });
    QObject::connect(
        shown, &QAbstractButton::clicked, source,
        [source](bool checked) {
            if (!source->isCheckable() || source->isChecked() != checked) source->trigger();
        },
        Qt::DirectConnection);
}

} // namespace pelvanox
