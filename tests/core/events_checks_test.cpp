/*
 * Tests clock-time validation and the field check that decides whether an event can be stored and
 * whether its time must be a real one.
 */
#include <gtest/gtest.h>

#include "core/events/EventChecks.h"

namespace velmora {
namespace {

// An accepted time has a one- or two-digit hour from 0 to 23, a colon, and exactly two minute
// digits from 00 to 59, with only surrounding spaces allowed. Single-digit minutes, inner spaces,
// signs, missing parts and any other characters are rejected.
TEST(EventChecks, OnlyRealClockTimesAreTimes) {
    for (const char* time : {"0:00", "9:05", "09:05", "23:59", " 7:30 ", "12:00"})
        EXPECT_TRUE(IsClockTime(time)) << '"' << time << '"';
    for (const char* time :
         {"25:99", "24:00", "12:60", "9:5", "123:00", ":30", "12:", "1200", "ab:cd", "", "12:3x", "-1:30", "12 : 30"})
        EXPECT_FALSE(IsClockTime(time)) << '"' << time << '"';
}

// A blank or spaces-only description gives NoDescription unless the time flag is set; an alarm
// alone does not count as a time. When the time flag or the alarm is set, a time that is not a
// clock time gives BadTime. With neither flag set, an invalid time is ignored. An empty time with
// the time flag set is BadTime.
TEST(EventChecks, AnEventNeedsADescriptionOrATimeAndTimesThatCountMustBeReal) {
    struct Case {
        const char* description;
        bool timed, alarmed;
        const char* time;
        EventCheck expected;
    };
    const Case cases[] = {
        {"Dentist", false, false, "10:00", EventCheck::Ok},
        {"Dentist", true, false, "10:00", EventCheck::Ok},
        {"", true, false, "10:00", EventCheck::Ok},  // a time alone is stored
        {"", false, false, "10:00", EventCheck::NoDescription},
        {"   ", false, true, "10:00", EventCheck::NoDescription},
        {"Dentist", true, false, "25:99", EventCheck::BadTime},
        {"Dentist", false, true, "25:99", EventCheck::BadTime},  // the alarm rings at the time
        {"Dentist", false, false, "25:99", EventCheck::Ok},      // the time is not used
        {"", true, false, "", EventCheck::BadTime},
    };
    // Each failing case prints all four inputs.
    for (const Case& c : cases)
        EXPECT_EQ(CheckEventFields(c.description, c.timed, c.alarmed, c.time), c.expected)
            << '"' << c.description << "\" timed " << c.timed << " alarmed " << c.alarmed << " \"" << c.time << '"';
}

}  // namespace
}  // namespace velmora
