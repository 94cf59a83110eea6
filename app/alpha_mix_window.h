// The alpha mix view: the selected texture's colour and alpha pictures blended at the ratio of a
// position bar, from pure colour (0) to pure alpha (100). It reads both pictures from the document
// itself, so the main window's display and its alpha channel mode stay as they are.
#pragma once

#include "codecs/bitmap.h"
#include "editing/document.h"

#include <QWidget>

#include <functional>
#include <optional>

class QFrame;
class QLabel;

namespace pelvanox {

class PositionBar;

class AlphaMixWindow : public QWidget {
public:
    using SelectedRow = std::function<std::optional<size_t>()>;

    explicit AlphaMixWindow(QWidget* parent = nullptr);

    // Where the pictures come from: the document and the row selected in its list.
    void setSource(const Document* document, SelectedRow selectedRow);
    // Mixes the selected row's two pictures at the bar's position and shows the mix; without a
    // selected row, or for a row whose depth has no picture, the view stays as it is.
    void drawMix();
    // Puts a picture in the view and fits the window around the bar and it.
    void showMix(const Bitmap& mixed);

    QFrame* barPanel;
    PositionBar* positionBar;
    QLabel* positionLabel;
    QLabel* mixView;

private:
    // Shows the bar's position and redraws the mix, painted before the change returns.
    void positionChanged();
    void fitToContents();

    const Document* document_ = nullptr;
    SelectedRow selectedRow_;
};

}  // namespace pelvanox
