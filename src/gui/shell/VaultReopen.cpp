/*
 * Checks on demand whether the data folder became a vault this window holds no key for and, if so,
 * asks for its password in a modal prompt whose check opens the vault on a background task. A
 * wrong password reopens the prompt; an opened vault yields a new data key in the shared state;
 * any other end tells the user the program closes and returns false.
 */
#include "gui/shell/VaultReopen.h"

#include "core/vault/Vault.h"
#include "gui/frame/MainFrame.h"
#include "gui/settings/PasswordPrompt.h"
#include "gui/settings/VaultUnlock.h"

#include "core/keys/KeyStore.h"

#include "gui/ui/CodePageText.h"
#include "gui/ui/MessageBox.h"

namespace velmora::gui {

namespace {
const QString kTitle = QStringLiteral("Vault");
}

bool VaultReopen::ensureOpen() {
    Folder& folder = state_.storage.folder();
    if (!VaultNeedsUnlock(folder)) return true;
    // No password is kept for the session: the new vault's is asked for.
    MessageBox::show(frame_.window(),
                     QStringLiteral("Another program has encrypted the data folder anew (a vault turned on, or a "
                                    "new password). Please enter the data folder's password."),
                     kTitle, QMessageBox::Ok, QMessageBox::Information);
    PasswordPrompt prompt(frame_.window());
    prompt.setRetryReasons({kVaultChangedMeanwhile});
    prompt.setCheck([&folder, this](const std::string& typed, PasswordPrompt::Done done) {
        UnlockVaultInBackground(folder, typed, frame_.window(), std::move(done));
    });
    // Only an outcome other than Wrong leaves the loop: opened, failed, or the prompt given up.
    do prompt.run([this](QDialog& d) { return frame_.runModal(d); });
    while (prompt.outcome() == PasswordPrompt::Outcome::Wrong);
    if (prompt.outcome() == PasswordPrompt::Outcome::Opened) {
        // The data key is derived from the password just typed, and the typed text is wiped right
        // after.
        state_.dataKey = KeySetup(state_.storage, prompt.typed(), state_.clock).dataKey;
        prompt.forget();
        return true;
    }
    // A failure is explained first; the closing notice then follows in every case but Opened.
    if (prompt.outcome() == PasswordPrompt::Outcome::Failed)
        MessageBox::show(frame_.window(), QString::fromStdString(prompt.failure()), kTitle, QMessageBox::Ok,
                         QMessageBox::Warning);
    MessageBox::show(frame_.window(),
                     QStringLiteral("Without its password the encrypted data folder cannot be shown, so Velmora "
                                    "closes now. Start it again to enter the password."),
                     kTitle, QMessageBox::Ok, QMessageBox::Warning);
    return false;
}

}  // namespace velmora::gui
