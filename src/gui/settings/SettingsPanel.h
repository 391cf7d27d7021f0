#pragma once
// picSetting: the display switches, start with the desktop session, the password and
// the Exit button.
#include <QPointer>

#include "core/settings/Settings.h"
#include "gui/frame/AppState.h"
#include "gui/frame/MainFrame.h"
#include "gui/ui/Gradient.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace velmora::gui {

class LoginWindow;

class SettingsPanel : public GradientBox {
    Q_OBJECT
public:
    SettingsPanel(AppState& state, MainFrame& frame, QWidget* parent = nullptr);

    // Start-up: "Start" into chkStart (before the loaded flag, so nothing is written).
    void showStart(int start);
    // Start-up, once loaded: tick the boxes of the switches that are on.
    void showSwitches(const DisplaySwitches& sw);
    // The switches as the boxes show them (written at exit).
    DisplaySwitches switches() const;

    QPushButton* diaryFontButton() const { return cmdDiaryFont_; }
    QPushButton* noteFontButton() const { return cmdNoteFont_; }
    QPushButton* importButton() const { return cmdExport_; }
    class BackupRestore* backupRestore() const {
        return restore_;
    }
    class PublishRunner* publisher() const {
        return publisher_;
    }
    QLabel* diaryFontLabel() const { return lblDiaryFont_; }
    QLabel* noteFontLabel() const { return lblNoteFont_; }

public slots:
    void chkLife_Click();
    void chkMenses_Click();
    void chkPrognos_Click();
    void chkOvulation_Click();
    void chkStart_Click();
    void cmdDiaryFont_Click();
    void cmdNoteFont_Click();
    void Command5_Click();
    void cmdExit_Click();
    void cmdCalendarServer_Click();

private:
    void switchesChanged();

    AppState& state_;
    MainFrame& frame_;
    QCheckBox *chkLife_, *chkMenses_, *chkPrognos_, *chkOvulation_, *chkStart_;
    QPushButton *cmdDiaryFont_, *cmdNoteFont_, *Command5_, *cmdExport_, *cmdRestore_, *cmdExit_, *cmdCalendarServer_;
    QLabel *lblDiaryFont_, *lblNoteFont_;
    QPointer<LoginWindow> login_;
    class BackupRestore* restore_ = nullptr;
    class PublishRunner* publisher_ = nullptr;
    QPointer<QWidget> server_;
};

}  // namespace velmora::gui
