// The image info window: sixteen raw header fields of the selected texture in a two-column grid.
// Every change of a value cell's text writes all sixteen fields into the file at once.
#pragma once

#include "editing/document.h"

#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <string>

class QLabel;
class QTableWidget;

namespace pelvanox {

// The texture the grid writes to: the open dictionary and the main list's selected row.
struct InfoTarget {
    Document* document;
    size_t row;
};

class Twnd_info : public QWidget {
public:
    explicit Twnd_info(QWidget* parent = nullptr);
    ~Twnd_info() override;

    // Column 0 takes the label list, column 1 "Value" and the sixteen values of the header.
    void fill(const RowHeaderInfo& info);
    // The grid's handler of a changed cell text: writes the sixteen value texts as they stand.
    void infoSetEditText();
    // The sixteen value texts, rows 1 to 16 of column 1.
    std::array<std::string, kInfoFieldCount> valueTexts() const;

    // Set by the main window: where to write, or nullopt when no row is selected.
    std::function<std::optional<InfoTarget>()> target;

    QTableWidget* info;
    QLabel* Label1;
    QStringList info_;  // the 17 labels of column 0, one a line
};

}  // namespace pelvanox
