/*
 * Builds the bytes of small texture dictionaries, runs the windows over them and reads back what
 * the list and the picture show. A test first writes a file into its own folder, then start()
 * builds the windows on it, and helpers select rows, type and click through the real widgets.
 * Pixels come back as colours without alpha, so a shown picture can be compared with one the
 * document renders. Helpers that reach into the windows need start() to have run and
 * closeWindows() not yet.
 */
#include "tests/app/main_window_fixture.h"

#include "app/picture_pane.h"
#include "app/texture_list.h"
#include "kit/check_box.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPixmap>
#include <QSettings>
#include <QTest>

namespace pelvanox::test {

void drop(QWidget* window, const QByteArray& uriList, QPoint at)
{
    // Both events only point at this object, so it has to outlive the two sendEvent calls, which
    // deliver at once and return when the window has handled them.
    QMimeData mime;
    mime.setData("text/uri-list", uriList);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &dropped);
}

QByteArray fileUrl(const std::string& path)
{
    // The slash is exempt from encoding so the path keeps its separators, while a space becomes
    // %20. The line ends in CR LF, so several results can be joined into one list.
    return "file://" + QByteArray::fromStdString(path).toPercentEncoding("/") + "\r\n";
}

Bytes raster8(const std::vector<Rgba>& palette, const Bytes& indices)
{
    // 256 entries of 4 bytes: the palette may hold at most that many, and the entries it leaves
    // out stay zero.
    Bytes b(1024, 0);
    for (size_t i = 0; i < palette.size(); ++i)
        for (size_t k = 0; k < 4; ++k) b[4 * i + k] = palette[i][k];
    const uint32_t level = static_cast<uint32_t>(indices.size());
    // Low byte first: 2 indices give 2, 0, 0, 0.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(level >> (8 * i)));
    b.insert(b.end(), indices.begin(), indices.end());
    return b;
}

Bytes raster32(const std::vector<Rgba>& pixels)
{
    const uint32_t level = static_cast<uint32_t>(pixels.size() * 4);
    Bytes b;
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(level >> (8 * i)));
    for (const Rgba& p : pixels) b.insert(b.end(), p.begin(), p.end());
    return b;
}

Bytes raster16(const std::vector<uint16_t>& values)
{
    const uint32_t level = static_cast<uint32_t>(values.size() * 2);
    Bytes b;
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(level >> (8 * i)));
    for (uint16_t v : values) {
        // Low byte first again: 65280 is 0xFF00 and is stored as 0x00, 0xFF.
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    }
    return b;
}

uint32_t u32At(const Bytes& b, int64_t at)
{
    uint32_t v = 0;
    // at() throws when the four bytes don't all lie inside the buffer, so a wrong offset fails the
    // test instead of reading stray memory.
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(b.at(static_cast<size_t>(at + i))) << (8 * i);
    return v;
}

void putU32At(Bytes& b, int64_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.at(static_cast<size_t>(at + i)) = static_cast<uint8_t>(v >> (8 * i));
}

DictionarySpec knownPixels()
{
    DictionarySpec spec;
    // The indices 1, 0 swap the palette, so the first pixel of "pal8" is 200, 100, 50. The values
    // of "grey16" are 0xFEFF, 0xFF00 and 0xFFFF.
    spec.textures = {
        {.name = "pal8", .alphaName = "pal8a", .depth = 8, .width = 2, .height = 1, .hasAlpha = 1,
         .raster = raster8({{10, 20, 30, 40}, {200, 100, 50, 250}}, {1, 0})},
        {.name = "argb", .depth = 32, .width = 2, .height = 1, .hasAlpha = 0, .rasterFormat = 0x0500,
         .raster = raster32({{1, 2, 3, 4}, {250, 128, 7, 99}})},
        {.name = "grey16", .depth = 16, .width = 3, .height = 1, .hasAlpha = 2,
         .raster = raster16({65279, 65280, 65535})},
    };
    return spec;
}

void useSettingsIn(const TempDir& folder)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(folder.path()));
}

std::string errorOf(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

void MainWindowTest::SetUp()
{
    // The reports are kept outside the fixture, so those of an earlier test would otherwise be
    // counted in this one.
    reports().clear();
    useSettingsIn(settingsDir);
}

void MainWindowTest::TearDown() { closeWindows(); }

void MainWindowTest::start(std::vector<std::string> arguments)
{
    main = std::make_unique<MainWindow>(dialogs, std::move(arguments), nullptr, cacheDir.path());
    info = std::make_unique<HeaderInfoWindow>(main.get());
    about = std::make_unique<AboutDialog>(dialogs, main.get());
    alpha = std::make_unique<AlphaMixWindow>(main.get());
    main->setWindows(info.get(), about.get(), alpha.get());
    // The dialog is counted and not run, so no modal loop blocks the test.
    main->modalRunner = [this](QDialog&) { ++aboutRuns; };
    main->show();
}

void MainWindowTest::closeWindows()
{
    // The reverse of the order in start(), because the other three were given a pointer to the
    // main window. A second call finds null pointers and does nothing, so a test may close the
    // windows before TearDown does.
    alpha.reset();
    about.reset();
    info.reset();
    main.reset();
}

std::string MainWindowTest::write(const std::string& name, const DictionarySpec& spec)
{
    const std::string path = dir.file(name);
    writeFile(path, buildDictionary(spec));
    return path;
}

void MainWindowTest::select(int row) { main->textureList->selectRow(static_cast<size_t>(row)); }

std::optional<size_t> MainWindowTest::selected() const { return main->selectedRow(); }

int MainWindowTest::rowCount() const { return main->textureList->model()->rowCount(); }

std::string MainWindowTest::text(int row, int column) const
{
    return main->textureList->model()->index(row, column).data().toString().toStdString();
}

std::vector<std::string> MainWindowTest::columnTexts(int column) const
{
    std::vector<std::string> texts;
    for (int i = 0; i < rowCount(); ++i) texts.push_back(text(i, column));
    return texts;
}

QImage MainWindowTest::shown() const { return main->picturePane->pictureLabel->pixmap().toImage(); }

std::vector<QRgb> MainWindowTest::shownRow() const
{
    const QImage image = shown();
    std::vector<QRgb> row;
    for (int x = 0; x < image.width(); ++x) row.push_back(image.pixel(x, 0) & 0xFFFFFF);
    return row;
}

namespace {

std::vector<QRgb> pixelsOf(const QImage& image)
{
    // The size goes first so that pictures of different shape with the same pixels differ: a 2 x 1
    // picture gives 2, 1 and then two colours.
    std::vector<QRgb> pixels{static_cast<QRgb>(image.width()), static_cast<QRgb>(image.height())};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) pixels.push_back(image.pixel(x, y) & 0xFFFFFF);
    return pixels;
}

}  // namespace

std::vector<QRgb> MainWindowTest::shownPixels() const { return pixelsOf(shown()); }

std::vector<QRgb> MainWindowTest::pictureOf(size_t row, bool alphaMode) const
{
    Bitmap picture;
    // Without a picture the result is empty, which no shown picture equals, as that has at least
    // its width and height.
    if (!main->document().picture(row, alphaMode ? PictureMode::Alpha : PictureMode::Colour, picture)) return {};
    PicturePane pane;
    pane.showPicture(picture);
    return pixelsOf(pane.pictureLabel->pixmap().toImage());
}

QLineEdit* MainWindowTest::editName(int row)
{
    main->textureList->edit(main->textureList->model()->index(row, kNameColumn));
    return main->textureList->findChild<QLineEdit*>();
}

void MainWindowTest::commitName(QLineEdit* editor)
{
    QTest::keyClick(editor, Qt::Key_Return);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

void MainWindowTest::click(CheckBox* box)
{
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box->height() / 2));
}

void MainWindowTest::activate()
{
    main->activateWindow();
    // A failed assertion leaves only this function, and the calling test goes on.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
}

}  // namespace pelvanox::test
