#pragma once
// frmVaultPassword: the password that opens the folder now and the vault's new one, typed
// twice. The vault takes a new password because the present one stays readable in every
// copy of the folder made before.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace velmora::gui {

class VaultPasswordDialog : public QDialog {
    Q_OBJECT
public:
    explicit VaultPasswordDialog(QWidget* parent = nullptr);
    ~VaultPasswordDialog() override;

    // As typed, untrimmed; valid once accepted.
    QString currentPassword() const;
    QString newPassword() const;

public slots:
    void cmdOK_Click();

private:
    QLineEdit *txtCurrent_, *txtNewPassword_, *txtRepeat_;
    QPushButton *cmdOK_, *cmdCancel_;
};

}  // namespace velmora::gui
