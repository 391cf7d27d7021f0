#pragma once
// The user's own symptom names: 32 slots, a day's symptom bit k meaning the name in slot
// k. Names are UTF-8, compared without case of ASCII letters.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/signs/BodySigns.h"

namespace velmora {

// A symptom name holds at most this many bytes of UTF-8.
inline constexpr int kSymptomNameBytes = 42;

using SymptomNames = std::array<std::string, kSymptomSlots>;

// Empty when name may be stored in slot, else why not: empty, too long, a control
// character or comma (the command line lists names with commas), or the name of another slot.
std::string ValidateSymptomName(const SymptomNames& names, int slot, std::string_view name);
// The slot holding name; nullopt when none does.
std::optional<int> FindSymptom(const SymptomNames& names, std::string_view name);
// The first free slot; nullopt when all 32 are named.
std::optional<int> FreeSymptomSlot(const SymptomNames& names);

}  // namespace velmora
