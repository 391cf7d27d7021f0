// The cost of one save with and without the transaction machinery (journal, lock,
// syncs), on a copy of the large data folder, and the fsyncs each save costs (the
// counter fsyncs_per_save).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/calendar/Marks.h"
#include "core/crypto/clsR.h"
#include "core/storage/DayStore.h"
#include "core/storage/FileIo.h"
#include "core/storage/TextChain.h"
#include "support/SequentialRead.h"

namespace {

using namespace velmora;
namespace fs = std::filesystem;

constexpr const char* kKey = "12122026090507";

// A copy of the large folder that the save benchmarks may change.
const fs::path& Scratch() {
    static const fs::path dir = [] {
        const fs::path d = fs::temp_directory_path() / "velmora-bench-saves";
        fs::remove_all(d);
        fs::copy(bench::LargeData().dir, d, fs::copy_options::recursive);
        return d;
    }();
    return dir;
}

// Counts the fsyncs while it lives, and reports them per iteration.
class SyncCounter : public FileIo {
public:
    explicit SyncCounter(benchmark::State& state) : state_(state) { previous_ = SetIo(this); }
    ~SyncCounter() override {
        SetIo(previous_);
        state_.counters["fsyncs_per_save"] =
            benchmark::Counter(static_cast<double>(syncs_), benchmark::Counter::kAvgIterations);
    }
    int fsync(int fd) override {
        ++syncs_;
        return FileIo::fsync(fd);
    }

private:
    benchmark::State& state_;
    FileIo* previous_ = nullptr;
    std::int64_t syncs_ = 0;
};

// The text alternates, so every save really changes the day's record.
std::string Text300(std::int64_t i) { return EncryptForStorage(std::string(300, i % 2 ? 'x' : 'y'), kKey); }

void BM_DiarySave_Transaction(benchmark::State& state) {
    Storage storage(Scratch());
    const Date day{2010, 6, 15};
    std::int64_t i = 0;
    SyncCounter syncs(state);
    for (auto _ : state) benchmark::DoNotOptimize(WriteDayText(storage, day, "Diary", Text300(++i)));
}
BENCHMARK(BM_DiarySave_Transaction)->Unit(benchmark::kMillisecond);

// The same chain write on the file alone, synced as closing the files did before.
void BM_DiarySave_Plain(benchmark::State& state) {
    RecordFile file(Scratch() / "diarym.db", kDiarymLength);
    const DayNumber day = DateToDayNumber(Date{2010, 6, 15});
    std::int64_t i = 0;
    SyncCounter syncs(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ChainWrite(file, DiarymLayout(), day, "Diary", Text300(++i)));
        file.close();
    }
}
BENCHMARK(BM_DiarySave_Plain)->Unit(benchmark::kMillisecond);

void BM_MarkSave_Transaction(benchmark::State& state) {
    Storage storage(Scratch());
    MonthMarks marks;
    std::int64_t i = 0;
    SyncCounter syncs(state);
    for (auto _ : state) benchmark::DoNotOptimize(marks.SetKind(storage, Date{2010, 6, 20}, ++i % 2 ? 2 : 0));
}
BENCHMARK(BM_MarkSave_Transaction)->Unit(benchmark::kMillisecond);

void BM_MarkSave_Plain(benchmark::State& state) {
    RecordFile file(Scratch() / "diaryr.db", kDiaryrLength);
    MarkRecord rec;
    rec.day = DateToDayNumber(Date{2010, 6, 20});
    rec.dateText = "06/20/10";
    const std::int32_t at = file.count() + 1;
    std::int64_t i = 0;
    SyncCounter syncs(state);
    for (auto _ : state) {
        rec.kind = ++i % 2 ? 2 : 0;
        benchmark::DoNotOptimize(file.write(at, EncodeMarkRecord(rec)));
        file.close();
    }
}
BENCHMARK(BM_MarkSave_Plain)->Unit(benchmark::kMillisecond);

}  // namespace
