#pragma once
// TZEB_checkbox: the program's own check box, a 13 x 13 box with a check mark (or, as QuestionBox, a question
// mark when unchecked and an exclamation mark when checked) and a caption to its right.
//
// Every assignment of checked calls OnClick at once while enabledState() is true, also from code and also when
// the value does not change; code that sets a box whose handler writes a file relies on this.
// enabledState() is the box's own enabled state, separate from QWidget::isEnabled(): a disabled box still takes
// the focus and gets events, draws its box greyed and does not toggle.

#include "kit/events.h"

#include <QColor>
#include <QString>
#include <QWidget>

namespace pelvanox {

class TZEB_checkbox : public QWidget {
public:
    explicit TZEB_checkbox(QWidget* parent = nullptr);

    bool DrawFocusrect() const { return DrawFocusrect_; }
    void setDrawFocusrect(bool v);
    bool checked() const { return checked_; }
    void setChecked(bool v);
    bool QuestionBox() const { return QuestionBox_; }
    void setQuestionBox(bool v);
    bool enabledState() const { return Enabled_; }
    void setEnabledState(bool v);
    QString Caption() const { return Caption_; }
    void setCaption(const QString& v);
    QColor color_light() const { return color_light_; }
    void setColor_light(const QColor& v);
    QColor color_shadow() const { return color_shadow_; }
    void setColor_shadow(const QColor& v);
    QColor color() const { return color_; }
    void setColor(const QColor& v);
    QColor checkcolor() const { return checkcolor_; }
    void setCheckcolor(const QColor& v);

    bool hasFocusState() const { return HasFocus_; }

    NotifyEvent OnClick;
    // Offered for symmetry with the push button; the box itself never calls them.
    MouseEvent OnMouseDown;
    MouseEvent OnMouseUp;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void paintBox(QPainter& painter);
    void redrawNow();

    bool DrawFocusrect_ = false;
    bool checked_ = false;
    bool QuestionBox_ = false;
    bool Enabled_ = true;
    QString Caption_;
    QColor color_light_;
    QColor color_shadow_;
    QColor color_;
    QColor checkcolor_{Qt::black};
    bool HasFocus_ = false;
    bool leftPressInside_ = false;
};

} // namespace pelvanox
