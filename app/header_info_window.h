// The image info window: the sixteen header fields of the selected texture in a two-column grid.
// A committed edit of a value cell asks for all sixteen fields to be written at once.
#pragma once

#include "editing/document.h"

#include <QWidget>

#include <array>
#include <string>

class QLabel;
class QTableWidget;

namespace pelvanox {

// What the warning line says once a header write left the file no well-formed stream.
extern const char* const kStreamLostWarning;

class HeaderInfoWindow : public QWidget {
    Q_OBJECT

public:
    explicit HeaderInfoWindow(QWidget* parent = nullptr);
    ~HeaderInfoWindow() override;

    // The sixteen values of the header go into rows 1 to 16 of column 1, beside their labels (by the
    // row's platform); a PS2 row's fields can't be edited.
    void fill(const RowHeaderInfo& info);
    void fillTexts(const std::array<std::string, kInfoFieldCount>& texts);
    // Whether the value cells can be edited (not in a read-only dictionary).
    void setEditable(bool editable);
    // The warning line says that a write left the file no longer a well-formed stream, or gives
    // its usual warning again.
    void setStreamLost(bool lost);
    // The sixteen value texts, rows 1 to 16 of column 1.
    std::array<std::string, kInfoFieldCount> valueTexts() const;

    QTableWidget* grid;
    QLabel* warning;

signals:
    // A value cell's edit was committed with a new text; valueTexts() holds the new texts. Emitted
    // from the event loop once the editor has gone, so a slot may show a modal box; the slot
    // reports what it throws.
    void valuesEdited();

private:
    void applyEditable();
    bool dictionaryEditable_ = true;
    bool rowEditable_ = true;
};

}  // namespace pelvanox
