#pragma once
// Menstruation and intercourse marks of diaryr.db and the marks of one shown month.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/storage/DayNumber.h"
#include "core/storage/Storage.h"

namespace velmora {

enum MarkKind : int { kNoMark = 0, kFirstDay = 1, kMiddleDay = 2, kLastDay = 3 };

inline constexpr int kIntercourseWidth = 30;

struct MarkRecord {
    bool deleted = false;
    DayNumber day = 0;
    std::string dateText;     // 8 bytes "mm/dd/yy"
    std::string intercourse;  // 30 bytes, space padded
    std::int32_t kind = 0;
};
// 79 bytes; the flag and reserved bytes are zero.
std::string EncodeMarkRecord(const MarkRecord& rec);
// Any 79 bytes decode; nothing is checked beyond the layout.
MarkRecord DecodeMarkRecord(const char* bytes);
// The kind of a record's bytes as the calendar uses it: a damaged kind (not 0 to 3) is no
// mark at all.
std::int16_t StoredMarkKind(const char* bytes);

struct DayMarks {
    DayNumber day = -1;
    std::string dateText;     // "dd-mmm-yyyy"
    std::int32_t record = 0;  // 0: no record yet
    std::string intercourse = std::string(kIntercourseWidth, ' ');
    std::int16_t kind = 0;
    // Forecast flags set by PrognosMenses.
    bool future = false, fertile = false, ovulation = false;
    std::string status;  // the painter's status text
};

class MonthMarks {
public:
    MonthMarks();
    // Loads the marks of that month; false (and unchanged) when the file cannot be opened.
    bool LoadMonthMarks(Storage& storage, int month, int year);
    // Writes the element of date's day over the day's record as the file holds it now
    // (or a new one); false when the write failed.
    bool SaveMark(Storage& storage, const Date& date);

    // Change operations on one day; each saves and returns the save result.
    bool SetKind(Storage& storage, const Date& date, int kind);     // the day panel's selector
    bool ToggleKind(Storage& storage, const Date& date, int kind);  // the day menu's toggles
    bool SetIntercourse(Storage& storage, const Date& date, std::string_view text);
    bool ToggleIntercourse(Storage& storage, const Date& date);

    DayMarks& operator[](int d) { return days_.at(d); }
    const DayMarks& operator[](int d) const { return days_.at(d); }
    int month() const { return month_; }
    int year() const { return year_; }
    void clearForecast();

private:
    // Applies a change to the day as stored now and saves it, in one transaction.
    template <class Apply>
    bool Change(Storage& storage, const Date& date, Apply apply);

    std::array<DayMarks, 33> days_;
    int month_ = 0, year_ = 0;
};

// The text cut or padded to 30 bytes.
std::string FitIntercourse(std::string_view text);
std::string TrimSpaces(std::string_view text);

}  // namespace velmora
