#pragma once
// Pauses: stretches of time (a pregnancy, breastfeeding, hormonal contraception) whose
// cycles say nothing about the usual ones. They live in a section [Pauses], one key per
// pause, so the record files stay as they are: in Calendar.ini, or in a vault in the
// sealed private.ini (see PrivateSettings.h).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/storage/DayNumber.h"

namespace velmora {

enum class PauseKind { Pregnancy, Breastfeeding, Contraception, Other };

// "pregnancy", "breastfeeding", "contraception", "other".
std::string_view PauseKindWord(PauseKind kind);
std::optional<PauseKind> ParsePauseKind(std::string_view word);
// As the program shows it: "Pregnancy", "Breastfeeding", "Hormonal contraception", "Other".
std::string_view PauseKindTitle(PauseKind kind);

struct Pause {
    Date from;
    std::optional<Date> to;  // the last paused day; none while the pause goes on
    PauseKind kind = PauseKind::Other;

    bool Covers(DayNumber day) const;
    // Whether any day of first..last lies in the pause.
    bool Overlaps(DayNumber first, DayNumber last) const;
    bool operator==(const Pause&) const = default;
};

class PauseList {
public:
    PauseList() = default;
    explicit PauseList(std::vector<Pause> pauses);

    // The pauses of the folder whose settings file is iniFile; lines that cannot be read
    // are skipped. When the file holding them cannot be read, none, and the reason in error.
    static PauseList Load(const std::filesystem::path& iniFile, std::string* error = nullptr);
    // Replaces the [Pauses] section; empty on success, else the reason.
    std::string Save(const std::filesystem::path& iniFile) const;

    const std::vector<Pause>& items() const { return pauses_; }
    bool empty() const { return pauses_.empty(); }

    // Adds a pause; the list stays ordered by its first day. Refused (0 returned) when
    // it overlaps another, else its number in the list.
    int Add(const Pause& pause);
    // The number (1-based) of the first pause that shares a day with pause, or 0.
    int Overlapping(const Pause& pause) const;
    // Removes pause number n (1-based, in list order); false when there is none.
    bool Remove(int n);
    // The pause that covers day, or nullptr.
    const Pause* At(DayNumber day) const;
    Pause* At(DayNumber day);
    // The pause that began on or before day and has no end yet, or nullptr.
    Pause* OpenAt(DayNumber day);

    bool Covers(DayNumber day) const { return At(day) != nullptr; }
    bool Overlaps(DayNumber first, DayNumber last) const;

private:
    void Sort();
    std::vector<Pause> pauses_;
};

// One [Pauses] value: "YYYY-MM-DD YYYY-MM-DD kind", with "open" for a pause without end.
std::string FormatPause(const Pause& pause);
std::optional<Pause> ParsePause(std::string_view text);

}  // namespace velmora
