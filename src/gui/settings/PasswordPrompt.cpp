/*
 * Asks for the password in a modal window and passes it to an optional asynchronous check.
 * cmdOk_Click turns the text into code-page bytes kept in typed_, wipes the box, and calls check_
 * with a callback. setBusy locks the window until finishCheck gets the reason, which opens the
 * prompt, asks again or fails it. run and waitForCheck let a caller block until the checked signal
 * even when its runner returns early. forget and the destructor wipe what is kept of the password.
 */
#include "gui/settings/PasswordPrompt.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/ui/Gradient.h"
#include "gui/ui/PasswordStyle.h"
#include "gui/ui/SecretText.h"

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
    lblOpening_ = new QLabel(QStringLiteral("Opening\u2026"), this);
    lblOpening_->setObjectName(QStringLiteral("lblOpening"));
    // A bar with no range moves to and fro: busy, for as long as it takes.
    barBusy_ = new QProgressBar(this);
    barBusy_->setObjectName(QStringLiteral("barBusy"));
    barBusy_->setRange(0, 0);
    barBusy_->setTextVisible(false);
    barBusy_->setMaximumHeight(12);
    barBusy_->setAccessibleName(QStringLiteral("Opening"));
    // Both stay hidden until setBusy(true) shows them in place of lblWrong_.
    lblOpening_->hide();
    barBusy_->hide();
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
    auto* status = new QHBoxLayout;
    status->addWidget(lblWrong_);
    status->addWidget(lblOpening_);
    status->addWidget(barBusy_, 1);
    layout->addLayout(status);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOk_);
    buttons->addWidget(Command1_);
    layout->addLayout(buttons);
    setFixedSize(300, 190);

    connect(cmdOk_, &QPushButton::clicked, this, &PasswordPrompt::cmdOk_Click);
    connect(Command1_, &QPushButton::clicked, this, &PasswordPrompt::Command1_Click);
}

PasswordPrompt::~PasswordPrompt() {
    // A check still running holds a guarded pointer and finds the prompt gone.
    forget();
    // Whatever is still in the box is taken out and wiped as well.
    QString left = TakeSecretText(txtPassword_);
    WipeText(left);
}

void PasswordPrompt::resizeEvent(QResizeEvent* event) {
    picture_->setGeometry(rect());
    QDialog::resizeEvent(event);
}

// Also called before each new attempt, so the bytes of one try never survive into the next.
void PasswordPrompt::forget() { WipeBytes(typed_); }

void PasswordPrompt::setBusy(bool busy) {
    // checking_ is the flag that cmdOk_Click, reject and waitForCheck test.
    checking_ = busy;
    // Read-only rather than disabled: the focus stays in the box, and goes back to the
    // window behind once the prompt closes.
    txtPassword_->setReadOnly(busy);
    cmdOk_->setEnabled(!busy);
    // Cancel waits too: the key being derived is the folder's, and goes nowhere else.
    Command1_->setEnabled(!busy);
    lblWrong_->setVisible(!busy);
    lblOpening_->setVisible(busy);
    barBusy_->setVisible(busy);
    setCursor(busy ? Qt::BusyCursor : Qt::ArrowCursor);
}

void PasswordPrompt::cmdOk_Click() {
    // A second OK (Enter pressed again) while a check runs is ignored.
    if (checking_) return;
    QString text = TakeSecretText(txtPassword_);
    std::optional<std::string> bytes = SecretToCodePage(text);
    WipeText(text);
    forget();
    failure_.clear();
    // A character the files cannot hold is in no stored password.
    if (!bytes) return sayWrong();
    typed_ = std::move(*bytes);
    // With no check set, finishCheck gets an empty reason at once, so any convertible password
    // ends as Opened.
    if (!check_) return finishCheck({});
    setBusy(true);
    // The callback may come after the prompt is destroyed; the guarded pointer is then null and
    // the result is dropped.
    QPointer<PasswordPrompt> self(this);
    check_(typed_, [self](const std::string& why) {
        if (self) self->finishCheck(why);
    });
}

void PasswordPrompt::finishCheck(const std::string& why) {
    setBusy(false);
    if (why.empty()) {
        outcome_ = Outcome::Opened;
        emit checked();
        accept();
        return;
    }
    forget();
    // Example: with retry_ holding "locked", the reason "locked" is shown as it is and the prompt
    // stays open as Wrong; any reason in neither place ends as Failed.
    if (why == "wrong password" || std::find(retry_.begin(), retry_.end(), why) != retry_.end()) {
        sayWrong(why == "wrong password" ? QStringLiteral("Wrong password") : QString::fromStdString(why));
        outcome_ = Outcome::Wrong;
        emit checked();
        return;
    }
    outcome_ = Outcome::Failed;
    failure_ = why;
    emit checked();
    // The base reject is called directly because the override would replace Failed with Cancelled.
    QDialog::reject();
}

void PasswordPrompt::run(const std::function<int(QDialog&)>& runner) {
    // Cancelled is the default, so a window closed without a finished check reports Cancelled.
    outcome_ = Outcome::Cancelled;
    runner(*this);
    waitForCheck();
}

void PasswordPrompt::waitForCheck() {
    // Blocks in a local event loop until checked, which finishCheck emits on every path; returns
    // at once when no check is running.
    if (!checking_) return;
    QEventLoop loop;
    connect(this, &PasswordPrompt::checked, &loop, &QEventLoop::quit);
    loop.exec();
}

void PasswordPrompt::sayWrong(const QString& why) {
    // Also reached straight from cmdOk_Click for an unconvertible character, so that case ends as
    // Wrong without any check being run.
    outcome_ = Outcome::Wrong;
    forget();
    QString left = TakeSecretText(txtPassword_);
    WipeText(left);
    lblWrong_->setText(why);
    lblWrong_->setWordWrap(true);
    // Read out by screen readers as the prompt comes back.
    txtPassword_->setAccessibleDescription(lblWrong_->text());
    txtPassword_->setFocus();
}

void PasswordPrompt::Command1_Click() { reject(); }

void PasswordPrompt::reject() {
    // Escape and the window's close button wait for a check under way.
    if (checking_) return;
    // Reached only when no check runs, so Cancelled never overwrites a check's result.
    outcome_ = Outcome::Cancelled;
    forget();
    QDialog::reject();
}

}  // namespace velmora::gui
