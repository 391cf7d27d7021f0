#pragma once
// The program's own libraries loaded at run time (the alarm's player, publishing): found
// beside the program (the build folder), then where the installed program keeps them.
#include <QFunctionPointer>
#include <QString>
#include <QStringList>
#include <functional>

namespace velmora::gui {

// Whether a library's symbol will do; why says what is wrong with file when it will not.
using ModuleCheck = std::function<bool(QFunctionPointer symbol, const QString& file, QString& why)>;

// The symbol of lib<name>.so, looked for in firstFolders, then in the usual two places; the
// first library whose symbol check accepts (any, without a check). Null, with why set, when
// there is none.
QFunctionPointer ResolveProgramModule(const char* name, const char* symbol, const QStringList& firstFolders,
                                      QString& why, const ModuleCheck& check = {});

}  // namespace velmora::gui
