/*
 * Translates between the window's own types and the values QSettings holds. Nothing is cached:
 * each call builds its own QSettings object, so a getter reads what the last setter stored. Paths
 * go in and out as QByteArray, and the quality and the view and import choices get their defaults
 * at reading time. The recent files are cleaned on every read, and both changes to them start from
 * that cleaned list and write the whole of it back.
 */
#include "app/window_settings.h"

#include <QSettings>
#include <QVariant>
#include <QVariantList>

#include <algorithm>

namespace pelvanox {

namespace {

constexpr const char* kRecentKey = "recentFiles";
constexpr const char* kDxtQualityKey = "dxtQuality";

// Stores the list as given; dropping repeats and cutting to length is the callers' part.
void storeRecent(const std::vector<std::string>& paths)
{
    QVariantList list;
    for (const std::string& p : paths) list.append(QByteArray::fromStdString(p));
    QSettings().setValue(kRecentKey, list);
}

QString folderKey(const QString& dialog) { return "lastFolder/" + dialog; }

}  // namespace

std::vector<std::string> WindowSettings::recentFiles() const
{
    std::vector<std::string> paths;
    // The first of equal paths is kept, so its newest place wins. Empty and repeated paths go
    // before the cut to length: twelve stored paths with three repeats give nine.
    for (const QVariant& v : QSettings().value(kRecentKey).toList()) {
        const std::string path = v.toByteArray().toStdString();
        if (!path.empty() && std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
    }
    if (paths.size() > static_cast<size_t>(kMaxRecentFiles)) paths.resize(kMaxRecentFiles);
    return paths;
}

void WindowSettings::addRecentFile(const std::string& path)
{
    std::vector<std::string> paths = recentFiles();
    // Erased first, a path already listed moves to the front instead of appearing twice. With ten
    // others stored, a new path makes eleven and the oldest drops off.
    std::erase(paths, path);
    paths.insert(paths.begin(), path);
    if (paths.size() > static_cast<size_t>(kMaxRecentFiles)) paths.resize(kMaxRecentFiles);
    storeRecent(paths);
}

void WindowSettings::removeRecentFile(const std::string& path)
{
    std::vector<std::string> paths = recentFiles();
    std::erase(paths, path);
    storeRecent(paths);
}

DxtQuality WindowSettings::dxtQuality() const
{
    const std::string name = QSettings().value(kDxtQualityKey).toString().toStdString();
    return dxtQualityFromName(name).value_or(DxtQuality::Normal);
}

void WindowSettings::setDxtQuality(DxtQuality quality)
{
    // The length is passed along, so the name needs no terminating zero.
    QSettings().setValue(kDxtQualityKey, QString::fromLatin1(dxtQualityName(quality).data(),
                                                             static_cast<qsizetype>(dxtQualityName(quality).size())));
}

std::string WindowSettings::lastFolder(const QString& dialog) const
{
    return QSettings().value(folderKey(dialog)).toByteArray().toStdString();
}

void WindowSettings::setLastFolder(const QString& dialog, const std::string& folder)
{
    QSettings().setValue(folderKey(dialog), QByteArray::fromStdString(folder));
}

QByteArray WindowSettings::windowGeometry() const { return QSettings().value("window/geometry").toByteArray(); }

void WindowSettings::setWindowGeometry(const QByteArray& geometry) { QSettings().setValue("window/geometry", geometry); }

QByteArray WindowSettings::splitterState() const { return QSettings().value("window/splitter").toByteArray(); }

void WindowSettings::setSplitterState(const QByteArray& state) { QSettings().setValue("window/splitter", state); }

WindowSettings::Choices WindowSettings::choices() const
{
    const QSettings settings;
    Choices c;
    // A fresh Choices supplies the defaults, so the struct's initial values are the one place to
    // change them.
    c.fit = settings.value("view/fit", c.fit).toBool();
    c.zoom = settings.value("view/zoom", c.zoom).toDouble();
    c.checkerboard = settings.value("view/checkerboard", c.checkerboard).toBool();
    c.flipOnImport = settings.value("import/flip", c.flipOnImport).toBool();
    c.colourAndAlpha = settings.value("import/colourAndAlpha", c.colourAndAlpha).toBool();
    return c;
}

void WindowSettings::setChoices(const Choices& c)
{
    QSettings settings;
    settings.setValue("view/fit", c.fit);
    settings.setValue("view/zoom", c.zoom);
    settings.setValue("view/checkerboard", c.checkerboard);
    settings.setValue("import/flip", c.flipOnImport);
    settings.setValue("import/colourAndAlpha", c.colourAndAlpha);
}

}  // namespace pelvanox
