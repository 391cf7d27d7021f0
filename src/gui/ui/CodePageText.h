#pragma once
// QString <-> the code-page bytes stored in the files. A character the code page
// cannot hold is refused, never turned into '?'.
#include <QString>
#include <optional>
#include <string>

namespace velmora::gui {

// The bytes, or nullopt; then *unsupported lists the characters that cannot be stored.
std::optional<std::string> ToCodePage(const QString& text, QString* unsupported = nullptr);
QString FromCodePage(const std::string& bytes);
// The message telling the user which characters cannot be stored.
QString UnsupportedMessage(const QString& characters);

}  // namespace velmora::gui
