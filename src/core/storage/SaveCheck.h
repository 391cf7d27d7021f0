#pragma once
// Before an edited text is stored: the text stored under it may have been changed by
// another process since it was shown. Then storing would silently drop that change, and
// the user is asked instead.
#include <string_view>

namespace velmora {

enum class SaveCheck {
    Store,       // the stored text is the one the edit started from
    Unchanged,   // the stored text already is the edited text
    Conflict,    // someone else changed it: ask which text to keep
};

inline SaveCheck CheckBeforeSave(std::string_view shown, std::string_view storedNow, std::string_view edited) {
    if (storedNow == edited) return SaveCheck::Unchanged;
    return storedNow == shown ? SaveCheck::Store : SaveCheck::Conflict;
}

}  // namespace velmora
