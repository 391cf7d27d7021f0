// The GUI tests run from their own folder: they find the publishing module where the
// build puts it, beside the program.
#include <QFileInfo>

#include "gui/settings/PublishLibrary.h"

namespace {
[[maybe_unused]] const bool registered =
    (velmora::gui::AddPublishModuleFolder(QFileInfo(QStringLiteral(VELMORA_APP_PATH)).absolutePath()), true);
}  // namespace
