#pragma once
// Tpositionbar: a horizontal value bar between min and max, filled in whole percent steps of its width; the
// user sets the value by pressing and dragging along it. Ononchange runs once per real change of position.

#include "kit/events.h"

#include <QColor>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <cstdint>

namespace pelvanox {

class Tpositionbar : public QWidget {
public:
    explicit Tpositionbar(QWidget* parent = nullptr);

    std::int32_t position() const { return position_; }
    // Clamps to min, then to max; a change calls Ononchange, updates asociatededit and redraws.
    void setPosition(std::int32_t v);
    std::int32_t min() const { return min_; }
    void setMin(std::int32_t v);
    std::int32_t max() const { return max_; }
    void setMax(std::int32_t v);
    QColor color() const { return color_; }
    void setColor(const QColor& v);
    QColor barcolor() const { return barcolor_; }
    void setBarcolor(const QColor& v);
    QLineEdit* asociatededit() const { return asociatededit_; }
    void setAsociatededit(QLineEdit* edit);

    // The x where the filled part ends, for the current width (may lie beyond the width).
    int barEnd() const;
    bool dragging() const { return Dragging_; }

    NotifyEvent Ononchange;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setPositionFromX(int x);
    void storePosition(std::int64_t v);

    std::int32_t position_ = 0;
    std::int32_t min_ = 0;
    std::int32_t max_ = 100;
    QColor color_{Qt::white};
    QColor barcolor_{0, 0, 255};
    QPointer<QLineEdit> asociatededit_;
    bool Dragging_ = false;
};

} // namespace pelvanox
