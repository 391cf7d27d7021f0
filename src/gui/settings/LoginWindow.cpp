/*
 * Changes the diary's password from a fixed-size modal window. OK checks that both new fields
 * agree and that old and new passwords convert to code-page bytes, then empties the boxes. It
 * makes a backup when the old password checks out, and calls ChangePassword (inside RunFolderWork
 * when a vault is present). A refused new password keeps the window open for another try; every
 * other outcome closes the record files, sets finished_ and accepts. The gradient picture fills
 * the window behind the controls and is resized in resizeEvent.
 */
#include "gui/settings/LoginWindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/backup/DailyBackup.h"
#include "core/keys/KeyStore.h"
#include "core/storage/SealedFolder.h"
#include "core/vault/PasswordChange.h"
#include "gui/settings/FolderWork.h"
#include "gui/ui/CodePageText.h"
#include "gui/ui/Gradient.h"
#include "gui/ui/MessageBox.h"
#include "gui/ui/PasswordStyle.h"
#include "gui/ui/SecretText.h"

namespace velmora::gui {

LoginWindow::LoginWindow(AppState& state, QWidget* parent) : QDialog(parent), state_(state) {
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Protect your Diary"));
    setModal(true);
    picture_ = new GradientBox(QColor(255, 255, 255), QColor(250, 250, 132), QStringLiteral("h"), this);
    picture_->setFrameShape(QFrame::NoFrame);
    // Sent below its sibling controls so the gradient paints as the window's background.
    picture_->lower();

    txtOldPassword_ = new QLineEdit(this);
    txtOldPassword_->setObjectName(QStringLiteral("txtOldPassword"));
    txtPassword_ = new QLineEdit(this);
    txtPassword_->setObjectName(QStringLiteral("txtPassword"));
    txtConfirm_ = new QLineEdit(this);
    txtConfirm_->setObjectName(QStringLiteral("txtConfirm"));
    for (QLineEdit* e : {txtPassword_, txtConfirm_}) MaskWithStars(e);
    cmdOK_ = new QPushButton(QStringLiteral("OK"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setDefault(true);
    cmdCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(18, 16, 18, 14);
    // Each row pairs a label with its edit; the buddy lets the label's & mnemonic (Alt+O, Alt+P,
    // Alt+C) move the focus into that edit.
    auto row = [&](int r, const QString& text, QLineEdit* edit) {
        auto* l = new QLabel(text, this);
        l->setBuddy(edit);
        grid->addWidget(l, r, 0);
        grid->addWidget(edit, r, 1);
    };
    row(0, QStringLiteral("&Old Password:"), txtOldPassword_);
    row(1, QStringLiteral("&Password:"), txtPassword_);
    row(2, QStringLiteral("&Confirm:"), txtConfirm_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);
    grid->addLayout(buttons, 3, 0, 1, 2);
    setFixedSize(340, 170);

    connect(cmdOK_, &QPushButton::clicked, this, &LoginWindow::cmdOK_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &LoginWindow::cmdCancel_Click);
}

// The gradient is a plain child and not in the grid layout, so it is stretched over the whole
// window by hand on every resize.
void LoginWindow::resizeEvent(QResizeEvent* event) {
    picture_->setGeometry(rect());
    QDialog::resizeEvent(event);
}

void LoginWindow::cmdOK_Click() {
    // The mismatch is caught before any conversion or wiping, so the fields keep their text for
    // the user to correct.
    if (txtPassword_->text() != txtConfirm_->text()) {
        MessageBox::show(this, QStringLiteral("Invalid Confirm, try again!"), QStringLiteral("Login"));
        txtPassword_->setFocus();
        txtPassword_->selectAll();
        return;
    }
    QString oldText = txtOldPassword_->text(), newText = txtPassword_->text();
    auto oldBytes = SecretToCodePage(oldText);
    auto newBytes = SecretToCodePage(newText);
    // A character the code page cannot hold stops here. ToCodePage is run again only on the text
    // that failed (the new one when the old converted) to gather the offending characters into bad
    // for the message.
    if (!oldBytes || !newBytes) {
        QString bad;
        (void)ToCodePage(oldBytes ? newText : oldText, &bad);
        MessageBox::show(this, UnsupportedMessage(bad), QStringLiteral("Login"));
        return;
    }
    // What was typed goes once it is bytes; those are wiped when the change is done.
    for (QLineEdit* e : {txtOldPassword_, txtPassword_, txtConfirm_}) {
        QString left = TakeSecretText(e);
        WipeText(left);
    }
    WipeText(oldText);
    WipeText(newText);
    // Its destructor wipes both byte strings on every exit from here on, including the return
    // after a failed backup.
    struct Wipe {
        std::string& a;
        std::string& b;
        ~Wipe() { WipeBytes(a), WipeBytes(b); }
    } wipe{*oldBytes, *newBytes};
    // The backup is made only when the old password checks out; a wrong one skips it and is left
    // for ChangePassword to judge.
    if (CheckPassword(state_.storage, *oldBytes)) {
        const BackupResult backup = BackupBefore(state_.storage.folder(), state_.clock(), "before password change");
        if (!backup.ok) {
            MessageBox::show(this, QStringLiteral("Password has not change: no backup of the data could be made.\n%1")
                                       .arg(QString::fromStdString(backup.error)));
            return;
        }
    }
    // In a vault every file is sealed anew under a new master key: seconds, off the window's thread.
    ChangeResult r{ChangeStatus::WriteFailed, {}};
    // r starts as WriteFailed only so that it has a value; both branches overwrite it. The lambda
    // captures by reference, which holds because RunFolderWork returns only once the work is done.
    if (HasVault(state_.storage.dataDir()))
        RunFolderWork(state_, this, QStringLiteral("Encrypting the data folder under the new password\u2026"),
                      [&](const VaultProgress& progress) {
                          r = ChangePassword(state_.storage, *oldBytes, *newBytes, progress);
                      });
    else
        r = ChangePassword(state_.storage, *oldBytes, *newBytes);
    switch (r.status) {
        case ChangeStatus::Changed:
            MessageBox::show(this, QStringLiteral("Password set"));
            // A vault of the first format gets a new recovery code with its new key.
            if (!r.newRecoveryCode.empty())
                MessageBox::show(this,
                                 QStringLiteral("Your new recovery code is:\n\n%1\n\nWrite it down and keep it "
                                                "apart from this computer; the old one no longer opens the data.")
                                     .arg(QString::fromStdString(r.newRecoveryCode)),
                                 QStringLiteral("Vault"));
            break;
        case ChangeStatus::WrongOldPassword:
            MessageBox::show(this, QStringLiteral("Password has not change"));
            break;
        // Returns before the close below, so the window stays open and finished_ stays false; the
        // boxes were already emptied, so both new fields must be typed again.
        case ChangeStatus::Refused:
            // The new password cannot carry the data key: say why and let the user pick another.
            MessageBox::show(this,
                             QStringLiteral("This password cannot be used: %1").arg(QString::fromStdString(r.reason)),
                             QStringLiteral("Login"));
            txtPassword_->setFocus();
            txtPassword_->selectAll();
            return;
        case ChangeStatus::WriteFailed:
            MessageBox::show(this, QStringLiteral("Password has not change: %1").arg(QString::fromStdString(r.reason)));
            break;
    }
    // Reached after Changed, WrongOldPassword and WriteFailed alike, so finishedWithOk() turns
    // true even when the password did not change.
    state_.storage.CloseRecordFiles();
    finished_ = true;
    accept();
}

void LoginWindow::cmdCancel_Click() { reject(); }

}  // namespace velmora::gui
