#include "core/signs/SymptoThermal.h"

#include <algorithm>

namespace velmora {

namespace {

struct Measurement {
    DayNumber day;
    int temp;
};

// The undisturbed temperatures in day order: the only values any count sees.
std::vector<Measurement> Measurements(const std::vector<ReadingDay>& days) {
    std::vector<Measurement> out;
    for (const ReadingDay& d : days)
        if (d.tempCentiC && !d.disturbed && !d.paused) out.push_back({d.day, *d.tempCentiC});
    std::stable_sort(out.begin(), out.end(), [](const Measurement& a, const Measurement& b) { return a.day < b.day; });
    return out;
}

// Whether the higher value at index first is confirmed by the values after it.
std::optional<TemperatureShift> Confirm(const std::vector<Measurement>& m, std::size_t first, int cover) {
    TemperatureShift s;
    s.coverLine = cover;
    for (std::size_t k = first - 6; k < first; ++k) s.lowDays.push_back(m[k].day);
    s.higherDays.push_back(m[first].day);
    for (std::size_t j = first + 1; j < m.size(); ++j) {
        if (m[j].temp <= cover) {
            // Only one of the three may fall, and never once the fourth is needed.
            if (s.leftOut || s.higherDays.size() >= 3) return std::nullopt;
            s.leftOut = m[j].day;
            continue;
        }
        s.higherDays.push_back(m[j].day);
        if (s.higherDays.size() == 3) {
            if (m[j].temp - cover >= 20) {
                s.rule = s.leftOut ? ShiftRule::Exception2 : ShiftRule::Regular;
                return s;
            }
            if (s.leftOut) return std::nullopt;  // the two exceptions never together
        } else if (s.higherDays.size() == 4) {
            s.rule = ShiftRule::Exception1;
            return s;
        }
    }
    return std::nullopt;  // not (yet) confirmed
}

}  // namespace

std::optional<TemperatureShift> FindTemperatureShift(const std::vector<ReadingDay>& days) {
    const std::vector<Measurement> m = Measurements(days);
    for (std::size_t i = 6; i < m.size(); ++i) {
        int cover = m[i - 6].temp;
        for (std::size_t k = i - 5; k < i; ++k) cover = std::max(cover, m[k].temp);
        if (m[i].temp <= cover) continue;
        // A first higher value that is not confirmed is passed over; the search goes on.
        if (auto s = Confirm(m, i, cover)) return s;
    }
    return std::nullopt;
}

std::optional<MucusPeak> FindMucusPeak(const std::vector<ReadingDay>& days) {
    std::optional<MucusPeak> peak;
    DayNumber lastObserved = 0;
    bool observed = false;
    for (const ReadingDay& d : days) {
        if (!d.mucus || d.paused) continue;
        lastObserved = observed ? std::max(lastObserved, d.day) : d.day;
        observed = true;
        if (*d.mucus < kLeastPeakMucus) continue;
        if (!peak || *d.mucus > peak->quality || (*d.mucus == peak->quality && d.day > peak->day))
            peak = MucusPeak{d.day, *d.mucus, std::nullopt};
    }
    // Every later observation is of lower quality by the choice of the peak; the third
    // day after it is confirmed once the record reaches it.
    if (peak && lastObserved >= peak->day + 3) peak->confirmed = peak->day + 3;
    return peak;
}

Reading ReadCycle(const std::vector<ReadingDay>& days) {
    Reading r;
    r.shift = FindTemperatureShift(days);
    r.peak = FindMucusPeak(days);
    if (!r.shift) {
        r.status = Measurements(days).size() < kMeasurementsForShift ? ReadingStatus::NotEnoughMeasurements
                                                                     : ReadingStatus::NoShiftSeen;
        return r;
    }
    if (!r.peak || !r.peak->confirmed) {
        r.status = ReadingStatus::WaitingForMucus;
        return r;
    }
    r.infertileFrom = std::max(r.shift->confirmed(), *r.peak->confirmed);
    r.status = ReadingStatus::Confirmed;
    return r;
}

std::string_view ShiftRuleWord(ShiftRule rule) {
    switch (rule) {
        case ShiftRule::Regular:
            return "regular";
        case ShiftRule::Exception1:
            return "exception1";
        case ShiftRule::Exception2:
            return "exception2";
    }
    return "regular";
}

std::string_view ReadingStatusText(ReadingStatus status) {
    switch (status) {
        case ReadingStatus::Confirmed:
            return "confirmed";
        case ReadingStatus::NoShiftSeen:
            return "no shift seen";
        case ReadingStatus::NotEnoughMeasurements:
            return "not enough measurements";
        case ReadingStatus::WaitingForMucus:
            return "waiting for mucus";
    }
    return "no shift seen";
}

}  // namespace velmora
