#include "events/EventRecord.h"

#include <cstring>
#include <iterator>
#include <type_traits>

namespace velmora {

namespace {

static_assert(kEvNoteId + 4 == kEventRecordLength);

template <typename T>
void PutLe(std::string& buf, int off, T value) {
    auto u = static_cast<std::make_unsigned_t<T>>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) buf[off + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

template <typename T>
T GetLe(const char* p) {
    std::make_unsigned_t<T> u = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        u |= static_cast<std::make_unsigned_t<T>>(static_cast<unsigned char>(p[i])) << (8 * i);
    return static_cast<T>(u);
}

void PutFlag(std::string& buf, int off, bool value) { PutLe<std::int16_t>(buf, off, value ? -1 : 0); }
bool GetFlag(const char* p) { return GetLe<std::int16_t>(p) != 0; }

void PutText(std::string& buf, int off, std::string_view text, std::size_t width) {
    std::string fitted = FitField(text, width);
    std::memcpy(buf.data() + off, fitted.data(), width);
}

}  // namespace

Frequency ParseFrequency(std::string_view text) {
    std::string_view t = TrimView(text);
    for (std::size_t i = 0; i < std::size(kFrequencies); ++i)
        if (t == kFrequencies[i]) return static_cast<Frequency>(i);
    return Frequency::OnceOnly;
}

std::string FitField(std::string_view text, std::size_t width) {
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

std::string_view TrimView(std::string_view text) {
    std::size_t b = text.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    std::size_t e = text.find_last_not_of(' ');
    return text.substr(b, e - b + 1);
}

std::string EncodeEventRecord(const EventRecord& rec) {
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

bool EventRecordDeleted(const char* bytes) { return bytes[kEvFlag] == '*'; }
std::int32_t ReadLe32(const char* p) { return GetLe<std::int32_t>(p); }
std::int16_t ReadLe16(const char* p) { return GetLe<std::int16_t>(p); }

EventRecord DecodeEventRecord(const char* p) {
    EventRecord r;
    r.deleted = EventRecordDeleted(p);
    r.firstDay = GetLe<std::int32_t>(p + kEvFirstDay);
    r.dateText.assign(p + kEvDateText, kDateTextWidth);
    r.listPosition = GetLe<std::int16_t>(p + kEvListPosition);
    r.description.assign(p + kEvDescription, kDescriptionWidth);
    r.frequency.assign(p + kEvFrequency, kFrequencyWidth);
    r.timeFlag = GetFlag(p + kEvTimeFlag);
    r.time.assign(p + kEvTime, kTimeWidth);
    r.repeatLimited = GetFlag(p + kEvRepeatLimited);
    r.repeatCount = GetLe<std::int32_t>(p + kEvRepeatCount);
    r.alarm = GetFlag(p + kEvAlarm);
    r.alarmLead.assign(p + kEvAlarmLead, kAlarmLeadWidth);
    r.advance = GetFlag(p + kEvAdvance);
    r.advanceDays = GetLe<std::int32_t>(p + kEvAdvanceDays);
    r.specialFont = GetFlag(p + kEvSpecialFont);
    r.fontColour = GetLe<std::int32_t>(p + kEvFontColour);
    r.fontName.assign(p + kEvFontName, kFontNameWidth);
    r.fontSize = GetLe<std::int64_t>(p + kEvFontSize);
    r.bold = GetFlag(p + kEvBold);
    r.italic = GetFlag(p + kEvItalic);
    r.underline = GetFlag(p + kEvUnderline);
    r.strikethrough = GetFlag(p + kEvStrikethrough);
    r.noteId = GetLe<std::int32_t>(p + kEvNoteId);
    return r;
}

}  // namespace velmora
