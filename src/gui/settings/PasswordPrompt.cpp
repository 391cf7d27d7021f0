#include "gui/settings/PasswordPrompt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/ui/Gradient.h"
#include "gui/ui/PasswordStyle.h"

namespace velmora::gui {

PasswordPrompt::PasswordPrompt(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPWD"));
    setWindowTitle(QStringLiteral("Password"));
    setModal(true);
    picture_ = new GradientBox(QColor(255, 255, 255), QColor(250, 250, 132), QStringLiteral("h"), this);
    picture_->setFrameShape(QFrame::NoFrame);
    picture_->lower();

    auto* title = new QLabel(QStringLiteral("Velmora"), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont tf = title->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() * 1.8);
    title->setFont(tf);
    title->setStyleSheet(QStringLiteral("color: rgb(160, 20, 90);"));
    title->setAlignment(Qt::AlignCenter);

    txtPassword_ = new QLineEdit(this);
    txtPassword_->setObjectName(QStringLiteral("txtPassword"));
    MaskWithStars(txtPassword_);
    auto* label = new QLabel(QStringLiteral("Enter password:"), this);
    label->setBuddy(txtPassword_);
    lblWrong_ = new QLabel(this);
    lblWrong_->setObjectName(QStringLiteral("lblWrong"));
    lblWrong_->setStyleSheet(QStringLiteral("color: rgb(180, 0, 0);"));
    cmdOk_ = new QPushButton(QStringLiteral("OK"), this);
    cmdOk_->setObjectName(QStringLiteral("cmdOk"));
    cmdOk_->setDefault(true);
    Command1_ = new QPushButton(QStringLiteral("&Cancel"), this);
    Command1_->setObjectName(QStringLiteral("Command1"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->addWidget(title);
    layout->addWidget(label);
    layout->addWidget(txtPassword_);
    layout->addWidget(lblWrong_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOk_);
    buttons->addWidget(Command1_);
    layout->addLayout(buttons);
    setFixedSize(300, 190);

    connect(cmdOk_, &QPushButton::clicked, this, &PasswordPrompt::cmdOk_Click);
    connect(Command1_, &QPushButton::clicked, this, &PasswordPrompt::Command1_Click);
}

void PasswordPrompt::resizeEvent(QResizeEvent* event) {
    picture_->setGeometry(rect());
    QDialog::resizeEvent(event);
}

void PasswordPrompt::cmdOk_Click() {
    password_ = txtPassword_->text();
    confirmed_ = true;
    accept();
}

void PasswordPrompt::sayWrong() {
    confirmed_ = false;
    password_.clear();
    txtPassword_->clear();
    lblWrong_->setText(QStringLiteral("Wrong password"));
    // Read out by screen readers as the prompt comes back.
    txtPassword_->setAccessibleDescription(lblWrong_->text());
    txtPassword_->setFocus();
}

void PasswordPrompt::Command1_Click() {
    confirmed_ = false;
    reject();
}

}  // namespace velmora::gui
