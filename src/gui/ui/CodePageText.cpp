/*
 * Wraps the code-page conversion for Qt strings and builds the message that names characters which
 * cannot be stored.
 */
#include "gui/ui/CodePageText.h"

#include "core/storage/CodePage.h"

namespace velmora::gui {

std::optional<std::string> ToCodePage(const QString& text, QString* unsupported) {
    std::string bad;
    auto bytes = Utf8ToCp1252(text.toStdString(), &bad);
    // The characters that could not be converted are passed back only on failure, and only when
    // the caller gave a place for them.
    if (!bytes && unsupported) *unsupported = QString::fromStdString(bad);
    return bytes;
}

QString FromCodePage(const std::string& bytes) { return QString::fromStdString(Cp1252ToUtf8(bytes)); }

QString UnsupportedMessage(const QString& characters) {
    return QStringLiteral("These characters cannot be stored: %1\nPlease remove them and try again.").arg(characters);
}

}  // namespace velmora::gui
