#pragma once
// The rows of the two event lists: lstEvents with the selected day's items and lstDates
// with the month's events in the list area. Every row keeps its item's index in
// MonthEvents as its item data.
#include <QString>

#include "core/events/Events.h"

class QListWidget;

namespace velmora::gui {

// The selected day's rows: (time, or five blanks) + three blanks + the text trimmed, in
// index order; the first row is selected.
void FillDayRows(QListWidget* list, const EventList& monthEvents, DayNumber day);
// The month's rows without the reminders: the date "dd-MMM" + " - " + the day row.
void FillMonthRows(QListWidget* list, const EventList& monthEvents);
// Selects the first month row whose day is not before day; none when there is none.
void SelectMonthRow(QListWidget* list, int day);
// The day a month row stands for: its first two characters.
int MonthRowDay(const QListWidget* list, int row);
// A row while its event is edited: (time, or five blanks) + two blanks + the description.
QString EditedRowText(bool timed, const QString& time, const QString& description);

}  // namespace velmora::gui
