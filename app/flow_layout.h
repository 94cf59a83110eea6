// A layout that sets its items in a row, left to right, and goes on in a new row below when the
// next one doesn't fit: the tool bar keeps every control in view in a narrow window. An item added
// with addStretch() pushes the items after it to the right end of their row.
#pragma once

#include <QLayout>
#include <QList>

namespace pelvanox {

class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr);
    ~FlowLayout() override;

    // A gap of `width` pixels after the last item (it goes with that item to a new row).
    void addSpacing(int width);
    // The items after this one sit at the right end of the row.
    void addStretch();
    void addWidget(QWidget* widget);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Lays the items out in `rect` (only measures when `apply` is false); returns the height used.
    int arrange(const QRect& rect, bool apply) const;

    struct Entry {
        QLayoutItem* item;
        int gapAfter = 0;
        bool stretchBefore = false;
    };
    QList<Entry> entries_;
    bool stretchNext_ = false;
};

}  // namespace pelvanox
