#pragma once
// frmLogin: sets or changes the password.
#include <QDialog>

#include "gui/frame/AppState.h"

class QLineEdit;
class QPushButton;

namespace velmora::gui {

class GradientBox;

class LoginWindow : public QDialog {
    Q_OBJECT
public:
    LoginWindow(AppState& state, QWidget* parent = nullptr);
    // True once OK has changed the password or told why not; the window is then unloaded.
    bool finishedWithOk() const { return finished_; }

public slots:
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    AppState& state_;
    GradientBox* picture_;
    QLineEdit *txtOldPassword_, *txtPassword_, *txtConfirm_;
    QPushButton *cmdOK_, *cmdCancel_;
    bool finished_ = false;
};

}  // namespace velmora::gui
