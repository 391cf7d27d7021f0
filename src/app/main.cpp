// velmora: the desktop program.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <cstdio>
#include <optional>

#include "app/FirstWindowProbe.h"
#include "core/settings/DataFolder.h"
#include "core/vault/CoreDumps.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/SingleInstance.h"
#include "gui/ui/Resources.h"

int main(int argc, char** argv) {
    velmora::DisableCoreDumps();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setApplicationVersion(QStringLiteral("2.0.1"));
    // The desktop entry, metainfo and icons of the installed program share this id.
    QApplication::setDesktopFileName(QStringLiteral("org.velmora.Velmora"));
    // Hidden in the tray is not ended: only Exit ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Velmora desktop calendar"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption dataDirOption(QStringLiteral("data-dir"), QStringLiteral("The data folder."),
                                           QStringLiteral("DIR"));
    parser.addOption(dataDirOption);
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
