#pragma once
// PushButton: the program's own push button. It paints itself completely (text, optional glyph, 3D or flat
// frame, focus rectangle), clicks by left mouse button, space bar (at key-up) and Enter (at key-down), can act
// as a toggle button (checkable: each left press and each space-bar press flips isChecked(), and the button
// looks down while checked) and can open a menu under itself after a click.
//
// It is a QAbstractButton: text(), the enabled state, focus and accessibility are Qt's. A disabled button
// takes no focus and no input; it draws greyed. clicked() comes from the user's input alone (and click()),
// never from setChecked(). The signals are emitted synchronously from within the input event; connect them
// directly.

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QPoint>

#include <functional>

class QMenu;

namespace pelvanox {

class PushButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit PushButton(QWidget* parent = nullptr);
    ~PushButton() override;

    // The button keeps its own copy of the picture; a non-empty glyph sets iconSpacing() to 2.
    const QImage& glyph() const { return glyph_; }
    void setGlyph(const QImage& picture);
    // How far the text moves right of the centre and the glyph left of it.
    int iconSpacing() const { return iconSpacing_; }
    void setIconSpacing(int spacing);

    bool isFlat() const { return flat_; }
    void setFlat(bool flat);
    bool hasRoundedCorners() const { return roundedCorners_; }
    void setRoundedCorners(bool rounded);
    // Whether a down button leaves out its lower and right inner edges.
    bool lowerEdgesHiddenWhenDown() const { return lowerEdgesHiddenWhenDown_; }
    void setLowerEdgesHiddenWhenDown(bool hidden);
    // Whether the focus rectangle shows the focus that a click or the program gave; focus that came
    // from the keyboard is shown in any case.
    bool isFocusRectVisible() const { return focusRectVisible_; }
    void setFocusRectVisible(bool visible);
    // Pixels by which the focus rectangle grows beyond its place three pixels inside the edge.
    int focusRectInflation() const { return focusRectInflation_; }
    void setFocusRectInflation(int pixels);

    QColor faceColor() const { return faceColor_; }
    void setFaceColor(const QColor& color);
    QColor lightColor() const { return lightColor_; }
    void setLightColor(const QColor& color);
    QColor shadowColor() const { return shadowColor_; }
    void setShadowColor(const QColor& color);
    QColor borderColor() const { return borderColor_; }
    void setBorderColor(const QColor& color);

    // The menu opened under the button after each click and after each mouse release (not owned).
    QMenu* menu() const { return menu_; }
    void setMenu(QMenu* menu);

    // Opens a menu at a global position and returns when it is closed. The default runs QMenu::exec;
    // tests replace it to record the call without a modal menu.
    static std::function<void(QMenu& menu, const QPoint& globalPos)> menuRunner;

    QSize sizeHint() const override;
    // `atLeast`, made larger where the caption and glyph, with `margin` pixels beside them, need
    // more room in the button's font.
    QSize sizeFor(QSize atLeast, int margin = 16) const;

signals:
    // Every press and release of any mouse button on the enabled button, with the position in the button.
    void mousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);
    void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);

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
    void openMenu();
    // The down look: pressed, or checked in toggle mode.
    bool looksDown() const { return isDown() || isChecked(); }

    QImage glyph_;
    int iconSpacing_ = 0;
    bool flat_ = false;
    bool roundedCorners_ = false;
    bool lowerEdgesHiddenWhenDown_ = true;
    bool focusRectVisible_ = false;
    int focusRectInflation_ = 0;
    QColor faceColor_;
    QColor lightColor_{0xE8, 0xE8, 0xE8};
    QColor shadowColor_{0x8C, 0x8C, 0x8C};
    QColor borderColor_{Qt::black};
    QMenu* menu_ = nullptr;
    bool focused_ = false;
    bool keyboardFocus_ = false;  // the focus came by Tab or a shortcut: it is shown in any case
    bool spaceHeld_ = false;
};

} // namespace pelvanox
