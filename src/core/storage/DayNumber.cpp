/*
 * Converts Dates to and from day numbers counted from 1 January 1959 through chrono's sys_days,
 * and formats and parses date text. ToSys and FromSys are the only bridges to chrono, used by the
 * day-number conversions, AddDays and Weekday.
 */
#include "core/storage/DayNumber.h"

#include <chrono>
#include <cstdio>

namespace velmora {
namespace {

constexpr std::chrono::sys_days kEpoch{std::chrono::year{1959} / std::chrono::January / 1};

// Does no range check; ReadDayText and WriteDayText test valid() before converting.
std::chrono::sys_days ToSys(const Date& d) {
    return std::chrono::sys_days{std::chrono::year{d.year} / std::chrono::month{static_cast<unsigned>(d.month)} /
                                 std::chrono::day{static_cast<unsigned>(d.day)}};
}

Date FromSys(std::chrono::sys_days s) {
    std::chrono::year_month_day ymd{s};
    return Date{static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
                static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

const char* const kMonthAbbrev[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

bool Date::valid() const {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(month, year);
}

DayNumber DateToDayNumber(const Date& date) { return static_cast<DayNumber>((ToSys(date) - kEpoch).count()); }

Date DayNumberToDate(DayNumber n) { return FromSys(kEpoch + std::chrono::days{n}); }

bool IsCalendarDayNumber(DayNumber n) {
    // Computed once on the first call; lo is negative because year 1 precedes the 1959 epoch.
    static const DayNumber lo = DateToDayNumber(Date{1, 1, 1});
    static const DayNumber hi = DateToDayNumber(Date{9999, 12, 31});
    return n >= lo && n <= hi;
}

// Rolls over months, e.g. 2024-02-28 plus 2 days is 2024-03-01 because 2024 is a leap year.
Date AddDays(const Date& date, int days) { return FromSys(ToSys(date) + std::chrono::days{days}); }

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int month, int year) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    // Month 2 of 1900 gives 28 and of 2000 gives 29; months outside 1 to 12 give 0, which makes
    // valid() fail.
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// c_encoding counts Sunday as 0, so adding 1 gives the range 1 to 7.
int Weekday(const Date& date) { return static_cast<int>(std::chrono::weekday{ToSys(date)}.c_encoding()) + 1; }

std::string FormatIsoDate(const Date& date) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", date.year, date.month, date.day);
    return buf;
}

bool ParseIsoDate(const std::string& text, Date& out) {
    // Length and dashes are checked first, so stoi below only ever sees digits.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (text[i] < '0' || text[i] > '9') return false;
    Date d{std::stoi(text.substr(0, 4)), std::stoi(text.substr(5, 2)), std::stoi(text.substr(8, 2))};
    if (!d.valid()) return false;
    out = d;
    return true;
}

std::string FormatMdy(const Date& date) {
    char buf[32];
    // Each field is cut to two digits, e.g. 2024-03-05 gives 03/05/24.
    std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", date.month % 100, date.day % 100, date.year % 100);
    return buf;
}

std::string FormatDMonY(const Date& date) {
    char buf[32];
    // (month + 11) % 12 turns 1 to 12 into 0 to 11: month 3 gives index 2, Mar.
    std::snprintf(buf, sizeof buf, "%02d-%s-%04d", date.day, kMonthAbbrev[(date.month + 11) % 12], date.year);
    return buf;
}

}  // namespace velmora
