// The format changes of the Image menu: convert to another format (asking before an alpha is
// lost), make or clear the mip chain, and resize, each one change and one undo step with the same
// row selected after it.
#include "app/texture_list.h"
#include "tests/app/main_window_fixture.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

#include <regex>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

// Adds to the window fixture a lookup of the conversion entries and the undo check that the tests
// share.
class FormatTest : public MainWindowTest {
protected:
    QAction* convertTo(const std::string& format) const
    {
        // Entries are found by the exact text shown in the menu. A text that is not there fails
        // the test and gives null, so callers that trigger the result must pass one the menu has.
        for (QAction* a : main->convertMenu->actions())
            if (a->text().toStdString() == format) return a;
        ADD_FAILURE() << "no Convert to " << format;
        return nullptr;
    }

    // Undo gives the bytes before the change back, in one step.
    void expectOneUndoStep(const std::string& path, const Bytes& before, size_t row)
    {
        // Call this only when the change is the sole one left to undo, because the undo action
        // must be disabled afterwards. It leaves the file as it was, so a test may make another
        // change and call it again.
        main->undo();
        EXPECT_EQ(readFile(path), before);
        EXPECT_FALSE(main->undoAction->isEnabled());
        EXPECT_EQ(selected(), row);
    }
};

TEST_F(FormatTest, ConvertToOffersEveryFormatInItsOrder)
{
    // Started without a file: the menu has all its entries before any dictionary is open.
    start();
    std::vector<std::string> texts;
    for (QAction* a : main->convertMenu->actions()) texts.push_back(a->text().toStdString());
    EXPECT_EQ(texts, (std::vector<std::string>{"8888", "888", "1555", "565", "4444", "555", "LUM8", "PAL8", "PAL4",
                                               "DXT1", "DXT3", "DXT5"}));
    EXPECT_EQ(main->convertMenu->menuAction()->text(), "Convert to");
    EXPECT_TRUE(main->imageMenu->actions().contains(main->convertMenu->menuAction()));
    for (QAction* a : {main->makeMipsAction, main->clearMipsAction, main->resizeAction})
        EXPECT_TRUE(main->imageMenu->actions().contains(a));
    EXPECT_EQ(main->makeMipsAction->text(), "Make mip chain");
    EXPECT_EQ(main->clearMipsAction->text(), "Clear mip chain");
    EXPECT_EQ(main->resizeAction->text(), "Resize...");
}

// The 8888 row uses its alpha (4 and 99): 565 has none, so the window asks first; No keeps the
// file, Yes converts. 4444 keeps an alpha: no question.
TEST_F(FormatTest, ConvertAsksBeforeTheAlphaIsLost)
{
    const std::string path = write("convert.txd", knownPixels());
    const Bytes original = readFile(path);
    start({path});
    select(1);
    // The answers are used in order: the first conversion to 565 is declined, the second accepted.
    dialogs.confirmAnswers = {false, true};
    convertTo("565")->trigger();
    EXPECT_EQ(dialogs.confirms, std::vector<std::string>{"the texture's alpha is lost in 565: convert it?"});
    EXPECT_EQ(readFile(path), original);
    convertTo("565")->trigger();
    EXPECT_EQ(text(1, kFormatColumn), "565");
    EXPECT_EQ(main->formatLabel->text(), "565");
    EXPECT_EQ(selected(), 1u);
    EXPECT_EQ(shownPixels(), pictureOf(1, false));
    expectOneUndoStep(path, original, 1);

    convertTo("4444")->trigger();
    // The count is still the two questions about 565, so the conversion to 4444 added none.
    EXPECT_EQ(dialogs.confirms.size(), 2u);
    EXPECT_EQ(text(1, kFormatColumn), "4444");
    // The names keep their order, so the converted texture stayed in its row instead of moving to
    // the end.
    EXPECT_EQ(columnTexts(kNameColumn), (std::vector<std::string>{"pal8", "argb", "grey16"}));
    expectOneUndoStep(path, original, 1);
    EXPECT_TRUE(reports().empty());
}

// A refusal of the document is shown and writes nothing: DXT takes sides that are multiples of 4.
TEST_F(FormatTest, ConvertThatTheDocumentRefusesShowsItsMessage)
{
    DictionarySpec spec = knownPixels();
    // Comes after the three textures of knownPixels, so it is row 3. Its sides of 3 are not
    // multiples of 4.
    spec.textures.push_back({.name = "odd", .depth = 32, .width = 3, .height = 3});
    const std::string path = write("refused.txd", spec);
    const Bytes original = readFile(path);
    start({path});
    select(3);  // 3 x 3 with an alpha: DXT5 keeps it, so the refusal comes without a question
    convertTo("DXT5")->trigger();
    EXPECT_TRUE(dialogs.confirms.empty());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // Only the presence of a message is checked; its wording is left to the document.
    EXPECT_NE(dialogs.messages[0], "");
    EXPECT_EQ(readFile(path), original);
    EXPECT_FALSE(main->undoAction->isEnabled());
    EXPECT_EQ(selected(), 3u);
}

TEST_F(FormatTest, MipChainIsMadeAndClearedAsOneStepEach)
{
    DictionarySpec spec = knownPixels();
    // A side of 8 halves to 4, 2 and 1, so the full chain has the 4 levels expected below.
    spec.textures.push_back({.name = "square", .depth = 32, .width = 8, .height = 8});
    const std::string path = write("mips.txd", spec);
    const Bytes original = readFile(path);
    start({path});
    select(3);
    main->makeMipsAction->trigger();
    EXPECT_EQ(text(3, kLevelsColumn), "4");
    EXPECT_EQ(main->levelsLabel->text(), "4 levels");
    EXPECT_EQ(selected(), 3u);
    // The state between the two changes is kept, so that the first undo can be seen to take back
    // the clearing alone and the second the making of the chain.
    const Bytes chained = readFile(path);
    main->clearMipsAction->trigger();
    EXPECT_EQ(text(3, kLevelsColumn), "1");
    main->undo();
    EXPECT_EQ(readFile(path), chained);
    expectOneUndoStep(path, original, 3);
}

TEST_F(FormatTest, ResizeAsksTheSizeAndTakesWidthByHeight)
{
    const std::string path = write("resize.txd", knownPixels());
    const Bytes original = readFile(path);
    start({path});
    select(1);
    // Spaces around the text and a capital X are accepted: this reads as 4 by 2.
    dialogs.inputAnswers = {std::string(" 4 X 2 ")};
    main->resizeAction->trigger();
    ASSERT_EQ(dialogs.inputs.size(), 1u);
    EXPECT_EQ(dialogs.inputs[0].caption, "resize");
    EXPECT_EQ(dialogs.inputs[0].prompt, "new size (width x height):");
    // The prompt starts from the size the selected texture has now.
    EXPECT_EQ(dialogs.inputs[0].initial, "2 x 1");
    EXPECT_EQ(text(1, kWidthColumn), "4");
    EXPECT_EQ(text(1, kHeightColumn), "2");
    EXPECT_EQ(main->sizeLabel->text(), "4 x 2");
    EXPECT_EQ(selected(), 1u);
    EXPECT_TRUE(dialogs.messages.empty());
    // The undo also brings the row back to 2 x 1 before the next resize.
    expectOneUndoStep(path, original, 1);

    // The literal is split because a hex escape takes every hex digit that follows: written
    // together, the last 3 would become part of the escape.
    dialogs.inputAnswers = {std::string("3\xD7") + "3"};  // the Latin-1 times sign
    main->resizeSelected();
    EXPECT_EQ(text(1, kWidthColumn), "3");
    EXPECT_EQ(text(1, kHeightColumn), "3");
}

TEST_F(FormatTest, ResizeRefusesTextThatIsNoSizeAndWritesNothing)
{
    const std::string path = write("bad.txd", knownPixels());
    const Bytes original = readFile(path);
    start({path});
    select(1);
    struct Case {
        std::optional<std::string> answer;  // nullopt: Cancel
        std::string message;                // empty: none
    };
    // Cancel and the size the texture already has both end without a message. Text that does not
    // read as two numbers, or has one as long as 12345678901, is refused as no size, while 0 and
    // 4097 read as numbers but lie just outside 1 to 4096 and get the message about the range.
    const std::vector<Case> cases = {
        {std::nullopt, ""},
        {"2 x 1", ""},
        {"4x", "'4x' is not a size: type width x height, such as 64 x 32"},
        {"four x two", "'four x two' is not a size: type width x height, such as 64 x 32"},
        {"4 x 2 x 1", "'4 x 2 x 1' is not a size: type width x height, such as 64 x 32"},
        {"-4 x 2", "'-4 x 2' is not a size: type width x height, such as 64 x 32"},
        {"12345678901 x 2", "'12345678901 x 2' is not a size: type width x height, such as 64 x 32"},
        {"0 x 4", "a texture's width and height must each be 1 to 4096 pixels"},
        {"4097 x 4", "a texture's width and height must each be 1 to 4096 pixels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.value_or("(cancel)"));
        dialogs.messages.clear();
        dialogs.inputAnswers = {c.answer};
        main->resizeSelected();
        EXPECT_EQ(dialogs.messages, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
        EXPECT_EQ(readFile(path), original);
        EXPECT_EQ(selected(), 1u);
    }
    // Checked after all the cases, so the accepted but unchanged size 2 x 1 left no undo step
    // either.
    EXPECT_FALSE(main->undoAction->isEnabled());
    EXPECT_TRUE(reports().empty());
}

TEST_F(FormatTest, FormatChangesAreDisabledWithoutAWritableFile)
{
    start();
    // No file is open yet. The Convert to submenu is disabled through its menu action, as a whole.
    for (QAction* a : {main->makeMipsAction, main->clearMipsAction, main->resizeAction, main->convertMenu->menuAction()})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    main->open(write("open.txd", knownPixels()));
    for (QAction* a : {main->makeMipsAction, main->clearMipsAction, main->resizeAction, main->convertMenu->menuAction()})
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    // The entries have an enabled state of their own besides the submenu's, so each is checked
    // too.
    for (const auto& [format, action] : main->convertActions) EXPECT_TRUE(action->isEnabled());
}

}  // namespace

// The Image menu's DXT quality: normal at first, one of three checked, remembered at the next
// start; a conversion takes the quality checked (its bytes are the document's at that quality)
// and the status bar shows how far it came out.
TEST_F(FormatTest, DxtQualityIsRememberedAndTakenByTheConversion)
{
    DictionarySpec spec = knownPixels();
    // The sides of 8 are multiples of 4, which DXT needs, and the texture is row 3 after the three
    // of knownPixels.
    spec.textures.push_back(pcTexture(PcFormat::R8888, "square", 8, 8, 1, 5));
    const std::string path = write("quality.txd", spec);
    const Bytes original = readFile(path);
    start({path});
    // Collects every checked entry instead of the first, so two checked at once would show as two
    // texts and fail the comparison.
    const auto checked = [this] {
        std::vector<std::string> texts;
        for (const auto& [quality, action] : main->dxtQualityActions)
            if (action->isChecked()) texts.push_back(action->text().toStdString());
        return texts;
    };
    std::vector<std::string> texts;
    for (QAction* a : main->dxtQualityMenu->actions()) texts.push_back(a->text().toStdString());
    EXPECT_EQ(texts, (std::vector<std::string>{"fast", "normal", "best"}));
    EXPECT_TRUE(main->imageMenu->actions().contains(main->dxtQualityMenu->menuAction()));
    EXPECT_EQ(checked(), std::vector<std::string>{"normal"});

    std::vector<Bytes> converted;
    // Best comes last, so the choice left to be remembered differs from the normal a first start
    // has.
    for (const DxtQuality quality : {DxtQuality::Fast, DxtQuality::Best}) {
        SCOPED_TRACE(dxtQualityName(quality));
        for (const auto& [q, action] : main->dxtQualityActions)
            if (q == quality) action->trigger();
        EXPECT_EQ(checked(), std::vector<std::string>{std::string(dxtQualityName(quality))});
        select(3);
        // Should the conversion ask about a lost alpha, it is answered with Yes.
        dialogs.confirmAnswers = {true};
        convertTo("DXT1")->trigger();
        EXPECT_EQ(text(3, kFormatColumn), "DXT1");
        // Only the form of the text is checked, two figures with two decimals each, since the
        // values depend on the quality.
        EXPECT_TRUE(std::regex_match(main->qualityLabel->text().toStdString(),
                                     std::regex("PSNR [0-9]+\\.[0-9]{2} dB, alpha [0-9]+\\.[0-9]{2} dB")))
            << main->qualityLabel->text().toStdString();
        // The same conversion by the document alone, at that quality.
        const std::string copy = dir.file("copy.txd");
        // Written anew from the original in each pass, so the comparison never starts from the
        // blocks of the pass before.
        writeFile(copy, original);
        Document d;
        ASSERT_FALSE(d.open(copy));
        d.convertTexture(3, RasterFormat::Dxt1, quality);
        EXPECT_EQ(readFile(path), readFile(copy));
        converted.push_back(readFile(path));
        // Takes the texture back to its uncompressed pixels, so the second quality converts the
        // same source as the first.
        main->undo();
        EXPECT_EQ(readFile(path), original);
    }
    // Without this, a quality that had no effect anywhere would still pass the comparisons in the
    // loop.
    EXPECT_NE(converted[0], converted[1]);  // the two qualities give different blocks here
    closeWindows();
    // A new window without a file: the choice is remembered apart from any dictionary.
    start();
    EXPECT_EQ(checked(), std::vector<std::string>{"best"});
}
