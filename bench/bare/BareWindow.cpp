// The yardstick of the start-up benchmark: the least a Qt 6 Widgets program does to show
// a window (QApplication + QMainWindow), timed by the same probe as the program.
#include <QApplication>
#include <QMainWindow>

#include "app/FirstWindowProbe.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(900, 640);
    velmora::app::FirstWindowProbe::watch(window);
    window.show();
    return app.exec();
}
