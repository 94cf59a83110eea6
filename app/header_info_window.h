// The image info window: the sixteen header fields of the selected texture in a two-column grid.
// Every change of a value cell's text asks for all sixteen fields to be written at once.
#pragma once

#include "editing/document.h"

#include <QStringList>
#include <QWidget>

#include <array>
#include <string>

class QLabel;
class QTableWidget;

namespace pelvanox {

class HeaderInfoWindow : public QWidget {
    Q_OBJECT

public:
    explicit HeaderInfoWindow(QWidget* parent = nullptr);
    ~HeaderInfoWindow() override;

    // Column 0 takes the labels, column 1 "Value" and the sixteen values of the header.
    void fill(const RowHeaderInfo& info);
    // The sixteen value texts, rows 1 to 16 of column 1.
    std::array<std::string, kInfoFieldCount> valueTexts() const;

    QTableWidget* grid;
    QLabel* warning;

signals:
    // A value cell's text changed while it was edited; valueTexts() holds the new texts. Emitted
    // from within the editor's own key handling: a slot may show a modal box, but the editor is
    // neither closed nor destroyed while it runs.
    void valuesEdited();

private:
    QStringList labels_;  // the 17 labels of column 0
};

}  // namespace pelvanox
