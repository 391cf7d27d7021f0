#pragma once
// frmPWD: the password prompt at start-up and when a locked vault opens again. OK hands
// the typed password to a check that may take seconds (a vault's key is derived on a
// worker thread): meanwhile the prompt says "Opening…" with a busy sign and stays on
// screen; a wrong password is said in the prompt, which asks again.
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace velmora::gui {

class GradientBox;

class PasswordPrompt : public QDialog {
    Q_OBJECT
public:
    // Says how the check of a password ended, on the window's thread: empty when it opens,
    // "wrong password" (or another reason to ask again, see setCheck) or why it cannot open.
    using Done = std::function<void(const std::string& why)>;
    // typed: the password's code-page bytes, valid until done is called (the prompt keeps
    // them, see typed()).
    using Check = std::function<void(const std::string& typed, Done done)>;
    enum class Outcome { Cancelled, Opened, Wrong, Failed };

    explicit PasswordPrompt(QWidget* parent = nullptr);
    ~PasswordPrompt() override;

    // Without a check, every password is taken as it is.
    void setCheck(Check check) { check_ = std::move(check); }
    // Reasons besides "wrong password" that ask again, said as they are.
    void setRetryReasons(std::vector<std::string> reasons) { retry_ = std::move(reasons); }

    // Runs the prompt through runner (the window's modal run) until OK's check is done;
    // outcome() then says how it ended.
    void run(const std::function<int(QDialog&)>& runner);
    bool confirmed() const { return outcome_ == Outcome::Opened; }
    Outcome outcome() const { return outcome_; }
    // Why the check refused for good (Outcome::Failed).
    const std::string& failure() const { return failure_; }
    // The password that opened, as code-page bytes, until forget().
    const std::string& typed() const { return typed_; }
    // Wipes what the prompt holds of the password.
    void forget();
    // True while a check runs; waitForCheck returns once it is done (a window run by a
    // test's modal runner returns at once from the run).
    bool checking() const { return checking_; }
    void waitForCheck();
    // Says "Wrong password" (or why) and empties the box, ready to ask again.
    void sayWrong(const QString& why = QStringLiteral("Wrong password"));

public slots:
    void cmdOk_Click();
    void Command1_Click();
    void reject() override;

signals:
    void checked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setBusy(bool busy);
    void finishCheck(const std::string& why);

    GradientBox* picture_;
    QLineEdit* txtPassword_;
    QLabel* lblWrong_;
    QLabel* lblOpening_;
    QProgressBar* barBusy_;
    QPushButton* cmdOk_;
    QPushButton* Command1_;
    Check check_;
    std::vector<std::string> retry_;
    Outcome outcome_ = Outcome::Cancelled;
    std::string failure_;
    std::string typed_;
    bool checking_ = false;
};

}  // namespace velmora::gui
