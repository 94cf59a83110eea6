// The main window: the texture list, the picture pane, the menus, tool buttons and check boxes,
// and the window side of every command. The commands themselves are the document's; this window
// asks the user through the Dialogs seam and shows the document again whenever it reloads.
#pragma once

#include "app/dialogs.h"
#include "codecs/bitmap.h"
#include "editing/document.h"

#include <QByteArray>
#include <QList>
#include <QMainWindow>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QDialog;
class QMenu;
class QSplitter;

namespace pelvanox {

class AboutDialog;
class AlphaMixWindow;
class CheckBox;
class ErrorReporter;
class FileDropFilter;
class HeaderInfoWindow;
class PicturePane;
class PushButton;
class TextureList;

class MainWindow : public QMainWindow {
public:
    // `arguments` are the command-line arguments after the program's name; the first is opened
    // when the window is first shown, if it names an existing file.
    MainWindow(Dialogs& dialogs, std::vector<std::string> arguments, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The three other windows, created after this one and handed over here; not owned.
    void setWindows(HeaderInfoWindow* headerInfo, AboutDialog* about, AlphaMixWindow* alphaMix);

    const Document& document() const { return document_; }
    std::optional<size_t> selectedRow() const;

    // --- opening ---
    void openFromArguments();
    void openWithDialog();
    // Opens the first of the dropped files (their paths as the file system's bytes).
    void openDropped(const QList<QByteArray>& paths);
    // Opens `path` (bytes as the file system has them) in this window, asking about trailing
    // bytes, and selects and shows its first row.
    void open(const std::string& path);

    // --- the display ---
    // Shows a row's picture in the current alpha channel mode, and its header in the box and grid.
    void showRow(size_t row);
    void showSelectedRow();

    // --- commands ---
    void exportSelected();
    void importIntoSelected();
    void renameSelected();
    void renameAlphaOfSelected();
    void renameInList(size_t row, const std::string& name);
    void setAlphaUsedOfSelected(bool used);
    void writeHeaderFields(const std::array<std::string, kInfoFieldCount>& texts);
    void deleteSelected();
    void duplicateSelected();
    void appendNewImage();
    void createDictionary();
    void showAbout();
    void toggleHeaderInfo();
    void showAlphaMix();

    // Runs the about window modally; tests replace it so that no modal loop runs.
    std::function<void(QDialog&)> modalRunner;

    // --- controls ---
    QMenu* fileMenu;
    QMenu* imageMenu;
    QAction* openAction;
    QAction* createAction;
    QAction* renameAction;
    QAction* renameAlphaAction;
    QAction* newImageAction;
    QAction* importAction;
    QAction* exportAction;
    QAction* deleteAction;
    QAction* duplicateAction;
    QAction* aboutAction;

    QWidget* toolBar;
    PushButton* newButton;
    PushButton* openButton;
    PushButton* importButton;
    PushButton* exportButton;
    PushButton* alphaMixButton;
    CheckBox* flipOnImportBox;
    PushButton* aboutButton;

    QSplitter* splitter;
    TextureList* textureList;
    PicturePane* picturePane;
    CheckBox* alphaModeBox;  // the pane's
    CheckBox* alphaUsedBox;  // the pane's

    FileDropFilter* dropFilter;
    ErrorReporter* errorReporter;

    // The names the four file dialogs remember.
    std::string openDialogName;
    std::string importDialogName;
    std::string exportDialogName;
    std::string createDialogName;

    // Gives the texture list the keyboard focus.
    void focusList();

protected:
    void showEvent(QShowEvent* event) override;
    // The program ends when the main window is closed, whatever other window is still open.
    void closeEvent(QCloseEvent* event) override;

private:
    enum class RowAfter { Same, Last };

    void buildMenus();
    void buildToolBar();
    void buildBody();
    void enableFileControls();
    void renameByDialog(NameKind which, const char* prompt);
    // Runs a document command. A refusal is shown in a message box; whenever the document read its
    // rows again meanwhile, the list shows them with the row of the same number (or, after the
    // command completed, the row `after` names) selected and displayed. False when refused.
    bool runCommand(const std::function<void()>& command, RowAfter after = RowAfter::Same,
                    const std::function<void()>& beforeShowing = {});

    Dialogs& dialogs_;
    std::vector<std::string> arguments_;
    Document document_;
    Bitmap picture_;  // what the pane shows; export saves it
    bool shownOnce_ = false;
    bool rowsReloaded_ = false;

    HeaderInfoWindow* headerInfo_ = nullptr;
    AboutDialog* about_ = nullptr;
    AlphaMixWindow* alphaMix_ = nullptr;
};

}  // namespace pelvanox
