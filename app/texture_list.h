// The texture list: a table view over the document's rows, whose texts are made from the typed
// records when they are painted (rowText, the function txdtool list prints with), with the in-place
// editor of a row's name. One row is selected at a time; the start and end columns are hidden.
#pragma once

#include "editing/document.h"
#include "editing/row_texts.h"

#include <QAbstractTableModel>
#include <QTreeView>

#include <optional>
#include <string>

namespace pelvanox {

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

private:
    const Document& document_;
    int rows_ = 0;  // the rows counted at the last reset, so a view never asks past them
};

class TextureList : public QTreeView {
    Q_OBJECT

public:
    explicit TextureList(const Document& document, QWidget* parent = nullptr);
    ~TextureList() override;

    TextureListModel* rows() const { return model_; }
    std::optional<size_t> selectedRow() const;
    // Selects the row `row`, or the last one when there are fewer; nothing when there are none.
    void selectRow(size_t row);
    // Opens the in-place editor of the selected row's name.
    void editSelectedName();

signals:
    // The row that got the selection.
    void rowSelected(size_t row);
    // The in-place editor was closed with `name` (Latin-1 bytes) for `row`. Emitted from the event
    // loop once the editor has gone, so a slot may show a box or reload the rows.
    void nameEdited(size_t row, const std::string& name);
    // A mouse button went down or up in the rows.
    void mouseUsed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TextureListModel* model_;
};

}  // namespace pelvanox
