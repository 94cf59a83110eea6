/*
 * Places items in rows that wrap at the available width. arrange does the work for both measuring
 * and placing: heightForWidth calls it without applying and setGeometry calls it to move the
 * items, so the height promised matches the rows drawn. Gaps and stretches are not items of their
 * own but are stored on the neighbouring entry, which keeps count and itemAt limited to real
 * items.
 */
#include "app/flow_layout.h"

#include <QWidget>

#include <algorithm>

namespace pelvanox {

FlowLayout::FlowLayout(QWidget* parent) : QLayout(parent) { setSpacing(0); }

FlowLayout::~FlowLayout()
{
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addSpacing(int width)
{
    // Repeated calls add up; before the first item there is nothing to carry the gap and the call
    // has no effect.
    if (!entries_.isEmpty()) entries_.back().gapAfter += width;
}

// Only sets a flag, which the next addItem moves into its entry and clears.
void FlowLayout::addStretch() { stretchNext_ = true; }

void FlowLayout::addWidget(QWidget* widget)
{
    // Gives the widget its parent; QWidgetItem only refers to it and does not own it.
    addChildWidget(widget);
    addItem(new QWidgetItem(widget));
}

void FlowLayout::addItem(QLayoutItem* item)
{
    entries_.append({item, 0, stretchNext_});
    stretchNext_ = false;
    invalidate();
}

int FlowLayout::count() const { return static_cast<int>(entries_.size()); }

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < entries_.size() ? entries_[index].item : nullptr;
}

// Hands the item over to the caller, who must delete it; the destructor empties the layout this
// way.
QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= entries_.size()) return nullptr;
    QLayoutItem* item = entries_[index].item;
    entries_.removeAt(index);
    invalidate();
    return item;
}

Qt::Orientations FlowLayout::expandingDirections() const { return {}; }

bool FlowLayout::hasHeightForWidth() const { return true; }

int FlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize FlowLayout::minimumSize() const
{
    // The widest and the tallest visible item set the minimum, since each can have a row to
    // itself: 40 x 20 and 60 x 10 give 60 x 20, plus margins.
    QSize size;
    for (const Entry& e : entries_)
        if (!e.item->isEmpty()) size = size.expandedTo(e.item->sizeHint());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // Everything in one row.
    int width = 0, height = 0;
    for (const Entry& e : entries_) {
        if (e.item->isEmpty()) continue;
        width += e.item->sizeHint().width() + e.gapAfter;
        height = std::max(height, e.item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    // The rows: each a run of entries [first, end) that fits the width (at least one entry).
    int top = area.top();
    qsizetype first = 0;
    while (first < entries_.size()) {
        int used = 0, height = 0;
        qsizetype end = first;
        while (end < entries_.size()) {
            if (entries_[end].item->isEmpty()) {  // a hidden control takes no room
                ++end;
                continue;
            }
            const int width = entries_[end].item->sizeHint().width();
            // A row's first entry is taken even when it is too wide; otherwise end would stay at
            // first and the outer loop would never finish. In a width of 100, an item of 50 with a
            // gap of 10 leaves no place for one of 45 (60 + 45 = 105), which starts the next row.
            if (end > first && used + width > area.width()) break;
            used += width + entries_[end].gapAfter;
            height = std::max(height, entries_[end].item->sizeHint().height());
            ++end;
        }
        if (apply) {
            // The room left goes before the first item that stretches in this row.
            int x = area.left();
            // The gap after the last entry is given back so that stretched items reach the right
            // edge: width 100 with items 50 and 30 and gaps 10 and 5 uses 95, leaving 100 - 95 + 5
            // = 10.
            const int room = std::max(0, area.width() - used + (end > first ? entries_[end - 1].gapAfter : 0));
            bool stretched = false;
            for (qsizetype i = first; i < end; ++i) {
                if (entries_[i].item->isEmpty()) continue;
                if (entries_[i].stretchBefore && !stretched) {
                    x += room;
                    stretched = true;
                }
                const QSize size = entries_[i].item->sizeHint();
                // Centres the item in its row: a height of 20 in a row of 24 starts 2 pixels down.
                entries_[i].item->setGeometry(QRect(QPoint(x, top + (height - size.height()) / 2), size));
                x += size.width() + entries_[i].gapAfter;
            }
        }
        top += height;
        first = end;
    }
    const QMargins m = contentsMargins();
    // Without visible items this is just the top and bottom margins.
    return top - area.top() + m.top() + m.bottom();
}

}  // namespace pelvanox
