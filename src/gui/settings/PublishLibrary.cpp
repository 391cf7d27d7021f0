#include "gui/settings/PublishLibrary.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QStringList>

namespace velmora::gui {
namespace {

QStringList& extraFolders() {
    static QStringList folders;
    return folders;
}

}  // namespace

void AddPublishModuleFolder(const QString& folder) { extraFolders().prepend(folder); }

const caldav::PublishModule* LoadPublishModule(QString& why) {
    static const caldav::PublishModule* loaded = nullptr;
    if (loaded) return loaded;
    // Beside the program (the build folder), then where the installed program keeps it.
    const QString here = QCoreApplication::applicationDirPath();
    QStringList folders = extraFolders();
    folders << here << here + QStringLiteral("/" VELMORA_PUBLISH_MODULE_DIR);
    for (const QString& dir : folders) {
        QLibrary module(dir + QStringLiteral("/lib") + QString::fromLatin1(caldav::kPublishModuleName));
        const auto entry = reinterpret_cast<caldav::PublishModuleEntry>(module.resolve(caldav::kPublishModuleEntry));
        if (!entry) {
            why = module.errorString();
            continue;
        }
        const caldav::PublishModule* table = entry();
        if (table && table->version == caldav::kPublishModuleVersion) return loaded = table;
        why = QStringLiteral("%1 belongs to another version of the program").arg(module.fileName());
    }
    why = QStringLiteral("the publishing library cannot be loaded: %1").arg(why);
    return nullptr;
}

}  // namespace velmora::gui
