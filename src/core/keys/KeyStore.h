#pragma once
// The password and the program-wide data key stored under it.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "core/storage/DayNumber.h"
#include "core/storage/Storage.h"

namespace velmora {

inline constexpr std::string_view kPasswordKey = "613074";
inline const Date kKeyDay{1959, 8, 28};

// Local date and time, injectable for tests.
struct DateTime {
    Date date;
    int hour = 0, minute = 0, second = 0;
};
using Clock = std::function<DateTime()>;
DateTime SystemNow();

// The stored password, decrypted and trimmed; empty when none is set.
std::string StoredPassword(Storage& storage);
// True when typed (untrimmed, case-sensitive) opens the data.
bool CheckPassword(Storage& storage, std::string_view typed);

struct KeySetupResult {
    std::string dataKey;
    bool created = false;  // a new key was made and stored
    bool numeric = false;  // false: the stored key is unreadable
    bool writeFailed = false;
    bool readFailed = false;  // the folder cannot be read now (see its error()): nothing was written
    bool missing = false;     // no key is stored (KeyForReading then gives an empty one)
};
// Establishes the data key for this password, making and storing one when none exists.
KeySetupResult KeySetup(Storage& storage, std::string_view password, const Clock& clock = SystemNow);
// The data key as stored, for a read: with none stored yet (no text can be scrambled
// then), an empty key and nothing written.
KeySetupResult KeyForReading(Storage& storage, std::string_view password);

// The two stored copies of the data key, read without writing anything.
struct StoredKeyCopies {
    bool mainStored = false, mainReadable = false;      // diarym.db, the key day's "Diaryfsi"
    bool backupStored = false, backupReadable = false;  // notem.db, notebook 0's "fsi"
    std::string dataKey;                                // from the first readable copy
};
StoredKeyCopies InspectStoredKey(Storage& storage, std::string_view password);

// Why a new password cannot be used, or empty when it can.
std::string PasswordProblem(std::string_view newPassword);

enum class ChangeStatus { Changed, WrongOldPassword, Refused, WriteFailed };
struct ChangeResult {
    ChangeStatus status;
    std::string reason;  // for Refused and WriteFailed
    // A vault of the first format, whose recovery code cannot take the new master key,
    // gets a new code: shown to the user once.
    std::string newRecoveryCode = {};
};
// ChangePassword (core/vault/PasswordChange.h) changes the password: these records and, in
// a vault, the master key under which every sealed file is sealed again.
// The records of the format that hold the password (and the data key under it), written
// inside the caller's transaction; fresh is trimmed.
ChangeResult StorePasswordRecords(Storage& storage, std::string_view stored, std::string_view fresh);

bool IsNumeric(std::string_view text);

}  // namespace velmora
