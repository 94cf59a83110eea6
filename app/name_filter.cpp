#include "app/name_filter.h"

#include "editing/row_texts.h"

namespace pelvanox {

NameFilterModel::NameFilterModel(QObject* parent) : QSortFilterProxyModel(parent)
{
    setFilterCaseSensitivity(Qt::CaseInsensitive);
    // A row renamed under the filter stays where it is until the filter's text changes.
    setDynamicSortFilter(false);
}

void NameFilterModel::setText(const QString& text)
{
    if (text == text_) return;
    text_ = text;
    invalidateFilter();
}

bool NameFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    // Without a filter every row shows, so that 100,000 rows are mapped without reading a text.
    if (text_.isEmpty()) return true;
    const QAbstractItemModel* rows = sourceModel();
    for (int column : {kNameColumn, kAlphaNameColumn})
        if (rows->index(sourceRow, column, sourceParent).data().toString().contains(text_, filterCaseSensitivity()))
            return true;
    return false;
}

}  // namespace pelvanox
