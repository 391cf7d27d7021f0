/*
 * A modal dialog with three masked fields: the present password, and the new one typed twice. OK
 * accepts only when the two new entries match. Otherwise the repeat field is cleared and the new
 * one is selected for retyping. Callers read the two passwords through the getters after an
 * accepted run. The destructor takes the text out of every field and wipes it.
 */
#include "gui/settings/VaultPasswordDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "gui/ui/MessageBox.h"
#include "gui/ui/PasswordStyle.h"
#include "gui/ui/SecretText.h"

namespace velmora::gui {

VaultPasswordDialog::VaultPasswordDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmVaultPassword"));
    setWindowTitle(QStringLiteral("Vault password"));
    setModal(true);
    txtCurrent_ = new QLineEdit(this);
    txtCurrent_->setObjectName(QStringLiteral("txtCurrent"));
    txtNewPassword_ = new QLineEdit(this);
    txtNewPassword_->setObjectName(QStringLiteral("txtNewPassword"));
    txtRepeat_ = new QLineEdit(this);
    txtRepeat_->setObjectName(QStringLiteral("txtRepeat"));
    // All three fields are masked alike, the present password included.
    for (QLineEdit* e : {txtCurrent_, txtNewPassword_, txtRepeat_}) MaskWithStars(e);
    cmdOK_ = new QPushButton(QStringLiteral("OK"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setDefault(true);
    cmdCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(18, 16, 18, 14);
    auto* why = new QLabel(QStringLiteral("The vault needs a new password: the present one can be read from every "
                                          "copy of the folder made before."),
                           this);
    why->setWordWrap(true);
    grid->addWidget(why, 0, 0, 1, 2);
    // Each label becomes the buddy of its field, so the label's & mnemonic moves the focus to that
    // field.
    auto row = [&](int r, const QString& text, QLineEdit* edit) {
        auto* l = new QLabel(text, this);
        l->setBuddy(edit);
        grid->addWidget(l, r, 0);
        grid->addWidget(edit, r, 1);
    };
    row(1, QStringLiteral("&Present password:"), txtCurrent_);
    row(2, QStringLiteral("&New password:"), txtNewPassword_);
    row(3, QStringLiteral("&Repeat:"), txtRepeat_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);
    grid->addLayout(buttons, 4, 0, 1, 2);
    // The width stays at 380 pixels, so the word-wrapped note breaks its lines within it and the
    // height follows.
    setFixedWidth(380);

    connect(cmdOK_, &QPushButton::clicked, this, &VaultPasswordDialog::cmdOK_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

// The typed passwords leave no copy in the widgets once the dialog goes.
VaultPasswordDialog::~VaultPasswordDialog() {
    // The destructor body runs before Qt deletes the child fields, so the fields still exist here.
    // Taking the text out before wiping leaves no copy inside the widget.
    for (QLineEdit* e : {txtCurrent_, txtNewPassword_, txtRepeat_}) {
        QString left = TakeSecretText(e);
        WipeText(left);
    }
}

// The getters read the fields as they are now, so they must be called before the dialog is
// destroyed and its fields emptied.
QString VaultPasswordDialog::currentPassword() const { return txtCurrent_->text(); }
QString VaultPasswordDialog::newPassword() const { return txtNewPassword_->text(); }

void VaultPasswordDialog::cmdOK_Click() {
    // The comparison is exact and case-sensitive, so "Abc" and "abc" differ; the present password
    // is not checked here.
    if (txtNewPassword_->text() != txtRepeat_->text()) {
        MessageBox::show(this, QStringLiteral("The two new passwords differ; please type them again."), windowTitle());
        txtRepeat_->clear();
        txtNewPassword_->setFocus();
        txtNewPassword_->selectAll();
        return;
    }
    // accept() ends the modal run with Accepted, which callers test before reading the getters.
    accept();
}

}  // namespace velmora::gui
