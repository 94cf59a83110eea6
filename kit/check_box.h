#pragma once
// CheckBox: the program's own check box, a 13 x 13 box with a check mark (or, with a question mark set, a
// question mark when unchecked and an exclamation mark when checked) and a text to its right.
//
// It is a checkable QAbstractButton: text(), the checked and enabled states, focus and accessibility are Qt's.
// toggled() follows every change of the state, from code or from the user; clicked() follows the user's
// toggles alone (a left click, each space-bar key-down including the keyboard's repeats, or click()), so a
// slot that writes a file connects to clicked() and code may set the box freely. Both are emitted from
// within the call or the input event. A disabled box takes no focus and no input and draws its box greyed.

#include <QAbstractButton>
#include <QColor>

namespace pelvanox {

class CheckBox : public QAbstractButton {
    Q_OBJECT

public:
    explicit CheckBox(QWidget* parent = nullptr);

    // The partial state, for a box that stands for several things that differ: a grey square in the
    // unchecked box. The next click checks the box and ends it; setChecked() ends it too.
    bool isPartial() const { return partial_; }
    void setPartial(bool partial);

    bool hasQuestionMark() const { return questionMark_; }
    void setQuestionMark(bool questionMark);
    // Whether the focus rectangle shows the focus that a click or the program gave; focus that came
    // from the keyboard is shown in any case.
    bool isFocusRectVisible() const { return focusRectVisible_; }
    void setFocusRectVisible(bool visible);

    QColor faceColor() const { return faceColor_; }
    void setFaceColor(const QColor& color);
    QColor lightColor() const { return lightColor_; }
    void setLightColor(const QColor& color);
    QColor shadowColor() const { return shadowColor_; }
    void setShadowColor(const QColor& color);
    QColor markColor() const { return markColor_; }
    void setMarkColor(const QColor& color);

    QSize sizeHint() const override;
    // `atLeast`, made larger where the box and its caption need more room in the box's font.
    QSize sizeFor(QSize atLeast) const;

protected:
    void nextCheckState() override;
    void checkStateSet() override;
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

    bool questionMark_ = false;
    bool partial_ = false;
    bool focusRectVisible_ = false;
    QColor faceColor_;
    QColor lightColor_;
    QColor shadowColor_;
    QColor markColor_{Qt::black};
    bool focused_ = false;
    bool keyboardFocus_ = false;  // the focus came by Tab or a shortcut: it is shown in any case
    bool leftPressInside_ = false;
};

} // namespace pelvanox
