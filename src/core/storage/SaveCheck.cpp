#include "core/storage/SaveCheck.h"

#include "core/storage/Folder.h"

namespace velmora {

SaveOutcome SaveEditedText(Folder& folder, std::string& shown, const std::string& edited,
                           const std::function<std::string()>& readStored, const std::function<bool()>& write,
                           const std::function<bool(const std::string& storedNow)>& keepEdit) {
    // Typing undone: nothing to store, so nothing may keep the user from going on (a
    // read-only folder would refuse even an empty transaction).
    if (edited == shown) return SaveOutcome::Stored;
    for (;;) {
        std::string storedNow;
        {
            WriteTransaction transaction(folder);
            if (!transaction.ok()) return SaveOutcome::Failed;
            storedNow = readStored();
            if (CheckBeforeSave(shown, storedNow, edited) != SaveCheck::Conflict) {
                if (!write() || !transaction.Commit()) return SaveOutcome::Failed;
                shown = edited;
                return SaveOutcome::Stored;
            }
        }
        // Asked with the lock released; the text is compared again before it is stored.
        shown = storedNow;
        if (!keepEdit(storedNow)) return SaveOutcome::TookStored;
    }
}

}  // namespace velmora
