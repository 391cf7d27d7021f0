// Feeds arbitrary bytes to the record decoders and the chain reader and writer.
// Checks that nothing crashes, loops or reads out of bounds, and that a write never
// changes a record of another key.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/calendar/CycleStats.h"
#include "core/calendar/Marks.h"
#include "core/crypto/Scramble.h"
#include "core/storage/Bytes.h"
#include "core/storage/DayStore.h"
#include "core/storage/TextChain.h"

namespace {

std::filesystem::path Dir() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("velmora-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

void Put(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Get(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void CheckWriteKeepsOtherKeys(velmora::RecordFile& file, const velmora::ChainLayout& layout, std::int32_t key,
                              const std::string& kind, const std::string& text) {
    using namespace velmora;
    file.close();
    const std::string before = Get(file.path());
    if (!ChainWrite(file, layout, key, kind, text)) return;
    file.close();
    const std::string after = Get(file.path());
    const std::string wanted = NormalizeKind(kind);
    const std::size_t len = static_cast<std::size_t>(layout.recordLength);
    for (std::size_t off = 0; off + len <= before.size(); off += len) {
        const char* rec = before.data() + off;
        const bool mine = rec[0] != '*' && GetI32(rec + layout.keyOffset) == key &&
                          NormalizeKind(std::string_view(rec + layout.kindOffset, layout.kindWidth)) == wanted;
        if (!mine && before.compare(off, len, after, off, len) != 0) std::abort();
    }
    if (ChainRead(file, layout, key, kind) != text.substr(0, text.find_last_not_of(' ') + 1) &&
        ChainRead(file, layout, key, kind) != text)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velmora;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const auto dir = Dir();
    // The first bytes choose the key and kind looked for; the rest is the file.
    const std::int32_t key = size >= 4 ? GetI32(input.data()) : 0;
    const std::string kind = size >= 6 ? std::string(input.substr(4, 2)) : "Diary";
    const std::string body = size > 6 ? input.substr(6) : std::string();

    Put(dir / "diarym.db", body);
    Put(dir / "diaryr.db", body);
    Put(dir / "notem.db", body);
    {
        Storage storage(dir);
        // A file that begins as a sealed one is never opened as records: the accessors
        // give nullptr then, as they do for any file that cannot be opened.
        RecordFile* diarym = storage.diarym();
        RecordFile* notem = storage.notem();
        if (diarym) (void)ChainRead(*diarym, DiarymLayout(), key, kind);
        if (diarym) (void)ChainRead(*diarym, DiarymLayout(), key, kind, key & 0xFF);
        if (notem) (void)ChainRead(*notem, NotemLayout(), key, kind);
        DiaryDays days;
        days.LoadDiaryDays(storage);
        MonthMarks marks;
        marks.LoadMonthMarks(storage, 1 + (key & 0x7FFF) % 12, 1959 + (key >> 16 & 0xFF));
        CycleStats stats;
        ComputeCycleStats(storage, 1 + (key & 31), stats);
        PrognosMenses(marks, stats, 1 + (key & 0x7FFF) % 12, 1959 + (key >> 16 & 0xFF), Date{2000, 1, 1});
        const std::string text = body.substr(0, std::min<std::size_t>(body.size(), 700));
        if (diarym) CheckWriteKeepsOtherKeys(*diarym, DiarymLayout(), key, kind, text);
        if (notem) CheckWriteKeepsOtherKeys(*notem, NotemLayout(), key, kind, text);
    }
    (void)UnscrambleText(body, kind);
    const std::string s = ScrambleText(body.substr(0, 64), kind);
    (void)s;
    return 0;
}
