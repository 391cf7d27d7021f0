/*
 * Converts an EventRecord to and from its fixed-length stored bytes and reads stored frequency
 * texts. EncodeEventRecord zero-fills kEventRecordLength bytes and writes each field at its
 * offset: numbers little-endian, flags as 16-bit -1 or 0, and texts cut or padded with spaces by
 * FitField. DecodeEventRecord reads the same offsets back and keeps texts at their full padded
 * width. ParseFrequency first matches a field as a save pads it, then falls back to a trimmed
 * comparison.
 */
#include "core/events/EventRecord.h"
#include "core/storage/Trim.h"

#include <array>
#include <cstring>
#include <iterator>
#include <type_traits>

namespace velmora {

namespace {

// The note id is the last field and ends exactly at the record length.
static_assert(kEvNoteId + 4 == kEventRecordLength);

template <typename T>
void PutLe(std::string& buf, int off, T value) {
    // Going through the unsigned type makes the shifts well defined for negative values: int16 -1
    // writes FF FF.
    auto u = static_cast<std::make_unsigned_t<T>>(value);
    // The caller must keep off plus sizeof(T) within buf.
    for (std::size_t i = 0; i < sizeof(T); ++i) buf[off + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

// GetFlag counts any nonzero value as set, not only -1.
void PutFlag(std::string& buf, int off, bool value) { PutLe<std::int16_t>(buf, off, value ? -1 : 0); }
bool GetFlag(const char* p) { return ReadLe16(p) != 0; }

void PutText(std::string& buf, int off, std::string_view text, std::size_t width) {
    std::string fitted = FitField(text, width);
    std::memcpy(buf.data() + off, fitted.data(), width);
}

// The frequency texts as a save writes them: padded with spaces to the field width.
struct PaddedFrequencies {
    char text[std::size(kFrequencies)][kFrequencyWidth];
    // text{} starts the array zeroed; the loops then pad each name with spaces to kFrequencyWidth,
    // all at compile time.
    constexpr PaddedFrequencies() : text{} {
        for (std::size_t i = 0; i < std::size(kFrequencies); ++i)
            for (std::size_t j = 0; j < static_cast<std::size_t>(kFrequencyWidth); ++j)
                text[i][j] = j < kFrequencies[i].size() ? kFrequencies[i][j] : ' ';
    }
};
constexpr PaddedFrequencies kPadded;

// The one frequency a padded text can be, told by its first letters; -1 for none.
int PaddedCandidate(std::string_view text) {
    switch (text[0]) {
        case 'O':
            return 0;
        case 'D':
            return 1;
        case 'W':
            return 2;
        case 'B':
            return text[3] == 'W' ? 3 : 5;
        case 'M':
            return 4;
        case 'Y':
            return 6;
    }
    return -1;
}

}  // namespace

Frequency ParseFrequency(std::string_view text) {
    // Every record of every build comes through here: a stored field as written by
    // a save is matched whole first.
    if (text.size() == kFrequencyWidth) {
        const int i = PaddedCandidate(text);
        if (i >= 0 && std::memcmp(text.data(), kPadded.text[i], kFrequencyWidth) == 0) return static_cast<Frequency>(i);
    }
    const std::string_view t = TrimView(text);
    // Matching is exact and case-sensitive; any other text, "weekly" or an empty field included,
    // gives OnceOnly.
    switch (t.size()) {
        case 5:
            if (t == "Daily") return Frequency::Daily;
            break;
        case 6:
            if (t == "Weekly") return Frequency::Weekly;
            if (t == "Yearly") return Frequency::Yearly;
            break;
        case 7:
            if (t == "Monthly") return Frequency::Monthly;
            break;
        case 9:
            if (t == "Bi-Weekly") return Frequency::BiWeekly;
            break;
        case 10:
            if (t == "Bi-Monthly") return Frequency::BiMonthly;
            break;
    }
    return Frequency::OnceOnly;
}

// Example: width 4 makes "Dinner" into "Dinn" and "ab" into "ab" plus two spaces.
std::string FitField(std::string_view text, std::size_t width) {
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

std::string_view TrimView(std::string_view text) { return TrimBlanks(text); }

std::string EncodeEventRecord(const EventRecord& rec) {
    // Zero-filled, so every byte not written below stays 0, the deleted marker included.
    std::string buf(kEventRecordLength, '\0');
    if (rec.deleted) buf[kEvFlag] = '*';
    PutLe<std::int32_t>(buf, kEvFirstDay, rec.firstDay);
    PutText(buf, kEvDateText, rec.dateText, kDateTextWidth);
    PutLe<std::int16_t>(buf, kEvListPosition, rec.listPosition);
    PutText(buf, kEvDescription, rec.description, kDescriptionWidth);
    PutText(buf, kEvFrequency, rec.frequency, kFrequencyWidth);
    PutFlag(buf, kEvTimeFlag, rec.timeFlag);
    PutText(buf, kEvTime, rec.time, kTimeWidth);
    PutFlag(buf, kEvRepeatLimited, rec.repeatLimited);
    PutLe<std::int32_t>(buf, kEvRepeatCount, rec.repeatCount);
    PutFlag(buf, kEvAlarm, rec.alarm);
    PutText(buf, kEvAlarmLead, rec.alarmLead, kAlarmLeadWidth);
    PutFlag(buf, kEvAdvance, rec.advance);
    PutLe<std::int32_t>(buf, kEvAdvanceDays, rec.advanceDays);
    PutFlag(buf, kEvSpecialFont, rec.specialFont);
    PutLe<std::int32_t>(buf, kEvFontColour, rec.fontColour);
    // Without specialFont the font fields stay zero, and decoding gives an all-zero font name,
    // size 0 and cleared styles.
    if (rec.specialFont) {
        PutText(buf, kEvFontName, rec.fontName, kFontNameWidth);
        PutLe<std::int64_t>(buf, kEvFontSize, rec.fontSize);
        PutFlag(buf, kEvBold, rec.bold);
        PutFlag(buf, kEvItalic, rec.italic);
        PutFlag(buf, kEvUnderline, rec.underline);
        PutFlag(buf, kEvStrikethrough, rec.strikethrough);
    }
    PutLe<std::int32_t>(buf, kEvNoteId, rec.noteId);
    return buf;
}

// p must point at kEventRecordLength readable bytes; nothing is bounds-checked.
EventRecord DecodeEventRecord(const char* p) {
    EventRecord r;
    r.deleted = EventRecordDeleted(p);
    r.firstDay = ReadLe<std::int32_t>(p + kEvFirstDay);
    // Texts keep their padding; readers trim them, as ParseFrequency and IsAlarmDue do.
    r.dateText.assign(p + kEvDateText, kDateTextWidth);
    r.listPosition = ReadLe<std::int16_t>(p + kEvListPosition);
    r.description.assign(p + kEvDescription, kDescriptionWidth);
    r.frequency.assign(p + kEvFrequency, kFrequencyWidth);
    r.timeFlag = GetFlag(p + kEvTimeFlag);
    r.time.assign(p + kEvTime, kTimeWidth);
    r.repeatLimited = GetFlag(p + kEvRepeatLimited);
    r.repeatCount = ReadLe<std::int32_t>(p + kEvRepeatCount);
    r.alarm = GetFlag(p + kEvAlarm);
    r.alarmLead.assign(p + kEvAlarmLead, kAlarmLeadWidth);
    r.advance = GetFlag(p + kEvAdvance);
    r.advanceDays = ReadLe<std::int32_t>(p + kEvAdvanceDays);
    r.specialFont = GetFlag(p + kEvSpecialFont);
    r.fontColour = ReadLe<std::int32_t>(p + kEvFontColour);
    r.fontName.assign(p + kEvFontName, kFontNameWidth);
    r.fontSize = ReadLe<std::int64_t>(p + kEvFontSize);
    r.bold = GetFlag(p + kEvBold);
    r.italic = GetFlag(p + kEvItalic);
    r.underline = GetFlag(p + kEvUnderline);
    r.strikethrough = GetFlag(p + kEvStrikethrough);
    r.noteId = ReadLe<std::int32_t>(p + kEvNoteId);
    return r;
}

}  // namespace velmora
