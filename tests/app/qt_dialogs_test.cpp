// The Qt binding of the dialogs seam, as far as it runs without a person: the filters and texts
// handed to Qt's dialogs, and the real file dialog, run without a modal loop, whose choice reaches
// the program as the file system's bytes.
#include "app/qt_dialogs.h"
#include "tests/support/txd_builder.h"

#include <QFileInfo>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QLineEdit>
#include <QListView>
#include <QProgressDialog>
#include <QTest>
#include <QValidator>

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

using namespace pelvanox;

namespace {

TEST(QtDialogsTest, FiltersReachTheDialogAsItsNameFilters)
{
    const std::vector<std::pair<std::string, QStringList>> cases = {
        {"*.txd", {"*.txd"}},
        {"PNG pictures (*.png);;BMP pictures (*.bmp)", {"PNG pictures (*.png)", "BMP pictures (*.bmp)"}},
        {"Bitmaps (*.bmp *.dib)", {"Bitmaps (*.bmp *.dib)"}},
    };
    for (const auto& [filter, nameFilters] : cases) {
        auto dialog = makeFileDialog(nullptr, filter, "", QFileDialog::AcceptOpen);
        EXPECT_EQ(dialog->nameFilters(), nameFilters) << filter;
    }
}

TEST(QtDialogsTest, ASaveDialogAddsTheExtensionOfAFilterOfOnePattern)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"PNG pictures (*.png)", "png"}, {"*.txd", "txd"}, {"Bitmaps (*.bmp *.dib)", ""}, {"All (*)", ""}, {"", ""}};
    for (const auto& [nameFilter, suffix] : cases)
        EXPECT_EQ(filterSuffix(QString::fromStdString(nameFilter)).toStdString(), suffix) << nameFilter;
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

QString shown(const std::string& bytes) { return QFile::decodeName(QByteArray::fromStdString(bytes)); }

// Picks `file` in the dialog's list once the dialog has read its folder, and accepts.
void pickAndAccept(QFileDialog& dialog, const std::string& file)
{
    auto* model = dialog.findChild<QFileSystemModel*>();
    auto* list = dialog.findChild<QListView*>("listView");
    ASSERT_NE(model, nullptr);
    ASSERT_NE(list, nullptr);
    // The model reads the folder in the background; the entry is found by the name the list shows.
    const QString wanted = QFileInfo(shown(file)).fileName();
    QModelIndex entry;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QModelIndex folder = list->rootIndex();
        for (int row = 0; row < model->rowCount(folder); ++row)
            if (model->fileName(model->index(row, 0, folder)) == wanted) entry = model->index(row, 0, folder);
        return entry.isValid();
    }));
    list->selectionModel()->select(entry, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    static_cast<QDialog&>(dialog).accept();  // the dialog's own accept, as its Open button runs it
}

TEST(QtDialogsTest, AFilePickedInTheDialogsListIsChosenByItsBytes)
{
    test::TempDir dir;
    for (const std::string name : {"caf\xC3\xA9.txd", "plain name.txd"}) {
        SCOPED_TRACE(name);
        test::writeFile(dir.file(name), {1});
        std::string remembered;
        auto dialog = makeFileDialog(nullptr, "*.txd", remembered, QFileDialog::AcceptOpen);
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setDirectory(shown(dir.path()));
        dialog->show();
        pickAndAccept(*dialog, dir.file(name));
        EXPECT_EQ(fileDialogChoice(*dialog, remembered), dir.file(name));
        EXPECT_EQ(remembered, dir.file(name));
    }
}

// Qt shows the byte 0xE9 of a name that is not UTF-8 as U+FFFD (and its list leaves such files
// out); a remembered name of that kind, accepted, is still the file's bytes, and so is a folder of
// that kind on the way to a new file.
TEST(QtDialogsTest, ARememberedNameThatIsNotUtf8IsChosenByItsBytes)
{
    test::TempDir dir;
    test::writeFile(dir.file("caf\xE9.txd"), {1});
    test::writeFile(dir.file("caf\xE8 other.txd"), {1});  // shows as U+FFFD too, under another name
    std::filesystem::create_directory(dir.file("d\xE9"));
    struct Case {
        std::string path;
        QFileDialog::AcceptMode mode;
    };
    const std::vector<Case> cases = {{dir.file("caf\xE9.txd"), QFileDialog::AcceptOpen},
                                     {dir.file("d\xE9/out.bmp"), QFileDialog::AcceptSave}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string remembered = c.path;
        auto dialog = makeFileDialog(nullptr, "*.txd", remembered, c.mode);
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->show();
        static_cast<QDialog*>(dialog.get())->accept();
        EXPECT_EQ(fileDialogChoice(*dialog, remembered), c.path);
        EXPECT_EQ(remembered, c.path);
    }
}

// A remembered name that ends in '/' is the folder the dialog starts in, with no file chosen.
TEST(QtDialogsTest, ARememberedFolderIsWhereTheDialogStarts)
{
    test::TempDir dir;
    std::filesystem::create_directory(dir.file("start here"));
    auto dialog = makeFileDialog(nullptr, "*.txd", dir.file("start here") + "/", QFileDialog::AcceptOpen);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    EXPECT_EQ(QFileInfo(dialog->directory().path()).canonicalFilePath(),
              QFileInfo(shown(dir.file("start here"))).canonicalFilePath());
    EXPECT_TRUE(dialog->selectedFiles().isEmpty() ||
                QFileInfo(dialog->selectedFiles().front()).isDir());
}

// A name typed without an extension takes the selected filter's: PNG first, BMP once chosen.
TEST(QtDialogsTest, ANameWithoutAnExtensionTakesTheSelectedFiltersOne)
{
    test::TempDir dir;
    const std::string filter = "PNG pictures (*.png);;BMP pictures (*.bmp)";
    for (const auto& [chosenFilter, expected] : std::vector<std::pair<QString, std::string>>{
             {QString(), "shot.png"}, {"BMP pictures (*.bmp)", "shot.bmp"}}) {
        SCOPED_TRACE(expected);
        std::string remembered = dir.file("shot");
        auto dialog = makeFileDialog(nullptr, filter, remembered, QFileDialog::AcceptSave);
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        if (!chosenFilter.isEmpty()) {
            dialog->selectNameFilter(chosenFilter);
            emit dialog->filterSelected(chosenFilter);  // as the dialog's filter box says it
        }
        dialog->show();
        static_cast<QDialog*>(dialog.get())->accept();
        EXPECT_EQ(fileDialogChoice(*dialog, remembered), dir.file(expected));
    }
}

TEST(QtDialogsTest, AFolderDialogStartsInItsFolderAndChoosesAFolder)
{
    test::TempDir dir;
    std::filesystem::create_directory(dir.file("pictures"));
    std::string folder = dir.file("pictures");
    auto dialog = makeFolderDialog(nullptr, "Import folder", folder);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    EXPECT_EQ(dialog->windowTitle(), "Import folder");
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    EXPECT_EQ(QFileInfo(dialog->directory().path()).canonicalFilePath(),
              QFileInfo(shown(dir.file("pictures"))).canonicalFilePath());
    dialog->show();
    static_cast<QDialog*>(dialog.get())->accept();
    const auto chosen = fileDialogChoice(*dialog, folder);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(QFileInfo(shown(*chosen)).canonicalFilePath(), QFileInfo(shown(dir.file("pictures"))).canonicalFilePath());
    EXPECT_EQ(folder, *chosen);
}

TEST(QtDialogsTest, AProgressBoxFollowsTheCommandUntilItIsCancelled)
{
    auto dialog = makeProgressDialog(nullptr, "exporting pictures...");
    EXPECT_EQ(dialog->labelText(), "exporting pictures...");
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(dialog->minimumDuration(), 500);
    EXPECT_TRUE(progressStep(*dialog, 1, 4));
    EXPECT_EQ(dialog->maximum(), 4);
    EXPECT_EQ(dialog->value(), 1);
    // Done is not the end: the box stays for the command's next phase.
    EXPECT_TRUE(progressStep(*dialog, 4, 4));
    EXPECT_TRUE(progressStep(*dialog, 0, 2));
    EXPECT_EQ(dialog->value(), 0);
    // Counts beyond an int are scaled.
    EXPECT_TRUE(progressStep(*dialog, size_t{1} << 40, size_t{1} << 41));
    EXPECT_EQ(dialog->maximum(), INT_MAX);
    EXPECT_NEAR(dialog->value(), INT_MAX / 2, 2);
    dialog->cancel();
    EXPECT_FALSE(progressStep(*dialog, 2, 4));
}

TEST(QtDialogsTest, ACancelledFileDialogKeepsTheRememberedName)
{
    std::string remembered = "/nowhere/x.txd";
    auto dialog = makeFileDialog(nullptr, "*.txd", remembered, QFileDialog::AcceptOpen);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->show();
    dialog->reject();
    EXPECT_EQ(fileDialogChoice(*dialog, remembered), std::nullopt);
    EXPECT_EQ(remembered, "/nowhere/x.txd");
}

}  // namespace
