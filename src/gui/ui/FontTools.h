#pragma once
// Choosing a box's font in the font dialog: the one routine behind every font button
// (cmdDiaryFont, imgFont, cmdNoteFont, cmdEventFont).
#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

class QWidget;

namespace velmora::gui {

struct AppState;

// Rounds to the nearest whole number, halves to the even one: 9.75 -> 10, 10.5 -> 10, 11.5 -> 12.
int RoundHalfEven(double value);

// The text colour a control shows: the text role for boxes and lists, the foreground otherwise.
QColor TextColourOf(const QWidget* w);
// Gives the control the colour as its text colour.
void SetTextColour(QWidget* w, const QColor& colour);

// Runs the font dialog of the window's CommonDlg filled from source (its size rounded to the
// even whole number). On OK the face, size, bold, italic, underline, strikethrough and colour
// go to each target in order, then preview (when given) copies source's font with CopyFont.
// A cancel changes nothing. The tray-ready flag is cleared and the alarm check paused for
// the time of the dialog. True when a font was applied.
bool ChooseFont(AppState& state, QWidget* window, const QWidget* source, const QList<QWidget*>& targets,
                QWidget* preview = nullptr);

}  // namespace velmora::gui
