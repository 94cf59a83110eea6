// The main window tests' fixture: the four windows built in the order of start-up over scripted
// dialogs, dictionaries of known pixels, and readers of what the list and the picture show.
#pragma once

#include "app/about_dialog.h"
#include "app/alpha_mix_window.h"
#include "app/header_info_window.h"
#include "app/main_window.h"
#include "tests/app/app_test_support.h"
#include "tests/support/txd_builder.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QModelIndex>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLineEdit;

namespace pelvanox {
class CheckBox;
}

namespace pelvanox::test {

using Rgba = std::array<uint8_t, 4>;

// An 8-bit raster: palette entries red, green, blue, alpha; level_size; the index bytes.
Bytes raster8(const std::vector<Rgba>& palette, const Bytes& indices);
// A 32-bit raster of pixels blue, green, red, alpha.
Bytes raster32(const std::vector<Rgba>& pixels);
Bytes raster16(const std::vector<uint16_t>& values);
uint32_t u32At(const Bytes& b, int64_t at);
void putU32At(Bytes& b, int64_t at, uint32_t v);
// Three textures whose pixels the display tests know: 8-bit 2 x 1, 32-bit 2 x 1, 16-bit 3 x 1.
DictionarySpec knownPixels();
// The window's settings are read and written in `folder` from now on.
void useSettingsIn(const TempDir& folder);
// Drops `uriList` (the text/uri-list bytes a file manager sends) on the window at `at`.
void drop(QWidget* window, const QByteArray& uriList, QPoint at = QPoint(50, 50));
// A path as a line of a text/uri-list.
QByteArray fileUrl(const std::string& path);
// The text of what the handler throws, or "" when it throws nothing.
std::string errorOf(const std::function<void()>& handler);

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The four windows in the order of start-up; `arguments` as after the program's name.
    void start(std::vector<std::string> arguments = {});
    void closeWindows();
    std::string write(const std::string& name, const DictionarySpec& spec);

    void select(int row);
    std::optional<size_t> selected() const;
    int rowCount() const;
    std::string text(int row, int column) const;
    std::vector<std::string> columnTexts(int column) const;
    QImage shown() const;
    std::vector<QRgb> shownRow() const;
    // The width, the height and every pixel's colour of the shown picture, and of the picture the
    // document gives for a row in a mode, as the pane would show it.
    std::vector<QRgb> shownPixels() const;
    std::vector<QRgb> pictureOf(size_t row, bool alpha) const;
    // Opens the list's in-place editor on a row's name.
    QLineEdit* editName(int row);
    // Closes an in-place editor with Return. The view closes it through a queued call, and the
    // rename runs after that.
    static void commitName(QLineEdit* editor);
    void click(CheckBox* box);
    // The window has the keyboard, as a person's keys reach it.
    void activate();

    TempDir dir;
    TempDir settingsDir;  // the window's settings of this test alone
    TempDir cacheDir;     // the undo history's copies of this test alone
    ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> main;
    std::unique_ptr<HeaderInfoWindow> info;
    std::unique_ptr<AboutDialog> about;
    std::unique_ptr<AlphaMixWindow> alpha;
    int aboutRuns = 0;
};

}  // namespace pelvanox::test
