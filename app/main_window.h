// The main window: the texture list, the picture pane, the menus, tool buttons and check boxes,
// the status bar, and the window side of every command. The commands themselves are the
// document's; this window asks the user through the Dialogs seam and shows the document again
// whenever it reloads.
#pragma once

#include "app/dialogs.h"
#include "app/window_settings.h"
#include "codecs/bitmap.h"
#include "editing/document.h"

#include <QByteArray>
#include <QList>
#include <QMainWindow>
#include <QPoint>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;

namespace pelvanox {

class AboutDialog;
class AlphaMixWindow;
class DocumentSignals;
class CheckBox;
class ErrorReporter;
class FileDropFilter;
class HeaderInfoWindow;
class PicturePane;
class PushButton;
class TextureList;

class MainWindow : public QMainWindow {
public:
    // `arguments` are the file arguments of the command line; the first is opened when the window
    // is first shown. One that can't be opened is reported, and the start screen stays. `undoCache` is where undo
    // keeps the copies it can't keep beside a dictionary.
    MainWindow(Dialogs& dialogs, std::vector<std::string> arguments, QWidget* parent = nullptr,
               const std::string& undoCache = standardUndoCache());
    ~MainWindow() override;

    // The three other windows, created after this one and handed over here; not owned.
    void setWindows(HeaderInfoWindow* headerInfo, AboutDialog* about, AlphaMixWindow* alphaMix);

    // The user's cache folder of the program: the generic cache location's "pelvanox".
    static std::string standardUndoCache();

    const Document& document() const { return document_; }
    // The document itself, for work on it beside the window's commands; the views follow it all the same.
    Document& document() { return document_; }
    // The document's events as signals, which every view of it follows.
    DocumentSignals& documentSignals() const { return *documentSignals_; }
    // The current row of the list (single-row commands act on it), and every selected row.
    std::optional<size_t> selectedRow() const;
    std::vector<size_t> selectedRows() const;
    // Whether the open dictionary may be written: a file is open and the document is not read-only.
    bool writable() const;

    // --- opening and closing ---
    void openFromArguments();
    void openWithDialog();
    // "Open from archive...": an archive chosen in the file dialog, then one of its dictionaries
    // in the archive dialog, opened as ARCHIVE:NAME (main_window_archive.cpp).
    void openFromArchive();
    void openArchive(const std::string& archive);
    // Opens the first of the dropped files (their paths as the file system's bytes).
    void openDropped(const QList<QByteArray>& paths);
    // Files dropped at `at` (the window's coordinates). Pictures go into the dictionary: one into
    // the row it was dropped on, after a question; several each into the row of its name, as
    // Import folder matches them, in one step. Off the rows a picture does nothing but say so.
    // Otherwise the first file is opened when it starts as a dictionary does; one that doesn't
    // is refused with a message, and the open dictionary stays.
    void filesDropped(const QList<QByteArray>& paths, QPoint at);
    // Opens `path` (bytes as the file system has them) in this window, asking about trailing
    // bytes, and selects and shows its first row. A file that is no dictionary is refused with a
    // message; the list is then empty and nothing can be written.
    void open(const std::string& path);
    // Opens an entry of the recent files; one that is gone leaves the list instead.
    void openRecent(const std::string& path);
    // Closes the dictionary: no rows, the plain caption, nothing to write to.
    void closeDictionary();

    // --- the display ---
    // Shows a row's picture in the current view mode, its header in the box and grid, and what it
    // is in the status bar.
    void showRow(size_t row);
    void showSelectedRow();
    // The alpha used box over several selected rows: checked or not when they agree, partial when
    // they differ (a click then sets them all on).
    void showAlphaUsedOfSelection();

    // --- commands ---
    // Delete, duplicate, convert, the mip chain, resize and alpha used act on every selected row as
    // one step (asking once); the others on the current row.
    void exportSelected();
    void importIntoSelected();
    // Imports the picture file `path` into `row` in the mode the boxes set.
    void importInto(size_t row, const std::string& path);
    void renameSelected();
    void renameAlphaOfSelected();
    void renameInList(size_t row, const std::string& name);
    void setAlphaUsedOfSelected(bool used);
    void writeHeaderFields(const std::array<std::string, kInfoFieldCount>& texts);
    void deleteSelected();
    void duplicateSelected();
    void appendNewImage();
    void createDictionary();
    // Each undo or redo gives the file back as it was and selects the row of the same number.
    void undo();
    void redo();
    // Exports the selected rows into a folder the user chooses, as PNG or BMP files, and says what
    // was written.
    void exportSelectedRows();
    // Imports the pictures of a folder into the textures they are named after, in the mode the
    // boxes set, and says what matched, what was skipped and what failed.
    void importFolder();
    // The format changes of the current row, each one change and one undo step.
    void convertSelected(RasterFormat format);
    void setMipChainOfSelected(bool on);
    void resizeSelected();
    // What an import takes from the picture, by the boxes.
    ImportOptions importOptions() const;
    void showAbout();
    void toggleHeaderInfo();
    void showAlphaMix();

    // Keeps the window's geometry and the splitter's state for the next start.
    void saveSettings();

    // Runs the about window modally; tests replace it so that no modal loop runs.
    std::function<void(QDialog&)> modalRunner;

    // --- controls ---
    QMenu* fileMenu;
    QMenu* recentMenu;
    QMenu* editMenu;
    QMenu* imageMenu;
    QMenu* convertMenu;
    QMenu* viewMenu;
    QAction* openAction;
    QAction* openArchiveAction;
    QAction* createAction;
    QAction* closeAction;
    QAction* quitAction;
    QAction* undoAction;
    QAction* redoAction;
    QAction* selectAllAction;
    QAction* renameAction;
    QAction* renameAlphaAction;
    QAction* newImageAction;
    QAction* importAction;
    QAction* exportAction;
    QAction* importFolderAction;
    QAction* exportSelectedAction;
    QAction* colourAndAlphaAction;  // checked with colourAndAlphaBox
    QAction* deleteAction;
    QAction* duplicateAction;
    std::vector<std::pair<RasterFormat, QAction*>> convertActions;
    QMenu* dxtQualityMenu;  // fast, normal, best: checkable, one checked, remembered
    std::vector<std::pair<DxtQuality, QAction*>> dxtQualityActions;
    QAction* makeMipsAction;
    QAction* clearMipsAction;
    QAction* resizeAction;
    QAction* fitAction;
    QAction* actualSizeAction;
    QAction* zoomInAction;
    QAction* zoomOutAction;
    QAction* aboutAction;
    QAction* alphaMixAction;    // the tool bar's alone
    QAction* headerInfoAction;  // the picture pane's alone

    QWidget* toolBar;
    PushButton* newButton;
    PushButton* openButton;
    PushButton* importButton;
    PushButton* exportButton;
    PushButton* alphaMixButton;
    CheckBox* flipOnImportBox;
    CheckBox* colourAndAlphaBox;
    PushButton* aboutButton;

    QSplitter* splitter;
    QLineEdit* filterField;
    TextureList* textureList;
    PicturePane* picturePane;
    CheckBox* alphaModeBox;     // the pane's
    CheckBox* checkerboardBox;  // the pane's
    CheckBox* alphaUsedBox;     // the pane's

    QLabel* formatLabel;
    QLabel* sizeLabel;
    QLabel* levelsLabel;
    QLabel* fileSizeLabel;
    QLabel* zoomLabel;
    QLabel* qualityLabel;  // how far the last conversion came out
    QLabel* pixelLabel;  // the texel under the mouse: where it is and its red, green, blue and alpha
    QLabel* warningLabel;  // what the last reading of the rows found that can't be real
    QLabel* banner;        // the same above the list: the damage, a dictionary of no textures

    FileDropFilter* dropFilter;
    ErrorReporter* errorReporter;

    // The names the four file dialogs remember, and the folders of the two folder dialogs.
    std::string openDialogName;
    std::string importDialogName;
    std::string exportDialogName;
    std::string createDialogName;
    std::string importFolderName;
    std::string exportFolderName;

    // Gives the texture list the keyboard focus.
    void focusList();

protected:
    void showEvent(QShowEvent* event) override;
    // The program ends when the main window is closed, whatever other window is still open.
    void closeEvent(QCloseEvent* event) override;

private:
    // The row selected after a command that read the rows again: the one of the same number, the
    // last, or every row that was selected.
    enum class RowAfter { Same, Last, Selection };
    enum class FileDialog { Open, Import, Export, Create };

    void buildMenus();
    void buildEditMenu();
    void buildFormatMenu();
    void buildViewMenu();
    void buildToolBar();
    void buildBody();
    void buildStatusBar();
    void restoreSettings();
    // Enables what a file allows: showing and exporting once one is open, writing while the
    // document is writable; sets the caption to match.
    void updateControls();
    // Undo and redo enabled while the document is writable and has a step, named after it.
    void updateHistoryActions();
    // The views follow the document's events.
    void followDocument();
    // An in-place change of a row: its texts in the list, and when it is shown, in the status bar
    // and the info grid.
    void rowChanged(size_t row);
    void updateCaption();
    // The document's warnings in the status bar: the first, and how many more its tooltip holds.
    void showWarnings();
    void rebuildRecentMenu();
    void rememberRecent(const std::string& path);
    // The document read its rows again: the list shows them, the status bar its warnings.
    void rowsReloaded();
    void showStatus(std::optional<size_t> row);
    void showZoom();
    // Whether a rename to a texture name another row holds goes ahead (asked, default No).
    bool confirmUniqueName(size_t row, const std::string& name);
    // The texel under the mouse in the pixel label, read from the shown row's pictures.
    void showTexel(std::optional<QPoint> texel);
    void renameByDialog(NameKind which, const char* prompt);
    // Asks a file dialog, starting in its remembered name (or, the first time, the folder it was
    // last used in), and remembers the choice and its folder.
    std::optional<std::string> askFile(FileDialog which, bool save, const std::string& filter);
    std::string& dialogName(FileDialog which);
    // Asks a folder dialog, starting in `folder` (or, the first time, the folder it was last used
    // in under `key`), and remembers the choice.
    std::optional<std::string> askFolder(const QString& key, const std::string& caption, std::string& folder);
    // Runs a document command. A refusal is shown in a message box; whenever the document read its
    // rows again meanwhile, the list shows them with the row of the same number (or, after the
    // command completed, the row `after` names) selected and displayed. False when refused.
    bool runCommand(const std::function<void()>& command, RowAfter after = RowAfter::Same,
                    const std::function<void()>& beforeShowing = {});
    void undoOrRedo(bool undo);
    // Runs a change of several rows and lists the rows it passed over under `done`.
    void changeSelectedRows(const std::function<RowsReport()>& change, const std::string& done);

    Dialogs& dialogs_;
    std::vector<std::string> arguments_;
    Document document_;
    std::unique_ptr<DocumentSignals> documentSignals_;  // goes before the document
    WindowSettings settings_;
    Bitmap picture_;  // the colour or alpha picture of the shown row; export saves it
    // The shown row's colour and alpha pictures, read for the pixel label when the mouse first
    // comes over the picture; none until then and after every new display.
    struct PointedPictures {
        size_t row = 0;
        Bitmap colour, alpha;
        bool ownAlpha = false;
    };
    std::optional<PointedPictures> pointed_;
    std::optional<size_t> levelsOf_;  // the row whose levels the level chooser offers
    bool shownOnce_ = false;
    bool rowsReloaded_ = false;

    HeaderInfoWindow* headerInfo_ = nullptr;
    AboutDialog* about_ = nullptr;
    AlphaMixWindow* alphaMix_ = nullptr;
};

}  // namespace pelvanox
