#include "core/export/CalendarIcs.h"

#include <libical/ical.h>

#include <limits>
#include <memory>

#include "core/calendar/Marks.h"
#include "core/events/Alarm.h"
#include "core/events/Events.h"
#include "core/events/Recurrence.h"
#include "core/storage/AtomicFile.h"
#include "core/storage/CodePage.h"
#include "core/storage/ExportFile.h"

namespace velmora {

namespace {

const char* const kWeekdays[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};

icaltimetype IcalDate(DayNumber day) {
    const Date d = DayNumberToDate(day);
    icaltimetype t = icaltime_null_date();
    t.year = d.year;
    t.month = d.month;
    t.day = d.day;
    t.is_date = 1;
    return t;
}

icaltimetype IcalLocalTime(const Date& d, int secondsOfDay) {
    icaltimetype t = icaltime_null_time();
    t.year = d.year;
    t.month = d.month;
    t.day = d.day;
    t.hour = secondsOfDay / 3600;
    t.minute = secondsOfDay / 60 % 60;
    return t;  // no zone: floating local time, as the program keeps it
}

icaltimetype IcalUtc(const DateTime& utc) {
    icaltimetype t = icaltime_null_time();
    t.year = utc.date.year;
    t.month = utc.date.month;
    t.day = utc.date.day;
    t.hour = utc.hour;
    t.minute = utc.minute;
    t.second = utc.second;
    t.zone = icaltimezone_get_utc_timezone();
    return t;
}

icaldurationtype Before(int days, int hours, int minutes) {
    icaldurationtype d = icaldurationtype_null_duration();
    d.is_neg = 1;
    d.days = static_cast<unsigned int>(days);
    d.hours = static_cast<unsigned int>(hours);
    d.minutes = static_cast<unsigned int>(minutes);
    return d;
}

void AddAlarm(icalcomponent* event, icaldurationtype before, const std::string& text) {
    icalcomponent* alarm = icalcomponent_new_valarm();
    icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
    icaltriggertype trigger = icaltriggertype_from_int(0);
    trigger.duration = before;
    icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
    icalcomponent_add_property(alarm, icalproperty_new_description(text.c_str()));
    icalcomponent_add_component(event, alarm);
}

// An all-day event over first..last: DTEND is the day after, as RFC 5545 counts it.
icalcomponent* AllDayEvent(const std::string& uid, const std::string& summary, DayNumber first, DayNumber last,
                           const icaltimetype& stamp) {
    icalcomponent* e = icalcomponent_new_vevent();
    icalcomponent_add_property(e, icalproperty_new_uid(uid.c_str()));
    icalcomponent_add_property(e, icalproperty_new_dtstamp(stamp));
    icalcomponent_add_property(e, icalproperty_new_summary(summary.c_str()));
    icalcomponent_add_property(e, icalproperty_new_dtstart(IcalDate(first)));
    icalcomponent_add_property(e, icalproperty_new_dtend(IcalDate(last + 1)));
    // Marks and forecasts do not make the user busy.
    icalcomponent_add_property(e, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
    return e;
}

std::string Compact(DayNumber day) {
    std::string iso = FormatIsoDate(DayNumberToDate(day));
    std::erase(iso, '-');
    return iso;
}

// The event's VEVENTs, one per series, each given to add(uid, component); the first keeps
// the event's own UID, the others add their first date.
template <class Add>
void AddEventComponents(const IcsEvent& ev, const icaltimetype& stamp, Add&& add) {
    const EventRecord& r = ev.rec;
    const std::optional<int> time = r.timeFlag ? ParseTimeOfDay(TrimView(r.time)) : std::nullopt;
    const std::vector<IcsSeries> series = RecurrenceSeries(r);
    for (std::size_t i = 0; i < series.size(); ++i) {
        const IcsSeries& run = series[i];
        icalcomponent* e = icalcomponent_new_vevent();
        // The record number never changes and is never reused: a second import of the
        // same event updates it instead of adding a copy.
        const std::string uid =
            "event-" + std::to_string(ev.record) + (i == 0 ? "" : "-" + Compact(run.first)) + "@velmora";
        icalcomponent_add_property(e, icalproperty_new_uid(uid.c_str()));
        icalcomponent_add_property(e, icalproperty_new_dtstamp(stamp));
        icalcomponent_add_property(e, icalproperty_new_summary(ev.summary.c_str()));
        if (time) {
            icalcomponent_add_property(e, icalproperty_new_dtstart(IcalLocalTime(DayNumberToDate(run.first), *time)));
        } else {
            icalcomponent_add_property(e, icalproperty_new_dtstart(IcalDate(run.first)));
            icalcomponent_add_property(e, icalproperty_new_dtend(IcalDate(run.first + 1)));
        }
        if (!run.rule.empty())
            icalcomponent_add_property(e, icalproperty_new_rrule(icalrecurrencetype_from_string(run.rule.c_str())));
        if (r.alarm && time) {
            if (const auto lead = ParseAlarmLead(TrimView(r.alarmLead))) {
                // "0 min" rings a minute before, as the reminder does.
                if (lead->kind == AlarmLead::Minutes)
                    AddAlarm(e, Before(0, 0, lead->amount == 0 ? 1 : lead->amount), ev.summary);
                else
                    AddAlarm(e, Before(0, lead->amount, 0), ev.summary);
            }
        }
        if (r.advance && r.advanceDays > 0) AddAlarm(e, Before(r.advanceDays, 0, 0), ev.summary);
        add(uid, e);
    }
}

}  // namespace

std::vector<IcsSeries> RecurrenceSeries(const EventRecord& rec) {
    const Frequency f = ParseFrequency(rec.frequency);
    // Occurrences in all, the first date included; none: without end.
    std::optional<std::int64_t> total;
    if (f == Frequency::OnceOnly || (rec.repeatLimited && rec.repeatCount <= 0))
        total = 1;
    else if (rec.repeatLimited)
        total = std::int64_t{rec.repeatCount} + 1;
    auto count = [](std::int64_t n) { return ";COUNT=" + std::to_string(n); };
    if (total == 1) return {{rec.firstDay, ""}};

    const Date first = DayNumberToDate(rec.firstDay);
    std::string freq, interval, by;
    int months = 0;
    switch (f) {
        case Frequency::Daily:
            freq = "DAILY";
            break;
        case Frequency::BiWeekly:
            interval = ";INTERVAL=2";
            [[fallthrough]];
        case Frequency::Weekly:
            freq = "WEEKLY";
            by = std::string(";BYDAY=") + kWeekdays[Weekday(first) - 1];
            break;
        case Frequency::BiMonthly:
            interval = ";INTERVAL=2";
            months = 2;
            freq = "MONTHLY";
            break;
        case Frequency::Monthly:
            months = 1;
            freq = "MONTHLY";
            break;
        case Frequency::Yearly:
            months = 12;
            freq = "YEARLY";
            break;
        case Frequency::OnceOnly:
            break;
    }
    if (months == 0 || first.day <= 28)
        return {{rec.firstDay, "FREQ=" + freq + (total ? count(*total) : "") + interval + by}};
    // A limited repetition reaches each month from the first date: the day falls back in a
    // shorter month only, to the last of the days 28..day that the month has.
    if (total) {
        std::string days = ";BYMONTHDAY=28";
        for (int d = 29; d <= first.day; ++d) days += "," + std::to_string(d);
        if (months == 12) days += ";BYMONTH=" + std::to_string(first.month);
        return {{rec.firstDay, "FREQ=" + freq + count(*total) + interval + days + ";BYSETPOS=-1"}};
    }

    // Without end, each step starts from the date before (AddCalendarMonths), so a
    // shortened day is carried on: cut a run where the day changes. The day only falls,
    // and at the latest after a year it has reached the shortest month the steps visit,
    // which every later step has too.
    std::vector<IcsSeries> out;
    std::vector<Date> dates{first};
    for (std::size_t k = 1; k <= 24; ++k) {
        const auto next = AddCalendarMonths(dates.back(), months);
        if (!next) break;
        dates.push_back(*next);
    }
    for (std::size_t i = 0; i < dates.size();) {
        std::size_t j = i;
        while (j + 1 < dates.size() && dates[j + 1].day == dates[i].day) ++j;
        const bool last = j + 1 == dates.size();
        const std::int64_t n = static_cast<std::int64_t>(j - i + 1);
        const DayNumber start = DateToDayNumber(dates[i]);
        if (last) {
            out.push_back({start, "FREQ=" + freq + interval});  // the final run, without end
        } else {
            out.push_back({start, n == 1 ? "" : "FREQ=" + freq + count(n) + interval});
        }
        i = j + 1;
    }
    return out;
}

namespace {

using Component = std::unique_ptr<icalcomponent, void (*)(icalcomponent*)>;

Component NewCalendar() {
    Component cal(icalcomponent_new_vcalendar(), icalcomponent_free);
    icalcomponent_add_property(cal.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(cal.get(), icalproperty_new_prodid("-//Velmora//Velmora 2.0.1//EN"));
    icalcomponent_add_property(cal.get(), icalproperty_new_calscale("GREGORIAN"));
    return cal;
}

std::string Text(icalcomponent* cal) {
    char* text = icalcomponent_as_ical_string_r(cal);
    std::string out = text ? text : "";
    icalmemory_free_buffer(text);
    return out;
}

// The one place that decides the items of a calendar, for the export and for publishing:
// add(uid, component) takes each VEVENT.
template <class Add>
void BuildItems(const std::vector<IcsEvent>& events, const CycleInsight& insight, const DateTime& stampUtc,
                const CalendarContent& content, Add&& add) {
    const icaltimetype stamp = IcalUtc(stampUtc);
    if (content.events)
        for (const IcsEvent& ev : events) AddEventComponents(ev, stamp, add);

    if (content.menstruation) {
        for (const BleedingRun& run : BleedingRuns(insight.marks)) {
            const std::string uid = "menstruation-" + Compact(run.first) + "@velmora";
            add(uid, AllDayEvent(uid, content.titles.menstruation, run.first, run.last, stamp));
        }
    }

    if (!content.forecast) return;
    // Forecasts are named by their place after today's cycle, so a later export moves
    // them instead of adding new ones.
    const auto forecast = ForecastCycles(insight.current, insight.history.stats, insight.pauses, kIcsForecastCycles);
    for (std::size_t k = 0; k < forecast.size(); ++k) {
        const ForecastCycle& f = forecast[k];
        const std::string n = "forecast-" + std::to_string(k + 1);
        add(n + "-menstruation@velmora",
            AllDayEvent(n + "-menstruation@velmora", content.titles.expected, f.start, f.bleedingLast, stamp));
        if (f.fertile) {
            add(n + "-fertile@velmora",
                AllDayEvent(n + "-fertile@velmora", content.titles.fertile, f.fertile->first, f.fertile->last, stamp));
            if (f.fertile->ovulation)
                add(n + "-ovulation@velmora", AllDayEvent(n + "-ovulation@velmora", content.titles.ovulation,
                                                          f.fertile->ovulation, f.fertile->ovulation, stamp));
        }
    }
}

}  // namespace

std::string CalendarIcs(const std::vector<IcsEvent>& events, const CycleInsight& insight, const DateTime& stampUtc,
                        const CalendarContent& content) {
    Component cal = NewCalendar();
    BuildItems(events, insight, stampUtc, content,
               [&](const std::string&, icalcomponent* e) { icalcomponent_add_component(cal.get(), e); });
    return Text(cal.get());
}

std::vector<CalendarItem> CalendarItems(const std::vector<IcsEvent>& events, const CycleInsight& insight,
                                        const DateTime& stampUtc, const CalendarContent& content) {
    std::vector<CalendarItem> items;
    BuildItems(events, insight, stampUtc, content, [&](const std::string& uid, icalcomponent* e) {
        Component cal = NewCalendar();
        icalcomponent_add_component(cal.get(), e);
        items.push_back({uid, Text(cal.get())});
    });
    return items;
}

}  // namespace velmora
