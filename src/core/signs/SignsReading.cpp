/*
 * Turns the stored day signs into the reading's list of days, then builds from that list the
 * cycles drawn on the temperature chart and the forecast. LoadReadingDays is the only function
 * here that reads the signs file, through LoadSigns. The cycle loader and the forecast loader both
 * call it with insight's today as the last day. ApplySignsForecast runs LoadSignsForecast and then
 * also changes insight. When the signs cannot be read, LoadReadingDays returns before clearing
 * out, so the caller's list stays as it was.
 */
#include "core/signs/SignsReading.h"

#include <map>

#include "core/signs/SignsFile.h"

namespace velmora {

ReadingDay ReadingDayOf(DayNumber day, const DaySigns& signs) {
    ReadingDay d;
    d.day = day;
    d.tempCentiC = signs.tempCentiC;
    d.disturbed = signs.tempDisturbed;
    // A day whose feel and seen give no category has no mucus here.
    d.mucus = MucusCategoryOf(signs.feel, signs.seen);
    return d;
}

bool LoadReadingDays(Storage& storage, DayNumber until, std::vector<ReadingDay>& out, std::string* error) {
    std::map<DayNumber, DaySigns> signs;
    // The range starts at the day number of Date{1, 1, 1}, so every recorded day up to until is
    // read.
    if (!LoadSigns(storage, DateToDayNumber(Date{1, 1, 1}), until, signs, error)) return false;
    out.clear();
    for (const auto& [day, s] : signs) {
        ReadingDay d = ReadingDayOf(day, s);
        // Days holding only other signs, such as flow or mood, never reach the reading.
        if (d.tempCentiC || d.mucus) out.push_back(d);
    }
    return true;
}

bool LoadTemperatureCycles(Storage& storage, const CycleInsight& insight, std::vector<CycleSigns>& out,
                           std::string* error) {
    std::vector<ReadingDay> all;
    if (!LoadReadingDays(storage, DateToDayNumber(insight.today), all, error)) return false;
    out.clear();
    const DayNumber today = DateToDayNumber(insight.today);
    for (const CycleSpan& span : CycleSpans(insight.marks)) {
        // The loop stops at the first span that starts after today, so later spans are not drawn.
        if (span.start > today) break;
        bool measured = false;
        // The check passes an empty PauseList, so any temperature in the span marks it as
        // measured, whether or not it falls in a pause.
        for (const ReadingDay& d : DaysOfCycle(all, span, PauseList())) measured = measured || d.tempCentiC.has_value();
        if (!measured) continue;
        // This first build passes no intercourse days and serves only to learn the cycle's length.
        // For example, start 100 and length 28 read days 100 to 127, and then the cycle is built
        // again with those days.
        CycleSigns probe = MakeCycleSigns(span, all, insight.pauses, insight.marks, {}, today);
        std::vector<DayNumber> intercourse;
        if (!ReadIntercourseDays(storage, span.start, span.start + probe.length - 1, intercourse)) {
            if (error) *error = "cannot read " + storage.file("diaryr.db").string();
            return false;
        }
        out.push_back(MakeCycleSigns(span, all, insight.pauses, insight.marks, intercourse, today));
    }
    return true;
}

bool LoadSignsForecast(Storage& storage, const CycleInsight& insight, SignsForecast& out, std::string* error) {
    std::vector<ReadingDay> all;
    if (!LoadReadingDays(storage, DateToDayNumber(insight.today), all, error)) return false;
    out = SignsForecast{};
    // The forecast is tried only when some day up to today holds a temperature.
    for (const ReadingDay& d : all) out.recordsTemperature = out.recordsTemperature || d.tempCentiC.has_value();
    if (out.recordsTemperature) out.learned = ForecastFromShift(insight.current, insight.marks, all, insight.pauses);
    return true;
}

bool ApplySignsForecast(Storage& storage, CycleInsight& insight, SignsForecast& out, std::string* error) {
    if (!LoadSignsForecast(storage, insight, out, error)) return false;
    // Without a learned forecast, insight is left as it was.
    if (out.learned) ApplyLearnedForecast(insight.current, *out.learned, DateToDayNumber(insight.today));
    return true;
}

}  // namespace velmora
