#pragma once
// Marks a reader takes as they are but a person would hardly have made: a day far in the
// future, or one far out of the order of its file, as one flipped byte of a day field
// leaves it. Told as suspicious, never as damage: the statistics would count it.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/storage/DayNumber.h"

namespace velmora {

// A mark more than this many days after today is far in the future.
inline constexpr int kFarFutureDays = 366;
// A mark more than this many days from both records around it, which lie within it of
// each other, stands out of its file's order.
inline constexpr int kOutOfOrderDays = 366;

struct SuspectMark {
    std::int32_t record = 0;
    std::string why;
    bool operator==(const SuspectMark&) const = default;
};

// marks: (record number, day) of the live marks in file order; today 0 leaves out the
// future test.
std::vector<SuspectMark> SuspiciousMarks(const std::vector<std::pair<std::int32_t, DayNumber>>& marks, DayNumber today);

}  // namespace velmora
