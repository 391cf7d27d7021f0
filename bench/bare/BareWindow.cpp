// The yardsticks of the start-up benchmark: the least a Qt 6 Widgets program does to show
// a window (QApplication + QMainWindow), and with --text the same window holding one line
// of text, which is what the toolkit's text path (font configuration, font database, the
// first font engine) adds to any window that shows a word. Timed by the same probe as the
// program.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <cstring>

#include "app/FirstWindowProbe.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(900, 640);
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0) window.setCentralWidget(new QLabel(QStringLiteral("Velmora")));
    velmora::app::FirstWindowProbe::watch(window);
    window.show();
    return app.exec();
}
