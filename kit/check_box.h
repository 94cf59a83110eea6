#pragma once
// CheckBox: the program's own check box, a 13 x 13 box with a check mark (or, with a question mark set, a
// question mark when unchecked and an exclamation mark when checked) and a text to its right.
//
// Every call of setChecked emits toggled() at once, from within the call, while isInteractive() is true: also
// from code and also when the value does not change. Code that sets a box whose slot writes a file relies on
// this, so connect it directly, never queued. A click or the space bar toggles the box through setChecked.
// isInteractive() is the box's own enabled state, separate from QWidget::isEnabled(): a box that is not
// interactive still takes the focus and gets events, draws its box greyed and does not toggle.

#include <QColor>
#include <QString>
#include <QWidget>

namespace pelvanox {

class CheckBox : public QWidget {
    Q_OBJECT

public:
    explicit CheckBox(QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    bool isChecked() const { return checked_; }
    void setChecked(bool checked);
    bool isInteractive() const { return interactive_; }
    void setInteractive(bool interactive);
    bool hasQuestionMark() const { return questionMark_; }
    void setQuestionMark(bool questionMark);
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

signals:
    // The box's state after the assignment (which may equal the state before it).
    void toggled(bool checked);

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

    QString text_;
    bool checked_ = false;
    bool interactive_ = true;
    bool questionMark_ = false;
    bool focusRectVisible_ = false;
    QColor faceColor_;
    QColor lightColor_;
    QColor shadowColor_;
    QColor markColor_{Qt::black};
    bool focused_ = false;
    bool leftPressInside_ = false;
};

} // namespace pelvanox
