// The alarm rule: which of today's items are due at a time of day.
#include <gtest/gtest.h>

#include "core/events/Alarm.h"

namespace velmora {
namespace {

int At(int h, int m, int s = 0) { return h * 3600 + m * 60 + s; }

EventItem Alarm(const std::string& time, const std::string& lead, bool on = true) {
    EventItem item;
    item.time = time;
    item.alarmLead = lead;
    item.alarm = on;
    return item;
}

TEST(EventAlarm, DuePeriods) {
    struct Case {
        const char* time;
        const char* lead;
        int now;
        bool due;
    };
    const Case cases[] = {
        // "0 min" counts as one minute: due from 09:59 to 10:01.
        {"10:00", "0 min", At(9, 58, 59), false},
        {"10:00", "0 min", At(9, 59), true},
        {"10:00", "0 min", At(10, 1), true},
        {"10:00", "0 min", At(10, 1, 1), false},
        {"10:00", "0 min   ", At(9, 56), false},  // re-timed at 09:56: nothing until 09:59
        // Five minutes: windows at the ticks from 09:55 to 10:01.
        {"10:00", "5 min", At(9, 54, 59), false},
        {"10:00", "5 min", At(9, 55), true},
        {"10:00", "5 min", At(10, 0, 30), true},
        {"10:00", "5 min", At(10, 1, 30), false},
        {"10:00", "30 min", At(9, 30), true},
        // Hours: strictly after the lead moment and strictly before the time.
        {"10:00", "1 hour", At(9, 0), false},
        {"10:00", "1 hour", At(9, 0, 1), true},
        {"10:00", "1 hour", At(9, 59, 59), true},
        {"10:00", "1 hour", At(10, 0), false},
        {"10:00", "5 hour  ", At(5, 0, 30), true},
        // Times near midnight are not wrapped.
        {"0:02", "5 min", At(0, 0), true},
        {"23:59", "0 min", At(23, 59, 59), true},
        // A stored time is width-padded; a one-digit hour still counts.
        {"9:00 ", "5 min", At(8, 56), true},
        // Texts outside the table never fire.
        {"10:00", "", At(10, 0), false},
        {"10:00", "soon", At(10, 0), false},
        {"10:00", "2 hours", At(9, 0), false},
        {"", "5 min", At(0, 0), false},
        {"ab:cd", "5 min", At(0, 0), false},
        {"24:00", "5 min", At(23, 58), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsAlarmDue(Alarm(c.time, c.lead), c.now), c.due) << c.time << " '" << c.lead << "' at " << c.now;
}

TEST(EventAlarm, OnlyItemsWithTheAlarmOnAreDueAndIndexesCountFromOne) {
    EventList today;
    today.append(Alarm("10:00", "5 min"));
    today.append(Alarm("10:00", "5 min", false));  // "Not remind   again"
    today.append(Alarm("10:02", "15 min"));
    today.append(Alarm("14:00", "1 hour"));
    // The time flag is not consulted: the stored time counts.
    EXPECT_FALSE(today[1].timeFlag);
    EXPECT_EQ(DueAlarms(today, At(9, 58)), (std::vector<int>{1, 3}));
    EXPECT_EQ(DueAlarms(today, At(13, 30)), (std::vector<int>{4}));
    EXPECT_TRUE(DueAlarms(EventList{}, At(9, 58)).empty());
}

TEST(EventAlarm, LeadTexts) {
    for (std::string_view lead : kAlarmLeads) EXPECT_TRUE(ParseAlarmLead(lead).has_value()) << lead;
    EXPECT_EQ(ParseAlarmLead("10 min")->amount, 10);
    EXPECT_EQ(ParseAlarmLead("  3 hour  ")->kind, AlarmLead::Hours);
    EXPECT_EQ(ParseAlarmLead("3 hour")->amount, 3);
    EXPECT_FALSE(ParseAlarmLead("").has_value());
    EXPECT_FALSE(ParseAlarmLead("5 MIN").has_value());
}

}  // namespace
}  // namespace velmora
