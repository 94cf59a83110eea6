// The Qt binding of the dialogs seam, as far as it runs without a person: the filters and texts
// handed to Qt's dialogs.
#include "app/qt_dialogs.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QValidator>

#include <gtest/gtest.h>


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

}  // namespace
