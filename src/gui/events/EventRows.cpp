/*
 * Builds the text rows of the day list and the month list from the month's items, and reads a day
 * back from a month row. Each row keeps the index of its item, counted from 1, as its Qt::UserRole
 * data, so callers go from a row to its item without parsing text. The fills run under a
 * QSignalBlocker, so clearing and refilling emits no selection signals, and callers refresh the
 * details themselves.
 */
#include "gui/events/EventRows.h"

#include <QDate>
#include <QListWidget>
#include <QLocale>

#include "gui/ui/CodePageText.h"

namespace velmora::gui {

namespace {

// Untimed rows get five blanks in place of an "HH:MM" time, so descriptions line up in a
// fixed-pitch font.
const QString kBlankTime(5, ' ');

QString Shown(std::string_view bytes) { return FromCodePage(std::string(bytes)); }

QString DayRowText(const EventItem& item) {
    return (item.timeFlag ? Shown(item.time) : kBlankTime) + QStringLiteral("   ") + Shown(TrimView(item.text));
}

void AddRow(QListWidget* list, const QString& text, int index) {
    auto* row = new QListWidgetItem(text);
    row->setData(Qt::UserRole, index);
    list->addItem(row);
}

}  // namespace

void FillDayRows(QListWidget* list, const EventList& monthEvents, DayNumber day) {
    const QSignalBlocker block(list);
    list->clear();
    // Items are indexed from 1 to upper() inclusive; that index is what each row stores.
    for (int i = 1; i <= monthEvents.upper(); ++i)
        if (monthEvents[i].occurrenceDay == day) AddRow(list, DayRowText(monthEvents[i]), i);
    // Selecting under the blocker sends no currentRowChanged, so the panel has to show the details
    // itself.
    if (list->count() > 0) list->setCurrentRow(0);
}

void FillMonthRows(QListWidget* list, const EventList& monthEvents) {
    const QSignalBlocker block(list);
    list->clear();
    const QLocale locale;
    for (int i = 1; i <= monthEvents.upper(); ++i) {
        const EventItem& item = monthEvents[i];
        if (item.IsReminder()) continue;
        const Date d = DayNumberToDate(item.occurrenceDay);
        AddRow(list,
               locale.toString(QDate(d.year, d.month, d.day), QStringLiteral("dd-MMM")) + QStringLiteral(" - ") +
                   DayRowText(item),
               i);
    }
}

int MonthRowDay(const QListWidget* list, int row) {
    const QListWidgetItem* item = list->item(row);
    // A missing row, or text without leading digits, gives 0, which callers take as no day.
    return item ? item->text().left(2).toInt() : 0;
}

void SelectMonthRow(QListWidget* list, int day) {
    const QSignalBlocker block(list);
    for (int i = 0; i < list->count(); ++i) {
        // The first row at or after the day wins: with rows for days 3, 10 and 21, day 12 selects
        // the row for 21.
        if (MonthRowDay(list, i) >= day) {
            list->setCurrentRow(i);
            return;
        }
    }
    // With no such row (day 25 in that example), the selection is cleared.
    list->setCurrentRow(-1);
}

QString EditedRowText(bool timed, const QString& time, const QString& description) {
    return (timed ? time : kBlankTime) + QStringLiteral("  ") + description.trimmed();
}

}  // namespace velmora::gui
