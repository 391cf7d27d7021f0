/*
 * Tries each folder in turn, the caller's folders first, then the program's folder and its module
 * folder. It returns the first symbol that resolves and passes the check.
 */
#include "gui/ui/ProgramModule.h"

#include <QCoreApplication>
#include <QLibrary>

namespace velmora::gui {

QFunctionPointer ResolveProgramModule(const char* name, const char* symbol, const QStringList& firstFolders,
                                      QString& why, const ModuleCheck& check) {
    const QString here = QCoreApplication::applicationDirPath();
    QStringList folders = firstFolders;
    folders << here << here + QStringLiteral("/" VELMORA_MODULE_DIR);
    for (const QString& dir : folders) {
        QLibrary module(dir + QStringLiteral("/lib") + QString::fromLatin1(name));
        const QFunctionPointer found = module.resolve(symbol);
        // A folder that fails only updates why and the loop moves on, so why holds the last
        // failure's reason, from the loader or from check.
        if (!found)
            why = module.errorString();
        else if (!check || check(found, module.fileName(), why))
            return found;
    }
    return nullptr;
}

}  // namespace velmora::gui
