/*
 * Stores DaySigns and the user's symptom names as fixed-length records in one file. Record 1 is a
 * header, the day and name records follow in any order, and zeroed records are free. Each record
 * carries a CRC of its first 44 bytes at byte 44, and DecodeSignsRecord checks that checksum, the
 * reserved bytes and the signs before it accepts a record. SignsFile reads by scanning every
 * record under a ReadSession and writes under a WriteTransaction. A write scans first, decides for
 * each change whether to overwrite, reuse a free record or append, and writes all changed records
 * sorted by number in one writeMany before committing.
 */
#include "core/signs/SignsFile.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "core/storage/AtomicFile.h"
#include "core/storage/Bytes.h"
#include "core/storage/Crc32.h"
#include "core/storage/Folder.h"

namespace velmora {
namespace {

// The CRC covers bytes 0..43 and is stored in bytes 44..47.
constexpr int kCrcAt = 44;
constexpr char kMagic[] = "VMSIGNS";  // bytes 1..7 of the header
constexpr std::uint8_t kVersion = 1;
// Valid minutes stay below 1440, so this value can mark a missing measuring time.
constexpr std::uint16_t kNoTime = 0xFFFF;

std::uint32_t CrcOf(const char* rec) {
    Crc32 crc;
    crc.add(rec, kCrcAt);
    return crc.value();
}

// Overwrites the CRC field with the checksum of the bytes before it, so every encoder fills its
// fields first and seals last.
std::string Sealed(std::string rec) {
    PutI32(rec.data() + kCrcAt, static_cast<std::int32_t>(CrcOf(rec.data())));
    return rec;
}

// True when bytes from..to-1 are all zero; an empty range counts as true.
bool ZeroFrom(const char* rec, int from, int to) {
    for (int i = from; i < to; ++i)
        if (rec[i] != 0) return false;
    return true;
}

std::uint8_t U8(const char* p) { return static_cast<std::uint8_t>(*p); }

SignsRecord Damaged(std::string why) {
    SignsRecord r;
    r.kind = SignsRecord::Damaged;
    r.problem = std::move(why);
    return r;
}

}  // namespace

// Layout: 'H', the seven magic bytes, the version, and the record length as one byte, with the
// rest zero.
std::string EncodeSignsHeader() {
    std::string rec(kSignsRecordLength, '\0');
    rec[0] = 'H';
    std::memcpy(rec.data() + 1, kMagic, 7);
    rec[8] = static_cast<char>(kVersion);
    rec[9] = static_cast<char>(kSignsRecordLength);
    return Sealed(std::move(rec));
}

// Layout: 'D', a zero byte, the day at 2, the temperature at 6 (0 for none, since no valid
// temperature is 0), the time at 8, the disturbed flag at 10, the enums and bit sets at 11..18, a
// zero byte at 19, symptoms at 20, then zeros up to the CRC.
std::string EncodeDayRecord(DayNumber day, const DaySigns& s) {
    std::string rec(kSignsRecordLength, '\0');
    char* p = rec.data();
    p[0] = 'D';
    PutI32(p + 2, day);
    PutU16(p + 6, static_cast<std::uint16_t>(s.tempCentiC.value_or(0)));
    PutU16(p + 8, s.tempMinutes ? static_cast<std::uint16_t>(*s.tempMinutes) : kNoTime);
    p[10] = static_cast<char>(s.tempDisturbed ? 1 : 0);
    p[11] = static_cast<char>(s.flow);
    p[12] = static_cast<char>(s.pain);
    p[13] = static_cast<char>(s.painSites);
    p[14] = static_cast<char>(s.moods);
    p[15] = static_cast<char>(s.feel);
    p[16] = static_cast<char>(s.seen);
    p[17] = static_cast<char>(s.lh);
    p[18] = static_cast<char>(s.pregnancy);
    PutI32(p + 20, static_cast<std::int32_t>(s.symptoms));
    return Sealed(std::move(rec));
}

std::string EncodeNameRecord(int slot, std::string_view name) {
    std::string rec(kSignsRecordLength, '\0');
    rec[0] = 'N';
    rec[1] = static_cast<char>(slot);
    // Longer names are cut to kSymptomNameBytes. A name that fills them has no terminating zero,
    // which is why decoding uses strnlen.
    std::memcpy(rec.data() + 2, name.data(), std::min<std::size_t>(name.size(), kSymptomNameBytes));
    return Sealed(std::move(rec));
}

SignsRecord DecodeSignsRecord(const char* p, std::int32_t record) {
    // An all-zero record is free, except at record 1, where the header must be.
    if (ZeroFrom(p, 0, kSignsRecordLength)) {
        if (record == 1) return Damaged("the file's header is missing");
        return {};
    }
    // The checksum is compared before any field is interpreted.
    if (static_cast<std::uint32_t>(GetI32(p + kCrcAt)) != CrcOf(p))
        return Damaged("the record's checksum does not match: its bytes were changed");
    SignsRecord r;
    switch (p[0]) {
        case 'H':
            // Only record 1 may be a header, and every other kind is refused there.
            if (record != 1) return Damaged("a second header");
            if (std::memcmp(p + 1, kMagic, 7) != 0 || U8(p + 9) != kSignsRecordLength)
                return Damaged("not the header of a body signs file");
            if (U8(p + 8) != kVersion) return Damaged("a body signs file of version " + std::to_string(U8(p + 8)));
            r.kind = SignsRecord::Header;
            return r;
        case 'D': {
            if (record == 1) return Damaged("the file's header is missing");
            r.kind = SignsRecord::Day;
            r.day = GetI32(p + 2);
            DaySigns& s = r.signs;
            if (const std::uint16_t t = GetU16(p + 6); t != 0) s.tempCentiC = t;
            if (const std::uint16_t m = GetU16(p + 8); m != kNoTime) s.tempMinutes = m;
            s.tempDisturbed = (U8(p + 10) & 1) != 0;
            s.flow = static_cast<Flow>(U8(p + 11));
            s.pain = static_cast<Pain>(U8(p + 12));
            s.painSites = U8(p + 13);
            s.moods = U8(p + 14);
            s.feel = static_cast<MucusFeel>(U8(p + 15));
            s.seen = static_cast<MucusSeen>(U8(p + 16));
            s.lh = static_cast<TestResult>(U8(p + 17));
            s.pregnancy = static_cast<TestResult>(U8(p + 18));
            s.symptoms = static_cast<std::uint32_t>(GetI32(p + 20));
            // Every field is read before the checks. The record is refused if the day, the
            // reserved bytes or the signs fail. An empty day is also refused, because a cleared
            // day is written as a zero record.
            if (!IsCalendarDayNumber(r.day)) return Damaged("a day outside the calendar");
            if (U8(p + 10) > 1 || p[1] != 0 || p[19] != 0 || !ZeroFrom(p, 24, kCrcAt))
                return Damaged("reserved bytes are not zero");
            if (std::string why = ValidateDaySigns(s); !why.empty()) return Damaged(why);
            if (s.empty()) return Damaged("a day record without signs");
            return r;
        }
        case 'N': {
            if (record == 1) return Damaged("the file's header is missing");
            r.kind = SignsRecord::Name;
            r.slot = U8(p + 1);
            const char* name = p + 2;
            const std::size_t len = strnlen(name, kSymptomNameBytes);
            r.name.assign(name, len);
            if (r.slot >= kSymptomSlots) return Damaged("a symptom slot past 32");
            if (!ZeroFrom(p, 2 + static_cast<int>(len), kCrcAt)) return Damaged("bytes after the symptom name");
            // The name is judged with an empty SymptomNames, so the names in other records are not
            // compared here.
            if (ValidateSymptomName(SymptomNames{}, r.slot, r.name).size() != 0) return Damaged("not a symptom name");
            return r;
        }
        default:
            return Damaged("not a record of a body signs file");
    }
}

SignsFile::SignsFile(Storage& storage) : storage_(storage) {}
SignsFile::~SignsFile() = default;

// Stores the reason for error() and returns false, so callers can write return fail(...).
bool SignsFile::fail(std::string why) {
    error_ = std::move(why);
    return false;
}

bool SignsFile::exists() {
    std::error_code ec;
    return std::filesystem::exists(storage_.file(kSignsFileName), ec);
}

bool SignsFile::ensureFile() {
    if (exists()) return true;
    // Made whole with its header, so that a vault seals it as it seals every file it keeps;
    // inside the transaction, a rollback removes it again.
    if (std::string why = WriteFileAtomically(storage_.file(kSignsFileName), EncodeSignsHeader()); !why.empty())
        return fail(why);
    return true;
}

bool SignsFile::startFile(std::vector<std::pair<std::int32_t, std::string>>& writes) {
    // A missing file is made with its header; an empty one gets it as its first record.
    if (!exists()) return ensureFile();
    // Reached only when a scan saw no records. An existing empty file gets the header queued as
    // record 1, so the caller's new record lands at 2.
    writes.emplace_back(1, EncodeSignsHeader());
    return true;
}

RecordFile* SignsFile::openForWrite() {
    // The RecordFile is made once and kept, but open() is called on every use.
    if (!file_)
        file_ = std::make_unique<RecordFile>(storage_.file(kSignsFileName), kSignsRecordLength,
                                             Folder::For(storage_.dataDir()));
    if (!file_->open()) {
        fail(file_->error());
        return nullptr;
    }
    return file_.get();
}

// Runs fn(n, record) over every record; a folder without the file has none.
template <class Fn>
bool SignsFile::scan(Fn&& fn) {
    // A read session is held for the whole scan. A folder without the file reports no records and
    // succeeds.
    ReadSession session(storage_.folder());
    if (!session.ok()) return fail(storage_.folder().error());
    if (!exists()) return true;
    RecordFile* file = openForWrite();
    if (!file) return false;
    // Every record is decoded with its number, damaged ones included. The callback always returns
    // true, so the scan reads the whole file.
    if (!file->scan(1, [&](std::int32_t n, const char* rec) {
            fn(n, DecodeSignsRecord(rec, n));
            return true;
        }))
        return fail(file->error());
    return true;
}

bool SignsFile::ReadRange(DayNumber from, DayNumber to, std::map<DayNumber, DaySigns>& out) {
    return scan([&](std::int32_t, const SignsRecord& r) {
        // Damaged and non-day records are skipped. For a day held twice, emplace keeps the first
        // record, which is the one WriteDay overwrites.
        if (r.kind == SignsRecord::Day && r.day >= from && r.day <= to) out.emplace(r.day, r.signs);
    });
}

std::optional<DaySigns> SignsFile::ReadDay(DayNumber day) {
    std::map<DayNumber, DaySigns> one;
    if (!ReadRange(day, day, one)) return std::nullopt;
    // A day with no record reads as an empty DaySigns; nullopt means the file could not be read.
    return one.empty() ? DaySigns{} : one.begin()->second;
}

bool SignsFile::ReadNames(SymptomNames& names) {
    names = {};
    return scan([&](std::int32_t, const SignsRecord& r) {
        // The first name record for a slot wins, matching WriteName, which keeps the first and
        // zeroes the rest.
        if (r.kind == SignsRecord::Name && names[static_cast<std::size_t>(r.slot)].empty())
            names[static_cast<std::size_t>(r.slot)] = r.name;
    });
}

bool SignsFile::WriteDay(DayNumber day, const DaySigns& signs) {
    // The day and signs are checked before the transaction is opened.
    if (!IsCalendarDayNumber(day)) return fail("the day is outside the calendar");
    if (std::string why = ValidateDaySigns(signs); !why.empty()) return fail(why);
    WriteTransaction transaction(storage_.folder());
    if (!transaction.ok()) return fail(transaction.error());
    // Every set symptom bit needs a name in the file: bit 2 set with slot 2 unnamed fails as
    // "symptom 3".
    if (signs.symptoms != 0) {
        SymptomNames names;
        if (!ReadNames(names)) return false;
        for (int k = 0; k < kSymptomSlots; ++k)
            if ((signs.symptoms >> k & 1u) && names[static_cast<std::size_t>(k)].empty())
                return fail("symptom " + std::to_string(k + 1) + " has no name");
    }
    // What is there now is read under the transaction's lock.
    std::vector<std::int32_t> same;
    std::int32_t free = 0, count = 0;
    // count ends as the number of the last record scanned, same lists every record of this day,
    // and free is the first free record.
    if (!scan([&](std::int32_t n, const SignsRecord& r) {
            count = n;
            if (r.kind == SignsRecord::Day && r.day == day) same.push_back(n);
            if (r.kind == SignsRecord::Free && free == 0) free = n;
        }))
        return false;
    // Clearing a day that has no record writes nothing, but the transaction is still committed.
    if (same.empty() && signs.empty()) return transaction.Commit() || fail(transaction.error());
    std::vector<std::pair<std::int32_t, std::string>> writes;
    // Seeing no records at all means a missing or empty file, which startFile prepares.
    if (count == 0 && !startFile(writes)) return false;
    RecordFile* file = openForWrite();
    if (!file) return false;
    // An empty day is written as a zero record, which frees its slot.
    const std::string record = signs.empty() ? std::string(kSignsRecordLength, '\0') : EncodeDayRecord(day, signs);
    count = std::max(count, 1);
    // The day's first record is reused, else the first free record, else a new one after the last.
    // With the header and days in records 2..4 and none free, a new day goes to 5; with count 0 it
    // goes to 2, after the header.
    const std::int32_t target = !same.empty() ? same.front() : free != 0 ? free : count + 1;
    writes.emplace_back(target, record);
    // A day is held once; a copy left by another program is freed.
    for (std::size_t i = 1; i < same.size(); ++i) writes.emplace_back(same[i], std::string(kSignsRecordLength, '\0'));
    // Sorted by record number, so a queued header at record 1 comes first.
    std::sort(writes.begin(), writes.end());
    if (!file->writeMany(writes)) return fail(file->error());
    if (!transaction.Commit()) return fail(transaction.error());
    return true;
}

bool SignsFile::WriteName(int slot, std::string_view name) {
    // Slots run 0..31, one for each symptom bit.
    if (slot < 0 || slot >= kSymptomSlots) return fail("there are 32 symptoms at most");
    WriteTransaction transaction(storage_.folder());
    if (!transaction.ok()) return fail(transaction.error());
    SymptomNames names;
    if (!ReadNames(names)) return false;
    // An empty name clears the slot and is not validated.
    if (!name.empty())
        if (std::string why = ValidateSymptomName(names, slot, name); !why.empty()) return fail(why);
    std::vector<std::pair<std::int32_t, std::string>> writes;
    std::int32_t free = 0, count = 0;
    bool placed = false;
    const std::uint32_t bit = 1u << slot;
    if (!scan([&](std::int32_t n, const SignsRecord& r) {
            count = n;
            if (r.kind == SignsRecord::Free && free == 0) free = n;
            if (r.kind == SignsRecord::Name && r.slot == slot) {
                // The first record of this slot gets the new name, or zeros when clearing; any
                // later record of the slot is zeroed.
                writes.emplace_back(n, !placed && !name.empty() ? EncodeNameRecord(slot, name)
                                                                : std::string(kSignsRecordLength, '\0'));
                placed = true;
            }
            // A freed slot's symptom leaves every day, so that a new name never inherits it.
            if (name.empty() && r.kind == SignsRecord::Day && (r.signs.symptoms & bit)) {
                DaySigns s = r.signs;
                s.symptoms &= ~bit;
                // A day left with no signs becomes a zero record, as in WriteDay.
                writes.emplace_back(n, s.empty() ? std::string(kSignsRecordLength, '\0') : EncodeDayRecord(r.day, s));
            }
        }))
        return false;
    if (!placed && !name.empty()) {
        if (count == 0 && !startFile(writes)) return false;
        count = std::max(count, 1);
        // A new name without a record goes into the first free record or after the last, as a new
        // day does in WriteDay.
        writes.emplace_back(free != 0 ? free : count + 1, EncodeNameRecord(slot, name));
    }
    // When nothing changes, as when clearing a slot that was never named, the transaction still
    // commits.
    if (writes.empty()) return transaction.Commit() || fail(transaction.error());
    RecordFile* file = openForWrite();
    if (!file) return false;
    std::sort(writes.begin(), writes.end());
    if (!file->writeMany(writes)) return fail(file->error());
    if (!transaction.Commit()) return fail(transaction.error());
    return true;
}

// Reads with a fresh SignsFile, and copies the error text only when a pointer is given.
bool LoadSigns(Storage& storage, DayNumber from, DayNumber to, std::map<DayNumber, DaySigns>& out, std::string* error) {
    SignsFile file(storage);
    const bool ok = file.ReadRange(from, to, out);
    if (!ok && error) *error = file.error();
    return ok;
}

}  // namespace velmora
