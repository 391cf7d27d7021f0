#pragma once
// Telling the user that a text cannot be stored, and that a move waits for it. One user
// action gets one message: the message shown when a box is left is not repeated by the
// move that the same click then attempts and refuses.
#include <QString>

class QWidget;

namespace velmora::gui {

// Shows text unless a refusal was already told while the current user action is handled.
void TellRefusal(QWidget* parent, const QString& text);

// The message of a refused move: what (say "The Diary text") holds characters.
QString MoveRefusedMessage(const QString& what, const QString& characters);

}  // namespace velmora::gui
