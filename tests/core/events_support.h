#pragma once
// Hand-written eventsr.db records and a data folder with an event store, for the events tests.
#include <cstdint>
#include <string>

#include "core/events/Events.h"
#include "core/storage/Storage.h"
#include "support/Bytes.h"
#include "support/FixedClock.h"
#include "support/TempDir.h"

namespace velmora::test {

inline std::string Le16(std::int16_t v) {
    auto u = static_cast<std::uint16_t>(v);
    return {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
}
inline std::string Le64(std::int64_t v) {
    std::string s(8, '\0');
    auto u = static_cast<std::uint64_t>(v);
    for (int k = 0; k < 8; ++k) s[k] = static_cast<char>((u >> (8 * k)) & 0xFF);
    return s;
}
inline std::string Flag(bool v) { return v ? std::string("\xFF\xFF", 2) : std::string(2, '\0'); }

// The fields of one record in file order, as another implementation would write them.
struct EventBytes {
    char flag = '\0';
    std::int32_t first = 0;
    std::string dateText = "01/01/59";
    std::int16_t position = 0;
    std::string description;  // scrambled bytes
    std::string frequency = "Once only";
    bool timeFlag = false;
    std::string time = "10:00";
    bool limited = false;
    std::int32_t count = 1;
    bool alarm = false;
    std::string lead = "0 min";
    bool advance = false;
    std::int32_t advanceDays = 1;
    bool specialFont = false;
    std::int32_t colour = 0;
    std::string fontBlock = Zeros(66);  // name, size, bold, italic, underline, strikethrough
    std::int32_t note = 0;

    std::string str() const {
        return std::string(1, flag) + Le32(first) + Padded(dateText, 8) + Le16(position) + Padded(description, 50) +
               Padded(frequency, 20) + Flag(timeFlag) + Padded(time, 5) + Flag(limited) + Le32(count) + Flag(alarm) +
               Padded(lead, 8) + Flag(advance) + Le32(advanceDays) + Flag(specialFont) + Le32(colour) + fontBlock +
               Le32(note);
    }
};

inline std::string FontBlock(const std::string& name, std::int64_t size, bool bold, bool italic, bool underline,
                             bool strike) {
    return Padded(name, 50) + Le64(size) + Flag(bold) + Flag(italic) + Flag(underline) + Flag(strike);
}

// RC4 under the key "Key" (the published test vector's key), so scrambled bytes can
// be written out by hand: "Plaintext" scrambles to these bytes.
inline const std::string kKey = "Key";
inline const std::string kPlaintextCipher = "\xBB\xF3\x16\xE8\xD9\x40\xAF\x0A\xD3";

inline DayNumber Day(int y, int m, int d) { return DateToDayNumber(Date{y, m, d}); }

// A temporary data folder with its storage and an event store whose clock stands at `now`.
class EventsFixture {
public:
    explicit EventsFixture(DateTime now = {{2025, 3, 10}, 9, 0, 0})
        : storage(dir.path()), events(storage, kKey, FixedClock(now)) {}

    void putRecords(const std::string& bytes) {
        storage.CloseRecordFiles();
        dir.write("eventsr.db", bytes);
    }
    std::string fileBytes() {
        storage.CloseRecordFiles();
        return dir.read("eventsr.db");
    }

    TempDir dir;
    Storage storage;
    EventStore events;
};

}  // namespace velmora::test
