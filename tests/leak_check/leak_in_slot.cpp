// Leaks a block of a size given on the command line inside a slot that Qt calls: "timer" from the
// event loop (a QTimer's timeout), "button" from QAbstractButton::click(). The leak check, run with
// the project's suppressions, must still report it: a suppression that matches any stack passing
// through Qt would hide every leak made in a slot.
#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <cstring>

namespace {

// Kept out of reach of the optimiser and of the leak check's root set once the slot returns.
void* volatile lastBlock = nullptr;

void leak(size_t bytes)
{
    lastBlock = std::malloc(bytes);
    std::memset(lastBlock, 0x5A, bytes);
    lastBlock = nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) return 2;
    const bool fromButton = std::strcmp(argv[1], "button") == 0;
    const auto bytes = static_cast<size_t>(std::atoi(argv[2]));
    QApplication app(argc, argv);
    if (fromButton) {
        QPushButton button;
        QObject::connect(&button, &QPushButton::clicked, [bytes] { leak(bytes); });
        button.click();
        return 0;
    }
    QTimer::singleShot(0, &app, [&app, bytes] {
        leak(bytes);
        app.quit();
    });
    return app.exec();
}
