#pragma once
// Calendar dates and the day numbers that key every dated record.
#include <compare>
#include <cstdint>
#include <string>

namespace velmora {

using DayNumber = std::int32_t;

// A calendar date without time (proleptic Gregorian).
struct Date {
    int year = 1959;
    int month = 1;
    int day = 1;
    auto operator<=>(const Date&) const = default;  // NOLINT(modernize-use-nullptr): a false finding
    bool valid() const;
};

// Days from 1 January 1959 (day 0).
DayNumber DateToDayNumber(const Date& date);
Date DayNumberToDate(DayNumber n);

// True for day numbers of the years 1 to 9999.
bool IsCalendarDayNumber(DayNumber n);

Date AddDays(const Date& date, int days);
int DaysInMonth(int month, int year);
// 1 = Sunday ... 7 = Saturday.
int Weekday(const Date& date);
bool IsLeapYear(int year);

// "YYYY-MM-DD"; ParseIsoDate accepts exactly that form.
std::string FormatIsoDate(const Date& date);
bool ParseIsoDate(const std::string& text, Date& out);
// "mm/dd/yy" as stored in mark records.
std::string FormatMdy(const Date& date);
// "dd-mmm-yyyy" with English month abbreviations.
std::string FormatDMonY(const Date& date);

}  // namespace velmora
