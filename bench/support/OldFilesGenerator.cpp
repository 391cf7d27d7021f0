/*
 * Writes diary.dat and events.dat as comma-separated CRLF lines from one seeded generator. It
 * draws the day numbers so that some days repeat, and fills fields at random, some of them empty.
 */
#include "OldFilesGenerator.h"

#include <fstream>
#include <random>
#include <string>

#include "core/crypto/Scramble.h"
#include "core/storage/DayNumber.h"

namespace velmora::bench {

void WriteOldFiles(const std::filesystem::path& dir, int lines, unsigned seed) {
    std::filesystem::create_directories(dir);
    std::mt19937 rng(seed);
    // Gives a value in 0..n-1; n must be positive.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto words = [&](int count) {
        static const char* const kWords[] = {"walk", "rain", "tired", "doctor", "call", "Anna", "garden", "work"};
        std::string out;
        for (int i = 0; i < count; ++i) {
            if (i) out += pick(8) == 0 ? "\xA6" : " ";  // the old line break
            out += kWords[pick(8)];
        }
        return out;
    };
    const DayNumber first = DateToDayNumber(Date{1995, 1, 1});
    // About one line in ten repeats an earlier day; the later line wins.
    const int span = lines + lines / 10 + 1;
    std::ofstream diary(dir / "diary.dat", std::ios::binary);
    for (int i = 0; i < lines; ++i) {
        // One line in ten takes a random day in the span instead of the next one in order.
        const int day = first + (pick(10) == 0 ? pick(span) : i);
        // The fields are filled with different odds: life one time in three, plan one in two, text
        // two in three.
        const std::string life = pick(3) == 0 ? ScrambleText("22:00", "613074") : "";
        const std::string plan = pick(2) == 0 ? ScrambleText(words(1 + pick(6)), "613074") : "";
        const std::string text = pick(3) != 0 ? ScrambleText(words(3 + pick(90)), "613074") : "";
        // Binary mode writes the "\r\n" unchanged on every platform.
        diary << day << ",\"" << life << "\"," << pick(4) << ",\"" << plan << "\",\"" << text << "\"\r\n";
    }
    static const char* const kKinds[] = {"Birthday", "Annual", "One Time", "Anniversary", "Holiday", "Weekly"};
    std::ofstream events(dir / "events.dat", std::ios::binary);
    for (int i = 0; i < lines; ++i) {
        // Event days are all drawn at random, so several events can share a day. The numeric
        // suffix, 0..lines/4, makes descriptions repeat as well.
        const int day = first + pick(span);
        events << day << ",\"" << kKinds[pick(6)] << "\",\"" << words(1 + pick(5)) << " " << pick(lines / 4 + 1)
               << "\",0\r\n";
    }
}

}  // namespace velmora::bench
