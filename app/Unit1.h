// The main window: the texture list, the picture view, the menus, tool buttons and check boxes, and
// the window side of every command. The commands themselves live in editing/; this window asks the
// user through the Dialogs seam and starts or ends the process through the ProcessControl seam.
#pragma once

#include "app/dialogs.h"
#include "app/process_seam.h"
#include "codecs/bitmap.h"
#include "editing/document.h"
#include "editing/row_texts.h"

#include <QMainWindow>

#include <functional>
#include <string>
#include <vector>

class QAction;
class QDialog;
class QLabel;
class QMenu;
class QScrollArea;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

namespace pelvanox {

class CheckBox;
class ErrorReporter;
class FileDropFilter;
class PushButton;
class Spacer;
class Tabout_wnd;
class Twnd_alpha;
class Twnd_info;

// What opentxd shows when the process is still running after it asked to end itself.
extern const char* const kStillRunningMessage;
// The hint of the start picture, switched off by the first open.
extern const char* const kStartPictureHint;

// Columns of ListView1; "start" and "end" are 0 wide and hidden.
enum ListColumn { colName, colAlphaName, colBpp, colWidth, colHeight, colStart, colSize, colEnd, kColumnCount };
static_assert(int{kColumnCount} == int{kRowColumnCount});

class TPelvanox_wnd : public QMainWindow {
public:
    // `arguments` are the command-line arguments after the program's name; FormShow opens the first
    // when it names an existing file.
    TPelvanox_wnd(Dialogs& dialogs, ProcessControl& process, std::vector<std::string> arguments,
                  QWidget* parent = nullptr);
    ~TPelvanox_wnd() override;

    // The three other windows, created after this one (Pelvanox_wnd first, then wnd_info, about_wnd,
    // wnd_alpha) and handed over here. The main window does not own them.
    void setWindows(Twnd_info* info, Tabout_wnd* about, Twnd_alpha* alpha);

    // --- the handlers, named after their controls ---
    void FormShow();
    void btn_openClick();
    void ZEB_dragdrop1filesdropped(int numitems, const QStringList& list);
    void opentxd(const std::string& path);
    void terminatenow();

    void ListView1SelectItem(QTreeWidgetItem* item, bool selected);
    void alpClick();
    void box_usealpClick();
    void ListView1ColumnClick(int column);
    bool ListView1Editing(QTreeWidgetItem* item);
    void ListView1Edited(QTreeWidgetItem* item, const std::string& text);
    void ListView1Click();
    void ListView1MouseDown();

    void btn_exportClick();
    void btn_importClick();
    void btn_renameClick();
    void btn_renamealphaClick();
    void btn_deleteClick();
    void btn_duplicateClick();
    void btn_NewimageClick();
    void CreatenewTXD1Click();
    void aboutClick();
    void btn_imageeditorClick();
    void btn_alphaviewClick();
    void alphamixdraw();

    // --- state shared with the other windows and the commands ---
    int FileBusy = 0;
    bool OpenedOnce = false;
    std::string CurrentPath;
    Bitmap picture;                   // what txdview shows; export saves it, the mix view mixes it

    // The selected row's record, or null with no selection.
    const TextureRecord* selectedRow() const;
    QTreeWidgetItem* selectedItem() const;
    // The record of a list item.
    const TextureRecord& rowOf(const QTreeWidgetItem* item) const;
    size_t indexOf(const QTreeWidgetItem* item) const;
    int rowCount() const { return static_cast<int>(document_.rowCount()); }

    // Runs the about window modally; tests replace it so that no modal loop runs.
    std::function<void(QDialog&)> modalRunner;

    // --- controls, named as placed ---
    QAction* OpenTXD1;
    QAction* CreatenewTXD1;
    QAction* btn_rename;
    QAction* btn_renamealpha;
    QAction* btn_Newimage;
    QAction* btn_import;
    QAction* btn_export;
    QAction* btn_delete;
    QAction* btn_duplicate;
    QAction* About1;
    QMenu* File1;
    QMenu* Image1;

    QWidget* Panel3;
    PushButton* btn_new;
    PushButton* btn_open;
    PushButton* btn_import1;
    PushButton* btn_export1;
    PushButton* btn_alphaview;
    PushButton* about;
    Spacer* ZEB_spacer4;
    Spacer* ZEB_spacer3;
    Spacer* ZEB_spacer2;
    Spacer* ZEB_spacer_;
    Spacer* ZEB_spacer1;
    CheckBox* box_mirror;

    QTreeWidget* ListView1;
    QSplitter* Splitter1;
    QWidget* Panel_;
    CheckBox* alp;
    CheckBox* box_usealp;
    PushButton* btn_imageeditor;
    QScrollArea* ScrollBox1;
    QLabel* txdview;

    FileDropFilter* ZEB_dragdrop1;
    ErrorReporter* ZEB_friendlyexception1;

    // Remembered names of the four file dialogs.
    std::string OpenDialog1Name;
    std::string OpenDialog2Name;
    std::string SaveDialog1Name;
    std::string SaveDialog2Name;

    // Gives the texture list the keyboard focus.
    void focusList();

protected:
    void showEvent(QShowEvent* event) override;
    // The program ends when the main window is closed, whatever other window is still open.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildBody();
    void layoutStrip();
    void enableFileControls();
    void fillList();
    void setRowName(QTreeWidgetItem* item, int column, const std::string& text);
    void showPicture();
    void renameByDialog(NameKind which, const char* prompt, int column);

    Dialogs& dialogs_;
    ProcessControl& process_;
    std::vector<std::string> arguments_;
    Document document_;
    bool formShown_ = false;

    Twnd_info* wnd_info_ = nullptr;
    Tabout_wnd* about_wnd_ = nullptr;
    Twnd_alpha* wnd_alpha_ = nullptr;
};

// The running program's main window, set by main().
extern TPelvanox_wnd* Pelvanox_wnd;

}  // namespace pelvanox
