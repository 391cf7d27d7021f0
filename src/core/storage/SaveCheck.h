#pragma once
// Storing an edited text: the text stored under it may have been changed by another
// process since it was shown. Storing then would silently drop that change, so the user
// is asked instead, with the folder's lock released while the question is open.
#include <functional>
#include <string>
#include <string_view>

namespace velmora {

class Folder;

enum class SaveCheck {
    Store,      // the stored text is the one the edit started from
    Unchanged,  // the stored text already is the edited text
    Conflict,   // someone else changed it: ask which text to keep
};

inline SaveCheck CheckBeforeSave(std::string_view shown, std::string_view storedNow, std::string_view edited) {
    if (storedNow == edited) return SaveCheck::Unchanged;
    return storedNow == shown ? SaveCheck::Store : SaveCheck::Conflict;
}

enum class SaveOutcome {
    Stored,      // the edit is stored; shown is now the edited text
    TookStored,  // the user chose the text stored elsewhere; shown is now that text
    Failed,      // nothing was stored (the folder's error says why)
};

// shown: the stored text the edit started from; edited: the text as it will read back.
// readStored reads the text as stored now, write stores the edit (both run under the
// lock, in one transaction); keepEdit asks the user, given the text stored elsewhere,
// whether the edit is kept over it.
SaveOutcome SaveEditedText(Folder& folder, std::string& shown, const std::string& edited,
                           const std::function<std::string()>& readStored, const std::function<bool()>& write,
                           const std::function<bool(const std::string& storedNow)>& keepEdit);

}  // namespace velmora
