/*
 * Builds the settings tab on a three-column grid of boxes and buttons. The four display switches
 * copy their ticks into state_.switches and repaint the shown month at once. The start box writes
 * both the autostart entry and the Start key of the settings file. Import, restore and publishing
 * live in helper objects made once in the constructor as children of the panel. The login and
 * calendar-server windows are made on first use and held through QPointer, so a deleted window is
 * rebuilt on the next click.
 */
#include "gui/settings/SettingsPanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/settings/Autostart.h"
#include "core/settings/IniFile.h"
#include "gui/import/ImportOldData.h"
#include "gui/settings/BackupRestore.h"
#include "gui/settings/CalendarServerDialog.h"
#include "gui/settings/LoginWindow.h"
#include "gui/settings/PublishRunner.h"
#include "gui/settings/RecoveryCodeButton.h"
#include "gui/settings/VaultSwitch.h"
#include "gui/ui/FontTools.h"
#include "gui/ui/MessageBox.h"
#include "gui/ui/Placement.h"

namespace velmora::gui {

namespace {
// These helpers make a child widget with its object name; an empty tip leaves the tooltip unset.
QCheckBox* Check(QWidget* parent, const char* name, const QString& text) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}
QPushButton* Button(QWidget* parent, const char* name, const QString& text, const QString& tip = {}) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    if (!tip.isEmpty()) b->setToolTip(tip);
    return b;
}
}  // namespace

SettingsPanel::SettingsPanel(AppState& state, MainFrame& frame, QWidget* parent)
    : GradientBox(QColor(255, 255, 255), QColor(250, 250, 152), QStringLiteral("v"), parent),
      state_(state),
      frame_(frame) {
    setObjectName(QStringLiteral("picSetting"));
    chkLife_ = Check(this, "chkLife", QStringLiteral("Show intercourse"));
    chkMenses_ = Check(this, "chkMenses", QStringLiteral("Show menstruation"));
    chkPrognos_ = Check(this, "chkPrognos", QStringLiteral("Show menstruation prognosis"));
    chkOvulation_ = Check(this, "chkOvulation", QStringLiteral("Show ovulation prognosis"));
    chkStart_ = Check(this, "chkStart", QStringLiteral("Start Calendar  with &Windows"));
    cmdDiaryFont_ = Button(this, "cmdDiaryFont", QStringLiteral("Diary &Font"));
    cmdNoteFont_ = Button(this, "cmdNoteFont", QStringLiteral("N&ote Font"));
    Command5_ = Button(this, "Command5", QStringLiteral("Set &Password"));
    cmdExport_ = Button(this, "cmdExport", QStringLiteral("&Import 1.x file"),
                        QStringLiteral("Import data files from old versions"));
    cmdRestore_ = Button(this, "cmdRestore", QStringLiteral("&Restore a backup"),
                         QStringLiteral("Put back the data as a backup holds it"));
    cmdExit_ = Button(this, "cmdExit", QStringLiteral("E&xit"), QStringLiteral("Exit from Calendar"));
    cmdCalendarServer_ = Button(this, "cmdCalendarServer", QStringLiteral("Calendar &server\u2026"),
                                QStringLiteral("Publish events and the forecast to your own calendar server"));
    connect(cmdDiaryFont_, &QPushButton::clicked, this, &SettingsPanel::cmdDiaryFont_Click);
    connect(cmdNoteFont_, &QPushButton::clicked, this, &SettingsPanel::cmdNoteFont_Click);
    lblDiaryFont_ = new QLabel(QStringLiteral("Diary"), this);
    lblDiaryFont_->setObjectName(QStringLiteral("lblDiaryFont"));
    lblNoteFont_ = new QLabel(QStringLiteral("Note"), this);
    lblNoteFont_->setObjectName(QStringLiteral("lblNoteFont"));
    // The previews start with the boxes' own font, whether their tabs were built yet or not.
    for (QLabel* l : {lblDiaryFont_, lblNoteFont_}) CopyFont(TextBoxFont(), QColor(0, 0, 0), l);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 10, 12, 10);
    grid->setVerticalSpacing(10);
    auto* heading = new QLabel(QStringLiteral("Settings:"), this);
    QFont hf = heading->font();
    hf.setBold(true);
    hf.setPointSizeF(hf.pointSizeF() + 1);
    heading->setFont(hf);
    grid->addWidget(heading, 0, 0, 1, 2);
    grid->addWidget(chkLife_, 1, 0);
    grid->addWidget(chkMenses_, 2, 0);
    grid->addWidget(chkPrognos_, 3, 0);
    grid->addWidget(chkOvulation_, 4, 0);
    grid->addWidget(chkStart_, 5, 0);
    // The vault switch has no password window of its own: its password step calls Command5_Click,
    // the same as the Set Password button.
    auto* vault = new VaultSwitch(state_, this);
    vault->setPasswordStep([this] { Command5_Click(); });
    grid->addWidget(vault, 6, 0);
    // The recovery-code button is kept in no field; as the panel's child it is deleted with the
    // panel.
    grid->addWidget(new RecoveryCodeButton(state_, frame_, this), 7, 0, Qt::AlignLeft);
    grid->addWidget(cmdDiaryFont_, 1, 1);
    grid->addWidget(lblDiaryFont_, 1, 2);
    grid->addWidget(cmdNoteFont_, 2, 1);
    grid->addWidget(lblNoteFont_, 2, 2);
    grid->addWidget(Command5_, 3, 1);
    grid->addWidget(cmdExport_, 4, 1);
    grid->addWidget(cmdRestore_, 5, 1);
    grid->addWidget(cmdCalendarServer_, 6, 1);
    grid->addWidget(cmdExit_, 7, 1);
    // Column 0 takes the spare width, and column 2 keeps at least 40 pixels for the font previews.
    // rowCount() is 8 here (rows 0 to 7), so the empty row 8 takes the spare height and holds the
    // widgets to the top.
    grid->setColumnStretch(0, 1);
    grid->setColumnMinimumWidth(2, 40);
    grid->setRowStretch(grid->rowCount(), 1);

    // These are connected to clicked, not toggled, and setChecked emits no clicked. Filling the
    // boxes from showSwitches and showStart therefore runs none of these handlers.
    connect(chkLife_, &QCheckBox::clicked, this, &SettingsPanel::chkLife_Click);
    connect(chkMenses_, &QCheckBox::clicked, this, &SettingsPanel::chkMenses_Click);
    connect(chkPrognos_, &QCheckBox::clicked, this, &SettingsPanel::chkPrognos_Click);
    connect(chkOvulation_, &QCheckBox::clicked, this, &SettingsPanel::chkOvulation_Click);
    connect(chkStart_, &QCheckBox::clicked, this, &SettingsPanel::chkStart_Click);
    connect(Command5_, &QPushButton::clicked, this, &SettingsPanel::Command5_Click);
    connect(cmdExit_, &QPushButton::clicked, this, &SettingsPanel::cmdExit_Click);
    // ImportOldData is kept in no field; as the panel's child it lives as long as the panel and
    // receives the button's click directly.
    auto* import = new ImportOldData(state_, frame_, this);
    connect(cmdExport_, &QPushButton::clicked, import, &ImportOldData::cmdExport_Click);
    restore_ = new BackupRestore(state_, frame_, this);
    connect(cmdRestore_, &QPushButton::clicked, restore_, &BackupRestore::cmdRestore_Click);
    // One PublishRunner serves the panel's whole life; the server dialog is handed a reference to
    // it.
    publisher_ = new PublishRunner(state_, this);
    connect(cmdCalendarServer_, &QPushButton::clicked, this, &SettingsPanel::cmdCalendarServer_Click);
}

void SettingsPanel::cmdCalendarServer_Click() {
    // The dialog is made on the first click and reused after that. server_ is a QPointer, so a
    // deleted dialog is made anew on the next click. Its parent is the top window, not the panel.
    if (!server_) server_ = new CalendarServerDialog(state_, *publisher_, window());
    server_->show();
    server_->raise();
    server_->activateWindow();
}

// Only the value 1 ticks the box; 0 or any other value leaves it clear.
void SettingsPanel::showStart(int start) { chkStart_->setChecked(start == 1); }

void SettingsPanel::showSwitches(const DisplaySwitches& sw) {
    chkLife_->setChecked(sw.life);
    chkMenses_->setChecked(sw.menses);
    chkPrognos_->setChecked(sw.prognos);
    chkOvulation_->setChecked(sw.ovulation);
}

DisplaySwitches SettingsPanel::switches() const {
    DisplaySwitches sw;
    sw.life = chkLife_->isChecked();
    sw.menses = chkMenses_->isChecked();
    sw.prognos = chkPrognos_->isChecked();
    sw.ovulation = chkOvulation_->isChecked();
    return sw;
}

// Each switch click copies all four boxes into the state, not just the one clicked, and then
// repaints the shown month.
void SettingsPanel::switchesChanged() {
    state_.switches = switches();
    frame_.PaintMonth(state_.shownMonth, state_.shownYear);
}

void SettingsPanel::chkLife_Click() { switchesChanged(); }
void SettingsPanel::chkMenses_Click() { switchesChanged(); }
void SettingsPanel::chkPrognos_Click() { switchesChanged(); }
void SettingsPanel::chkOvulation_Click() { switchesChanged(); }

void SettingsPanel::chkStart_Click() {
    // A click before the state is loaded writes neither the autostart entry nor the settings file.
    if (!state_.loaded) return;
    const bool on = chkStart_->isChecked();
    // The two writes do not depend on each other. A failed autostart entry is reported, and Start
    // is still written, so the settings file follows the box even then.
    const std::string problem = on ? SetStartWithDesktop(state_.executable, state_.dataDir) : ClearStartWithDesktop();
    if (!problem.empty())
        frame_.reportWriteFailure(QString::fromStdString(AutostartEntryPath().string()),
                                  QString::fromStdString(problem));
    if (!WriteIni(state_.settingsFile(), "Main", "Start", on ? "1" : "0"))
        frame_.reportWriteFailure(QString::fromStdString(state_.settingsFile().string()));
}

void SettingsPanel::Command5_Click() {
    // Cancel only hides the window: what was typed stays until OK unloads it.
    if (!login_) login_ = new LoginWindow(state_, frame_.window());
    // login_ is a QPointer and is tested again after the modal run, because it turns null if the
    // window was deleted meanwhile. Only an OK close deletes it here, so the next click builds a
    // fresh window.
    frame_.runModal(*login_);
    if (login_ && login_->finishedWithOk()) delete login_.data();
}

void SettingsPanel::cmdExit_Click() { frame_.requestExit(); }

// The boxes are found by their names: they belong to the Diary and Note panels, which
// are built here when their tabs were not shown yet.
void SettingsPanel::cmdDiaryFont_Click() {
    // The diary font covers both the diary and the plan boxes, while the note font's list below
    // holds only txtNote.
    QWidget* txtDiary = frame_.control(QStringLiteral("txtDiary"));
    QWidget* txtPlan = frame_.control(QStringLiteral("txtPlan"));
    ChooseFont(state_, frame_.window(), txtDiary, {txtDiary, txtPlan}, lblDiaryFont_);
}

void SettingsPanel::cmdNoteFont_Click() {
    QWidget* txtNote = frame_.control(QStringLiteral("txtNote"));
    ChooseFont(state_, frame_.window(), txtNote, {txtNote}, lblNoteFont_);
}

}  // namespace velmora::gui
