/*
 * Builds a benchmark data folder through the storage core: a diary and a plan text for nearly
 * every day, then runs of cycle marks. Everything is written under one write transaction. After
 * the commit and the close of the record files, the counts go into a marker file, so a later call
 * on the same folder reads them back instead of writing again.
 */
#include "support/DataGenerator.h"

#include <fstream>
#include <random>
#include <string>

#include "core/calendar/Marks.h"
#include "core/crypto/clsR.h"
#include "core/keys/KeyStore.h"
#include "core/storage/DayStore.h"

namespace velmora::bench {
namespace {

// Written only after the commit, so a run that stopped midway leaves no marker and the folder is
// rebuilt.
constexpr const char* kDoneMarker = "generated-v2.txt";

// Draws words until the text reaches length, then cuts it to exactly length; a space left at the
// end becomes a full stop. For length 10: "today the river" is cut to "today the " and ends as
// "today the.". Callers pass 300 to 900.
std::string Sentence(std::mt19937& rng, int length) {
    static const char* kWords[] = {"today", "walked", "the",     "river",   "with",  "Anna",   "coffee", "tired",
                                   "happy", "work",   "meeting", "long",    "call",  "mother", "garden", "rain",
                                   "sun",   "read",   "book",    "evening", "quiet", "plans",  "for",    "weekend"};
    std::string s;
    std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(kWords)) - 1);
    while (static_cast<int>(s.size()) < length) {
        if (!s.empty()) s += ' ';
        s += kWords[pick(rng)];
    }
    s.resize(static_cast<std::size_t>(length));
    if (s.back() == ' ') s.back() = '.';
    return s;
}

}  // namespace

GeneratedData GenerateLargeDataFolder(const std::filesystem::path& dir) { return GenerateDataFolder(dir, 30); }

GeneratedData GenerateDataFolder(const std::filesystem::path& dir, int years) {
    GeneratedData out{dir, 0, 0};
    std::filesystem::create_directories(dir);
    // A marker that cannot be read, or that holds a text count of zero, falls through to a full
    // rebuild.
    if (std::ifstream done(dir / kDoneMarker); done) {
        done >> out.dayTexts >> out.marks;
        if (out.dayTexts > 0) return out;
    }
    // Removes the record files first, so a rebuild starts empty rather than adding to what an
    // earlier partial run left.
    for (const char* f : {"diarym.db", "diaryr.db", "eventsr.db", "notem.db"}) std::filesystem::remove(dir / f);

    Storage storage(dir);
    const KeySetupResult key = KeySetup(storage, "");
    // One transaction for the whole folder: all the years are written in one go.
    WriteTransaction transaction(storage.folder());
    // A fixed seed gives the same texts and cycles on every run with the same standard library.
    std::mt19937 rng(1959);
    std::uniform_int_distribution<int> length(300, 900);
    std::uniform_int_distribution<int> chance(0, 99);

    const Date start{1996, 1, 1};
    // Leap days are ignored: 30 years make 10,950 days, and so 1,500 marks.
    const int totalDays = years * 365;
    const int totalMarks = years * 50;
    // A diary and a plan on nearly every day: about 22,000 day texts over 30 years.
    for (int i = 0; i < totalDays; ++i) {
        const Date d = AddDays(start, i);
        // A value below 99 comes up 99 times in 100, so 30 years give about 2 × 0.99 × 10,950 ≈
        // 21,700 texts.
        if (chance(rng) < 99) {
            WriteDayText(storage, d, "Diary", EncryptForStorage(Sentence(rng, length(rng)), key.dataKey));
            ++out.dayTexts;
        }
        if (chance(rng) < 99) {
            WriteDayText(storage, d, "Plan", EncryptForStorage(Sentence(rng, length(rng)), key.dataKey));
            ++out.dayTexts;
        }
    }

    // One menstruation a month: first, three middle days, last day (1,500 marks in 30 years).
    MonthMarks marks;
    Date cycle = start;
    std::uniform_int_distribution<int> cycleLength(25, 33);
    while (out.marks < totalMarks) {
        // Five marks make one cycle. The inner check keeps the total exact even when totalMarks is
        // not a multiple of five. For 30 years that is 300 cycles of about 29 days, which still
        // ends inside the day range.
        for (int k = 0; k < 5 && out.marks < totalMarks; ++k) {
            const Date d = AddDays(cycle, k);
            marks.SetKind(storage, d, k == 0 ? kFirstDay : (k == 4 ? kLastDay : kMiddleDay));
            ++out.marks;
        }
        cycle = AddDays(cycle, cycleLength(rng));
    }
    transaction.Commit();
    storage.CloseRecordFiles();
    // Space-separated, in the order the read above expects.
    std::ofstream(dir / kDoneMarker) << out.dayTexts << ' ' << out.marks << '\n';
    return out;
}

}  // namespace velmora::bench
