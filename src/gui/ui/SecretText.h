#pragma once
// Passwords as the windows hold them: taken out of their box, which is emptied, and
// turned into the code page's bytes without the conversion's usual copies, so that each
// can be wiped once it has served.
#include <QString>
#include <optional>
#include <string>

class QLineEdit;

namespace velmora::gui {

// The box's text; the box is emptied (its undo history with it). The caller wipes the
// copy with WipeText.
QString TakeSecretText(QLineEdit* edit);
// Overwrites the characters of text, in every copy that shares them, and empties it.
void WipeText(QString& text);
// Overwrites the bytes and empties the string.
void WipeBytes(std::string& bytes);
// The Windows-1252 bytes of text, or nullopt when a character has none; no copy of the
// text is left behind but the result, which the caller wipes.
std::optional<std::string> SecretToCodePage(const QString& text);

}  // namespace velmora::gui
