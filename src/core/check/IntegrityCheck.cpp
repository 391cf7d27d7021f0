/*
 * Checks a data folder without changing it and gathers the findings in an IntegrityReport.
 * CheckDataFolder checks the lock file, opens a ReadSession and reports what journal recovery did,
 * stopping early when the session fails. Otherwise it streams each record file once, and that
 * single pass runs the per-record check, the chain check, the chain index and the search for the
 * data key's stored copies. Later steps depend on this order: CheckKeyCopies needs the copies'
 * record numbers, and CheckAlbumFiles needs the key those copies yield. Finish is called on both
 * exits.
 */
#include "core/check/IntegrityCheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <regex>

#include "core/check/ChainCheck.h"
#include "core/check/MarkPlausibility.h"
#include "core/check/RecordChecks.h"
#include "core/check/SignsCheck.h"
#include "core/crypto/clsR.h"
#include "core/keys/KeyStore.h"
#include "core/publish/PublishState.h"
#include "core/settings/IniFile.h"
#include "core/settings/Settings.h"
#include "core/storage/AtomicFile.h"
#include "core/storage/Bytes.h"
#include "core/storage/ChainIndex.h"
#include "core/storage/FileIo.h"
#include "core/storage/Folder.h"
#include "core/storage/TextChain.h"
#include "core/vault/Vault.h"

namespace velmora {
namespace {

using RecordCheck = void (*)(const char*, std::vector<std::string>&);

// One record file to stream: its base name, fixed record length, per-record check and chain
// layout.
struct RecordFileSpec {
    const char* base;
    int length;
    RecordCheck check;
    const ChainLayout* chain;  // nullptr: the file holds no text chains
};

// Where the data key's copies lie, found while the files stream past.
struct KeyRecords {
    // Record numbers of the first key copies seen; they stay 0 when none is found.
    std::int32_t main = 0, backup = 0;
    // diarym.db's record count, so a missing key is reported only when there are records that need
    // it.
    std::int32_t records = 0;  // of diarym.db
};

// "<reason>" of a failed call, without the file name the report already gives.
std::string Reason(int err) { return std::strerror(err); }

// A record file that exists must be a regular file that can be read.
std::optional<struct stat> StatFile(const std::filesystem::path& path, const std::string& name,
                                    IntegrityReport& report) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // A missing file (ENOENT) is not a problem here and returns nothing silently; any other
        // stat failure is reported.
        if (errno != ENOENT) report.Add(name, 0, "cannot be read: " + Reason(errno));
        return std::nullopt;
    }
    // Folders and other non-regular entries are reported and skipped, so nothing reads them as
    // records.
    if (!S_ISREG(st.st_mode)) {
        report.Add(name, 0, S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a plain file");
        return std::nullopt;
    }
    return st;
}

// Streams one record file once. For each record it runs the spec's check, the chain check and the
// index pass, and notes where the data key's copies lie. Problems are cleared for each record, so
// every report carries its own record number.
void CheckRecordFile(Storage& storage, const RecordFileSpec& spec, KeyRecords& keys, IntegrityReport& report) {
    const std::string name = std::string(spec.base) + ".db";
    const auto st = StatFile(storage.file(name), name, report);
    if (!st) return;
    RecordFile* file = storage.OpenRecordFile(spec.base, spec.length);
    if (!file) {
        report.Add(name, 0, "cannot be read: " + storage.lastError());
        return;
    }
    // The data's length, not the file's: a vault's sealed file is longer than its records.
    const std::int64_t bytes = file->byteSize();
    // For example, 64-byte records in 200 bytes give 3 whole records and a tail of 8, reported
    // against record 4 as 8 of 64 bytes.
    const std::int64_t whole = bytes / spec.length, tail = bytes % spec.length;
    if (tail != 0)
        report.Add(name, static_cast<std::int32_t>(whole + 1),
                   "the file ends inside this record: " + std::to_string(tail) + " of " + std::to_string(spec.length) +
                       " bytes are there, so the record is cut off");
    const std::int32_t count = file->count();
    std::optional<ChainCheck> chains;
    // The texts' index is built from this same pass: what reads the texts after the check
    // (the data key's copies first) reads only their records.
    std::optional<ChainIndex::Pass> index;
    if (spec.chain) {
        chains.emplace(*spec.chain, count);
        // The index pass runs only when no kept index exists for this file.
        if (!ChainIndex::Kept(*file, *spec.chain)) index.emplace(*spec.chain, count);
    }
    std::vector<std::string> problems;
    // diarym is told apart by its layout's address; among the files checked here, only it and
    // notem carry chains.
    const bool diarym = spec.chain == &DiarymLayout();
    const DayNumber keyDay = DateToDayNumber(kKeyDay);
    if (diarym) keys.records = count;
    const bool read = file->scan(1, [&](std::int32_t n, const char* rec) {
        problems.clear();
        spec.check(rec, problems);
        if (chains) chains->See(n, rec, problems);
        if (index) index->See(n, rec);
        for (std::string& p : problems) report.Add(name, n, std::move(p));
        // Key copies are searched only among live records of files with chains. The main copy is
        // in diarym under the key day with kind DIARYFSI, and the backup is in notem under owner 0
        // with kind FSI. The first match in each file wins.
        if (rec[0] != '*' && spec.chain) {
            const std::string kind =
                NormalizeKind(std::string_view(rec + spec.chain->kindOffset, spec.chain->kindWidth));
            const std::int32_t owner = GetI32(rec + spec.chain->keyOffset);
            if (diarym && keys.main == 0 && owner == keyDay && kind == "DIARYFSI") keys.main = n;
            if (!diarym && keys.backup == 0 && owner == 0 && kind == "FSI") keys.backup = n;
        }
        return true;
    });
    if (!read) report.Add(name, 0, "cannot be read: " + file->error());
    // The index is kept only after a scan that read the whole file, so a partial pass never
    // becomes the stored index.
    if (read && index) index->KeepFor(*file);
}

// Inspects the stored key with the given password. Each copy that is stored but does not
// unscramble is reported at the record found during the scan. A folder that has diary records but
// no copy at all is reported once.
void CheckKeyCopies(Storage& storage, const IntegrityOptions& options, const KeyRecords& keys, StoredKeyCopies& copies,
                    IntegrityReport& report) {
    copies = InspectStoredKey(storage, options.password);
    if (copies.mainStored && !copies.mainReadable)
        report.Add("diarym.db", keys.main, "the data key does not unscramble to a key");
    if (copies.backupStored && !copies.backupReadable)
        report.Add("notem.db", keys.backup, "the backup copy of the data key does not unscramble to a key");
    if (!copies.mainStored && !copies.backupStored && keys.records > 0)
        report.Add("diarym.db", 0, "no data key is stored, so no text can be unscrambled");
}

// Checks that the settings file holds no zero bytes and that its cycle count, when set, is a
// number from 2 to 24.
void CheckSettingsFile(Storage& storage, IntegrityReport& report) {
    const std::string name = kSettingsFile;
    if (!StatFile(storage.file(name), name, report)) return;
    std::string text;
    if (!ReadWholeFile(storage.file(name), text)) {
        report.Add(name, 0, "cannot be read: " + Reason(errno));
        return;
    }
    if (text.find('\0') != std::string::npos) report.Add(name, 0, "holds zero bytes: it is not a settings file");
    const std::string cycles = ReadIni(storage.file(name), "Main", "Calcp", "");
    if (!cycles.empty()) {
        // The length and digit test runs before stoi, so stoi only ever sees up to three digits.
        // "abc" and "1000" become 0 and are reported, as are "1" and "25".
        const bool digits = cycles.size() <= 3 && cycles.find_first_not_of("0123456789") == std::string::npos;
        const int n = digits ? std::stoi(cycles) : 0;
        if (n < 2 || n > 24) report.Add(name, 0, "the count of cycles \"" + cycles + "\" is not 2 to 24");
    }
}

// What was published: a state that cannot be read would stop the next publish.
void CheckPublishState(Storage& storage, IntegrityReport& report) {
    const std::string name = kPublishStateFile;
    if (!StatFile(storage.file(name), name, report)) return;
    std::string text, error;
    PublishState state;
    if (!ReadDataFile(storage.file(name), text, error)) {
        report.Add(name, 0, error);
        return;
    }
    // A file that cannot be read and text that does not parse are both reported with the reader's
    // own message.
    if (!PublishState::Parse(text, state, error)) report.Add(name, 0, error);
}

// Whether the unscrambled head begins with one of the listed signatures. compare returns non-zero
// when b is shorter than a signature, so a short head never matches it.
bool LooksLikePicture(const std::string& b) {
    auto starts = [&](std::string_view magic) { return b.compare(0, magic.size(), magic) == 0; };
    using namespace std::string_view_literals;
    return starts("BM"sv) || starts("GIF87a"sv) || starts("GIF89a"sv) || starts("\xFF\xD8\xFF"sv) ||
           starts("\x89PNG\r\n\x1A\n"sv) || starts("\x00\x00\x01\x00"sv) || starts("\xD7\xCD\xC6\x9A"sv) ||
           starts("\x01\x00\x09\x00"sv) || starts("\x02\x00\x09\x00"sv);
}

// The first head.size() bytes of a plain file (fewer when it is shorter).
bool ReadHead(const std::filesystem::path& path, const std::string& name, std::string& head, IntegrityReport& report) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        report.Add(name, 0, "cannot be read: " + Reason(errno));
        return false;
    }
    // The caller sizes head beforehand; pread fills it from offset 0, and the string is then
    // shrunk to what was read.
    const ssize_t got = ::pread(fd, head.data(), head.size(), 0);
    // errno is saved before close, which could otherwise change it.
    const int err = errno;
    ::close(fd);
    if (got < 0) {
        report.Add(name, 0, "cannot be read: " + Reason(err));
        return false;
    }
    head.resize(static_cast<std::size_t>(got));
    return true;
}

// Lists the data folder for album files (im, six digits, .vwc, in any case). It takes the first 16
// bytes of each, unscrambles them with the data key, and reports files that do not then look like
// a picture.
void CheckAlbumFiles(Storage& storage, const std::string& dataKey, IntegrityReport& report) {
    static const std::regex kAlbumName("im[0-9]{6}\\.vwc", std::regex::icase);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(storage.dataDir(), ec)) {
        const std::string name = entry.path().filename().string();
        if (!std::regex_match(name, kAlbumName)) continue;
        if (!StatFile(entry.path(), name, report)) continue;
        std::string head(16, '\0');
        // With a vault, the whole file goes through ReadDataFile, because the sealed bytes on disk
        // do not begin with the picture's own head.
        if (HasVault(storage.dataDir())) {
            // A sealed picture's head is only known once the file is opened.
            std::string whole, error;
            if (!ReadDataFile(entry.path(), whole, error)) {
                report.Add(name, 0, error);
                continue;
            }
            head = whole.substr(0, 16);
        } else if (!ReadHead(entry.path(), name, head, report)) {
            continue;
        }
        // Without a readable key every picture would look damaged; the key is reported.
        if (dataKey.empty()) continue;
        clsR cipher;
        cipher.DecryptByte(head, dataKey);
        if (!LooksLikePicture(head)) report.Add(name, 0, "does not unscramble to a picture");
    }
    // A listing error is reported once, under ".", after whatever entries were visited.
    if (ec) report.Add(".", 0, "the data folder cannot be listed: " + ec.message());
}

// Collects (record, day) pairs from live diaryr records whose day is a calendar day number. What
// SuspiciousMarks flags is added as suspect, not as damage. A file that cannot be opened is
// skipped here.
void CheckMarkPlausibility(Storage& storage, DayNumber today, IntegrityReport& report) {
    RecordFile* file = storage.OpenRecordFile("diaryr", kDiaryrLength);
    if (!file) return;
    std::vector<std::pair<std::int32_t, DayNumber>> marks;
    file->scan(1, [&](std::int32_t n, const char* rec) {
        const DayNumber day = GetI32(rec + 1);
        if (rec[0] != '*' && IsCalendarDayNumber(day)) marks.emplace_back(n, day);
        return true;
    });
    for (const SuspectMark& m : SuspiciousMarks(marks, today)) report.Suspect("diaryr.db", m.record, m.why);
}

void CheckLockFile(Storage& storage, IntegrityReport& report) {
    const auto st = StatFile(storage.file(kLockFile), kLockFile, report);
    // The change counter, then (from this version on) the record files' sizes after it.
    constexpr off_t kWithSizes = 8 + 8 * static_cast<off_t>(kRecordFileNames.size());
    // Sizes of 0 and 8 pass, as does 8 plus 8 for each record file name. A missing lock file also
    // passes, since StatFile returns nothing for it.
    if (st && st->st_size != 0 && st->st_size != 8 && st->st_size != kWithSizes)
        report.Add(kLockFile, 0,
                   "holds " + std::to_string(st->st_size) + " bytes where 8 or " + std::to_string(kWithSizes) +
                       " are expected");
}

// A copy taken while a change was written (a sync tool, tar) can hold a record file from
// before a commit that the lock file's sizes already count.
void CheckCommittedSizes(Storage& storage, IntegrityReport& report) {
    const std::vector<std::int64_t> sizes = CommittedSizes(storage.dataDir());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        // A negative size means there is no committed size for that file. A file longer than its
        // committed size is not reported.
        if (sizes[i] < 0) continue;
        struct stat st {};
        const std::string name = kRecordFileNames[i];
        const std::string committed = std::to_string(sizes[i]) + " bytes";
        if (::stat(storage.file(name).c_str(), &st) != 0)
            report.Add(name, 0, "is missing, though the last committed change left it with " + committed);
        else if (st.st_size < sizes[i])
            report.Add(name, 0,
                       "is shorter (" + std::to_string(st.st_size) +
                           " bytes) than the last committed change left it (" + committed +
                           "): a copy taken during a change, or an older file put back");
    }
}

// Hot and Torn become notes, which RecoveryMessage answers and which are not damage; BadHeader and
// Unreadable are problems.
void ReportJournal(const Journal::State& state, IntegrityReport& report) {
    switch (state.kind) {
        case Journal::State::Absent:
        case Journal::State::Ended:
        // A complete change whose journal was left: kept as it is, nothing undone.
        case Journal::State::Committed:
            return;
        // A stopped program's change undone whole is the journal doing its work: the data
        // is as before that change, so it is told but is no damage.
        case Journal::State::Hot:
            report.Note(kJournalFile, "held an unfinished change of a program that stopped (" +
                                          std::to_string(state.entries) + " entries); it was undone");
            return;
        case Journal::State::Torn:
            report.Note(kJournalFile, "held an unfinished change of a program that stopped, its end torn off; the " +
                                          std::to_string(state.entries) + " whole entries were undone");
            return;
        case Journal::State::BadHeader:
            report.Add(kJournalFile, 0, "held bytes that are no journal; they were set aside and nothing was undone");
            return;
        case Journal::State::Unreadable:
            report.Add(kJournalFile, 0, "cannot be read: " + state.error);
            return;
    }
}

}  // namespace

IntegrityReport CheckDataFolder(Storage& storage, const IntegrityOptions& options) {
    IntegrityReport report;
    CheckLockFile(storage, report);
    // Everything below sees one state of the folder: no other process changes it meanwhile.
    ReadSession session(storage.folder());
    ReportJournal(options.recovered ? *options.recovered : storage.folder().recoveredJournal(), report);
    // When the session fails, the journal is inspected again. An unfinished change still present
    // means recovery could not run, and the message explains why: the folder is read-only, or the
    // folder's own error. Otherwise the folder itself is unreadable. Nothing further is checked in
    // either case.
    if (!session.ok()) {
        const Journal::State now = Journal::Inspect(storage.dataDir());
        if (now.kind == Journal::State::Hot || now.kind == Journal::State::Torn)
            report.Add(kJournalFile, 0,
                       storage.folder().readOnly()
                           ? "holds an unfinished change of a program that stopped, which cannot be undone while the "
                             "folder is read-only"
                           : "holds an unfinished change of a program that stopped: " + storage.folder().error());
        else
            report.Add(".", 0, "the data folder cannot be read: " + storage.folder().error());
        report.Finish();
        return report;
    }
    static const RecordFileSpec kFiles[] = {
        {"diarym", kDiarymLength, CheckDayRecord, &DiarymLayout()},
        {"diaryr", kDiaryrLength, CheckMarkRecord, nullptr},
        {"eventsr", kEventsrLength, CheckEventRecord, nullptr},
        {"notem", kNotemLength, CheckNoteRecord, &NotemLayout()},
    };
    CheckCommittedSizes(storage, report);
    KeyRecords keys;
    // Both key copy numbers are filled in during this loop and read by CheckKeyCopies below.
    for (const RecordFileSpec& spec : kFiles) CheckRecordFile(storage, spec, keys, report);
    CheckSignsFile(storage, report);
    CheckMarkPlausibility(storage, options.today, report);
    StoredKeyCopies copies;
    CheckKeyCopies(storage, options, keys, copies, report);
    CheckSettingsFile(storage, report);
    CheckPublishState(storage, report);
    // The album check needs the data key from CheckKeyCopies; quick runs skip it.
    if (!options.quick) CheckAlbumFiles(storage, copies.dataKey, report);
    report.Finish();
    return report;
}

std::string RecoveryMessage(const IntegrityReport& report) {
    // Empty unless the report holds notes; the text does not depend on what the notes say.
    if (report.notes().empty()) return {};
    return "A program using this data folder stopped before it finished saving a change (after a crash or "
           "a power cut, for example). That unfinished change was undone: your data is as it was before it, "
           "and everything saved earlier is kept. If you were writing something at that moment, please "
           "check that it is there.";
}

std::string DamageMessage(const IntegrityReport& report) {
    // Each file once, with its first problem, so that the user sees what kind of damage it is.
    std::string files;
    const std::vector<std::string> damaged = report.DamagedFiles();
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        const std::string& file = damaged[i];
        std::size_t count = 0;
        const IntegrityProblem* first = nullptr;
        // count tallies this file's problems, and first keeps the first of them in report order.
        for (const IntegrityProblem& p : report.problems())
            if (p.file == file && count++ == 0) first = &p;
        // Joins the files with commas and uses " and " before the last, so three files read "a, b
        // and c".
        if (i > 0) files += i + 1 == damaged.size() ? " and " : ", ";
        files += file == "." ? "the data folder" : file;
        files += " (";
        // Record 0 marks a whole-file problem, so no record number is shown.
        if (first->record != 0) files += "record " + std::to_string(first->record) + ": ";
        files += first->problem;
        if (count > 1) files += count == 2 ? ", and one more problem" : ", and more problems";
        files += ")";
    }
    return "Some of your data files are damaged or cannot be read: " + files +
           ". What can still be read is shown; damaged entries are left out. "
           "If you have a backup of the data folder, restoring it brings the lost entries back.";
}

}  // namespace velmora
