#pragma once
// TZEB_spacer: a filler strip of a form, painted in one colour (colored). Until its Color is set it follows
// the parent's colour, so it looks like a gap. lowered and raised paint nothing: the parent shows through.

#include <QColor>
#include <QWidget>

#include <optional>

namespace pelvanox {

enum class Tspacertype { colored, lowered, raised };

class TZEB_spacer : public QWidget {
public:
    explicit TZEB_spacer(QWidget* parent = nullptr);

    Tspacertype spacertype() const { return spacertype_; }
    void setSpacertype(Tspacertype v);
    // The fill colour: the one set, else the parent's background colour at this moment.
    QColor Color() const;
    void setColor(const QColor& v);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Tspacertype spacertype_ = Tspacertype::colored;
    std::optional<QColor> Color_;
};

} // namespace pelvanox
