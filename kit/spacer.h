#pragma once
// Spacer: a filler strip of a form, painted in one colour (Colored). Until its colour is set it follows the
// parent's colour, so it looks like a gap. Lowered and Raised paint nothing: the parent shows through.

#include <QColor>
#include <QWidget>

#include <optional>

namespace pelvanox {

class Spacer : public QWidget {
public:
    enum class Style { Colored, Lowered, Raised };

    explicit Spacer(QWidget* parent = nullptr);

    // Not style(): that name is QWidget's, for the widget style.
    Style spacerStyle() const { return style_; }
    void setSpacerStyle(Style style);
    // The fill colour: the one set, else the parent's background colour at this moment.
    QColor color() const;
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Style style_ = Style::Colored;
    std::optional<QColor> color_;
};

} // namespace pelvanox
