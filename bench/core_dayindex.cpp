// Reading one day's text on folders of 1, 30 and 100 years of use, against one sequential
// read of a month's worth of day records: the cost must not grow with the diary.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/album/Album.h"
#include "core/storage/DayStore.h"
#include "support/SequentialRead.h"

namespace {

using namespace velmora;

const bench::GeneratedData& Folder(int years) { return bench::DataOfYears(years); }

// Days spread over the whole diary, so that reads hit its start, middle and end.
std::vector<Date> SpreadDays(Storage& storage) {
    DiaryDays days;
    days.LoadDiaryDays(storage);
    std::vector<Date> out;
    const std::size_t n = days.days().size();
    for (std::size_t k = 0; k < 64 && n > 0; ++k) out.push_back(days.days()[k * (n - 1) / 63]);
    return out;
}

// The reference: the records of one month's diary and plan texts read in one go.
void BM_SequentialReadOfAMonth(benchmark::State& state) { bench::ReadMonthOfDayRecords(state, Folder(30).dir); }
BENCHMARK(BM_SequentialReadOfAMonth)->Unit(benchmark::kMicrosecond);

// One day's diary text, the index built beforehand (as after the program's start).
void BM_DayRead(benchmark::State& state) {
    Storage storage(Folder(static_cast<int>(state.range(0))).dir);
    const std::vector<Date> days = SpreadDays(storage);
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(ReadDayText(storage, days[i++ % days.size()], "Diary"));
}
BENCHMARK(BM_DayRead)->ArgName("years")->Arg(1)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);

// The day texts a month switch reads: the picture comment of the selected day (mostly
// none), and its diary and plan.
void BM_MonthSwitchTexts(benchmark::State& state) {
    Storage storage(Folder(static_cast<int>(state.range(0))).dir);
    const std::vector<Date> days = SpreadDays(storage);
    std::size_t i = 0;
    for (auto _ : state) {
        const Date& d = days[i++ % days.size()];
        benchmark::DoNotOptimize(ReadImageComment(storage, d));
        benchmark::DoNotOptimize(ReadDayText(storage, d, "Diary"));
        benchmark::DoNotOptimize(ReadDayText(storage, d, "Plan"));
    }
}
BENCHMARK(BM_MonthSwitchTexts)->ArgName("years")->Arg(1)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);

// Building the index: the one pass a process makes over diarym.db.
void BM_IndexBuild(benchmark::State& state) {
    const std::filesystem::path dir = Folder(static_cast<int>(state.range(0))).dir;
    for (auto _ : state) {
        Storage storage(dir);
        DiaryDays days;
        days.LoadDiaryDays(storage);
        benchmark::DoNotOptimize(days.days().size());
    }
}
BENCHMARK(BM_IndexBuild)->ArgName("years")->Arg(1)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
