#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Pelvanox 2.8");
    window.resize(696, 363);
    window.show();
    return app.exec();
}
