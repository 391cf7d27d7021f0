/*
 * Checks and looks up the user's symptom names across the slot array. Comparison ignores case only
 * for the ASCII letters A to Z. Any other UTF-8 bytes must match exactly, so names in other
 * scripts are compared with case.
 */
#include "core/signs/SymptomNames.h"

namespace velmora {
namespace {

// Unequal lengths fail at once. For example, "Headache" and "HEADACHE" are equal after A to Z are
// folded to lowercase.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

std::string ValidateSymptomName(const SymptomNames& names, int slot, std::string_view name) {
    // An empty name and a name made only of spaces are both refused.
    if (name.empty() || name.find_first_not_of(' ') == std::string_view::npos) return "a symptom needs a name";
    // The limit counts bytes, so a name with multibyte characters reaches it with fewer
    // characters.
    if (name.size() > static_cast<std::size_t>(kSymptomNameBytes))
        return "the symptom name \"" + std::string(name) + "\" is longer than " + std::to_string(kSymptomNameBytes) +
               " bytes";
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == ',') return "a symptom name may not hold a comma or a control character";
    // A match in the slot being named is not a clash, so a slot may be renamed to a case variant
    // of its own name.
    if (const auto other = FindSymptom(names, name); other && *other != slot)
        return "there is a symptom \"" + names[static_cast<std::size_t>(*other)] + "\" already";
    return {};
}

std::optional<int> FindSymptom(const SymptomNames& names, std::string_view name) {
    for (int k = 0; k < kSymptomSlots; ++k)
        if (!names[static_cast<std::size_t>(k)].empty() && SameName(names[static_cast<std::size_t>(k)], name)) return k;
    return std::nullopt;
}

// The lowest free index is returned.
std::optional<int> FreeSymptomSlot(const SymptomNames& names) {
    for (int k = 0; k < kSymptomSlots; ++k)
        if (names[static_cast<std::size_t>(k)].empty()) return k;
    return std::nullopt;
}

}  // namespace velmora
