/*
 * Follows an error from a failing event handler to the user: the application catches what escapes
 * a widget, passes its text to the installed handler, and ErrorReporter shows it in a dialog. The
 * fixture replaces the reporter's two static hooks, so a dialog is described instead of run and a
 * termination is counted instead of carried out. A report made while a dialog is open joins it,
 * and one made afterwards opens a new one. The last test sends events past the application to see
 * controls report failures themselves.
 */
#include "kit/error_reporter.h"

#include "kit/application.h"
#include "kit/check_box.h"
#include "kit/position_bar.h"
#include "kit/push_button.h"
#include "kit_support.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QLabel>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace pelvanox;
using namespace kittest;

namespace {

// A widget whose handler of a custom event fails, as a command handler does when a file call fails.
class FailingWidget : public QWidget {
public:
    // Lies above QEvent::User, the range that Qt leaves to programs.
    static constexpr QEvent::Type failType = QEvent::Type(QEvent::User + 17);
    std::function<void()> fail = [] { throw std::runtime_error("File not found"); };

protected:
    bool event(QEvent* e) override
    {
        // Throws before QWidget::event() is reached, so the error leaves this function and travels
        // into Qt's event delivery.
        if (e->type() == failType) fail();
        return QWidget::event(e);
    }
};

bool raiseIn(FailingWidget& w)
{
    QEvent e(FailingWidget::failType);
    // sendEvent() goes through the application object, which is where an escaped error can be
    // caught; a direct call of event() would bypass it.
    return QApplication::sendEvent(&w, &e);
}

// What a dialog looked like while it ran.
struct Shown {
    QString title;
    QSize size;
    Qt::WindowFlags flags;
    QString label;
    QRect labelGeometry;
    QRect pictureGeometry;
    QImage picture;
    QString text;
    QRect textGeometry;
    bool readOnly = false;
    bool alwaysScroll = false;
    QRect closeGeometry;
    QString closeText;
    bool closeHasFocus = false;
    bool hasTerminate = false;
    QRect terminateGeometry;
    QString terminateText;
};

// The hooks are static, so one test's replacements would reach the tests after it if TearDown()
// did not put the old ones back.
class ErrorReporterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedRunner = ErrorReporter::modalRunner;
        savedTerminate = ErrorReporter::terminateProcess;
        // Takes the place of the modal loop and returns at once without showing the dialog. The
        // snapshot is taken before during() runs, so it holds the dialog's first state and
        // survives a during() that throws.
        ErrorReporter::modalRunner = [this](QDialog& d) {
            shown.push_back(describe(d));
            if (during) during(d);
        };
        ErrorReporter::terminateProcess = [this] { ++terminations; };
    }
    void TearDown() override
    {
        ErrorReporter::modalRunner = savedRunner;
        ErrorReporter::terminateProcess = savedTerminate;
    }

    // Copies values out, because tests look at them after showError() has returned. A child that
    // is not found leaves its fields at their defaults, which a test then sees as a mismatch. The
    // geometry is read from a dialog that has not been shown, so the reporter has to lay it out
    // before calling the runner.
    static Shown describe(QDialog& d)
    {
        Shown s;
        s.title = d.windowTitle();
        s.size = d.size();
        s.flags = d.windowFlags();
        if (auto* label = d.findChild<QLabel*>(QStringLiteral("label"))) {
            s.label = label->text();
            s.labelGeometry = label->geometry();
        }
        if (auto* picture = d.findChild<QLabel*>(QStringLiteral("picture"))) {
            s.pictureGeometry = picture->geometry();
            // A fixed format with an alpha channel lets the tests read colour and transparency
            // directly.
            s.picture = picture->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        }
        if (auto* box = d.findChild<QPlainTextEdit*>(QStringLiteral("text"))) {
            s.text = box->toPlainText();
            s.textGeometry = box->geometry();
            s.readOnly = box->isReadOnly();
            s.alwaysScroll = box->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
        }
        if (auto* close = d.findChild<PushButton*>(QStringLiteral("close"))) {
            s.closeGeometry = close->geometry();
            s.closeText = close->text();
            // focusWidget() names the child that will have the focus once the window is active, so
            // this works on a hidden dialog, where hasFocus() would be false.
            s.closeHasFocus = d.focusWidget() == close;
        }
        if (auto* terminate = d.findChild<PushButton*>(QStringLiteral("terminate"))) {
            s.hasTerminate = true;
            s.terminateGeometry = terminate->geometry();
            s.terminateText = terminate->text();
        }
        return s;
    }

    std::vector<Shown> shown;
    // What a test does with the dialog while it counts as open; left empty when the snapshot is
    // enough.
    std::function<void(QDialog&)> during;
    int terminations = 0;

private:
    std::function<void(QDialog&)> savedRunner;
    std::function<void()> savedTerminate;
};

TEST_F(ErrorReporterTest, TheApplicationRoutesEscapedErrorsToTheInstalledHandler)
{
    std::vector<QString> messages;
    KitApplication::setErrorHandler([&](const QString& m) { messages.push_back(m); });
    FailingWidget w;
    EXPECT_FALSE(raiseIn(w));
    // An int carries no message, so the handler gets a fixed text for it.
    w.fail = [] { throw 42; };
    raiseIn(w);
    w.fail = [] {};
    // Without a throw the event ends in QObject::event(), which returns true for types from
    // QEvent::User up.
    EXPECT_TRUE(raiseIn(w));
    // The handler is global and refers to locals of this test, so it has to be removed before they
    // go.
    KitApplication::setErrorHandler(nullptr);
    EXPECT_EQ(messages, (std::vector<QString>{QStringLiteral("File not found"), QStringLiteral("unknown error")}));
}

TEST_F(ErrorReporterTest, AFailingHandlerDoesNotLetTheErrorLeaveTheEventLoop)
{
    // A throwing handler is the last point from which an error could still get into Qt's event
    // delivery, which does not support exceptions passing through it.
    KitApplication::setErrorHandler([](const QString&) { throw std::runtime_error("again"); });
    FailingWidget w;
    EXPECT_NO_THROW(raiseIn(w));
    KitApplication::setErrorHandler(nullptr);
}

TEST_F(ErrorReporterTest, InstallsItsHandlerAndPutsThePreviousOneBack)
{
    int previous = 0;
    KitApplication::setErrorHandler([&](const QString&) { ++previous; });
    {
        ErrorReporter reporter;
        FailingWidget w;
        raiseIn(w);
        EXPECT_EQ(previous, 0);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, QStringLiteral("File not found"));
    }
    KitApplication::reportError(QStringLiteral("x"));
    EXPECT_EQ(previous, 1);

    // A handler installed after the reporter stays when the reporter goes.
    int later = 0;
    {
        ErrorReporter reporter;
        // The reporter's handler is no longer the installed one when its destructor runs, so
        // restoring the previous handler there would wipe out this newer one.
        KitApplication::setErrorHandler([&](const QString&) { ++later; });
    }
    KitApplication::reportError(QStringLiteral("y"));
    EXPECT_EQ(later, 1);
    KitApplication::setErrorHandler(nullptr);
}

TEST_F(ErrorReporterTest, TheDialogIsLaidOutAsDesigned)
{
    ErrorReporter reporter;
    reporter.setTerminateButtonShown(true);
    reporter.showError(QStringLiteral("Read beyond end of file"));
    ASSERT_EQ(shown.size(), 1u);
    const Shown& s = shown[0];
    EXPECT_EQ(s.title, QStringLiteral("Pelvanox 2.8"));
    EXPECT_EQ(s.size, QSize(379, 193));
    EXPECT_FALSE(s.flags & Qt::WindowCloseButtonHint);
    // This flag lets a window leave out title bar buttons that Qt would otherwise add by default.
    EXPECT_TRUE(s.flags & Qt::CustomizeWindowHint);
    EXPECT_EQ(s.label, QStringLiteral("Pelvanox 2.8 reported Error : "));
    EXPECT_EQ(s.labelGeometry.topLeft(), QPoint(35, 8));
    EXPECT_EQ(s.pictureGeometry, QRect(8, 8, 16, 16));
    EXPECT_EQ(s.text, QStringLiteral("Read beyond end of file"));
    // The numbers belong together: the text ends at 8 + 358 = 366, as does close at 287 + 79,
    // which leaves 13 to the right edge. terminate ends at 170 + 110 = 280, 7 before close.
    EXPECT_EQ(s.textGeometry, QRect(8, 35, 358, 100));
    EXPECT_TRUE(s.readOnly);
    EXPECT_TRUE(s.alwaysScroll);
    EXPECT_EQ(s.closeGeometry, QRect(287, 142, 79, 22));
    EXPECT_EQ(s.closeText, QStringLiteral("close"));
    EXPECT_TRUE(s.closeHasFocus);
    EXPECT_TRUE(s.hasTerminate);
    EXPECT_EQ(s.terminateGeometry, QRect(170, 142, 110, 22));
    EXPECT_EQ(s.terminateText, QStringLiteral("terminate program"));
    EXPECT_FALSE(ErrorReporter::isDialogOpen());
}

TEST_F(ErrorReporterTest, WithoutTerminateButtonOnlyCloseIsShownAtTheSamePlace)
{
    ErrorReporter reporter;
    reporter.showError(QStringLiteral("Disk full"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(shown[0].hasTerminate);
    EXPECT_EQ(shown[0].closeGeometry, QRect(287, 142, 79, 22));
}

// 379 x 193 is the dialog's smallest size; made larger, the text box takes the room and the
// buttons stay at the bottom right.
TEST_F(ErrorReporterTest, AWiderDialogWidensTheTextAndKeepsTheButtonsInTheCorner)
{
    ErrorReporter reporter;
    reporter.setTerminateButtonShown(true);
    QSize smallest;
    during = [&](QDialog& d) {
        smallest = d.minimumSize();
        d.resize(500, 260);
        // The dialog is not shown, so resize() alone would not move the children; the layout is
        // told its new area directly.
        d.layout()->setGeometry(d.rect());
        shown.push_back(describe(d));
    };
    reporter.showError(QStringLiteral("e"));
    // The first snapshot comes from the fixture at the designed size, the second from during after
    // the resize.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(smallest, QSize(379, 193));
    const Shown& wide = shown[1];
    // The margins are those of the small dialog, where 379 - 21 = 358 and 193 - 93 = 100. At 500
    // by 260 the text becomes 479 by 167, close moves to (408, 209) and terminate to (291, 209).
    EXPECT_EQ(wide.textGeometry, QRect(8, 35, 500 - 21, 260 - 93));
    EXPECT_EQ(wide.closeGeometry, QRect(500 - 13 - 79, 260 - 29 - 22, 79, 22));
    EXPECT_EQ(wide.terminateGeometry, QRect(500 - 13 - 79 - 7 - 110, 260 - 29 - 22, 110, 22));
    EXPECT_EQ(wide.labelGeometry.topLeft(), QPoint(35, 8));
}

TEST_F(ErrorReporterTest, ThePictureIsTheErrorSignOnATransparentBackground)
{
    ErrorReporter reporter;
    reporter.showError(QStringLiteral("e"));
    ASSERT_EQ(shown.size(), 1u);
    const QImage& p = shown[0].picture;
    ASSERT_EQ(p.size(), QSize(16, 16));
    EXPECT_EQ(qAlpha(p.pixel(0, 15)), 0);
    EXPECT_EQ(qAlpha(p.pixel(0, 0)), 0);
    // The red is checked as a range, the white at (4, 4) exactly.
    const QRgb red = p.pixel(7, 3);
    EXPECT_EQ(qAlpha(red), 255);
    EXPECT_GT(qRed(red), 200);
    EXPECT_LT(qGreen(red), 50);
    EXPECT_EQ(p.pixel(4, 4), qRgba(255, 255, 255, 255));
}

TEST_F(ErrorReporterTest, LineBreaksInTheTextStartNewLines)
{
    ErrorReporter reporter;
    // The pair \r\n is one break; counted as two it would leave an empty line after "one".
    reporter.showError(QStringLiteral("one\r\ntwo\nthree\rfour"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("one\ntwo\nthree\nfour"));
}

TEST_F(ErrorReporterTest, AReportWhileADialogIsOpenAddsALineToIt)
{
    ErrorReporter reporter;
    QString textAtEnd;
    // Runs inside the outer showError(). It reports in both ways, by an error that escapes a
    // widget and by a direct call. If either opened another dialog, the runner would call this
    // function again and shown would grow past 1.
    during = [&](QDialog& d) {
        EXPECT_TRUE(ErrorReporter::isDialogOpen());
        EXPECT_NE(ErrorReporter::openTextBox(), nullptr);
        // An error of a window behind the dialog, while the dialog runs.
        FailingWidget behind;
        behind.fail = [] { throw std::runtime_error("File access denied"); };
        raiseIn(behind);
        reporter.showError(QStringLiteral("I/O error 5"));
        textAtEnd = d.findChild<QPlainTextEdit*>(QStringLiteral("text"))->toPlainText();
    };
    reporter.showError(QStringLiteral("File not found"));
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(textAtEnd, QStringLiteral("File not found\nFile access denied\nI/O error 5"));
    EXPECT_FALSE(ErrorReporter::isDialogOpen());
    EXPECT_EQ(ErrorReporter::openTextBox(), nullptr);
}

TEST_F(ErrorReporterTest, TwoReportsInARowOpenTwoDialogs)
{
    ErrorReporter reporter;
    // The runner returns at once, so this dialog is already closed when the second report comes.
    reporter.showError(QStringLiteral("first"));
    reporter.showError(QStringLiteral("second"));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, QStringLiteral("first"));
    EXPECT_EQ(shown[1].text, QStringLiteral("second"));
}

TEST_F(ErrorReporterTest, IgnoredErrorsLeaveNoTrace)
{
    ErrorReporter reporter;
    reporter.setIgnoreErrors(true);
    FailingWidget w;
    // An escaped error and a direct call must both be dropped.
    raiseIn(w);
    reporter.showError(QStringLiteral("x"));
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(ErrorReporter::isDialogOpen());
}

TEST_F(ErrorReporterTest, AFailingDialogIsDroppedAndTheNextReportShowsAgain)
{
    ErrorReporter reporter;
    // The snapshot has been taken by the time this throws, so the failed dialog counts too and
    // shown ends at 2.
    during = [](QDialog&) { throw std::runtime_error("no screen"); };
    EXPECT_NO_THROW(reporter.showError(QStringLiteral("one")));
    EXPECT_FALSE(ErrorReporter::isDialogOpen());
    during = nullptr;
    reporter.showError(QStringLiteral("two"));
    EXPECT_EQ(shown.size(), 2u);
}

TEST_F(ErrorReporterTest, OnlyTheButtonsEndTheDialog)
{
    // closes says whether the action must end the dialog, and ending it has to mean Accepted.
    struct Step {
        const char* name;
        std::function<void(QDialog&, PushButton&)> act;
        bool closes;
    };
    const Step steps[] = {
        {"escape", [](QDialog&, PushButton& close) { keyDown(close, Qt::Key_Escape); }, false},
        {"escape to the dialog",
            [](QDialog& d, PushButton&) {
                // QDialog by itself rejects on Escape and hides on close(), so these steps pass
                // only if the dialog keeps both from happening.
                QKeyEvent e(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(&d, &e);
            },
            false},
        {"window close request", [](QDialog& d, PushButton&) { d.close(); }, false},
        {"enter", [](QDialog&, PushButton& close) { keyDown(close, Qt::Key_Return); }, true},
        {"space",
            [](QDialog&, PushButton& close) {
                keyDown(close, Qt::Key_Space);
                keyUp(close, Qt::Key_Space);
            },
            true},
        {"click",
            [](QDialog&, PushButton& close) {
                press(close, {5, 5});
                release(close, {5, 5});
            },
            true},
    };
    for (const Step& step : steps) {
        ErrorReporter reporter;
        // Both start values stand for a dialog that is still open, so a closing step that never
        // ran cannot pass.
        bool visibleAfter = true;
        int result = -1;
        during = [&](QDialog& d) {
            // Shown for real here, because isVisible() is how the test sees whether the step
            // closed it.
            d.show();
            auto* close = d.findChild<PushButton*>(QStringLiteral("close"));
            ASSERT_NE(close, nullptr);
            step.act(d, *close);
            visibleAfter = d.isVisible();
            result = d.result();
            d.hide();
        };
        reporter.showError(QStringLiteral("x"));
        EXPECT_EQ(!visibleAfter, step.closes) << step.name;
        EXPECT_EQ(result == QDialog::Accepted, step.closes) << step.name;
    }
}

TEST_F(ErrorReporterTest, TerminateProgramEndsTheProcess)
{
    ErrorReporter reporter;
    reporter.setTerminateButtonShown(true);
    during = [](QDialog& d) {
        auto* terminate = d.findChild<PushButton*>(QStringLiteral("terminate"));
        ASSERT_NE(terminate, nullptr);
        press(*terminate, {5, 5});
        release(*terminate, {5, 5});
    };
    reporter.showError(QStringLiteral("x"));
    EXPECT_EQ(terminations, 1);
}

// A plain test without the fixture, so terminateProcess is still the default one.
TEST(ErrorReporterProcess, TheDefaultTerminateEndsAtOnceWithExitCodeZero)
{
    // The threadsafe style starts the test program afresh for the child process, which matters in
    // a program that may have threads running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // exit(3) is reached only if terminateProcess() returns, and the child would then miss the
    // expected code 0.
    EXPECT_EXIT(
        {
            ErrorReporter::terminateProcess();
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace

// A slot that fails during the user's input is reported by the control itself, without the
// error passing through Qt's event delivery: the events below go straight to the controls'
// event() and bypass the application object. Set from code, a check box's failing slot fails
// into the code that set it.
namespace {

// event() is protected in QWidget but public in QObject, so the call goes through the base class
// and still reaches the control's override. Taking an rvalue lets callers pass a temporary, which
// lives until the call is over.
void deliver(QObject& target, QEvent&& event) { target.event(&event); }

QMouseEvent mouse(QEvent::Type type, QPoint at)
{
    // After a release the left button is no longer held, so the set of held buttons is empty
    // although the event still names the left one.
    return QMouseEvent(type, QPointF(at), QPointF(at), Qt::LeftButton,
                       type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
}

}  // namespace

TEST(ControlErrors, InputHandlersReportAndAssignmentsFromCodeThrow)
{
    std::vector<QString> messages;
    KitApplication::setErrorHandler([&](const QString& m) { messages.push_back(m); });
    auto fail = [] { throw std::runtime_error("Disk full"); };

    PushButton button;
    QObject::connect(&button, &PushButton::clicked, fail);
    deliver(button, mouse(QEvent::MouseButtonPress, {5, 5}));
    deliver(button, mouse(QEvent::MouseButtonRelease, {5, 5}));
    deliver(button, QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));

    CheckBox box;
    QObject::connect(&box, &CheckBox::toggled, fail);
    deliver(box, mouse(QEvent::MouseButtonPress, {3, 3}));
    deliver(box, mouse(QEvent::MouseButtonRelease, {3, 3}));
    deliver(box, QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier));

    PositionBar bar;
    QObject::connect(&bar, &PositionBar::valueChanged, fail);
    deliver(bar, mouse(QEvent::MouseButtonPress, {40, 5}));
    // A drag step: no button caused the move, but the left one is held.
    deliver(bar, QMouseEvent(QEvent::MouseMove, QPointF(60, 5), QPointF(60, 5), Qt::NoButton, Qt::LeftButton, Qt::NoModifier));

    // Two failures from each control: a click and Return on the button, a click and Space on the
    // box, the press at 40 and the drag to 60 on the bar.
    EXPECT_EQ(messages.size(), 6u);
    for (const QString& m : messages) EXPECT_EQ(m, QStringLiteral("Disk full"));
    // toggled() comes only on a change. The click checked the box and Space unchecked it again, so
    // assigning true is a change and runs the failing slot.
    EXPECT_THROW(box.setChecked(true), std::runtime_error);
    KitApplication::setErrorHandler(nullptr);
}
