// The texture list: a table view over the document's rows, whose texts are made from the typed
// records when they are painted (rowText and rowKind, the functions txdtool list prints with), with
// the in-place editor of a row's name and a filter by name (a proxy model between the rows and the
// view). Several rows may be selected (Shift and Ctrl as usual); the current one is the row the
// window shows and single-row commands act on. The start and end columns are hidden. Rows are named
// by their place in the document ("source rows") everywhere outside this file, whatever the filter
// shows.
#pragma once

#include "editing/document.h"
#include "editing/row_texts.h"

#include <QAbstractTableModel>
#include <QKeySequence>
#include <QList>
#include <QTreeView>

#include <optional>
#include <string>
#include <vector>

namespace pelvanox {

// The two columns after the shared row texts: what a texture is (rowKind).
enum ListColumn { kFormatColumn = kRowColumnCount, kLevelsColumn, kListColumnCount };

class TextureListModel : public QAbstractTableModel {
public:
    explicit TextureListModel(const Document& document, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The document read its rows again: everything shown is forgotten at once.
    void resetRows();
    // One row's record changed in place.
    void rowChanged(size_t row);
    // Rows [first, first + count) of a reading under way are in the document; a first of 0 starts
    // the reading's rows afresh.
    void appendRows(size_t first, size_t count);
    // Whether a row's name may be edited in place (not in a read-only dictionary).
    void setNamesEditable(bool editable);

    // The text of a cell of a document row, as the list shows it.
    QString cellText(size_t sourceRow, int column) const;
    // The document whose rows the model shows.
    const Document& document() const { return document_; }

private:
    const Document& document_;
    int rows_ = 0;  // the rows counted at the last reset, so a view never asks past them
    bool namesEditable_ = true;
};

class NameFilterModel;

class TextureList : public QTreeView {
    Q_OBJECT

public:
    explicit TextureList(const Document& document, QWidget* parent = nullptr);
    ~TextureList() override;

    TextureListModel* rows() const { return model_; }
    // The document row of an index of the view's model.
    size_t sourceRow(const QModelIndex& shown) const;
    // The current row while it is selected, else the first selected one; none without a selection.
    std::optional<size_t> selectedRow() const;
    // Every selected document row, in document order.
    std::vector<size_t> selectedRows() const;
    // Selects the document row `row` alone, or the last one when there are fewer; nothing when
    // there are none. A row the filter hides is shown by dropping the filter first.
    void selectRow(size_t row);
    // Selects the document rows `rows` (those there still are), `current` the current one.
    void selectRows(size_t current, const std::vector<size_t>& rows);
    // Opens the in-place editor of the selected row's name.
    void editSelectedName();
    // The document read its rows again: the list shows them, its columns fitted to them.
    void resetRows();
    // Sets each shown column to the width of its widest text (one pass over the rows' texts).
    void fitColumns();
    // Shows only the rows whose name or alpha name holds `text` (case-insensitive). The selected
    // rows the filter shows stay selected; when it shows none of them, its first row is selected.
    void setFilter(const QString& text);
    // The window's own keys: the list does not take them for its own select-all or copy.
    void setWindowKeys(QList<QKeySequence> keys) { windowKeys_ = std::move(keys); }

signals:
    // The document row selectedRow() names now, whenever that changes (once per selection however
    // many rows it takes).
    void rowSelected(size_t row);
    // The in-place editor was closed with `name` (Latin-1 bytes) for document row `row`. Emitted
    // from the event loop once the editor has gone, so a slot may show a box or reload the rows;
    // the slot reports what it throws.
    void nameEdited(size_t row, const std::string& name);
    // A mouse button went down or up in the rows.
    void mouseUsed();
    // selectRow dropped the filter to show the row it selects.
    void filterDropped();

protected:
    bool event(QEvent* event) override;
    // A row changed in place (a rename): its columns grow when its texts no longer fit.
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // A selection that code makes (no key or click behind it) replaces the one there was, whatever
    // modifier keys are held meanwhile.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    void noteSelection();
    // Whether the key is one of the window's own (setWindowKeys).
    bool isWindowKey(const QKeyEvent* event) const;

    // The room a cell's text needs besides the text itself: the style's margins and the grid line.
    int cellPadding() const;

    TextureListModel* model_;
    NameFilterModel* filter_;
    QList<QKeySequence> windowKeys_;
    std::optional<size_t> announced_;  // the row rowSelected last named; none after a reset
};

}  // namespace pelvanox
