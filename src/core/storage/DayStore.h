#pragma once
// Texts of a calendar day by kind word in diarym.db, and the list of diary days.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/storage/DayNumber.h"
#include "core/storage/Storage.h"

namespace velmora {

// Stored bytes of (date, kind), still scrambled for the scrambled kinds; empty when absent.
std::string ReadDayText(Storage& storage, const Date& date, std::string_view kind, int startRecord = 0);
// Stores bytes as the chain of (date, kind); adds the date to days for kinds exactly
// "Diary" or "Plan". False when the file could not be written (or the date is invalid).
bool WriteDayText(Storage& storage, const Date& date, std::string_view kind, std::string_view text,
                  class DiaryDays* days = nullptr);

// Days that have a "Diary" or "Plan" record, in the order found or added.
class DiaryDays {
public:
    void LoadDiaryDays(Storage& storage);
    int FindDiaryDay(const Date& date) const;
    void AddDiaryDay(const Date& date);
    const std::vector<Date>& days() const { return days_; }

private:
    std::vector<Date> days_;
    std::unordered_map<DayNumber, int> index_;  // position of each day in days_
};

}  // namespace velmora
