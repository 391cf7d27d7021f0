// Building the month's event list from an eventsr.db of 2,000 events, among them
// endless daily events started 30 years before the shown month, against one plain
// sequential read of the file and against walking every repetition from its first date.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>
#include "support/SequentialRead.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/crypto/clsR.h"
#include "core/events/EventRecord.h"
#include "core/events/Events.h"
#include "core/storage/Storage.h"

namespace {

using namespace velmora;

constexpr int kShownMonth = 6, kShownYear = 2025;
const std::string kDataKey = "48151623420815";

// One user's 30 years of events, 2,000 in all: a few endless daily routines started 30
// years before the shown month, endless weekly to yearly events begun at any time in
// those years, short repeated series, and one-off appointments for the rest.
struct Mix {
    Frequency frequency;
    bool limited;
    int count;
};
const Mix kMix[] = {
    {Frequency::Daily, false, 10},      {Frequency::Weekly, false, 30},   {Frequency::BiWeekly, false, 10},
    {Frequency::Monthly, false, 25},    {Frequency::BiMonthly, false, 5}, {Frequency::Yearly, false, 120},
    {Frequency::Daily, true, 60},       {Frequency::Weekly, true, 60},    {Frequency::Monthly, true, 30},
    {Frequency::OnceOnly, false, 1650},
};

std::filesystem::path GenerateEvents() {
    const char* env = std::getenv("VELMORA_BENCH_EVENTS_DIR");
    const std::filesystem::path dir = env ? env : "/tmp/velmora-bench-events";
    std::filesystem::create_directories(dir);
    std::mt19937 rng(4242);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const char* words[] = {"Dentist", "Piano lesson", "Team meeting", "Birthday of Anna", "Pay the rent",
                           "Yoga",    "Call mother",  "Vitamins",     "Car service",      "Book club"};
    const DayNumber shown = DateToDayNumber(Date{kShownYear, kShownMonth, 1});
    std::string bytes;
    int n = 0;
    for (const Mix& mix : kMix) {
        for (int k = 0; k < mix.count; ++k, ++n) {
            EventRecord r;
            const bool endlessDaily = mix.frequency == Frequency::Daily && !mix.limited;
            r.firstDay = endlessDaily ? shown - 30 * 365 - pick(0, 60) : shown - pick(0, 30 * 365) + pick(0, 120);
            r.repeatLimited = mix.limited;
            r.repeatCount = mix.limited ? pick(2, 60) : 1;
            r.dateText = FormatMdy(DayNumberToDate(r.firstDay));
            r.listPosition = static_cast<std::int16_t>(pick(0, 2));
            r.description = EncryptString(std::string(words[pick(0, 9)]) + " " + std::to_string(n), kDataKey);
            r.frequency = std::string(kFrequencies[static_cast<int>(mix.frequency)]);
            r.timeFlag = pick(0, 1) == 1;
            r.time = std::to_string(pick(7, 20)) + ":" + (pick(0, 1) ? "00" : "30");
            r.alarm = pick(0, 3) == 0;
            r.alarmLead = "15 min";
            r.advance = pick(0, 4) == 0;
            r.advanceDays = pick(1, 14);
            r.specialFont = pick(0, 6) == 0;
            r.fontColour = 0x0000C0;
            r.fontName = "Arial";
            r.fontSize = 120000;
            r.bold = true;
            r.noteId = pick(0, 1) ? n + 1 : 0;
            bytes += EncodeEventRecord(r);
        }
    }
    std::ofstream(dir / "eventsr.db", std::ios::binary | std::ios::trunc) << bytes;
    return dir;
}

const std::filesystem::path& Dir() {
    static const std::filesystem::path dir = GenerateEvents();
    return dir;
}

// The baseline: the whole file read front to back.
void BM_EventsSequentialRead(benchmark::State& state) { bench::ReadFileSequentially(state, Dir() / "eventsr.db"); }
BENCHMARK(BM_EventsSequentialRead)->Unit(benchmark::kMicrosecond);

// As every paint does: the file stays open, the list is rebuilt from all records.
void BM_BuildMonthEvents(benchmark::State& state) {
    Storage storage(Dir());
    EventStore events(storage, kDataKey);
    for (auto _ : state) {
        events.BuildMonthEvents(kShownMonth, kShownYear);
        benchmark::DoNotOptimize(events.MonthEvents.upper());
    }
    state.counters["items"] = events.MonthEvents.upper();
}
BENCHMARK(BM_BuildMonthEvents)->Unit(benchmark::kMicrosecond);

// The same list by walking every repetition from its first date, one step at a time.
void BM_BuildMonthEventsByStepping(benchmark::State& state) {
    Storage storage(Dir());
    EventStore events(storage, kDataKey);
    for (auto _ : state) {
        events.BuildMonthEventsByStepping(kShownMonth, kShownYear);
        benchmark::DoNotOptimize(events.MonthEvents.upper());
    }
    state.counters["items"] = events.MonthEvents.upper();
}
BENCHMARK(BM_BuildMonthEventsByStepping)->Unit(benchmark::kMicrosecond);

// The floor of a build: every record read and judged, none showing in the month.
void BM_BuildMonthEventsEmptyMonth(benchmark::State& state) {
    Storage storage(Dir());
    EventStore events(storage, kDataKey);
    for (auto _ : state) {
        events.BuildMonthEvents(1, 1960);
        benchmark::DoNotOptimize(events.MonthEvents.upper());
    }
    state.counters["items"] = events.MonthEvents.upper();
}
BENCHMARK(BM_BuildMonthEventsEmptyMonth)->Unit(benchmark::kMicrosecond);

void BM_BuildTodayEvents(benchmark::State& state) {
    Storage storage(Dir());
    EventStore events(storage, kDataKey, [] { return DateTime{{kShownYear, kShownMonth, 15}, 9, 0, 0}; });
    for (auto _ : state) {
        events.BuildTodayEvents();
        benchmark::DoNotOptimize(events.TodayEvents.upper());
    }
    state.counters["items"] = events.TodayEvents.upper();
}
BENCHMARK(BM_BuildTodayEvents)->Unit(benchmark::kMicrosecond);

}  // namespace
