#include "core/storage/DayStore.h"

#include "core/storage/Bytes.h"
#include "core/storage/TextChain.h"
#include "core/storage/Trim.h"

namespace velmora {

std::string ReadDayText(Storage& storage, const Date& date, std::string_view kind, int startRecord) {
    RecordFile* file = storage.diarym();
    if (!file || !date.valid()) return {};
    return ChainRead(*file, DiarymLayout(), DateToDayNumber(date), kind, startRecord > 0 ? startRecord : 1);
}

bool WriteDayText(Storage& storage, const Date& date, std::string_view kind, std::string_view text, DiaryDays* days) {
    if (!date.valid()) return false;
    if (days && (kind == "Plan" || kind == "Diary")) days->AddDiaryDay(date);
    RecordFile* file = storage.diarym();
    if (!file) return false;
    return ChainWrite(*file, DiarymLayout(), DateToDayNumber(date), kind, text);
}

namespace {
constexpr std::string_view kDiaryPadded = "Diary               ";
constexpr std::string_view kPlanPadded = "Plan                ";
static_assert(kDiaryPadded.size() == 20 && kPlanPadded.size() == 20);
}  // namespace

void DiaryDays::LoadDiaryDays(Storage& storage) {
    days_.clear();
    index_.clear();
    RecordFile* file = storage.diarym();
    if (!file) return;
    const auto& layout = DiarymLayout();
    index_.reserve(static_cast<std::size_t>(file->count()) / 2 + 16);
    DayNumber last = 0;
    bool any = false;
    file->scan(1, [&](std::int32_t, const char* rec) {
        // Exact case counts here: only "Diary" and "Plan" as written by the panel. The
        // padded forms the program writes are compared whole first, as this runs over
        // every record at start-up.
        const std::string_view raw(rec + layout.kindOffset, layout.kindWidth);
        if (raw != kDiaryPadded && raw != kPlanPadded) {
            const std::string_view trimmed = TrimBlanks(raw);
            if (trimmed != "Diary" && trimmed != "Plan") return true;
        }
        const DayNumber day = GetI32(rec + layout.keyOffset);
        if (any && day == last) return true;  // a day's records mostly stand together
        if (!IsCalendarDayNumber(day)) return true;
        last = day;
        any = true;
        if (index_.emplace(day, static_cast<int>(days_.size())).second) days_.push_back(DayNumberToDate(day));
        return true;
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
