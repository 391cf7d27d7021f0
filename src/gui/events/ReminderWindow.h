#pragma once
// Reminder: the small window a due alarm opens. It appears on top of other windows without
// taking the keyboard focus from what the user is typing elsewhere (a click gives it the
// focus, and then it works from the keyboard), plays the alarm sound, closes itself after
// 10 seconds unless the user is working in it, and lets the user stop the alarm for the day
// or give it a new lead time. Everything it changes lives in TodayEvents in memory.
#include <QWidget>

#include "core/events/Events.h"
#include "gui/frame/AppState.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace velmora::gui {

class AlarmSound;
class GradientBox;

class ReminderWindow : public QWidget {
    Q_OBJECT
public:
    ReminderWindow(AppState& state, EventList& todayEvents, AlarmSound& sound, QWidget* parent = nullptr);

    // The index in TodayEvents of the item the window shows.
    std::int32_t ItemIndex = 0;
    // Text1: the event's time, two spaces and its text.
    void setEventText(const QString& text);

    // Fills the window, starts its timer and the sound, then shows it on top without
    // activating it.
    void Form_Load();
    // A notice of the program's own rather than an event: it shows text with no lead
    // to choose, then loads as every reminder does.
    void showNotice(const QString& text);

    QLineEdit* text1() const { return Text1_; }
    QComboBox* remindCombo() const { return cmbRemind_; }
    QCheckBox* soundBox() const { return chkSound_; }
    QTimer* closeTimer() const { return Timer1_; }

signals:
    // The sound switch the user changed could not be written to the settings file.
    void soundWriteFailed(const QString& file);

public slots:
    void OKButton_Click();
    void CancelButton_Click();
    void Timer1_Timer();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The close timer waits while the user works in the window (its lead list open, or a
    // click or a key in it since the keyboard last went elsewhere) and starts its 10
    // seconds again when the user is done. A pointer merely resting where the window
    // appeared does not count.
    void updateCloseTimer();

    AppState& state_;
    EventList& todayEvents_;
    AlarmSound& sound_;
    GradientBox* picReminder_;
    QLineEdit* Text1_;
    QLabel* Label1_;
    QLabel* lblTime_;
    QCheckBox* chkSound_;
    QLabel* Label2_;
    QComboBox* cmbRemind_;
    QPushButton* CancelButton_;
    QPushButton* OKButton_;
    QTimer* Timer1_;
    bool soundAtLoad_ = true;
    bool leadListOpen_ = false;
    bool engaged_ = false;
};

}  // namespace velmora::gui
