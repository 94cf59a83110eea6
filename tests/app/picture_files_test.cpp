// PNG, BMP, TGA and DDS pictures in the window's import and export, and the third import mode: the
// picture's colours and its alpha both.
#include "app/picture_pane.h"
#include "app/texture_list.h"
#include "codecs/bmp.h"
#include "codecs/dds.h"
#include "codecs/tga.h"
#include "editing/refusal.h"
#include "kit/check_box.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/bmp_fixture.h"
#include "tests/support/png_fixture.h"

#include <QAction>
#include <QMenu>

#include <filesystem>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

constexpr const char* kPictureFilter =
    "PNG pictures (*.png);;BMP pictures (*.bmp);;TGA pictures (*.tga);;DDS textures (*.dds)";

Bytes pngSignature() { return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}; }

Bytes head(const Bytes& bytes, size_t n) { return Bytes(bytes.begin(), bytes.begin() + static_cast<long>(std::min(n, bytes.size()))); }

// The colour type byte of a PNG file's header chunk.
int pngColourType(const Bytes& png) { return png.size() > 25 ? png[25] : -1; }

TEST_F(MainWindowTest, ImportAndExportDialogsOfferPngFirst)
{
    start({write("filters.txd", knownPixels())});
    dialogs.fileAnswers = {std::nullopt, std::nullopt};
    main->importIntoSelected();
    main->exportSelected();
    ASSERT_EQ(dialogs.fileCalls.size(), 2u);
    for (const FileDialogCall& call : dialogs.fileCalls) EXPECT_EQ(call.filter, kPictureFilter);
}

// Export writes PNG for a name that ends in .png: an 8-bit texture as a palette picture, the alpha
// view as grey, a 32-bit texture as RGBA.
TEST_F(MainWindowTest, ExportToAPngNameWritesThePngTheTextureGives)
{
    start({write("png.txd", knownPixels())});
    struct Case {
        int row;
        bool alphaMode;
        int colourType;  // 3 palette, 0 grey, 6 RGBA
    };
    for (const Case& c : {Case{0, false, 3}, Case{0, true, 0}, Case{1, false, 6}, Case{1, true, 0}}) {
        SCOPED_TRACE(std::to_string(c.row) + (c.alphaMode ? " alpha" : " colour"));
        TempDir out;
        main->alphaModeBox->setChecked(c.alphaMode);
        select(c.row);
        dialogs.fileAnswers = {out.file("shot.png")};
        main->exportSelected();
        ASSERT_EQ(out.entries(), std::vector<std::string>{"shot.png"});
        const Bytes png = readFile(out.file("shot.png"));
        EXPECT_EQ(head(png, 8), pngSignature());
        EXPECT_EQ(pngColourType(png), c.colourType);
    }
}

// A .dds name takes the texture's stored level, a .tga name the picture shown; the alpha view has
// no DDS and is refused with nothing written.
TEST_F(MainWindowTest, ExportToDdsAndTgaNames)
{
    const DictionarySpec spec = knownPixels();
    start({write("dds.txd", spec)});
    const Bytes pixels(spec.textures[1].raster.begin() + 4, spec.textures[1].raster.end());
    TempDir out;
    select(1);
    dialogs.fileAnswers = {out.file("shot.dds"), out.file("shot.tga")};
    main->exportSelected();
    main->exportSelected();
    ASSERT_EQ(out.entries(), (std::vector<std::string>{"shot.dds", "shot.tga"}));
    const Bytes dds = readFile(out.file("shot.dds"));
    const DdsTexture texture = decodeDds(std::string_view(reinterpret_cast<const char*>(dds.data()), dds.size()));
    EXPECT_EQ(texture.format, DdsFormat::A8R8G8B8);
    ASSERT_EQ(texture.levels.size(), 1u);
    EXPECT_EQ(Bytes(texture.levels[0].begin(), texture.levels[0].end()), pixels);
    const Bytes tga = readFile(out.file("shot.tga"));
    const Bitmap back = decodeTga(std::string_view(reinterpret_cast<const char*>(tga.data()), tga.size()));
    EXPECT_EQ(Bytes(back.bits(), back.bits() + back.byteCount()), pixels);

    main->alphaModeBox->setChecked(true);
    dialogs.fileAnswers = {out.file("alpha.dds")};
    EXPECT_EQ(errorOf([&] { main->exportSelected(); }), kDdsAlphaRefusal);
    EXPECT_FALSE(std::filesystem::exists(out.file("alpha.dds")));
}

// The replace question names the file export writes, PNG or BMP.
TEST_F(MainWindowTest, ExportAsksBeforeReplacingAPng)
{
    start({write("replace.txd", knownPixels())});
    writeFile(dir.file("shot.png"), Bytes{1, 2, 3});
    dialogs.fileAnswers = {dir.file("shot.png")};
    dialogs.confirmAnswers = {false};
    main->exportSelected();
    EXPECT_EQ(dialogs.confirms, std::vector<std::string>{"replace shot.png?"});
    EXPECT_EQ(readFile(dir.file("shot.png")), (Bytes{1, 2, 3}));
}

TEST_F(MainWindowTest, ExportOfARowWithoutAPictureSaysSoAndAsksNothing)
{
    DictionarySpec spec = knownPixels();
    spec.textures.push_back({.name = "flat24", .depth = 24, .width = 1, .height = 1});  // read by its chunks
    start({write("empty.txd", spec)});
    select(3);
    main->exportSelected();
    EXPECT_TRUE(dialogs.fileCalls.empty());
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{"nothing to export"});
}

TEST_F(MainWindowTest, ImportTakesAPngPicture)
{
    const std::string path = write("png.txd", knownPixels());
    const std::string png = dir.file("in.png");
    writeFile(png, buildPng({.width = 2, .height = 1, .colorType = 2, .samples = {30, 20, 10, 60, 50, 40}}));
    start({path});
    select(1);
    dialogs.fileAnswers = {png};
    main->importIntoSelected();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(shownRow(), (std::vector<QRgb>{0x1E140A, 0x3C3228}));
    EXPECT_TRUE(reports().empty());
}

// --- colour and alpha ---------------------------------------------------------------------------

TEST_F(MainWindowTest, ColourAndAlphaBoxAndMenuItemAreOneSetting)
{
    start({write("mode.txd", knownPixels())});
    EXPECT_EQ(main->colourAndAlphaBox->text(), "import colour and alpha");
    EXPECT_TRUE(main->colourAndAlphaBox->toolTip().contains("alpha channel mode does not change the import"));
    EXPECT_TRUE(main->colourAndAlphaAction->isCheckable());
    EXPECT_TRUE(main->imageMenu->actions().contains(main->colourAndAlphaAction));
    EXPECT_EQ(main->importOptions().mode, ImportMode::Colour);
    click(main->colourAndAlphaBox);
    EXPECT_TRUE(main->colourAndAlphaAction->isChecked());
    EXPECT_EQ(main->importOptions().mode, ImportMode::ColourAndAlpha);
    // The alpha channel mode box does not change it then.
    main->alphaModeBox->setChecked(true);
    EXPECT_EQ(main->importOptions().mode, ImportMode::ColourAndAlpha);
    main->colourAndAlphaAction->trigger();
    EXPECT_FALSE(main->colourAndAlphaBox->isChecked());
    EXPECT_EQ(main->importOptions().mode, ImportMode::Alpha);
    main->colourAndAlphaAction->trigger();
    EXPECT_TRUE(main->colourAndAlphaBox->isChecked());
    main->flipOnImportBox->setChecked(true);
    EXPECT_TRUE(main->importOptions().flip);
}

// With the box set, a 32-bit picture gives the texture its colours and its alpha, whichever view
// is shown; without it, the colours alone.
TEST_F(MainWindowTest, ColourAndAlphaImportTakesBothFromThePicture)
{
    const std::string bmp = dir.file("both.bmp");
    writeFile(bmp, buildBmp({.width = 2, .height = 1, .bpp = 32, .rows = {Bytes{10, 20, 30, 77, 40, 50, 60, 188}}}));
    const std::string png = dir.file("both.png");
    writeFile(png, buildPng({.width = 2, .height = 1, .colorType = 6, .samples = {30, 20, 10, 77, 60, 50, 40, 188}}));
    struct Case {
        const char* name;
        std::string picture;
        bool colourAndAlpha;
        bool alphaMode;
        std::vector<QRgb> alpha;
    };
    const std::vector<Case> cases = {
        {"bmp, both", bmp, true, false, {0x4D4D4D, 0xBCBCBC}},
        {"bmp, both, alpha view", bmp, true, true, {0x4D4D4D, 0xBCBCBC}},
        {"png, both", png, true, false, {0x4D4D4D, 0xBCBCBC}},
        {"bmp, colour", bmp, false, false, {0x040404, 0x636363}},  // the texture's alpha stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs = ScriptedDialogs();
        start({write("both.txd", knownPixels())});
        select(1);
        main->colourAndAlphaBox->setChecked(c.colourAndAlpha);
        main->alphaModeBox->setChecked(c.alphaMode);
        dialogs.fileAnswers = {c.picture};
        main->importIntoSelected();
        EXPECT_TRUE(dialogs.messages.empty());
        EXPECT_FALSE(main->alphaModeBox->isChecked());
        EXPECT_EQ(shownRow(), (std::vector<QRgb>{0x1E140A, 0x3C3228}));
        main->alphaModeBox->setChecked(true);
        EXPECT_EQ(shownRow(), c.alpha);
        EXPECT_TRUE(reports().empty());
        closeWindows();
    }
}

}  // namespace
