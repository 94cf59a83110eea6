#pragma once
// PositionBar: a horizontal value bar between minimum and maximum, filled in whole percent steps of its width;
// the user sets the value by pressing and dragging along it. valueChanged() is emitted once per real change of
// the value, synchronously from within setValue or the mouse event.

#include <QColor>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <cstdint>

namespace pelvanox {

class PositionBar : public QWidget {
    Q_OBJECT

public:
    explicit PositionBar(QWidget* parent = nullptr);

    std::int32_t value() const { return value_; }
    // Clamps to the minimum, then to the maximum; a change emits valueChanged, updates the associated edit and
    // redraws.
    void setValue(std::int32_t value);
    // The bounds apply to the next value set; the current one stays as it is.
    std::int32_t minimum() const { return minimum_; }
    void setMinimum(std::int32_t minimum);
    std::int32_t maximum() const { return maximum_; }
    void setMaximum(std::int32_t maximum);
    QColor backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const QColor& color);
    QColor barColor() const { return barColor_; }
    void setBarColor(const QColor& color);
    // A line edit that shows each new value as text (not owned; forgotten when it is destroyed).
    QLineEdit* associatedEdit() const { return associatedEdit_; }
    void setAssociatedEdit(QLineEdit* edit);

    QSize sizeHint() const override;

signals:
    void valueChanged(int value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The x where the filled part ends, for the current width (may lie beyond the width).
    int barEnd() const;
    void setValueFromX(int x);
    void storeValue(std::int64_t v);

    std::int32_t value_ = 0;
    std::int32_t minimum_ = 0;
    std::int32_t maximum_ = 100;
    QColor backgroundColor_{Qt::white};
    QColor barColor_{0, 0, 255};
    QPointer<QLineEdit> associatedEdit_;
    bool dragging_ = false;
};

} // namespace pelvanox
