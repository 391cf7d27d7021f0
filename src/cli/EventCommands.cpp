// Commands on events: the month's and today's lists, adding, deleting, due alarms.
#include <cctype>
#include <cstdint>
#include <memory>

#include "CliContext.h"
#include "core/events/Alarm.h"
#include "core/events/EventChecks.h"
#include "core/events/Events.h"
#include "core/keys/KeyStore.h"

namespace velmora::cli {

namespace {

// Stored texts for display: padding (spaces, or the zeros of a never-written field) removed.
std::string Shown(std::string_view text) {
    // Spaces and NUL bytes both count as padding and are trimmed from the two ends only, so inner
    // spaces stay: "  Walk\0\0" becomes "Walk", and an all-padding field becomes an empty string.
    auto pad = [](char c) { return c == ' ' || c == '\0'; };
    while (!text.empty() && pad(text.front())) text.remove_prefix(1);
    while (!text.empty() && pad(text.back())) text.remove_suffix(1);
    // The code-page conversion runs on the trimmed bytes, so padding never reaches FromCodePage.
    return FromCodePage(std::string(text));
}

// The kind is shown as "remind" for reminder items in place of their stored kind text; index is
// the caller's position of the item in its list.
nlohmann::json ItemJson(int index, const EventItem& item) {
    return {
        {"index", index},
        {"occurrence", IsoDate(DayNumberToDate(item.occurrenceDay))},
        {"first", IsoDate(DayNumberToDate(item.firstDay))},
        {"kind", item.IsReminder() ? std::string("remind") : Shown(item.kind)},
        {"text", Shown(item.text)},
        {"frequency", Shown(item.frequency)},
        {"time_flag", item.timeFlag},
        {"time", Shown(item.time)},
        {"repeat_limited", item.repeatLimited},
        {"repeat_count", item.repeatCount},
        {"alarm", item.alarm},
        {"lead", Shown(item.alarmLead)},
        {"advance", item.advance},
        {"advance_days", item.advanceDays},
        {"special_font", item.specialFont},
        {"record", item.record},
        {"note_id", item.noteId},
    };
}

nlohmann::json ListJson(const EventList& list) {
    nlohmann::json out = nlohmann::json::array();
    // The list is walked from 1 through upper() inclusive, so the printed indices start at 1, the
    // same numbering delete-event takes for its index argument.
    for (int i = 1; i <= list.upper(); ++i) out.push_back(ItemJson(i, list[i]));
    return out;
}

// "YYYY-MM" or a usage error.
std::pair<int, int> ParseMonthArg(const std::string& text) {
    // The length check refuses any text that is not exactly seven characters before parsing, and
    // the appended "-01" turns a month into a full date: "2024-03" parses as the first of March
    // 2024 and yields month 3, year 2024.
    Date d;
    if (text.size() != 7 || !ParseIsoDate(text + "-01", d))
        throw CLI::ValidationError("month", "expected a month YYYY-MM, got '" + text + "'");
    // The pair is month first, then year, the order the callers unpack as [m, y] and pass on to
    // BuildMonthEvents.
    return {d.month, d.year};
}

// The clock of this run: the system's time of day on --today's date.
Clock RunClock(CliContext& ctx) {
    // The date is captured by value once; each call of the returned clock reads the system time
    // afresh and replaces only its date, so the time of day moves while the date stays on
    // --today's.
    const Date today = ctx.today();
    return [today] {
        DateTime t = SystemNow();
        t.date = today;
        return t;
    };
}

// reading: the command changes nothing, so no data key is made for it.
EventStore& OpenEvents(CliContext& ctx, std::unique_ptr<EventStore>& holder, bool reading = false) {
    Clock clock = RunClock(ctx);
    Storage& s = ctx.storage();
    // The store lives in the caller's holder, so the returned reference is valid only as long as
    // that holder. Reading commands get the read key, every other command the data key.
    holder = std::make_unique<EventStore>(s, reading ? ctx.readKey() : ctx.dataKey(), std::move(clock));
    return *holder;
}

// The canonical entry of a list matching text without case, or a usage error.
template <std::size_t N>
std::string ListEntry(const std::string_view (&entries)[N], const std::string& text, const char* what) {
    // Lengths are compared first, then each byte upper-cased through unsigned char so bytes above
    // 127 never reach toupper as negative values. The entry's own spelling is returned: if the
    // list holds "Once only", the text "ONCE ONLY" gives back "Once only".
    for (std::string_view e : entries) {
        if (e.size() != text.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < e.size() && same; ++i)
            same = std::toupper(static_cast<unsigned char>(e[i])) == std::toupper(static_cast<unsigned char>(text[i]));
        if (same) return std::string(e);
    }
    // Reached when no entry has the same length and letters, so an empty text fails unless the
    // list itself holds an empty entry.
    throw CLI::ValidationError(what, "'" + text + "' is not one of the offered values");
}

// "H:MM" or "HH:MM".
// The time box's default for a new event: the next full hour, "H:00".
std::string NextFullHour(const DateTime& now) { return std::to_string((now.hour + 1) % 24) + ":00"; }

}  // namespace

// Each option writes into a shared_ptr that the callback also holds, so the parsed values outlive
// this function; ctx is captured by reference and must outlive the parse.
void RegisterEventCommands(CLI::App& app, CliContext& ctx) {
    {
        auto* cmd = app.add_subcommand("events", "the month's event occurrences and advance reminders");
        auto month = std::make_shared<std::string>();
        cmd->add_option("month", *month, "YYYY-MM")->required();
        cmd->callback([&ctx, month] {
            const auto [m, y] = ParseMonthArg(*month);
            std::unique_ptr<EventStore> holder;
            // Opened for reading, so this listing needs only the read key.
            EventStore& events = OpenEvents(ctx, holder, true);
            // A failed build is reported as a read error on eventsr.db, and nothing is printed.
            if (!events.BuildMonthEvents(m, y)) throw ReadError(ctx.storage(), "eventsr.db");
            PrintJson(ListJson(events.MonthEvents));
        });
    }
    {
        auto* cmd = app.add_subcommand("today", "today's event occurrences (--today)");
        cmd->callback([&ctx] {
            std::unique_ptr<EventStore> holder;
            EventStore& events = OpenEvents(ctx, holder, true);
            // BuildTodayEvents takes no date argument; the store was given the run's clock, whose
            // date is --today's.
            if (!events.BuildTodayEvents()) throw ReadError(ctx.storage(), "eventsr.db");
            PrintJson(ListJson(events.TodayEvents));
        });
    }
    {
        auto* cmd = app.add_subcommand("add-event", "store a new event as the Events panel's Add and Save do");
        auto date = std::make_shared<std::string>();
        auto text = std::make_shared<std::string>();
        auto frequency = std::make_shared<std::string>();
        auto time = std::make_shared<std::string>();
        // Both repeat and advance default to 1, and that value is stored even when the option is
        // absent; the repeatLimited and advance flags record whether the option was given.
        auto repeat = std::make_shared<std::int32_t>(1);
        auto alarm = std::make_shared<std::string>();
        auto advance = std::make_shared<std::int32_t>(1);
        auto note = std::make_shared<std::string>();
        cmd->add_option("date", *date, "first date, YYYY-MM-DD")->required();
        cmd->add_option("text", *text, "the description")->required();
        cmd->add_option("--frequency", *frequency, "Once only, Daily, Weekly, Bi-Weekly, Monthly, Bi-Monthly, Yearly");
        cmd->add_option("--time", *time, "time of day HH:MM");
        cmd->add_option("--repeat", *repeat, "repeat only this many times");
        cmd->add_option("--alarm", *alarm, "alarm with this lead: 0 min ... 5 hour");
        cmd->add_option("--advance", *advance, "remind this many days before");
        cmd->add_option("--note", *note, "the event's note for this day");
        // cmd is captured so that count() can tell a given option from one left at its default.
        cmd->callback([&ctx, cmd, date, text, frequency, time, repeat, alarm, advance, note] {
            const Date d = ParseDateArg(*date);
            const std::string freq =
                cmd->count("--frequency") ? ListEntry(kFrequencies, *frequency, "--frequency") : "Once only";
            const std::string lead = cmd->count("--alarm") ? ListEntry(kAlarmLeads, *alarm, "--alarm") : "0 min";
            // --time is checked only when it is given; an absent time is filled in later.
            const bool timed = cmd->count("--time") > 0;
            if (timed && !IsClockTime(*time))
                throw CLI::ValidationError("--time", "expected a time of day HH:MM, got '" + *time + "'");
            const bool noted = cmd->count("--note") > 0;
            const std::string description = ToCodePage(*text);
            // Giving --note counts as noted even when the text is empty, so an empty note is still
            // written.
            const std::string noteBytes = noted ? ToCodePage(*note) : std::string();
            // Only the NoDescription outcome stops the command; any other check result lets the
            // event be stored.
            if (CheckEventFields(description, timed, false, *time) == EventCheck::NoDescription)
                throw CliError("nothing to store: the event has neither a description nor a time");

            std::unique_ptr<EventStore> holder;
            EventStore& events = OpenEvents(ctx, holder);
            Storage& s = ctx.storage();
            // The row, the note's number and the record are taken under the lock, and the
            // event is stored with its note or not at all.
            WriteTransaction transaction(s.folder());
            // A transaction that cannot start is reported before anything is read.
            if (!transaction.ok()) throw WriteError(s, "eventsr.db");
            // The month is rebuilt inside the transaction, so the row count and the record count
            // below see what is stored under the lock.
            if (!events.BuildMonthEvents(d.month, d.year)) throw ReadError(s, "eventsr.db");

            // The new row goes below the day's existing rows, reminders included.
            const DayNumber day = DateToDayNumber(d);
            int row = 0;
            // Each item whose occurrence falls on the new date adds one, reminders included: with
            // two items already on that day, row is 2 and the new item takes list position 2,
            // after positions 0 and 1.
            for (const EventItem& item : events.MonthEvents.items()) row += item.occurrenceDay == day;

            const DateTime now = SystemNow();
            EventItem item;
            item.occurrenceDay = day;
            item.firstDay = day;
            item.kind = FormatMdy(d);
            item.listPosition = static_cast<std::int16_t>(row);
            item.text = description;
            item.frequency = freq;
            item.timeFlag = timed;
            // An untimed event still carries a time, the next full hour of the system clock rather
            // than the run's clock: at 23:40 the hour wraps to "0:00".
            item.time = timed ? *time : NextFullHour(now);
            item.repeatLimited = cmd->count("--repeat") > 0;
            item.repeatCount = *repeat;
            item.alarm = cmd->count("--alarm") > 0;
            item.alarmLead = lead;
            item.advance = cmd->count("--advance") > 0;
            item.advanceDays = *advance;
            item.fontColour = 0;  // the calendar's text colour, black
            item.font = EventFont{"Arial", 100000};
            // append returns the new item's index, which is then used for the note and for the
            // save.
            const int index = events.MonthEvents.append(std::move(item));

            if (noted) {
                EventItem& added = events.MonthEvents[index];
                // The note number is one above the store's record count, read under the lock: with
                // 41 records the note gets 42.
                added.noteId = events.EventRecordCount() + 1;
                // The note is written before the event, so a failed note throws before
                // SaveEventItem runs and before the commit.
                if (!WriteEventNote(s, ctx.dataKey(), d, added.noteId, noteBytes)) throw WriteError(s, "diarym.db");
            }
            // Commit is tried only if the save wrote the item, because || stops at the first true
            // side; a failure of either one is reported on eventsr.db.
            if (events.SaveEventItem(d, index) != EventWrite::Written || !transaction.Commit())
                throw WriteError(s, "eventsr.db");
            // The record number is read only after the save, so it holds whatever the save left on
            // the item.
            const std::int32_t record = events.MonthEvents[index].record;
            s.CloseRecordFiles();
            PrintJson({{"record", record}});
        });
    }
    {
        auto* cmd = app.add_subcommand("delete-event", "delete an item of that date's month as the Delete button does");
        auto date = std::make_shared<std::string>();
        auto index = std::make_shared<int>(0);
        cmd->add_option("date", *date, "YYYY-MM-DD")->required();
        // The index counts from 1, as in the list that the events command prints.
        cmd->add_option("index", *index, "the item's index in the month's list, from 1")->required();
        cmd->callback([&ctx, date, index] {
            const Date d = ParseDateArg(*date);
            std::unique_ptr<EventStore> holder;
            EventStore& events = OpenEvents(ctx, holder);
            Storage& s = ctx.storage();
            // The month is rebuilt for the given date, so the index addresses the same list that
            // events prints for that month.
            if (!events.BuildMonthEvents(d.month, d.year)) throw ReadError(s, "eventsr.db");
            // valid() refuses any index outside the month's list, including 0. The month in the
            // message is the first seven characters of the ISO date, such as "2024-03".
            if (!events.MonthEvents.valid(*index))
                throw CliError("the month " + IsoDate(d).substr(0, 7) + " has no event item " + std::to_string(*index));
            // A record of 0 marks an advance reminder, which has no stored event record of its own
            // to delete.
            if (events.MonthEvents[*index].record == 0)
                throw CliError("item " + std::to_string(*index) + " is an advance reminder, not an event");
            if (events.DeleteEventRecord(d, *index) != EventWrite::Written) throw WriteError(s, "eventsr.db");
            s.CloseRecordFiles();
            PrintJson({{"ok", true}});
        });
    }
    {
        auto* cmd = app.add_subcommand("due", "today's items whose alarm is due at that time of day");
        auto time = std::make_shared<std::string>();
        cmd->add_option("time", *time, "HH:MM")->required();
        cmd->callback([&ctx, time] {
            auto seconds = ParseTimeOfDay(*time);
            // The time must satisfy both ParseTimeOfDay and IsClockTime, so text that only one of
            // them accepts is refused.
            if (!seconds || !IsClockTime(*time))
                throw CLI::ValidationError("time", "expected a time of day HH:MM, got '" + *time + "'");
            std::unique_ptr<EventStore> holder;
            EventStore& events = OpenEvents(ctx, holder, true);
            if (!events.BuildTodayEvents()) throw ReadError(ctx.storage(), "eventsr.db");
            // The due items are picked from today's list at the parsed time.
            PrintJson({{"due", DueAlarms(events.TodayEvents, *seconds)}});
        });
    }
}

}  // namespace velmora::cli
