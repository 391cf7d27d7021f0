/*
 * Replaces the vault's recovery code in one click. The handler stops early when the data folder is
 * not a vault, or when pending edits cannot be finished. It then asks for the vault's password and
 * seals the folder under a new key through RunFolderWork. Finally it shows either the error or the
 * new code. The result r is a local, so the code lives only as long as the click handler and is
 * shown just once.
 */
#include "gui/settings/RecoveryCodeButton.h"

#include "core/storage/SealedFolder.h"
#include "core/vault/Vault.h"
#include "gui/settings/FolderWork.h"
#include "gui/settings/PasswordPrompt.h"
#include "gui/ui/MessageBox.h"

namespace velmora::gui {

namespace {
const QString kTitle = QStringLiteral("Vault");
}

RecoveryCodeButton::RecoveryCodeButton(AppState& state, MainFrame& frame, QWidget* parent)
    : QPushButton(QStringLiteral("New recovery &code\u2026"), parent), state_(state), frame_(frame) {
    setObjectName(QStringLiteral("cmdRecoveryCode"));
    setToolTip(QStringLiteral("Makes a new recovery code for the vault; the old one no longer opens the data"));
    connect(this, &QPushButton::clicked, this, &RecoveryCodeButton::cmdRecoveryCode_Click);
}

void RecoveryCodeButton::cmdRecoveryCode_Click() {
    // Without a vault there is no code to replace, so nothing else is asked.
    if (!HasVault(state_.storage.dataDir())) {
        MessageBox::show(window(), QStringLiteral("The data folder is not encrypted: there is no recovery code."),
                         kTitle);
        return;
    }
    // A false return from finishing the pending edits ends the click before any password is asked.
    if (!frame_.finishPendingEdits()) return;
    // The vault's password, checked by the change itself (read under its lock).
    PasswordPrompt prompt(window());
    // The prompt runs modally through the frame; a prompt that is not confirmed returns before any
    // work starts.
    prompt.run([this](QDialog& d) { return frame_.runModal(d); });
    if (!prompt.confirmed()) return;
    RekeyResult r;
    // The lambda captures r and prompt by reference, so it must have run to its end before
    // RunFolderWork returns; r is read only after that.
    RunFolderWork(state_, window(), QStringLiteral("Encrypting the data folder under a new key\u2026"),
                  [&](const VaultProgress& progress) {
                      r = NewVaultRecoveryCode(state_.storage, prompt.typed(), progress);
                  });
    // The typed password is dropped right after the work and before either message, on success and
    // failure alike.
    prompt.forget();
    // An error of exactly "wrong password" gets its own wording; any other error text is shown as
    // it came back.
    if (!r.error.empty()) {
        MessageBox::show(window(),
                         r.error == "wrong password"
                             ? QStringLiteral("Wrong password: the recovery code stays as it was.")
                             : QStringLiteral("No new recovery code was made: %1").arg(QString::fromStdString(r.error)),
                         kTitle, QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    // The white-space:pre paragraph keeps the code on one unbroken line in the rich-text box.
    MessageBox::show(window(),
                     QStringLiteral("<p>Your new recovery code is:</p>"
                                    "<p style=\"white-space:pre\"><tt><big><b>%1</b></big></tt></p>"
                                    "<p>Write it down and keep it apart from this computer. It is shown only now; "
                                    "the old code no longer opens the data.</p>")
                         .arg(QString::fromStdString(r.recoveryCode)),
                     kTitle, QMessageBox::Ok, QMessageBox::Information);
}

}  // namespace velmora::gui
