/*
 * Loads the publishing library on first use and keeps its table in a function-local static for the
 * rest of the process. Folders added through AddPublishModuleFolder are handed to
 * ResolveProgramModule as extra places to look.
 */
#include "gui/settings/PublishLibrary.h"

#include <QStringList>

#include "gui/ui/ProgramModule.h"

namespace velmora::gui {
namespace {

QStringList& extraFolders() {
    static QStringList folders;
    return folders;
}

}  // namespace

// Prepending puts the folder added last at the front of the list.
void AddPublishModuleFolder(const QString& folder) { extraFolders().prepend(folder); }

const caldav::PublishModule* LoadPublishModule(QString& why) {
    // Only a successful load is stored, so after a failure the next call searches again.
    static const caldav::PublishModule* loaded = nullptr;
    if (loaded) return loaded;
    // A library of another build is refused, not called.
    const auto sameBuild = [](QFunctionPointer entry, const QString& file, QString& why) {
        // The entry is called here only to read the table's version; a null table or another
        // version rejects this file and names it in why.
        const caldav::PublishModule* table = reinterpret_cast<caldav::PublishModuleEntry>(entry)();
        if (table && table->version == caldav::kPublishModuleVersion) return true;
        why = QStringLiteral("%1 belongs to another version of the program").arg(file);
        return false;
    };
    if (const QFunctionPointer entry = ResolveProgramModule(caldav::kPublishModuleName, caldav::kPublishModuleEntry,
                                                            extraFolders(), why, sameBuild))
        return loaded = reinterpret_cast<caldav::PublishModuleEntry>(entry)();
    // The reason from the search is wrapped into one message for the caller.
    why = QStringLiteral("the publishing library cannot be loaded: %1").arg(why);
    return nullptr;
}

}  // namespace velmora::gui
