/*
 * Reads and writes a day's texts in diarym as chains keyed by day number and kind word. Also keeps
 * DiaryDays, a list of diary dates with a hash index from day number to list position.
 */
#include "core/storage/DayStore.h"

#include "core/storage/ChainIndex.h"
#include "core/storage/TextChain.h"

namespace velmora {

std::string ReadDayText(Storage& storage, const Date& date, std::string_view kind, int startRecord) {
    RecordFile* file = storage.diarym();
    if (!file || !date.valid()) return {};
    // A start record of zero or below means record 1.
    return ChainRead(*file, DiarymLayout(), DateToDayNumber(date), kind, startRecord > 0 ? startRecord : 1);
}

bool WriteDayText(Storage& storage, const Date& date, std::string_view kind, std::string_view text, DiaryDays* days) {
    if (!date.valid()) return false;
    // The day is listed before the file is checked, so it is listed even when the write then
    // fails.
    if (days && (kind == "Plan" || kind == "Diary")) days->AddDiaryDay(date);
    RecordFile* file = storage.diarym();
    if (!file) return false;
    return ChainWrite(*file, DiarymLayout(), DateToDayNumber(date), kind, text);
}

void DiaryDays::LoadDiaryDays(Storage& storage) {
    days_.clear();
    index_.clear();
    RecordFile* file = storage.diarym();
    if (!file) return;
    ReadSession session(storage.folder());
    if (!session.ok()) return;
    // The index knows the records whose kind is exactly "Diary" or "Plan", as written by
    // the panel, in file order.
    const ChainIndex* chains = ChainIndex::Of(*file, DiarymLayout());
    if (!chains) return;
    DayNumber last = 0;
    bool any = false;
    chains->ForEachListed([&](std::int32_t, DayNumber day, ChainIndex::Listed word) {
        if (word != ChainIndex::Listed::Diary && word != ChainIndex::Listed::Plan) return;
        // Cheap skip of a repeat of the previous day; repeats further apart are caught by the
        // index below.
        if (any && day == last) return;  // a day's records mostly stand together
        if (!IsCalendarDayNumber(day)) return;
        last = day;
        any = true;
        // emplace keeps the first position of a day, so each date is listed once.
        if (index_.emplace(day, static_cast<int>(days_.size())).second) days_.push_back(DayNumberToDate(day));
    });
}

int DiaryDays::FindDiaryDay(const Date& date) const {
    auto it = index_.find(DateToDayNumber(date));
    return it == index_.end() ? -1 : it->second;
}

void DiaryDays::AddDiaryDay(const Date& date) {
    if (index_.emplace(DateToDayNumber(date), static_cast<int>(days_.size())).second) days_.push_back(date);
}

}  // namespace velmora
