#pragma once
// The small pictures of the panels' picture buttons, drawn in code so they match any theme.
#include <QIcon>
#include <QPixmap>

namespace velmora::gui {

// A transparent picture of that size in logical pixels, with as many device pixels as the
// densest screen shows: drawn on in logical units, it stays sharp there.
QPixmap IconCanvas(int width, int height);

QIcon SaveIcon();         // a floppy disk
QPixmap FontPicture();    // "Aa" in two colours: the diary's font button
QIcon EditIcon();         // a pencil
QIcon SaveCaptionIcon();  // a tick

}  // namespace velmora::gui
