// The window tests run inside the program's own application object, so that errors escaping a
// handler reach the exception reporter, whose dialog is read instead of run.
#include "kit/application.h"
#include "kit/error_reporter.h"
#include "tests/app/app_test_support.h"

#include "tests/support/txd_builder.h"

#include <QDialog>
#include <QSettings>
#include <QStandardPaths>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace pelvanox::test {

std::vector<std::string>& reports()
{
    static std::vector<std::string> texts;
    return texts;
}

}  // namespace pelvanox::test

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    pelvanox::KitApplication app(argc, argv);
    // The window's settings go to a folder of the test run's own, never to the user's.
    QStandardPaths::setTestModeEnabled(true);
    pelvanox::KitApplication::setOrganizationName("PelvanoxTests");
    pelvanox::KitApplication::setApplicationName("app_tests");
    const pelvanox::test::TempDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(settings.path()));
    pelvanox::ErrorReporter::modalRunner = [](QDialog&) {
        if (QPlainTextEdit* box = pelvanox::ErrorReporter::openTextBox())
            pelvanox::test::reports().push_back(box->toPlainText().toStdString());
    };
    pelvanox::ErrorReporter::terminateProcess = [] { ADD_FAILURE() << "the reporter ended the program"; };
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// Qt's platform and font layers keep some allocations until the process ends; under the leak
// checker of sanitized builds they are not ours to report.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libQt6Core\nleak:libQt6Gui\nleak:libQt6Widgets\nleak:libfontconfig\nleak:libglib\n";
}
