#include "core/import/ImportV1.h"

#include <cctype>
#include <charconv>
#include <optional>
#include <tuple>
#include <system_error>
#include <vector>

#include "core/calendar/Marks.h"
#include "core/crypto/Scramble.h"
#include "core/crypto/clsR.h"
#include "core/events/EventRecord.h"
#include "core/events/Events.h"
#include "core/shell/AtomicFile.h"
#include "core/storage/Bytes.h"
#include "core/storage/DayNumber.h"
#include "core/storage/DayStore.h"
#include "core/storage/KeyStore.h"
#include "core/storage/Trim.h"

namespace velmora {

namespace {

// Fields of the two record layouts that the import sets; all other bytes of a record it
// rewrites are kept, and a record it appends has zero bytes there.
constexpr int kMarkDay = 1, kMarkDateText = 5, kMarkIntercourse = 13, kMarkKind = 43;
constexpr int kEventFirstDay = 1, kEventDateText = 5, kEventDescription = 15, kEventFrequency = 65;

constexpr unsigned char kBrokenBar = 0xA6;

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The file of that name in folder; a name differing only in letter case also serves,
// as the old files come from a system that ignores case.
std::filesystem::path FindOldFile(const std::filesystem::path& folder, const std::string& name) {
    std::error_code ec;
    std::filesystem::path exact = folder / name;
    if (std::filesystem::is_regular_file(exact, ec)) return exact;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (Lower(it->path().filename().string()) == name && it->is_regular_file(ec)) return it->path();
    }
    return {};
}

struct Line {
    std::size_t number;  // 1-based line number in the file
    std::string_view text;
};

// Lines end in CR LF, LF or CR; empty lines are passed over.
std::vector<Line> SplitLines(std::string_view bytes) {
    std::vector<Line> lines;
    std::size_t number = 0, pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = bytes.size();
        ++number;
        std::string_view text = bytes.substr(pos, end - pos);
        if (!TrimBlanks(text).empty()) lines.push_back({number, text});
        pos = end;
        if (pos < bytes.size() && bytes[pos] == '\r') {
            ++pos;
            if (pos < bytes.size() && bytes[pos] == '\n') ++pos;
        } else if (pos < bytes.size()) {
            ++pos;  // LF
        }
    }
    return lines;
}

// Progress of a phase: reading the lines is the first half, writing the second.
struct PhaseProgress {
    const ImportProgress& report;
    const char* file;
    std::size_t lines;
    void read(std::size_t done) const {
        if (report) report(file, done, 2 * lines);
    }
    void written(std::size_t done, std::size_t of) const {
        if (report && of > 0) report(file, lines + done * lines / of, 2 * lines);
    }
};

std::vector<std::string_view> SplitCommas(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t pos = 0;
    while (true) {
        std::size_t comma = line.find(',', pos);
        if (comma == std::string_view::npos) {
            fields.push_back(line.substr(pos));
            return fields;
        }
        fields.push_back(line.substr(pos, comma - pos));
        pos = comma + 1;
    }
}

std::optional<std::int32_t> WholeNumber(std::string_view field) {
    field = TrimBlanks(field);
    if (!field.empty() && field.front() == '+') field.remove_prefix(1);
    std::int32_t value = 0;
    auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (field.empty() || ec != std::errc() || end != field.data() + field.size()) return std::nullopt;
    return value;
}

// A quoted field without its first and last character.
std::optional<std::string_view> Unquote(std::string_view field) {
    if (field.size() < 2) return std::nullopt;
    return field.substr(1, field.size() - 2);
}

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string FailureAt(const std::filesystem::path& file, std::size_t line, const std::string& reason) {
    return file.string() + ", line " + std::to_string(line) + ": " + reason;
}

// ---- diary.dat ----

struct MarkEntry {
    bool live = false;  // a live record of the file, or appended by this import
    DayNumber day = 0;
    std::string intercourse;  // 30 bytes
    std::int32_t kind = 0;
    bool changed = false;
    std::string plan, diary;  // decoded texts to store, empty for none
    bool hasPlan = false, hasDiary = false;
};

// Decodes an old scrambled text and turns its broken bars into line breaks.
std::optional<std::string> DecodeOldText(std::string_view scrambled) {
    std::string plain = UnscrambleText(scrambled, kPasswordKey);
    if (plain.empty()) return std::nullopt;
    return BrokenBarsToCrLf(plain);
}

bool ParseDiaryLine(std::string_view text, MarkEntry& out, std::string& reason) {
    std::vector<std::string_view> f = SplitCommas(text);
    if (f.size() < 5) {
        reason = "the line has " + std::to_string(f.size()) + " fields; 5 are needed";
        return false;
    }
    std::optional<std::int32_t> day = WholeNumber(f[0]);
    if (!day || !IsCalendarDayNumber(*day)) {
        reason = "the day number " + Quote(f[0]) + " is not a valid day number";
        return false;
    }
    std::optional<std::int32_t> kind = WholeNumber(f[2]);
    if (!kind || *kind < kNoMark || *kind > kLastDay) {
        reason = "the mark type " + Quote(f[2]) + " is not 0, 1, 2 or 3";
        return false;
    }
    std::optional<std::string_view> life = Unquote(f[1]), plan = Unquote(f[3]), diary = Unquote(f[4]);
    if (!life || !plan || !diary) {
        reason = "a text field is not quoted";
        return false;
    }
    out.day = *day;
    out.kind = *kind;
    out.intercourse = FitIntercourse(UnscrambleText(*life, kPasswordKey));
    out.hasPlan = out.hasDiary = false;
    out.plan.clear();
    out.diary.clear();
    // A Plan of one character (two scrambled ones) is not taken over.
    if (TrimBlanks(*plan).size() > 2) {
        std::optional<std::string> decoded = DecodeOldText(*plan);
        if (!decoded) {
            reason = "the Plan text cannot be decoded";
            return false;
        }
        out.plan = std::move(*decoded);
        out.hasPlan = true;
    }
    if (!TrimBlanks(*diary).empty()) {
        std::optional<std::string> decoded = DecodeOldText(*diary);
        if (!decoded) {
            reason = "the Diary text cannot be decoded";
            return false;
        }
        out.diary = std::move(*decoded);
        out.hasDiary = true;
    }
    return true;
}

void ImportDiaryPhase(Storage& storage, std::string_view dataKey, const std::filesystem::path& file,
                      DiaryDays* days, const ImportProgress& progress, ImportResult& result) {
    std::string bytes;
    if (!ReadWholeFile(file, bytes)) {
        result.error = "Cannot read " + file.string() + ".";
        return;
    }
    RecordFile* marks = storage.diaryr();
    if (!marks) {
        result.error = "Cannot open " + storage.file("diaryr.db").string() + ".";
        return;
    }
    std::vector<MarkEntry> table(static_cast<std::size_t>(marks->count()));
    bool readOk = marks->scan(1, [&](std::int32_t n, const char* rec) {
        if (rec[0] == '*') return true;
        MarkRecord r = DecodeMarkRecord(rec);
        MarkEntry& e = table[static_cast<std::size_t>(n - 1)];
        e.live = true;
        e.day = r.day;
        e.intercourse = r.intercourse;
        e.kind = r.kind;
        return true;
    });
    if (!readOk) {
        result.error = "Cannot read " + marks->path().string() + ".";
        return;
    }

    // Read the whole file first: a bad line stops the import before anything is written.
    std::vector<Line> lines = SplitLines(bytes);
    PhaseProgress phase{progress, kOldDiaryFile, lines.size()};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        MarkEntry parsed;
        std::string reason;
        if (!ParseDiaryLine(lines[i].text, parsed, reason)) {
            result.error = FailureAt(file, lines[i].number, reason);
            return;
        }
        MarkEntry* entry = nullptr;
        for (MarkEntry& e : table)
            if (e.live && e.day == parsed.day) {
                entry = &e;
                break;
            }
        if (!entry) entry = &table.emplace_back();
        parsed.live = parsed.changed = true;
        *entry = std::move(parsed);
        phase.read(i + 1);
    }

    for (std::size_t i = 0; i < table.size(); ++i) {
        MarkEntry& e = table[i];
        phase.written(i + 1, table.size());
        if (!e.changed) continue;
        auto recordNumber = static_cast<std::int32_t>(i + 1);
        std::string record;
        if (recordNumber > marks->count() || !marks->read(recordNumber, record))
            record.assign(kDiaryrLength, '\0');
        Date date = DayNumberToDate(e.day);
        PutI32(record.data() + kMarkDay, e.day);
        PutText(record.data() + kMarkDateText, 8, FormatMdy(date));
        PutText(record.data() + kMarkIntercourse, kIntercourseWidth, e.intercourse);
        PutI32(record.data() + kMarkKind, e.kind);
        if (!marks->write(recordNumber, record)) {
            result.error = "Cannot write " + marks->path().string() + ".";
            return;
        }
        ++result.marks;
        for (auto [has, kind, text] : {std::tuple{e.hasPlan, "Plan", &e.plan}, std::tuple{e.hasDiary, "Diary", &e.diary}}) {
            // An old text of blanks only would merely empty what the day holds now.
            if (!has || TrimBlanks(*text).empty()) continue;
            if (!WriteDayText(storage, date, kind, EncryptForStorage(*text, dataKey), days)) {
                result.error = "Cannot write " + storage.file("diarym.db").string() + ".";
                return;
            }
            ++result.days;
        }
    }
}

// ---- events.dat ----

struct EventEntry {
    bool live = false;
    DayNumber day = 0;
    std::string description;  // the stored 50-byte field
    std::string text;         // decrypted, trimmed
    std::string frequency;    // trimmed
    bool changed = false;
};

std::string StoredDescription(std::string_view text, std::string_view dataKey) {
    return FitField(EncryptForStorage(TrimBlanks(text), dataKey, kDescriptionWidth), kDescriptionWidth);
}

void ImportEventsPhase(Storage& storage, std::string_view dataKey, const std::filesystem::path& file,
                       const ImportProgress& progress, ImportResult& result) {
    std::string bytes;
    if (!ReadWholeFile(file, bytes)) {
        result.error = "Cannot read " + file.string() + ".";
        return;
    }
    RecordFile* events = storage.eventsr();
    if (!events) {
        result.error = "Cannot open " + storage.file("eventsr.db").string() + ".";
        return;
    }
    std::vector<EventEntry> table(static_cast<std::size_t>(events->count()));
    bool readOk = events->scan(1, [&](std::int32_t n, const char* rec) {
        if (EventRecordDeleted(rec)) return true;
        EventRecord r = DecodeEventRecord(rec);
        EventEntry& e = table[static_cast<std::size_t>(n - 1)];
        e.live = true;
        e.day = r.firstDay;
        e.description = std::string(rec + kEventDescription, kDescriptionWidth);
        e.text = DecryptDescription(e.description, dataKey);
        e.frequency = std::string(TrimView(r.frequency));
        return true;
    });
    if (!readOk) {
        result.error = "Cannot read " + events->path().string() + ".";
        return;
    }

    std::vector<Line> lines = SplitLines(bytes);
    PhaseProgress phase{progress, kOldEventsFile, lines.size()};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        std::vector<std::string_view> f = SplitCommas(line.text);
        if (f.size() < 4) {
            result.error = FailureAt(file, line.number,
                                     "the line has " + std::to_string(f.size()) + " fields; 4 are needed");
            return;
        }
        std::optional<std::int32_t> day = WholeNumber(f[0]);
        if (!day || !IsCalendarDayNumber(*day)) {
            result.error = FailureAt(file, line.number, "the day number " + Quote(f[0]) + " is not a valid day number");
            return;
        }
        // The old version did not quote commas away: the text runs from the third
        // field up to the last one, which is never used.
        std::string_view kindField = f[1];
        std::string_view textField(f[2].data(), static_cast<std::size_t>(f[f.size() - 2].data() +
                                                                         f[f.size() - 2].size() - f[2].data()));
        std::optional<std::string_view> kind = Unquote(kindField), text = Unquote(textField);
        if (!kind || !text) {
            result.error = FailureAt(file, line.number, "a text field is not quoted");
            return;
        }
        phase.read(i + 1);
        std::string frequency = MapOldEventKind(TrimBlanks(*kind));
        if (!ImportsOldEventKind(frequency)) continue;
        std::string trimmed(TrimBlanks(*text));
        std::string description = StoredDescription(trimmed, dataKey);
        EventEntry* entry = nullptr;
        for (EventEntry& e : table)
            if (e.live && e.day == *day && e.frequency == frequency &&
                (e.description == description || e.text == trimmed)) {
                entry = &e;
                break;
            }
        if (!entry) entry = &table.emplace_back();
        entry->live = entry->changed = true;
        entry->day = *day;
        entry->frequency = frequency;
        entry->text = trimmed;
        entry->description = description;
    }

    for (std::size_t i = 0; i < table.size(); ++i) {
        const EventEntry& e = table[i];
        phase.written(i + 1, table.size());
        if (!e.changed) continue;
        auto recordNumber = static_cast<std::int32_t>(i + 1);
        std::string record;
        if (recordNumber > events->count() || !events->read(recordNumber, record))
            record.assign(kEventRecordLength, '\0');
        PutI32(record.data() + kEventFirstDay, e.day);
        PutText(record.data() + kEventDateText, kDateTextWidth, FormatMdy(DayNumberToDate(e.day)));
        PutText(record.data() + kEventDescription, kDescriptionWidth, e.description);
        PutText(record.data() + kEventFrequency, kFrequencyWidth, e.frequency);
        if (!events->write(recordNumber, record)) {
            result.error = "Cannot write " + events->path().string() + ".";
            return;
        }
        ++result.events;
    }
}

}  // namespace

std::string ParentFolderText(std::string_view path) {
    std::size_t cut = path.find_last_of("/\\");
    if (cut == std::string_view::npos) return {};
    if (cut == 0) return std::string(path.substr(0, 1));  // a file in the root folder
    return std::string(path.substr(0, cut));
}

std::string MapOldEventKind(std::string_view kind) {
    if (kind == "Birthday" || kind == "Annual") return "Yearly";
    if (kind == "One Time" || kind == "Anniversary") return "Once only";
    return std::string(kind);
}

bool ImportsOldEventKind(std::string_view mappedKind) {
    return mappedKind.size() > 3 && mappedKind.substr(0, 7) != "Holiday";
}

std::string BrokenBarsToCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (static_cast<unsigned char>(c) == kBrokenBar) out += "\r\n";
        else out += c;
    }
    return out;
}

ImportResult ImportVersion1(Storage& storage, std::string_view dataKey, const std::filesystem::path& folder,
                            DiaryDays* days, const ImportProgress& progress) {
    ImportResult result;
    std::error_code ec;
    if (folder.empty() || !std::filesystem::is_directory(folder, ec)) {
        result.error = "The folder " + folder.string() + " cannot be opened.";
        return result;
    }
    std::filesystem::path diary = FindOldFile(folder, kOldDiaryFile);
    std::filesystem::path events = FindOldFile(folder, kOldEventsFile);
    result.foundFiles = !diary.empty() || !events.empty();
    if (!result.foundFiles) {
        result.error = "The folder " + folder.string() + " holds neither diary.dat nor events.dat.";
        return result;
    }
    // Each phase is one transaction: a phase that stops leaves its file's data unwritten.
    auto phase = [&](auto&& run) {
        const ImportResult before = result;
        WriteTransaction transaction(storage.folder());
        if (!transaction.ok()) {
            result.error = transaction.error();
            return false;
        }
        run();
        if (result.error.empty() && !transaction.Commit()) result.error = storage.lastError();
        if (result.error.empty()) return true;
        result.marks = before.marks;
        result.days = before.days;
        result.events = before.events;
        return false;
    };
    if (!diary.empty() && !phase([&] { ImportDiaryPhase(storage, dataKey, diary, days, progress, result); }))
        return result;
    if (!events.empty() && !phase([&] { ImportEventsPhase(storage, dataKey, events, progress, result); }))
        return result;
    result.ok = true;
    return result;
}

std::string ImportFailureMessage(const ImportResult& result) {
    std::string message = "The import stopped. " + result.error;
    if (result.marks == 0 && result.days == 0 && result.events == 0) {
        message += "\nNothing was written.";
    } else {
        message += "\nAlready written: " + std::to_string(result.marks) + " marks, " + std::to_string(result.days) +
                   " diary texts, " + std::to_string(result.events) + " events.";
    }
    return message;
}

}  // namespace velmora
