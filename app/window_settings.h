// What the window remembers from one run to the next, in the application's settings (QSettings
// under the organisation and application names): the recent files, the folder each file dialog
// was last used in, the DXT quality conversions take, the window's geometry and splitter state, and
// how the picture is viewed and pictures imported. Paths are kept as the file system's bytes, so a
// name that is not UTF-8 is remembered as it is.
#pragma once

#include "codecs/dxt_encode.h"

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

namespace pelvanox {

class WindowSettings {
public:
    static constexpr int kMaxRecentFiles = 10;

    // Newest first.
    std::vector<std::string> recentFiles() const;
    // Puts the path first (once), keeping at most kMaxRecentFiles.
    void addRecentFile(const std::string& path);
    void removeRecentFile(const std::string& path);

    // The folder a file dialog (by its key: "open", "import", "export", "create") or a folder
    // dialog ("importFolder", "exportFolder") was last used in; empty when it never was.
    std::string lastFolder(const QString& dialog) const;
    void setLastFolder(const QString& dialog, const std::string& folder);

    // Normal until another is chosen.
    DxtQuality dxtQuality() const;
    void setDxtQuality(DxtQuality quality);

    QByteArray windowGeometry() const;
    void setWindowGeometry(const QByteArray& geometry);
    QByteArray splitterState() const;
    void setSplitterState(const QByteArray& state);

    // The view and import choices.
    struct Choices {
        bool fit = false;       // the picture fitted to the pane, else shown at `zoom`
        double zoom = 1;
        bool checkerboard = false;
        bool flipOnImport = false;
        bool colourAndAlpha = false;
    };
    // The choices last kept; the defaults above before any were.
    Choices choices() const;
    void setChoices(const Choices& choices);
};

}  // namespace pelvanox
