// velmora: the desktop program.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <cstdio>
#include <optional>
#include <string_view>

#include "app/FirstWindowProbe.h"
#include "app/StartWarmup.h"
#include "core/settings/DataFolder.h"
#include "core/vault/CoreDumps.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/SingleInstance.h"
#include "gui/ui/Resources.h"

namespace {

// The name and version the options, the windows and the desktop show.
void NameProgram() {
    QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.0.1"));
}

void AddOptions(QCommandLineParser& parser, const QCommandLineOption& dataDir) {
    parser.setApplicationDescription(QStringLiteral("Velmora desktop calendar"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(dataDir);
}

// Help and version are text for the terminal: asked for alone, they need no display.
bool AsksForTextOnly(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a(argv[i]);
        if (a == "-h" || a == "-?" || a == "--help" || a == "--help-all" || a == "-v" || a == "--version") return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    velmora::DisableCoreDumps();
    const QCommandLineOption dataDirOption(QStringLiteral("data-dir"), QStringLiteral("The data folder."),
                                           QStringLiteral("DIR"));
    if (AsksForTextOnly(argc, argv)) {
        // The window's application object ends the program where there is no display.
        QCoreApplication app(argc, argv);
        NameProgram();
        QCommandLineParser parser;
        AddOptions(parser, dataDirOption);
        parser.process(app);  // prints and ends the program
        return 0;
    }
    using velmora::app::StartWarmup;
    const StartWarmup fonts(StartWarmup::Part::Fonts);
    QApplication app(argc, argv);
    // Declared after the application object, so that it is done before that object goes.
    const StartWarmup imagePlugins(StartWarmup::Part::ImagePlugins);
    NameProgram();
    // The desktop entry, metainfo and icons of the installed program share this id.
    QApplication::setDesktopFileName(QStringLiteral("org.velmora.Velmora"));
    // Hidden in the tray is not ended: only Exit ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    AddOptions(parser, dataDirOption);
    parser.process(app);

    std::optional<std::filesystem::path> given;
    if (parser.isSet(dataDirOption)) given = std::filesystem::absolute(parser.value(dataDirOption).toStdString());
    const std::filesystem::path exeDir = QCoreApplication::applicationDirPath().toStdString();
    const std::filesystem::path dataDir = velmora::ResolveDataFolder(given, exeDir);

    // Every window, the password prompt and the message boxes included, wears the icon.
    QApplication::setWindowIcon(velmora::gui::ProgramIcon(dataDir));

    velmora::gui::SingleInstance instance(dataDir);
    if (instance.activateRunning()) return 0;
    if (!instance.listen()) {
        // Started at the same moment as another: the one that took the name is asked to show.
        if (instance.activateRunning()) return 0;
        // Said, never a silent end: another user may hold the name, or the folder is not private.
        std::fprintf(stderr, "velmora: cannot take the single-instance socket %s\n",
                     velmora::gui::SingleInstance::serverName(dataDir).toLocal8Bit().constData());
        return 1;
    }

    velmora::gui::StartOptions options;
    options.dataDir = dataDir;
    options.executable = QCoreApplication::applicationFilePath().toStdString();
    velmora::gui::MainWindow window(std::move(options));
    // Refused (Cancel at the password prompt, an unreadable folder): not a success.
    if (!window.load()) return 1;
    QObject::connect(&window, &velmora::gui::MainWindow::programEnded, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    QObject::connect(&instance, &velmora::gui::SingleInstance::activationRequested, &window,
                     &velmora::gui::MainWindow::mnuCalendar_Click);
    velmora::app::FirstWindowProbe::watch(window);
    window.show();
    return app.exec();
}
