// The production bindings of the two seams, as far as they run without a person: the filters and
// texts handed to Qt's dialogs, and a real process started with an argument vector.
#include "app/qt_dialogs.h"
#include "app/qt_process.h"
#include "tests/support/txd_builder.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QValidator>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

using namespace pelvanox;

namespace {

TEST(QtDialogsTest, FiltersBecomeQtNameFilters)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"*.txd|*.txd", "*.txd"},
        {"*.bmp|*.bmp", "*.bmp"},
        {"Bitmaps|*.bmp;*.dib", "Bitmaps (*.bmp *.dib)"},
        {"Dictionaries|*.txd|All|*", "Dictionaries (*.txd);;All (*)"},
    };
    for (const auto& [filter, qt] : cases) EXPECT_EQ(qtFilter(filter).toStdString(), qt) << filter;
}

TEST(QtDialogsTest, CarriageReturnsStartNewLines)
{
    EXPECT_EQ(boxText("one\rtwo\r\nthree").toStdString(), "one\ntwo\nthree");
}

TEST(QtDialogsTest, InputBoxShowsTheNameUpToItsNulAndTakesLatin1Only)
{
    auto dialog = makeInputDialog(nullptr, "rename", "new name:", std::string("abc\0xyz", 7));
    EXPECT_EQ(dialog->windowTitle().toStdString(), "rename");
    EXPECT_EQ(dialog->labelText().toStdString(), "new name:");
    EXPECT_EQ(dialog->textValue().toStdString(), "abc");
    auto* edit = dialog->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->maxLength(), 255);
    ASSERT_NE(edit->validator(), nullptr);
    int at = 0;
    QString latin = QString::fromLatin1("caf\xE9");
    QString wide = QString::fromUtf8("\xC4\x80");  // U+0100 has no Latin-1 byte
    EXPECT_EQ(edit->validator()->validate(latin, at), QValidator::Acceptable);
    EXPECT_EQ(edit->validator()->validate(wide, at), QValidator::Invalid);
}

TEST(QtProcessTest, StartsTheProgramWithTheArgumentsAsGiven)
{
    pelvanox::test::TempDir dir;
    // A shell would split this name, expand $(...) and run what follows the semicolon.
    const std::string odd = dir.file("a \"b\" c;$(touch x) 'd'.txd");
    QtProcessControl process;
    process.start({"/usr/bin/touch", odd});
    for (int i = 0; i < 500 && !std::filesystem::exists(odd); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"a \"b\" c;$(touch x) 'd'.txd"});
}

TEST(QtProcessTest, OwnExecutableIsThisProgram)
{
    QtProcessControl process;
    EXPECT_TRUE(std::filesystem::equivalent(process.ownExecutable(), "/proc/self/exe"));
}

TEST(QtProcessTest, AProgramThatCannotStartThrows)
{
    QtProcessControl process;
    EXPECT_ANY_THROW(process.start({"/nonexistent/pelvanox", "x.txd"}));
}

}  // namespace
