/*
 * Imports the marks, diary texts and events of a version 1 data folder into the current record
 * files. ImportVersion1 finds the old diary and events files without regard to letter case and
 * runs one phase for each, inside its own WriteTransaction. A phase first loads the live records
 * of its target file into a table indexed by record number. It then reads the whole old file
 * through OldLines, checking every line and merging it into the table, and only then writes the
 * changed entries in blocks. Diary texts are not kept in memory: each line is read again by its
 * offset when its entry is written. PhaseProgress reports reading as the first half of a phase and
 * writing as the second.
 */
#include "core/import/ImportV1.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <set>
#include <system_error>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "core/calendar/Marks.h"
#include "core/crypto/Scramble.h"
#include "core/crypto/clsR.h"
#include "core/events/EventRecord.h"
#include "core/events/Events.h"
#include "core/keys/KeyStore.h"
#include "core/storage/AtomicFile.h"
#include "core/storage/Bytes.h"
#include "core/storage/DayNumber.h"
#include "core/storage/DayStore.h"
#include "core/storage/FileIo.h"
#include "core/storage/TextChain.h"
#include "core/storage/Trim.h"

namespace velmora {

namespace {

// Fields of the two record layouts that the import sets; all other bytes of a record it
// rewrites are kept, and a record it appends has zero bytes there.
constexpr int kMarkDay = 1, kMarkDateText = 5, kMarkIntercourse = 13, kMarkKind = 43;
constexpr int kEventFirstDay = 1, kEventDateText = 5, kEventDescription = 15, kEventFrequency = 65;

// The byte that old texts hold in place of a line break; BrokenBarsToCrLf replaces each one with
// CR LF.
constexpr unsigned char kBrokenBar = 0xA6;

// Lowers ASCII letters byte by byte. FindOldFile compares the result with name as given, so only a
// lower-case name can match this way.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The file of that name in folder; a name differing only in letter case also serves,
// as the old files come from a system that ignores case.
std::filesystem::path FindOldFile(const std::filesystem::path& folder, const std::string& name) {
    std::error_code ec;
    std::filesystem::path exact = folder / name;
    // With an error_code, a missing path or a failed check gives false instead of throwing.
    if (std::filesystem::is_regular_file(exact, ec)) return exact;
    // The folder is walked only while no error occurs. The first entry whose lowered name equals
    // name wins, and an empty path means there is no such file.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (Lower(it->path().filename().string()) == name && it->is_regular_file(ec)) return it->path();
    }
    return {};
}

// An old file read line by line through a bounded buffer. Lines end in CR LF, LF or CR;
// blank lines are passed over.
class OldLines {
public:
    explicit OldLines(const std::filesystem::path& file) {
        // A failed open leaves fd_ at -1, so ok() is false and the phases report the file as
        // unreadable.
        fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        // The size from fstat serves only the progress report; if fstat fails, it stays 0.
        if (fd_ >= 0 && ::fstat(fd_, &st) == 0) size_ = st.st_size;
    }
    ~OldLines() {
        if (fd_ >= 0) ::close(fd_);
    }
    OldLines(const OldLines&) = delete;
    OldLines& operator=(const OldLines&) = delete;

    bool ok() const { return fd_ >= 0 && !failed_; }
    std::int64_t size() const { return size_; }
    std::int64_t done() const { return consumed_; }

    // text points into buffer_, which the next call of next() may shift or reallocate, so the view
    // is valid only until then.
    struct Line {
        std::size_t number;   // 1-based line number in the file
        std::int64_t offset;  // where it starts in the file
        std::string_view text;
    };
    // The next non-blank line; false at the end or on a read error (ok() tells).
    bool next(Line& out) {
        while (true) {
            const std::size_t end = buffer_.find_first_of("\r\n", pos_);
            // A line is whole once its end is seen, and a CR once the byte after it is.
            if (end == std::string::npos || (buffer_[end] == '\r' && end + 1 == buffer_.size() && !eof_)) {
                // At the end of the file, the unterminated rest is the last line. If that rest is
                // blank, take returns false, and the recursive call finds nothing more and returns
                // false.
                if (eof_) {
                    if (pos_ >= buffer_.size()) return false;
                    return take(buffer_.size(), buffer_.size(), out) || next(out);
                }
                // A read error ends the lines with failed_ set, which ok() reports.
                if (!fill()) return false;
                continue;
            }
            std::size_t after = end + 1;
            // CR LF, a lone CR and a lone LF each end one line.
            if (buffer_[end] == '\r' && after < buffer_.size() && buffer_[after] == '\n') ++after;
            // take returns false for a blank line, which the loop then passes over after counting
            // it.
            if (take(end, after, out)) return true;
        }
    }
    // The bytes of a line read before.
    bool reread(std::int64_t offset, std::size_t length, std::string& out) {
        // Resizes out to length and fills it from offset with PreadFull; the diary phase uses this
        // to get a line's texts back when its entry is written.
        out.resize(length);
        return PreadFull(fd_, out.data(), length, static_cast<off_t>(offset));
    }

private:
    bool take(std::size_t end, std::size_t after, Line& out) {
        // Blank lines are counted too, so number matches the line's position in the file.
        ++number_;
        out = {number_, base_ + static_cast<std::int64_t>(pos_), std::string_view(buffer_).substr(pos_, end - pos_)};
        pos_ = after;
        // consumed_ becomes the file offset just after this line's end, which drives the read
        // progress.
        consumed_ = base_ + static_cast<std::int64_t>(pos_);
        return !TrimBlanks(out.text).empty();
    }
    bool fill() {
        // Drops the bytes already taken and moves base_ past them, then reads the next chunk after
        // the kept bytes. A line longer than a chunk keeps growing the buffer until its end is
        // found.
        buffer_.erase(0, pos_);
        base_ += static_cast<std::int64_t>(pos_);
        pos_ = 0;
        const std::size_t had = buffer_.size();
        buffer_.resize(had + kChunk);
        ssize_t got;
        // pread is retried when a signal interrupts it; any other error restores the buffer's size
        // and marks the reader failed.
        do got = ::pread(fd_, buffer_.data() + had, kChunk, static_cast<off_t>(base_ + static_cast<std::int64_t>(had)));
        while (got < 0 && errno == EINTR);
        if (got < 0) {
            failed_ = true;
            buffer_.resize(had);
            return false;
        }
        buffer_.resize(had + static_cast<std::size_t>(got));
        // A read of zero bytes marks the end of the file.
        if (got == 0) eof_ = true;
        return true;
    }
    static constexpr std::size_t kChunk = 1 << 20;

    int fd_ = -1;
    std::int64_t size_ = 0;
    std::string buffer_;
    std::size_t pos_ = 0;
    std::int64_t base_ = 0;  // file offset of buffer_[0]
    std::int64_t consumed_ = 0;
    std::size_t number_ = 0;
    bool eof_ = false, failed_ = false;
};

// Progress of a phase in bytes of its file: reading it is the first half, writing the second.
struct PhaseProgress {
    const ImportProgress& report;
    const char* file;
    std::size_t bytes;
    // Without a callback, nothing is reported. Reading to offset 400 of a 1000-byte file reports
    // 400 of 2000.
    void read(std::int64_t done) const {
        if (report) report(file, static_cast<std::size_t>(done), 2 * bytes);
    }
    // The writing half scales entries done to the file size: the third of four entries reports
    // 1000 + 3 × 1000 / 4 = 1750 of 2000. An empty table reports nothing.
    void written(std::size_t done, std::size_t of) const {
        if (report && of > 0) report(file, bytes + done * bytes / of, 2 * bytes);
    }
};

// Splits at every comma with no regard to quotes: n commas give n + 1 fields, and an empty line
// gives one empty field.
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

// Accepts blanks around the number and one leading plus; from_chars also takes a minus. " +42 "
// gives 42, while "4x", an empty field or a value beyond 32 bits gives nothing.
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
    // A field shorter than two characters fails, which the callers report as an unquoted text
    // field.
    if (field.size() < 2) return std::nullopt;
    return field.substr(1, field.size() - 2);
}

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Reads as "path, line N: reason", with N counted from 1.
std::string FailureAt(const std::filesystem::path& file, std::size_t line, const std::string& reason) {
    return file.string() + ", line " + std::to_string(line) + ": " + reason;
}

// ---- diary.dat ----

struct MarkEntry {
    bool live = false;  // a live record of the file, or appended by this import
    DayNumber day = 0;
    std::string intercourse;  // 30 bytes
    std::int32_t kind = 0;
    // Set only by a line of the old file; only changed entries are written.
    bool changed = false;
    // The line that set it, read again when it is written: the texts are not kept.
    std::int64_t lineOffset = 0;
    std::size_t lineLength = 0, lineNumber = 0;
};

struct DiaryLine {
    DayNumber day = 0;
    std::int32_t kind = 0;
    std::string intercourse;
    std::string plan, diary;  // decoded texts to store, empty for none
    bool hasPlan = false, hasDiary = false;
};

// Decodes an old scrambled text and turns its broken bars into line breaks.
std::optional<std::string> DecodeOldText(std::string_view scrambled) {
    std::string plain = UnscrambleText(scrambled, kPasswordKey);
    if (plain.empty()) return std::nullopt;
    return BrokenBarsToCrLf(plain);
}

// Field 0 is the day number, 1 the scrambled intercourse note, 2 the mark kind, 3 the Plan and 4
// the Diary; fields past the fifth are ignored. The first check that fails sets reason and stops.
bool ParseDiaryLine(std::string_view text, DiaryLine& out, std::string& reason) {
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
    // Kinds from kNoMark to kLastDay pass.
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
    // The note is unscrambled without broken-bar conversion and fitted to the record's field by
    // FitIntercourse.
    out.intercourse = FitIntercourse(UnscrambleText(*life, kPasswordKey));
    // The text flags and strings are reset so that a reused DiaryLine never keeps an earlier
    // line's texts.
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
    // Unlike the Plan, any non-blank Diary field is decoded.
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

void ImportDiaryPhase(Storage& storage, std::string_view dataKey, const std::filesystem::path& file, DiaryDays* days,
                      const ImportProgress& progress, ImportResult& result) {
    OldLines lines(file);
    if (!lines.ok()) {
        result.error = "Cannot read " + file.string() + ".";
        return;
    }
    RecordFile* marks = storage.diaryr();
    if (!marks) {
        result.error = "Cannot open " + storage.file("diaryr.db").string() + ".";
        return;
    }
    // Entry i stands for record i + 1. Deleted records stay with live false, so the record numbers
    // line up.
    std::vector<MarkEntry> table(static_cast<std::size_t>(marks->count()));
    // The first live entry of each day: a line finds its entry at once.
    std::unordered_map<DayNumber, std::size_t> entryOfDay;
    bool readOk = marks->scan(1, [&](std::int32_t n, const char* rec) {
        // A record starting with '*' is deleted.
        if (rec[0] == '*') return true;
        MarkRecord r = DecodeMarkRecord(rec);
        MarkEntry& e = table[static_cast<std::size_t>(n - 1)];
        e.live = true;
        e.day = r.day;
        e.intercourse = r.intercourse;
        e.kind = r.kind;
        // emplace keeps the first record of a day when several live records share it.
        entryOfDay.emplace(r.day, static_cast<std::size_t>(n - 1));
        return true;
    });
    if (!readOk) {
        result.error = "Cannot read " + marks->path().string() + ".";
        return;
    }

    // Read the whole file first: a bad line stops the import before anything is written.
    PhaseProgress phase{progress, kOldDiaryFile, static_cast<std::size_t>(lines.size())};
    OldLines::Line line;
    while (lines.next(line)) {
        DiaryLine parsed;
        std::string reason;
        if (!ParseDiaryLine(line.text, parsed, reason)) {
            result.error = FailureAt(file, line.number, reason);
            return;
        }
        // A day already present reuses its entry: the first live record of that day, or one
        // appended for an earlier line. So the last line of a day wins. A new day appends an entry
        // that becomes a record past the current end; with 10 stored records, the first new day
        // becomes record 11.
        auto [at, added] = entryOfDay.emplace(parsed.day, table.size());
        if (added) table.emplace_back();
        MarkEntry& entry = table[at->second];
        entry.live = entry.changed = true;
        entry.day = parsed.day;
        entry.kind = parsed.kind;
        entry.intercourse = std::move(parsed.intercourse);
        // Only the line's position and length are kept; its texts are read again when the entry is
        // written, so memory does not grow with the text sizes.
        entry.lineOffset = line.offset;
        entry.lineLength = line.text.size();
        entry.lineNumber = line.number;
        phase.read(lines.done());
    }
    // next() returns false both at the end and on a read error; ok() tells them apart.
    if (!lines.ok()) {
        result.error = "Cannot read " + file.string() + ".";
        return;
    }

    // Marks and texts go out in blocks; the texts of a block are stored with one pass
    // over diarym.db, in the order the entries have.
    std::vector<std::pair<std::int32_t, std::string>> records;
    // Parallel to records: each record's bytes before the change, empty for an appended record,
    // passed with them to writeMany.
    std::vector<std::string> originals;
    std::vector<ChainText> texts;
    std::size_t textBytes = 0;
    // Record numbers above this count are appended by this import.
    const std::int32_t stored = marks->count();
    // Writes the gathered mark records, then the gathered texts in one ChainWriteMany pass over
    // diarym.db, which is opened only when there are texts. On a failure, it sets result.error and
    // returns false.
    auto flush = [&]() {
        if (!records.empty() && !marks->writeMany(records, &originals)) {
            result.error = "Cannot write " + marks->path().string() + ".";
            return false;
        }
        records.clear();
        originals.clear();
        RecordFile* diarym = texts.empty() ? nullptr : storage.diarym();
        if (!texts.empty() && (!diarym || !ChainWriteMany(*diarym, DiarymLayout(), texts))) {
            result.error = "Cannot write " + storage.file("diarym.db").string() + ".";
            return false;
        }
        texts.clear();
        textBytes = 0;
        return true;
    };
    for (std::size_t i = 0; i < table.size(); ++i) {
        MarkEntry& e = table[i];
        // Progress advances for every entry, unchanged ones included, so the writing half moves
        // evenly across the table.
        phase.written(i + 1, table.size());
        if (!e.changed) continue;
        auto recordNumber = static_cast<std::int32_t>(i + 1);
        std::string record, original;
        // An appended or unreadable record starts as zero bytes. An existing record is read first
        // so that the bytes the import does not set survive.
        if (recordNumber > stored || !marks->read(recordNumber, record))
            record.assign(kDiaryrLength, '\0');
        else
            original = record;
        Date date = DayNumberToDate(e.day);
        PutI32(record.data() + kMarkDay, e.day);
        // The day is stored twice: as a number and as an eight-byte month-day-year text.
        PutText(record.data() + kMarkDateText, 8, FormatMdy(date));
        PutText(record.data() + kMarkIntercourse, kIntercourseWidth, e.intercourse);
        PutI32(record.data() + kMarkKind, e.kind);
        records.emplace_back(recordNumber, std::move(record));
        originals.push_back(std::move(original));
        ++result.marks;

        std::string bytes, reason;
        DiaryLine parsed;
        // The line is read and parsed again. If its bytes no longer parse, the phase stops with
        // result.error set, so its transaction is not committed.
        if (!lines.reread(e.lineOffset, e.lineLength, bytes) || !ParseDiaryLine(bytes, parsed, reason)) {
            result.error = FailureAt(file, e.lineNumber, "the file changed while it was imported");
            return;
        }
        // Handles the Plan and then the Diary of the line, through pointers into parsed.
        for (auto [has, kind, text] :
             {std::tuple{parsed.hasPlan, "Plan", &parsed.plan}, std::tuple{parsed.hasDiary, "Diary", &parsed.diary}}) {
            // An old text of blanks only would merely empty what the day holds now.
            if (!has || TrimBlanks(*text).empty()) continue;
            // The day list is told of each stored text, so a day with both texts is added twice.
            if (days) days->AddDiaryDay(date);
            // Each text is encrypted with dataKey before it is queued; result.days counts texts,
            // not days.
            texts.push_back({e.day, kind, EncryptForStorage(*text, dataKey)});
            textBytes += texts.back().text.size();
            ++result.days;
        }
        // A block is written once it holds 4096 mark records or 16 MiB of encrypted text.
        if ((records.size() >= 4096 || textBytes >= (16u << 20)) && !flush()) return;
    }
    // Writes the last partial block; a failure here sets result.error, which the caller checks.
    flush();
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

// The bytes an imported text gets in the description field: blanks trimmed, encrypted to
// kDescriptionWidth and fitted to it. It serves both as a match key and as what is written.
std::string StoredDescription(std::string_view text, std::string_view dataKey) {
    return FitField(EncryptForStorage(TrimBlanks(text), dataKey, kDescriptionWidth), kDescriptionWidth);
}

// The entries an old event may be: those of its day and frequency with the same stored
// description, or the same text. Each key keeps its entries in table order, so the first
// match is the first of either set.
class EventIndex {
public:
    void add(const EventEntry& e, std::size_t at) {
        byDescription_[Key(e, e.description)].insert(at);
        byText_[Key(e, e.text)].insert(at);
    }
    void remove(const EventEntry& e, std::size_t at) {
        Erase(byDescription_, Key(e, e.description), at);
        Erase(byText_, Key(e, e.text), at);
    }
    // Returns the lowest entry found under either key. If the description key holds 7 and 12 and
    // the text key holds 3, the answer is 3. When neither key has entries, nothing is found.
    std::optional<std::size_t> find(const EventEntry& wanted) const {
        std::optional<std::size_t> best;
        for (const auto* map : {&byDescription_, &byText_}) {
            auto it = map->find(Key(wanted, map == &byDescription_ ? wanted.description : wanted.text));
            if (it != map->end() && !it->second.empty() && (!best || *it->second.begin() < *best))
                best = *it->second.begin();
        }
        return best;
    }

private:
    using Map = std::unordered_map<std::string, std::set<std::size_t>>;
    static std::string Key(const EventEntry& e, const std::string& value) {
        // The key is the day's four bytes, the frequency, a NUL, then the value; the NUL keeps the
        // frequency apart from the value.
        std::string key(4, '\0');
        PutI32(key.data(), e.day);
        key += e.frequency;
        key += '\0';
        key += value;
        return key;
    }
    static void Erase(Map& map, const std::string& key, std::size_t at) {
        auto it = map.find(key);
        if (it == map.end()) return;
        it->second.erase(at);
        // A key whose set empties is dropped, so removal never leaves an empty set behind for
        // find.
        if (it->second.empty()) map.erase(it);
    }
    Map byDescription_, byText_;
};

void ImportEventsPhase(Storage& storage, std::string_view dataKey, const std::filesystem::path& file,
                       const ImportProgress& progress, ImportResult& result) {
    OldLines lines(file);
    if (!lines.ok()) {
        result.error = "Cannot read " + file.string() + ".";
        return;
    }
    RecordFile* events = storage.eventsr();
    if (!events) {
        result.error = "Cannot open " + storage.file("eventsr.db").string() + ".";
        return;
    }
    // As in the diary phase, entry i stands for record i + 1.
    std::vector<EventEntry> table(static_cast<std::size_t>(events->count()));
    EventIndex index;
    bool readOk = events->scan(1, [&](std::int32_t n, const char* rec) {
        if (EventRecordDeleted(rec)) return true;
        EventRecord r = DecodeEventRecord(rec);
        EventEntry& e = table[static_cast<std::size_t>(n - 1)];
        e.live = true;
        e.day = r.firstDay;
        // Both the stored bytes and the decrypted text are kept, so an old event can match an
        // entry by either one.
        e.description = std::string(rec + kEventDescription, kDescriptionWidth);
        e.text = DecryptDescription(e.description, dataKey);
        e.frequency = std::string(TrimView(r.frequency));
        index.add(e, static_cast<std::size_t>(n - 1));
        return true;
    });
    if (!readOk) {
        result.error = "Cannot read " + events->path().string() + ".";
        return;
    }

    PhaseProgress phase{progress, kOldEventsFile, static_cast<std::size_t>(lines.size())};
    OldLines::Line line;
    while (lines.next(line)) {
        // Fields 0 to 2 and a last field must exist, so at least four are needed.
        std::vector<std::string_view> f = SplitCommas(line.text);
        if (f.size() < 4) {
            result.error =
                FailureAt(file, line.number, "the line has " + std::to_string(f.size()) + " fields; 4 are needed");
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
        // The view runs from the start of field 2 to the end of the second-to-last field. For
        // 5,"Annual","Tom, Ann",x the split gives 5, "Annual", "Tom, " Ann"" and x, and the view
        // rejoins them as "Tom, Ann" with its quotes.
        std::string_view textField(f[2].data(), static_cast<std::size_t>(f[f.size() - 2].data() +
                                                                         f[f.size() - 2].size() - f[2].data()));
        std::optional<std::string_view> kind = Unquote(kindField), text = Unquote(textField);
        if (!kind || !text) {
            result.error = FailureAt(file, line.number, "a text field is not quoted");
            return;
        }
        // Progress is reported before the kind filter, so skipped lines still count as read.
        phase.read(lines.done());
        std::string frequency = MapOldEventKind(TrimBlanks(*kind));
        // Lines whose mapped kind ImportsOldEventKind refuses are skipped without an error.
        if (!ImportsOldEventKind(frequency)) continue;
        EventEntry wanted;
        wanted.day = *day;
        wanted.frequency = std::move(frequency);
        wanted.text = std::string(TrimBlanks(*text));
        wanted.description = StoredDescription(wanted.text, dataKey);
        // A match, whether a stored record or an entry from an earlier line, is replaced in place,
        // so importing the same event twice updates one entry. Its old keys are removed first
        // because the new values change them.
        std::optional<std::size_t> at = index.find(wanted);
        if (at) {
            index.remove(table[*at], *at);
        } else {
            at = table.size();
            table.emplace_back();
        }
        wanted.live = wanted.changed = true;
        table[*at] = std::move(wanted);
        index.add(table[*at], *at);
    }
    if (!lines.ok()) {
        result.error = "Cannot read " + file.string() + ".";
        return;
    }

    std::vector<std::pair<std::int32_t, std::string>> records;
    std::vector<std::string> originals;
    const std::int32_t stored = events->count();
    auto flush = [&]() {
        // Same block scheme as the diary phase, without texts.
        const bool ok = records.empty() || events->writeMany(records, &originals);
        if (!ok) result.error = "Cannot write " + events->path().string() + ".";
        records.clear();
        originals.clear();
        return ok;
    };
    for (std::size_t i = 0; i < table.size(); ++i) {
        const EventEntry& e = table[i];
        phase.written(i + 1, table.size());
        if (!e.changed) continue;
        auto recordNumber = static_cast<std::int32_t>(i + 1);
        std::string record, original;
        // Zero bytes for an appended or unreadable record, the stored bytes otherwise, so the
        // fields the import does not set survive.
        if (recordNumber > stored || !events->read(recordNumber, record))
            record.assign(kEventRecordLength, '\0');
        else
            original = record;
        PutI32(record.data() + kEventFirstDay, e.day);
        PutText(record.data() + kEventDateText, kDateTextWidth, FormatMdy(DayNumberToDate(e.day)));
        PutText(record.data() + kEventDescription, kDescriptionWidth, e.description);
        PutText(record.data() + kEventFrequency, kFrequencyWidth, e.frequency);
        records.emplace_back(recordNumber, std::move(record));
        originals.push_back(std::move(original));
        ++result.events;
        // A block is written every 4096 records.
        if (records.size() >= 4096 && !flush()) return;
    }
    // Writes the last block; a failure is left in result.error.
    flush();
}

}  // namespace

// Cuts at the last slash or backslash: C:\old\diary.dat gives C:\old, /diary.dat gives /, and a
// name without a separator gives an empty string.
std::string ParentFolderText(std::string_view path) {
    std::size_t cut = path.find_last_of("/\\");
    if (cut == std::string_view::npos) return {};
    if (cut == 0) return std::string(path.substr(0, 1));  // a file in the root folder
    return std::string(path.substr(0, cut));
}

// Birthday and Annual become Yearly, and One Time and Anniversary become Once only; any other kind
// passes through unchanged.
std::string MapOldEventKind(std::string_view kind) {
    if (kind == "Birthday" || kind == "Annual") return "Yearly";
    if (kind == "One Time" || kind == "Anniversary") return "Once only";
    return std::string(kind);
}

// A kind must have more than three characters and must not begin with Holiday. substr keeps
// shorter kinds whole, so Daily passes while Holiday kinds and an empty kind do not.
bool ImportsOldEventKind(std::string_view mappedKind) {
    return mappedKind.size() > 3 && mappedKind.substr(0, 7) != "Holiday";
}

// Each broken-bar byte becomes CR LF, so the output grows by one byte per bar; reserve covers the
// size of a text with none.
std::string BrokenBarsToCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (static_cast<unsigned char>(c) == kBrokenBar)
            out += "\r\n";
        else
            out += c;
    }
    return out;
}

ImportResult ImportVersion1(Storage& storage, std::string_view dataKey, const std::filesystem::path& folder,
                            DiaryDays* days, const ImportProgress& progress) {
    ImportResult result;
    std::error_code ec;
    // An empty path, or one that is not a folder, stops the import before any file is looked for.
    if (folder.empty() || !std::filesystem::is_directory(folder, ec)) {
        result.error = "The folder " + folder.string() + " cannot be opened.";
        return result;
    }
    std::filesystem::path diary = FindOldFile(folder, kOldDiaryFile);
    std::filesystem::path events = FindOldFile(folder, kOldEventsFile);
    // Either file is enough; a missing one skips its phase.
    result.foundFiles = !diary.empty() || !events.empty();
    if (!result.foundFiles) {
        result.error = "The folder " + folder.string() + " holds neither diary.dat nor events.dat.";
        return result;
    }
    // Each phase is one transaction: a phase that stops leaves its file's data unwritten.
    auto phase = [&](auto&& run) {
        // The counts from before the phase are restored on failure, so result reports only what
        // committed phases wrote.
        const ImportResult before = result;
        WriteTransaction transaction(storage.folder());
        if (!transaction.ok()) {
            result.error = transaction.error();
            return false;
        }
        run();
        // A phase's writes count only after Commit; a failed commit takes its reason from storage.
        if (result.error.empty() && !transaction.Commit()) result.error = storage.lastError();
        if (result.error.empty()) return true;
        result.marks = before.marks;
        result.days = before.days;
        result.events = before.events;
        return false;
    };
    // The diary phase runs first; if it fails, the import returns before the events phase starts.
    if (!diary.empty() && !phase([&] { ImportDiaryPhase(storage, dataKey, diary, days, progress, result); }))
        return result;
    if (!events.empty() && !phase([&] { ImportEventsPhase(storage, dataKey, events, progress, result); }))
        return result;
    // ok is set only when every phase that ran has committed.
    result.ok = true;
    return result;
}

// When any count is above zero, the message lists what earlier phases committed. A committed diary
// of 120 marks and 40 texts followed by a failed events phase gives 120 marks, 40 diary texts, 0
// events.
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
