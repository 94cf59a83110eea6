/*
 * Makes the window's small controls with their sizes already fixed, so that layouts place them
 * without stretching them, apart from a spacer side left open.
 */
#include "app/controls.h"

#include "kit/action_binding.h"
#include "kit/check_box.h"
#include "kit/push_button.h"
#include "kit/spacer.h"

#include <QAction>
#include <QImage>

namespace pelvanox {

PushButton* toolButton(QWidget* parent, const QString& caption, const QString& glyph)
{
    auto* button = new PushButton(parent);
    button->setText(caption);
    if (!glyph.isEmpty()) button->setGlyph(QImage(glyph));
    // Measured after the caption and glyph are set, since both count towards the size. expandedTo
    // raises only the height: a hint of 60 x 20 becomes 60 x 23.
    button->setFixedSize(button->sizeFor(button->sizeHint().expandedTo({0, 23})));
    return button;
}

PushButton* toolButton(QWidget* parent, QAction& action, const QString& glyph)
{
    PushButton* button = toolButton(parent, action.iconText(), glyph);
    // Bound after sizing, so the button keeps the width measured from the iconText it had at
    // creation.
    bindToAction(*button, action);
    return button;
}

CheckBox* captionedBox(QWidget* parent, const QString& caption)
{
    auto* box = new CheckBox(parent);
    box->setText(caption);
    box->setFixedSize(box->sizeFor({0, box->sizeHint().height()}));
    return box;
}

Spacer* colouredSpacer(QWidget* parent, int width, int height)
{
    auto* spacer = new Spacer(parent);
    spacer->setSpacerStyle(Spacer::Style::Colored);
    if (width > 0) spacer->setFixedWidth(width);
    if (height > 0) spacer->setFixedHeight(height);
    return spacer;
}

}  // namespace pelvanox
