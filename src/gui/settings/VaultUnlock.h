#pragma once
// Opens the folder's vault with a password without stopping the window: the key is
// derived (Argon2id, seconds) on a worker thread, which touches no folder, and the
// folder is opened with that key on the window's thread once the result comes back.
#include <QObject>
#include <functional>
#include <string>

namespace velmora {
class Folder;
}

namespace velmora::gui {

// done(why) runs on context's thread (never before this returns): why is empty once the
// vault is open, else the reason (see UnlockVault). Nothing runs once context is gone.
// password is copied; the caller wipes its own.
void UnlockVaultInBackground(Folder& folder, const std::string& password, QObject* context,
                             std::function<void(const std::string& why)> done);

}  // namespace velmora::gui
