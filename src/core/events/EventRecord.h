#pragma once
// One 190-byte record of eventsr.db: an event with its repetition, alarm, advance
// reminder and special font.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/storage/DayNumber.h"

namespace velmora {

inline constexpr int kEventRecordLength = 190;
inline constexpr int kDescriptionWidth = 50;
inline constexpr int kDateTextWidth = 8;
inline constexpr int kFrequencyWidth = 20;
inline constexpr int kTimeWidth = 5;
inline constexpr int kAlarmLeadWidth = 8;
inline constexpr int kFontNameWidth = 50;

// Frequencies in the order the Events panel offers them; any other stored text
// behaves as "Once only".
inline constexpr std::string_view kFrequencies[] = {"Once only", "Daily",      "Weekly", "Bi-Weekly",
                                                    "Monthly",   "Bi-Monthly", "Yearly"};
enum class Frequency { OnceOnly, Daily, Weekly, BiWeekly, Monthly, BiMonthly, Yearly };
// The frequency of a stored text, compared after trimming spaces, exact letters.
Frequency ParseFrequency(std::string_view text);

// Byte offsets of the fields in a record.
enum EventOffset : int {
    kEvFlag = 0,
    kEvFirstDay = 1,
    kEvDateText = 5,
    kEvListPosition = 13,
    kEvDescription = 15,
    kEvFrequency = 65,
    kEvTimeFlag = 85,
    kEvTime = 87,
    kEvRepeatLimited = 92,
    kEvRepeatCount = 94,
    kEvAlarm = 98,
    kEvAlarmLead = 100,
    kEvAdvance = 108,
    kEvAdvanceDays = 110,
    kEvSpecialFont = 114,
    kEvFontColour = 116,
    kEvFontName = 120,
    kEvFontSize = 170,
    kEvBold = 178,
    kEvItalic = 180,
    kEvUnderline = 182,
    kEvStrikethrough = 184,
    kEvNoteId = 186,
};

// Field values as stored. Text fields hold their raw bytes (width-padded when read
// from a file); the encoder pads shorter texts with spaces and cuts longer ones.
struct EventRecord {
    bool deleted = false;  // status flag "*"
    DayNumber firstDay = 0;
    std::string dateText;  // "mm/dd/yy" of the last edit
    std::int16_t listPosition = 0;
    std::string description;  // scrambled bytes
    std::string frequency;
    bool timeFlag = false;
    std::string time;  // "hh:mm"
    bool repeatLimited = false;
    std::int32_t repeatCount = 0;
    bool alarm = false;
    std::string alarmLead;
    bool advance = false;
    std::int32_t advanceDays = 0;
    bool specialFont = false;
    std::int32_t fontColour = 0;
    // The font block is written only with the special font; otherwise it stays zero.
    std::string fontName;
    std::int64_t fontSize = 0;  // points x 10000
    bool bold = false, italic = false, underline = false, strikethrough = false;
    std::int32_t noteId = 0;
};

// 190 bytes. The status byte is "*" when deleted and zero otherwise; the font block
// (name to strikethrough) is zero unless specialFont is set.
std::string EncodeEventRecord(const EventRecord& rec);
// Any 190 bytes decode; a 16-bit flag is true when it is not 0.
EventRecord DecodeEventRecord(const char* bytes);

// Cheap reads straight from record bytes, for scans that skip most records.
inline bool EventRecordDeleted(const char* bytes) { return bytes[kEvFlag] == '*'; }
// One load on a little-endian host: the byte loop is not merged into a load by every
// compiler, and every record of every build reads several of these.
template <typename T>
T ReadLe(const char* p) {
    std::make_unsigned_t<T> u = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&u, p, sizeof(T));
    } else {
        for (std::size_t i = 0; i < sizeof(T); ++i)
            u |= static_cast<std::make_unsigned_t<T>>(static_cast<unsigned char>(p[i])) << (8 * i);
    }
    return static_cast<T>(u);
}
inline std::int16_t ReadLe16(const char* p) { return ReadLe<std::int16_t>(p); }
inline std::int32_t ReadLe32(const char* p) { return ReadLe<std::int32_t>(p); }
inline std::int64_t ReadLe64(const char* p) { return ReadLe<std::int64_t>(p); }

// Text cut to width or padded with spaces.
std::string FitField(std::string_view text, std::size_t width);
// Spaces removed on both sides.
std::string_view TrimView(std::string_view text);

}  // namespace velmora
