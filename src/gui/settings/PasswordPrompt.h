#pragma once
// frmPWD: the password prompt at start-up.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace velmora::gui {

class GradientBox;

class PasswordPrompt : public QDialog {
    Q_OBJECT
public:
    explicit PasswordPrompt(QWidget* parent = nullptr);

    bool confirmed() const { return confirmed_; }
    // What was typed, untrimmed.
    QString password() const { return password_; }
    // Before the prompt is shown again: says "Wrong password" and empties the box.
    void sayWrong();

public slots:
    void cmdOk_Click();
    void Command1_Click();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    GradientBox* picture_;
    QLineEdit* txtPassword_;
    QLabel* lblWrong_;
    QPushButton* cmdOk_;
    QPushButton* Command1_;
    bool confirmed_ = false;
    QString password_;
};

}  // namespace velmora::gui
