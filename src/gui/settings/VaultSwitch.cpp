/*
 * A check box for the vault that never keeps its own tick: after a click it reads what was wanted,
 * shows the folder's real state again, acts, and shows the state once more. Turning on first makes
 * sure a stored password exists, offering the settings' password window through setPassword_. It
 * then confirms and takes the present and new passwords from VaultPasswordDialog. TurnVaultOn runs
 * off the window's thread through RunFolderWork; removed plain backups are replaced by one new
 * backup, and the recovery code is shown once. Turning off confirms and runs TurnVaultOff the same
 * way.
 */
#include "gui/settings/VaultSwitch.h"

#include "core/backup/Backups.h"
#include "core/keys/KeyStore.h"
#include "core/vault/Vault.h"
#include "gui/settings/FolderWork.h"
#include "gui/settings/VaultPasswordDialog.h"
#include "gui/ui/ChoiceBox.h"
#include "gui/ui/CodePageText.h"
#include "gui/ui/MessageBox.h"
#include "gui/ui/Modal.h"
#include "gui/ui/SecretText.h"

namespace velmora::gui {

namespace {
const QString kTitle = QStringLiteral("Vault");
}

VaultSwitch::VaultSwitch(AppState& state, QWidget* parent) : QCheckBox(parent), state_(state) {
    setObjectName(QStringLiteral("chkVault"));
    setText(QStringLiteral("&Encrypt the data folder (vault)"));
    setToolTip(
        QStringLiteral("Keeps every file holding your data encrypted under your password, so that someone with the "
                       "files but without the password learns nothing from them. Other programs that read these "
                       "files can no longer read them while the vault is on."));
    // The box shows the folder's state from the start, before any click.
    showState();
    connect(this, &QCheckBox::clicked, this, &VaultSwitch::chkVault_Click);
}

void VaultSwitch::showState() { setChecked(FolderIsVault(state_.storage.folder())); }

void VaultSwitch::chkVault_Click() {
    // The box follows the folder, not the click: it changes once the change is made.
    const bool wanted = isChecked();
    showState();
    // A click that asks for the state the folder already has does nothing more.
    if (wanted == isChecked()) return;
    if (wanted)
        turnOn();
    else
        turnOff();
    // The state is read again after the work, so a refusal, a cancel or a failure leaves the box
    // as the folder is.
    showState();
}

void VaultSwitch::turnOn() {
    // An empty stored password means none is set, and the vault needs one first.
    if (StoredPassword(state_.storage).empty()) {
        // The password is set right here, and the vault goes on with it.
        const auto answer =
            AskChoice(window(),
                      QStringLiteral("The vault is opened with your password, and the data has none yet. "
                                     "Set a password now?"),
                      kTitle, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, QMessageBox::Yes,
                      {{QMessageBox::Yes, QStringLiteral("&Set Password\u2026")},
                       {QMessageBox::No, QStringLiteral("Cancel")}});
        // Without a Yes, or without a password step, nothing happens. After the step, a password
        // that is still empty, as after a cancelled window, ends here as well.
        if (answer != QMessageBox::Yes || !setPassword_) return;
        setPassword_();
        if (StoredPassword(state_.storage).empty()) return;
    }
    const auto answer =
        MessageBox::show(window(),
                         QStringLiteral(
                             "Turn the vault on?\n\n"
                             "Every file holding your data is encrypted under a new password. You will be given a "
                             "recovery code once; without the password and the recovery code nobody, not even "
                             "the makers of this program, can recover your data.\n\n"
                             "Backups made before are replaced by one encrypted backup; copies elsewhere "
                             "(other programs, other disks) stay as they were."),
                         kTitle, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, QMessageBox::No);
    if (answer != QMessageBox::Yes) return;
    VaultPasswordDialog dialog(window());
    if (RunModal(dialog) != QDialog::Accepted) return;
    QString currentText = dialog.currentPassword(), freshText = dialog.newPassword();
    // SecretToCodePage gives no value when a password cannot be converted.
    auto current = SecretToCodePage(currentText);
    auto fresh = SecretToCodePage(freshText);
    if (!current || !fresh) {
        QString bad;
        (void)ToCodePage(current ? freshText : currentText, &bad);
        // The QString copies are wiped on both paths, before the message or before the work.
        WipeText(currentText);
        WipeText(freshText);
        MessageBox::show(window(), UnsupportedMessage(bad), kTitle);
        return;
    }
    WipeText(currentText);
    WipeText(freshText);
    // Seconds of work (a key derived, every file sealed and read back): off the window's thread.
    VaultOnResult r;
    RunFolderWork(state_, window(), QStringLiteral("Encrypting the data folder\u2026"),
                  [&](const VaultProgress& progress) {
                      // r, current and fresh are captured by reference, so they must stay alive
                      // until RunFolderWork returns.
                      r = TurnVaultOn(state_.storage, *current, *fresh, VaultKdfLimits(), progress);
                  });
    // The byte copies are wiped right after the work, whether it failed or not, before any
    // message.
    WipeBytes(*current);
    WipeBytes(*fresh);
    if (!r.error.empty()) {
        MessageBox::show(window(), QStringLiteral("The vault was not made: %1").arg(QString::fromStdString(r.error)),
                         kTitle, QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    // The plain backups went with the change; one sealed backup takes their place.
    if (r.plainBackupsRemoved > 0) {
        const BackupResult backup = MakeBackup(state_.storage.folder(), state_.clock(), "the vault was turned on");
        if (!backup.ok)
            MessageBox::show(window(),
                             QStringLiteral("No backup of the encrypted folder could be made: %1")
                                 .arg(QString::fromStdString(backup.error)),
                             kTitle, QMessageBox::Ok, QMessageBox::Warning);
    }
    MessageBox::show(window(),
                     // The code in a fixed-width font on a line of its own, so that it is
                     // copied without mistakes; the command line is never broken.
                     QStringLiteral("<p>The vault is on. Your recovery code is:</p>"
                                    "<p style=\"white-space:pre\"><tt><big><b>%1</b></big></tt></p>"
                                    "<p>Write it down and keep it apart from this computer. It is shown only now. "
                                    "Without your password and this code nobody can recover your data.</p>"
                                    "<p>Should you forget the password, the code sets a new one (both are "
                                    "asked for, never typed on the command line):</p>"
                                    "<p style=\"white-space:pre\"><tt>velmora-cli --ask-recovery-code "
                                    "set-password</tt></p>")
                         .arg(QString::fromStdString(r.recoveryCode)),
                     kTitle, QMessageBox::Ok, QMessageBox::Information);
}

void VaultSwitch::turnOff() {
    const auto answer =
        MessageBox::show(window(),
                         QStringLiteral(
                             "Turn the vault off?\n\nYour data files are written back unencrypted, readable by "
                             "anyone who has the files."),
                         kTitle, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, QMessageBox::No);
    if (answer != QMessageBox::Yes) return;
    std::string why;
    // TurnVaultOff returns an empty string on success; any text is the reason the folder is still
    // a vault.
    RunFolderWork(state_, window(), QStringLiteral("Writing the data files back unencrypted\u2026"),
                  [&](const VaultProgress& progress) { why = TurnVaultOff(state_.storage, progress); });
    if (!why.empty())
        MessageBox::show(window(), QStringLiteral("The vault is still on: %1").arg(QString::fromStdString(why)), kTitle,
                         QMessageBox::Ok, QMessageBox::Warning);
}

}  // namespace velmora::gui
