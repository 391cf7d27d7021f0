/*
 * Walks the live marks in file order and reports some of them as suspicious. These are marks far
 * in the future, and marks lying far from both neighbours while those neighbours lie close to each
 * other.
 */
#include "core/check/MarkPlausibility.h"

#include <cstdlib>

namespace velmora {

std::vector<SuspectMark> SuspiciousMarks(const std::vector<std::pair<std::int32_t, DayNumber>>& marks,
                                         DayNumber today) {
    std::vector<SuspectMark> out;
    auto far = [](DayNumber a, DayNumber b) { return std::llabs(static_cast<long long>(a) - b) > kOutOfOrderDays; };
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const auto [record, day] = marks[i];
        const std::string date = FormatIsoDate(DayNumberToDate(day));
        // With today 0 the future test is left out. A mark at today+367 is reported; one at
        // today+366 is not.
        if (today > 0 && day > today + kFarFutureDays) {
            out.push_back({record, "the mark of " + date + " lies more than a year in the future"});
        } else if (i > 0 && i + 1 < marks.size() && far(day, marks[i - 1].second) && far(day, marks[i + 1].second) &&
                   !far(marks[i - 1].second, marks[i + 1].second)) {
            // The first and last marks have only one neighbour, so they are never tested for
            // order. Because this is an else branch, a mark already told as far in the future is
            // not told again here.
            out.push_back({record, "the mark of " + date + " lies far from the marks before and after it in the file"});
        }
    }
    return out;
}

}  // namespace velmora
