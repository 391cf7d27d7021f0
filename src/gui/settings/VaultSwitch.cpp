#include "gui/settings/VaultSwitch.h"

#include "core/backup/Backups.h"
#include "core/keys/KeyStore.h"
#include "core/vault/Vault.h"
#include "gui/ui/ChoiceBox.h"
#include "gui/ui/MessageBox.h"

namespace velmora::gui {

namespace {
const QString kTitle = QStringLiteral("Vault");
}

VaultSwitch::VaultSwitch(AppState& state, QWidget* parent) : QCheckBox(parent), state_(state) {
    setObjectName(QStringLiteral("chkVault"));
    setText(QStringLiteral("&Encrypt the data folder (vault)"));
    setToolTip(QStringLiteral(
        "Keeps every file holding your data encrypted under your password, so that someone with the "
        "files but without the password learns nothing from them. Other programs that read these "
        "files can no longer read them while the vault is on."));
    showState();
    connect(this, &QCheckBox::clicked, this, &VaultSwitch::chkVault_Click);
}

void VaultSwitch::showState() { setChecked(FolderIsVault(state_.storage.folder())); }

void VaultSwitch::chkVault_Click() {
    // The box follows the folder, not the click: it changes once the change is made.
    const bool wanted = isChecked();
    showState();
    if (wanted == isChecked()) return;
    if (wanted) turnOn();
    else turnOff();
    showState();
}

void VaultSwitch::turnOn() {
    if (StoredPassword(state_.storage).empty()) {
        // The password is set right here, and the vault goes on with it.
        const auto answer = AskChoice(
            window(), QStringLiteral("The vault is opened with your password, and the data has none yet. "
                                     "Set a password now?"),
            kTitle, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, QMessageBox::Yes,
            {{QMessageBox::Yes, QStringLiteral("&Set Password\u2026")}, {QMessageBox::No, QStringLiteral("Cancel")}});
        if (answer != QMessageBox::Yes || !setPassword_) return;
        setPassword_();
        if (StoredPassword(state_.storage).empty()) return;
    }
    const auto answer = MessageBox::show(
        window(),
        QStringLiteral("Turn the vault on?\n\n"
                       "Every file holding your data is encrypted under your password. You will be given a "
                       "recovery code once; without the password and the recovery code nobody, not even "
                       "the makers of this program, can recover your data.\n\n"
                       "Backups made before are replaced by one encrypted backup; copies elsewhere "
                       "(other programs, other disks) stay as they were."),
        kTitle, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, QMessageBox::No);
    if (answer != QMessageBox::Yes) return;
    const VaultOnResult r = TurnVaultOn(state_.storage, state_.password);
    if (!r.error.empty()) {
        MessageBox::show(window(), QStringLiteral("The vault was not made: %1").arg(QString::fromStdString(r.error)),
                         kTitle, QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    // Backups made before would still give the data away: a sealed one takes their place.
    const UnsealedBackupsResult old = ReplaceUnsealedBackups(state_.storage.folder(), state_.clock());
    if (!old.error.empty())
        MessageBox::show(window(),
                         QStringLiteral("Backups made before the vault still hold your data unencrypted and could "
                                        "not all be removed: %1")
                             .arg(QString::fromStdString(old.error)),
                         kTitle, QMessageBox::Ok, QMessageBox::Warning);
    MessageBox::show(window(),
                     // The code in a fixed-width font on a line of its own, so that it is
                     // copied without mistakes; the command line is never broken.
                     QStringLiteral("<p>The vault is on. Your recovery code is:</p>"
                                    "<p style=\"white-space:pre\"><tt><big><b>%1</b></big></tt></p>"
                                    "<p>Write it down and keep it apart from this computer. It is shown only now. "
                                    "Without your password and this code nobody can recover your data.</p>"
                                    "<p>Should you forget the password, the code sets a new one:</p>"
                                    "<p style=\"white-space:pre\"><tt>velmora-cli --recovery-code CODE "
                                    "set-password - NEW</tt></p>")
                         .arg(QString::fromStdString(r.recoveryCode)),
                     kTitle, QMessageBox::Ok, QMessageBox::Information);
}

void VaultSwitch::turnOff() {
    const auto answer = MessageBox::show(
        window(),
        QStringLiteral("Turn the vault off?\n\nYour data files are written back unencrypted, readable by "
                       "anyone who has the files."),
        kTitle, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, QMessageBox::No);
    if (answer != QMessageBox::Yes) return;
    if (const std::string why = TurnVaultOff(state_.storage); !why.empty())
        MessageBox::show(window(), QStringLiteral("The vault is still on: %1").arg(QString::fromStdString(why)),
                         kTitle, QMessageBox::Ok, QMessageBox::Warning);
}

}  // namespace velmora::gui
