#include "gui/shell/VaultReopen.h"

#include <sodium.h>
#include "core/vault/Vault.h"
#include "gui/frame/MainFrame.h"
#include "gui/settings/PasswordPrompt.h"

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
    for (;;) {
        frame_.runModal(prompt);
        if (!prompt.confirmed()) break;
        auto typed = ToCodePage(prompt.password());
        const std::string why = typed ? UnlockVault(folder, *typed) : std::string("wrong password");
        if (typed && why.empty()) state_.dataKey = KeySetup(state_.storage, *typed, state_.clock).dataKey;
        if (typed) sodium_memzero(typed->data(), typed->size());
        if (why.empty()) return true;
        if (why != "wrong password") {
            MessageBox::show(frame_.window(), QString::fromStdString(why), kTitle, QMessageBox::Ok,
                             QMessageBox::Warning);
            break;
        }
        prompt.sayWrong();
    }
    MessageBox::show(frame_.window(),
                     QStringLiteral("Without its password the encrypted data folder cannot be shown, so Velmora "
                                    "closes now. Start it again to enter the password."),
                     kTitle, QMessageBox::Ok, QMessageBox::Warning);
    return false;
}

}  // namespace velmora::gui
