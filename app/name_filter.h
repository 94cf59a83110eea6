// The texture list's filter: a proxy over the list's rows that shows those whose name or alpha name
// holds the filter's text, whatever its case. It filters only: it never sorts, so a click on a
// column's header stays the list's own (a rename).
#pragma once

#include <QSortFilterProxyModel>

namespace pelvanox {

class NameFilterModel : public QSortFilterProxyModel {
public:
    explicit NameFilterModel(QObject* parent = nullptr);

    // The filter's text; empty shows every row.
    void setText(const QString& text);
    const QString& text() const { return text_; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QString text_;
};

}  // namespace pelvanox
