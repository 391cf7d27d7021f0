#pragma once
// The small pictures of the panels' picture buttons, drawn in code so they match any theme.
#include <QIcon>
#include <QPixmap>

namespace velmora::gui {

QIcon SaveIcon();       // a floppy disk
QPixmap FontPicture();  // "Aa" in two colours: the diary's font button
QIcon EditIcon();       // a pencil
QIcon SaveCaptionIcon();  // a tick

}  // namespace velmora::gui
