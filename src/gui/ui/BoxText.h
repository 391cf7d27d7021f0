#pragma once
// Texts of multi-line boxes <-> the bytes stored in the files. The files break lines with
// CR LF and hold one code-page byte per character; a box breaks lines with "\n".
#include <QString>
#include <optional>
#include <string>

namespace velmora::gui {

// The stored bytes of a box's text, or nullopt when a character cannot be stored; then
// *unsupported lists those characters.
std::optional<std::string> BoxToStored(const QString& boxText, QString* unsupported = nullptr);
// The box text of stored bytes (CR LF, and a lone CR or LF, become "\n").
QString StoredToBox(const std::string& bytes);

}  // namespace velmora::gui
