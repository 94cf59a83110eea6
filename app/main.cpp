// pelvanox [--help | --version] [FILE]: the editor's start and end. Creates the four windows in
// their order and runs the event loop; the main window opens FILE when it is shown.
#include "app/about_dialog.h"
#include "app/alpha_mix_window.h"
#include "app/command_line.h"
#include "app/header_info_window.h"
#include "app/main_window.h"
#include "app/qt_dialogs.h"
#include "kit/application.h"
#include "pelvanox/version.h"

#include <QByteArray>
#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool hasText(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

// Without a display Qt's platform would fail with many lines and an abort; say it in one.
bool displayNamed(int argc, char** argv)
{
    if (hasText("QT_QPA_PLATFORM") || hasText("DISPLAY") || hasText("WAYLAND_DISPLAY")) return true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0) return true;
    return false;
}

QByteArray firstWarning;

// While the application starts, the platform's complaints are held back; a fatal one ends the
// program with the first of them as its one line.
void startupMessages(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (firstWarning.isEmpty() && type != QtDebugMsg && type != QtInfoMsg) firstWarning = text.toLocal8Bit();
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "pelvanox: cannot open the window: %s\n",
                     (firstWarning.isEmpty() ? text.toLocal8Bit() : firstWarning).constData());
        std::_Exit(1);
    }
}

void nameTheApplication()
{
    // The settings (recent files, folders, geometry) live under ~/.config/Pelvanox/.
    QCoreApplication::setOrganizationName("Pelvanox");
    QCoreApplication::setApplicationName("Pelvanox");
    QCoreApplication::setApplicationVersion(PELVANOX_VERSION);
}

}  // namespace

int main(int argc, char** argv)
{
    // --help and --version need no display.
    if (const pelvanox::CommandLine early = pelvanox::readCommandLine({argv + 1, argv + argc});
        early.help || early.version) {
        QCoreApplication core(argc, argv);
        nameTheApplication();
        std::fputs((early.help ? pelvanox::commandLineHelp() : pelvanox::commandLineVersion()).c_str(), stdout);
        return 0;
    }
    if (!displayNamed(argc, argv)) {
        std::fputs("pelvanox: no display to show the window on (DISPLAY and WAYLAND_DISPLAY are not set)\n", stderr);
        return 1;
    }
    qInstallMessageHandler(startupMessages);
    pelvanox::KitApplication app(argc, argv);
    qInstallMessageHandler(nullptr);
    nameTheApplication();

    // Qt has taken its own options out of argv; what remains is ours.
    const pelvanox::CommandLine line = pelvanox::readCommandLine({argv + 1, argv + argc});
    if (!line.error.empty()) {
        std::fprintf(stderr, "pelvanox: %s\n", line.error.c_str());
        return 1;
    }
    pelvanox::QtDialogs dialogs;

    pelvanox::MainWindow mainWindow(dialogs, line.files);
    dialogs.setParent(&mainWindow);
    pelvanox::HeaderInfoWindow headerInfo(&mainWindow);
    pelvanox::AboutDialog about(dialogs, &mainWindow);
    pelvanox::AlphaMixWindow alphaMix(&mainWindow);
    mainWindow.setWindows(&headerInfo, &about, &alphaMix);

    mainWindow.show();
    return app.exec();
}
