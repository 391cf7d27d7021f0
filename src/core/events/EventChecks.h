#pragma once
// What an event needs before it is stored: a description or a time, and a time that is a
// real time of day whenever the event shows it or rings at it.
#include <string_view>

namespace velmora {

// A clock time as typed: "h:mm" or "hh:mm", hours 0 to 23, minutes 00 to 59, blanks around
// allowed. "25:99", "9:5" and "12:60" are not.
bool IsClockTime(std::string_view text);

enum class EventCheck {
    Ok,
    NoDescription,  // neither a description nor a time: nothing would be stored
    BadTime,        // the time is shown or rung at, and is no clock time
};

// description: the typed text; timed: the time flag; alarmed: the alarm flag; time: the
// time box's text. An event with neither flag keeps its time unused, whatever it says.
EventCheck CheckEventFields(std::string_view description, bool timed, bool alarmed, std::string_view time);

}  // namespace velmora
