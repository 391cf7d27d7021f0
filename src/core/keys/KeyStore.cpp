#include "core/keys/KeyStore.h"

#include <sodium.h>

#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "core/crypto/Scramble.h"
#include "core/crypto/clsR.h"
#include "core/storage/DayStore.h"
#include "core/storage/TextChain.h"

namespace velmora {
namespace {

constexpr std::string_view kPasswordKind = "Plann";
constexpr std::string_view kKeyKind = "Diaryfsi";
constexpr std::string_view kBackupKind = "fsi";

std::string Trim(std::string_view s) {
    std::size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    std::size_t e = s.find_last_not_of(' ');
    return std::string(s.substr(b, e - b + 1));
}

std::string ReadBackup(Storage& storage) {
    RecordFile* notem = storage.notem();
    return notem ? ChainRead(*notem, NotemLayout(), 0, kBackupKind) : std::string{};
}

}  // namespace

DateTime SystemNow() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return DateTime{Date{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday}, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

bool IsNumeric(std::string_view text) {
    std::string t = Trim(text);
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    bool digits = false;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, digits = true;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, digits = true;
    }
    if (!digits) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        bool exp = false;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, exp = true;
        if (!exp) return false;
    }
    return i == t.size();
}

std::string StoredPassword(Storage& storage) {
    if (!std::filesystem::exists(storage.file("diarym.db"))) return {};
    std::string plain = DecryptString(ReadDayText(storage, kKeyDay, kPasswordKind), kPasswordKey);
    std::string password = Trim(plain);
    sodium_memzero(plain.data(), plain.size());  // a freed copy would stay in the heap
    return password;
}

bool CheckPassword(Storage& storage, std::string_view typed) {
    std::string stored = StoredPassword(storage);
    return stored.empty() || typed == stored;
}

namespace {

// The stored data key: the "Diaryfsi" record, else its backup; empty when neither holds one.
std::string StoredKeyText(Storage& storage) {
    if (!std::filesystem::exists(storage.file("diarym.db"))) return {};
    std::string s = ReadDayText(storage, kKeyDay, kKeyKind);
    if (Trim(s).empty()) s = ReadBackup(storage);
    return s;
}

std::string UnscrambledKey(Storage& storage, const std::string& stored, std::string_view password) {
    std::string k = UnscrambleText(stored, password);
    if (!IsNumeric(k)) k = UnscrambleText(ReadBackup(storage), password);
    return Trim(k);
}

// Both copies of the scrambled key, in the one transaction of the caller.
bool WriteKeyCopies(Storage& storage, const std::string& scrambled) {
    RecordFile* notem = storage.notem();
    return WriteDayText(storage, kKeyDay, kKeyKind, scrambled) && notem &&
           ChainWrite(*notem, NotemLayout(), 0, kBackupKind, scrambled);
}

}  // namespace

StoredKeyCopies InspectStoredKey(Storage& storage, std::string_view password) {
    StoredKeyCopies copies;
    if (!std::filesystem::exists(storage.file("diarym.db"))) return copies;
    const std::string main = ReadDayText(storage, kKeyDay, kKeyKind);
    // Opening a missing record file makes it: the backup is read only where it exists.
    const std::string backup = std::filesystem::exists(storage.file("notem.db")) ? ReadBackup(storage) : std::string();
    copies.mainStored = !Trim(main).empty();
    copies.backupStored = !Trim(backup).empty();
    const std::string fromMain = copies.mainStored ? Trim(UnscrambleText(main, password)) : std::string();
    const std::string fromBackup = copies.backupStored ? Trim(UnscrambleText(backup, password)) : std::string();
    copies.mainReadable = copies.mainStored && IsNumeric(fromMain);
    copies.backupReadable = copies.backupStored && IsNumeric(fromBackup);
    copies.dataKey = copies.mainReadable ? fromMain : copies.backupReadable ? fromBackup : std::string();
    return copies;
}

KeySetupResult KeySetup(Storage& storage, std::string_view password, const Clock& clock) {
    // A key that cannot be read is not a missing one: never make a second key then.
    KeySetupResult result = KeyForReading(storage, password);
    if (result.readFailed || !result.missing) return result;
    {
        // Made under the lock, after looking again: two processes starting on a new folder
        // must not each make a key of their own.
        WriteTransaction transaction(storage.folder());
        if (!transaction.ok()) {
            result.writeFailed = true;
            return result;
        }
        const std::string s = StoredKeyText(storage);
        if (Trim(s).empty()) {
            const DateTime now = clock();
            char buf[32];
            std::snprintf(buf, sizeof buf, "%02d%02d%04d%02d%02d%02d", now.date.day, now.date.month, now.date.year,
                          now.hour, now.minute, now.second);
            result.dataKey = Trim(buf);
            result.created = true;
            result.missing = false;
            const bool written = WriteKeyCopies(storage, ScrambleText(result.dataKey, password));
            result.writeFailed = !(transaction.Commit() && written);
            return result;
        }
        // Another process made one meanwhile.
        result.missing = false;
        result.dataKey = UnscrambledKey(storage, s, password);
        result.numeric = IsNumeric(result.dataKey);
    }
    return result;
}

KeySetupResult KeyForReading(Storage& storage, std::string_view password) {
    KeySetupResult result;
    std::string s;
    {
        ReadSession session(storage.folder());
        if (!session.ok()) {
            result.readFailed = true;
            return result;
        }
        s = StoredKeyText(storage);
    }
    result.numeric = true;
    result.missing = Trim(s).empty();
    if (result.missing) return result;
    result.dataKey = UnscrambledKey(storage, s, password);
    result.numeric = IsNumeric(result.dataKey);
    return result;
}

std::string PasswordProblem(std::string_view newPassword) {
    std::string pw = Trim(newPassword);
    // The data key's digits are coded as code + digest in three decimal digits;
    // a larger digest would make the stored key unreadable at the next start.
    const int digest = KeyDigest(pw);
    if (digest + '9' > 999)
        return "This password cannot protect the data key; please choose a shorter password "
               "or one whose letters do not keep rising.";
    return {};
}

ChangeResult StorePasswordRecords(Storage& storage, std::string_view stored, std::string_view fresh) {
    const std::string key = UnscrambledKey(storage, ReadDayText(storage, kKeyDay, kKeyKind), stored);
    if (!IsNumeric(key))
        return {ChangeStatus::Refused, "The stored data key cannot be read, so the password was not changed."};
    const std::string scrambled = ScrambleText(key, fresh);
    if (scrambled.empty() || UnscrambleText(scrambled, fresh) != key)
        return {ChangeStatus::Refused, "The data key cannot be stored under this password; please choose another."};
    // The backup copy is rewritten too: left under the old password it could not stand in
    // for the key any more, and the old password would still unlock it.
    if (!(WriteKeyCopies(storage, scrambled) &&
          WriteDayText(storage, kKeyDay, kPasswordKind, EncryptForStorage(std::string(fresh), kPasswordKey))))
        return {ChangeStatus::WriteFailed, "The password was not changed: " + storage.lastError()};
    return {ChangeStatus::Changed, {}};
}

}  // namespace velmora
