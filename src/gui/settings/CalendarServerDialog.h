#pragma once
// "Calendar server": where and what to publish (URL, user, password kept in the secret
// store, the switches, the discreet title), "Publish now", the automatic publish after
// changes, and the result or error of the last publish in plain words.
#include <QDialog>

#include "gui/frame/AppState.h"
#include "gui/settings/PublishRunner.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velmora::gui {

class CalendarServerDialog : public QDialog {
    Q_OBJECT
public:
    CalendarServerDialog(AppState& state, PublishRunner& runner, QWidget* parent = nullptr);

public slots:
    void cmdPublishNow_Click();
    void cmdReplace_Click();
    void cmdTrust_Click();
    void cmdServerSave_Click();

private:
    // Writes the fields to Calendar.ini and a typed password to the secret store; false
    // (with the reason shown) when the settings cannot be written.
    bool save();
    void showReport(const PublishReport& report);
    void updateTitleField();

    AppState& state_;
    PublishRunner& runner_;
    QLineEdit *txtServerUrl_, *txtServerUser_, *txtServerPassword_, *txtTitleWord_;
    QCheckBox *chkPublishEvents_, *chkPublishMenstruation_, *chkPublishForecast_, *chkPlainTitles_, *chkAutoPublish_;
    QPushButton *cmdPublishNow_, *cmdReplace_, *cmdTrust_, *cmdServerSave_;
    QLabel* lblPublishResult_;
    QString untrusted_;
    QString note_;  // the secret store could not keep the password
};

}  // namespace velmora::gui
