/*
 * Decides which of today's events should ring at a given second of the day. Lead texts and stored
 * times are parsed from their padded fields into an amount with a unit, and into seconds after
 * midnight. IsAlarmDue compares those with the current time, and DueAlarms applies it to every
 * listed item.
 */
#include "core/events/Alarm.h"

#include <cctype>

namespace velmora {

namespace {

bool EndsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// A whole number read from the start of a short text the lenient way: spaces
// skipped, an optional sign, then digits; 0 when there are none.
int LeadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int value = 0;
    for (; i < text.size(); ++i) {
        // Blanks among the digits are skipped, so " 1 0" reads as 10.
        if (text[i] == ' ') continue;
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) break;
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

}  // namespace

std::optional<AlarmLead> ParseAlarmLead(std::string_view lead) {
    lead = TrimView(lead);
    AlarmLead result;
    if (EndsWith(lead, "min"))
        result.kind = AlarmLead::Minutes;
    else if (EndsWith(lead, "hour"))
        result.kind = AlarmLead::Hours;
    else
        return std::nullopt;
    // Only two characters are read: "30 min" gives 30, "5 min" gives "5 " and so 5, and "2 hour"
    // gives 2.
    result.amount = LeadingNumber(lead.substr(0, 2));
    return result;
}

std::optional<int> ParseTimeOfDay(std::string_view text) {
    text = TrimView(text);
    std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    auto number = [](std::string_view digits) -> std::optional<int> {
        if (digits.empty() || digits.size() > 2) return std::nullopt;
        int v = 0;
        for (char c : digits) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
            v = v * 10 + (c - '0');
        }
        return v;
    };
    auto h = number(text.substr(0, colon));
    auto m = number(text.substr(colon + 1));
    // One-digit minutes pass here: "9:5" gives 32700, that is 9:05.
    if (!h || !m || *h > 23 || *m > 59) return std::nullopt;
    return *h * 3600 + *m * 60;
}

bool IsAlarmDue(const EventItem& item, int now) {
    if (!item.alarm) return false;
    // The stored time is width-padded ("9:00 "); it is read trimmed so that a
    // one-digit hour still counts as a time.
    auto time = ParseTimeOfDay(item.time);
    auto lead = ParseAlarmLead(item.alarmLead);
    if (!time || !lead) return false;
    if (lead->kind == AlarmLead::Minutes) {
        // A lead of 0 counts as one minute. Example: 9:00 (32400) with "15 min" is due from 31500
        // through 32460, so it stays due for a minute past the time.
        const int minutes = lead->amount == 0 ? 1 : lead->amount;
        return now >= *time - minutes * 60 && now <= *time + 60;
    }
    // Hour leads use open bounds: "1 hour" before 9:00 is due from 28801 to 32399, never at 9:00
    // itself.
    return now > *time - lead->amount * 3600 && now < *time;
}

std::vector<int> DueAlarms(const EventList& todayEvents, int secondsOfDay) {
    std::vector<int> due;
    for (int i = 1; i <= todayEvents.upper(); ++i)
        if (IsAlarmDue(todayEvents[i], secondsOfDay)) due.push_back(i);
    return due;
}

}  // namespace velmora
