#pragma once
// TVornabtn: the program's own push button. It paints itself completely (caption, optional glyph, 3D or flat
// frame, focus rectangle), clicks by left mouse button, space bar (at key-up) and Enter (at key-down), can act
// as a toggle button (Checkbox) and can open a popup menu under itself after a click (ClickPopup).
//
// enabledState() is the button's own enabled state, separate from QWidget::isEnabled(): a button whose
// enabledState() is false still takes the focus by Tab and still receives mouse and key events; it draws greyed,
// ignores them and fires no click. Leave QWidget::setEnabled alone for these buttons.

#include "kit/events.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>

class QMenu;

namespace pelvanox {

class TVornabtn : public QWidget {
public:
    explicit TVornabtn(QWidget* parent = nullptr);
    ~TVornabtn() override;

    int InflateFocusRect() const { return InflateFocusRect_; }
    void setInflateFocusRect(int v);
    bool NoBottomDownBorder() const { return NoBottomDownBorder_; }
    void setNoBottomDownBorder(bool v);
    int Spacer() const { return Spacer_; }
    void setSpacer(int v);
    bool DrawFocusrect() const { return DrawFocusrect_; }
    void setDrawFocusrect(bool v);
    bool Down() const { return Down_; }
    void setDown(bool v);
    bool Checkbox() const { return Checkbox_; }
    void setCheckbox(bool v);
    QString Caption() const { return Caption_; }
    void setCaption(const QString& v);
    QColor Color() const { return Color_; }
    void setColor(const QColor& v);
    QColor Color_light() const { return Color_light_; }
    void setColor_light(const QColor& v);
    QColor Color_shadow() const { return Color_shadow_; }
    void setColor_shadow(const QColor& v);
    QColor Bordercolor() const { return Bordercolor_; }
    void setBordercolor(const QColor& v);
    QMenu* ClickPopup() const { return ClickPopup_; }
    void setClickPopup(QMenu* menu);
    bool enabledState() const { return Enabled_; }
    void setEnabledState(bool v);
    bool Roundededges() const { return Roundededges_; }
    void setRoundededges(bool v);
    bool Flat() const { return Flat_; }
    void setFlat(bool v);
    // The button keeps its own copy of the picture; a non-empty glyph sets Spacer to 2.
    const QImage& Glyph() const { return Glyph_; }
    void setGlyph(const QImage& picture);

    bool hasFocusState() const { return HasFocus_; }
    bool spaceHeld() const { return SpaceHeld_; }

    NotifyEvent OnClick;
    MouseEvent OnMouseDown;
    MouseEvent OnMouseUp;

    // Opens a popup menu at a global position and returns when it is closed. The default runs QMenu::exec;
    // tests replace it to record the call without a modal menu.
    static std::function<void(QMenu& menu, const QPoint& globalPos)> popupRunner;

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
    void paintButton(QPainter& painter);
    void reapplyGlyph();
    void openPopup();
    void redrawNow();

    int InflateFocusRect_ = 0;
    bool NoBottomDownBorder_ = true;
    int Spacer_ = 0;
    bool DrawFocusrect_ = false;
    bool Down_ = false;
    bool Checkbox_ = false;
    QString Caption_;
    QColor Color_;
    QColor Color_light_{0xE8, 0xE8, 0xE8};
    QColor Color_shadow_{0x8C, 0x8C, 0x8C};
    QColor Bordercolor_{Qt::black};
    QMenu* ClickPopup_ = nullptr;
    bool Enabled_ = true;
    bool Roundededges_ = false;
    bool Flat_ = false;
    QImage Glyph_;
    bool HasFocus_ = false;
    bool SpaceHeld_ = false;
};

} // namespace pelvanox
