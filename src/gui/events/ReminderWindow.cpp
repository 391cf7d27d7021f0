/*
 * Builds the always-on-top reminder for one due item in TodayEvents and runs it until it closes,
 * after which Qt deletes it (WA_DeleteOnClose). The caller sets ItemIndex and the text, then calls
 * Form_Load (or showNotice, which hides the lead controls first). Form_Load fills the lead list
 * and the date labels, starts the single-shot close timer, shows the window and plays the sound if
 * the saved setting is on. The buttons write to the TodayEvents entry and close the window. An
 * event filter on every child tracks whether the user is working in the window so updateCloseTimer
 * can hold the timer. Each close, including by timer or Escape, writes the sound switch to
 * Calendar.ini.
 */
#include "gui/events/ReminderWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

#include "core/events/Alarm.h"
#include "core/settings/IniFile.h"
#include "core/settings/Settings.h"
#include "gui/events/AlarmSound.h"
#include "gui/ui/CodePageText.h"
#include "gui/ui/Gradient.h"
#include "gui/ui/Resources.h"

namespace velmora::gui {

namespace {

// The lead list: while its list is open the window must not close under the user's hand.
class LeadCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Called with true just before the list opens and false just after it closes; the constructor
    // points it at leadListOpen_ and updateCloseTimer.
    std::function<void(bool)> onPopup;
    void showPopup() override {
        // The flag is raised before the list appears, so the timer is stopped before the user can
        // start choosing.
        if (onPopup) onPopup(true);
        QComboBox::showPopup();
    }
    void hidePopup() override {
        QComboBox::hidePopup();
        // Cleared only after the list is gone, so the 10-second wait restarts from the moment the
        // choice is made.
        if (onPopup) onPopup(false);
    }
};

// Pads to two digits for the clock text, e.g. 9 and 5 give "09:05".
QString TwoDigits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

}  // namespace

ReminderWindow::ReminderWindow(AppState& state, EventList& todayEvents, AlarmSound& sound, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), state_(state), todayEvents_(todayEvents), sound_(sound) {
    setObjectName(QStringLiteral("Reminder"));
    setWindowTitle(QStringLiteral("Reminder"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Appearing must not pull the keyboard away from a text being typed in another window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // A reminder closing while the main window sits in the tray does not end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowIcon(ProgramIcon(state_.dataDir));

    // Every control is a child of this gradient box, which fills the whole window through the
    // outer layout.
    picReminder_ = new GradientBox(QColor(255, 255, 255), QColor(240, 200, 234), QStringLiteral("v"), this);
    picReminder_->setObjectName(QStringLiteral("picReminder"));
    picReminder_->setFrameShape(QFrame::NoFrame);

    Label1_ = new QLabel(picReminder_);
    Label1_->setObjectName(QStringLiteral("Label1"));
    Label1_->setTextFormat(Qt::PlainText);

    Text1_ = new QLineEdit(picReminder_);
    Text1_->setObjectName(QStringLiteral("Text1"));
    Text1_->setReadOnly(true);
    QFont big = Text1_->font();
    // Event text at 1.4 times the default size, e.g. 10 pt becomes 14 pt, in bold.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    Text1_->setFont(big);
    // The extra 6 pixels give the larger bold text room inside the line edit's frame.
    Text1_->setMinimumHeight(Text1_->sizeHint().height() + 6);

    lblTime_ = new QLabel(picReminder_);
    lblTime_->setObjectName(QStringLiteral("lblTime"));

    chkSound_ = new QCheckBox(picReminder_);
    chkSound_->setObjectName(QStringLiteral("chkSound"));
    Label2_ = new QLabel(QStringLiteral("Sound"), picReminder_);
    Label2_->setObjectName(QStringLiteral("Label2"));
    Label2_->setBuddy(chkSound_);

    auto* lead = new LeadCombo(picReminder_);
    lead->onPopup = [this](bool open) {
        leadListOpen_ = open;
        updateCloseTimer();
    };
    cmbRemind_ = lead;
    cmbRemind_->setObjectName(QStringLiteral("cmbRemind"));
    cmbRemind_->setAccessibleName(QStringLiteral("Remind again before"));

    CancelButton_ = new QPushButton(QStringLiteral("Remind again before"), picReminder_);
    CancelButton_->setObjectName(QStringLiteral("CancelButton"));
    OKButton_ = new QPushButton(QStringLiteral("Not remind   again"), picReminder_);
    OKButton_->setObjectName(QStringLiteral("OKButton"));
    // Enter presses the button that has the focus, as in a dialog.
    for (QPushButton* b : {CancelButton_, OKButton_}) b->setAutoDefault(true);
    Text1_->setAccessibleName(QStringLiteral("Event"));
    chkSound_->setAccessibleName(QStringLiteral("Sound"));

    // Rows: header, event text, time with the sound switch at the right, then lead list, its
    // button, a stretching gap in column 2, and the other button.
    auto* grid = new QGridLayout(picReminder_);
    grid->setContentsMargins(12, 10, 12, 12);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    grid->addWidget(Label1_, 0, 0, 1, 4);
    grid->addWidget(Text1_, 1, 0, 1, 4);
    auto* soundRow = new QHBoxLayout;
    soundRow->setSpacing(4);
    soundRow->addWidget(chkSound_);
    soundRow->addWidget(Label2_);
    grid->addWidget(lblTime_, 2, 0, 1, 3);
    grid->addLayout(soundRow, 2, 3, Qt::AlignRight);
    grid->addWidget(cmbRemind_, 3, 0);
    grid->addWidget(CancelButton_, 3, 1);
    grid->setColumnStretch(2, 1);
    grid->addWidget(OKButton_, 3, 3);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(picReminder_);
    setMinimumWidth(460);

    // Single-shot, 10 seconds: it fires once, and only updateCloseTimer or Timer1_Timer start it
    // again.
    Timer1_ = new QTimer(this);
    Timer1_->setObjectName(QStringLiteral("Timer1"));
    Timer1_->setInterval(10000);
    Timer1_->setSingleShot(true);
    connect(Timer1_, &QTimer::timeout, this, &ReminderWindow::Timer1_Timer);
    connect(OKButton_, &QPushButton::clicked, this, &ReminderWindow::OKButton_Click);
    connect(CancelButton_, &QPushButton::clicked, this, &ReminderWindow::CancelButton_Click);

    // From the keyboard: the lead, its button, the other button, the sound.
    setTabOrder(cmbRemind_, CancelButton_);
    setTabOrder(CancelButton_, OKButton_);
    setTabOrder(OKButton_, chkSound_);
    setTabOrder(chkSound_, Text1_);
    // Runs after every child exists, so a click, key or user focus in any of them marks the window
    // as engaged.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

void ReminderWindow::setEventText(const QString& text) { Text1_->setText(text); }

void ReminderWindow::Form_Load() {
    // Keeps the lead list from signalling while it is emptied and refilled.
    const QSignalBlocker block(cmbRemind_);
    cmbRemind_->clear();
    for (std::string_view lead : kAlarmLeads)
        cmbRemind_->addItem(QString::fromLatin1(lead.data(), static_cast<qsizetype>(lead.size())));
    cmbRemind_->setCurrentIndex(1);  // "5 min"

    const DateTime now = state_.clock();
    const QDate today(now.date.year, now.date.month, now.date.day);
    const QString hhmm = TwoDigits(now.hour) + QLatin1Char(':') + TwoDigits(now.minute);
    Label1_->setText(QStringLiteral("Today: ") + QLocale().toString(today, QLocale::LongFormat) + QString(20, ' ') +
                     hhmm);
    picReminder_->update();
    // Started before show() so the window closes on its own even if the user never touches it.
    Timer1_->start();
    lblTime_->setText(QLocale().toString(today, QStringLiteral("dd-MMM-yyyy")) + QLatin1Char(' ') + hhmm);

    // Remembered so closeEvent can tell whether the user changed the switch.
    soundAtLoad_ = Settings::Load(state_.settingsFile()).sound != 0;
    chkSound_->setChecked(soundAtLoad_);

    show();
    raise();
    // The sound follows the saved setting, and plays only once the window is on screen.
    if (chkSound_->isChecked()) sound_.PlaySoundFile(AlarmSoundFile(state_.dataDir));
}

void ReminderWindow::showNotice(const QString& text) {
    setEventText(text);
    cmbRemind_->hide();
    CancelButton_->hide();
    // The lead list and its button stay hidden, so only the other button, Escape and the timer
    // close a notice.
    Form_Load();
}

void ReminderWindow::OKButton_Click() {
    // Only an index that todayEvents_ reports valid is touched; otherwise the window just closes.
    if (todayEvents_.valid(ItemIndex)) todayEvents_[ItemIndex].alarm = false;
    close();
}

void ReminderWindow::CancelButton_Click() {
    if (todayEvents_.valid(ItemIndex)) {
        // The lead texts are plain ASCII.
        todayEvents_[ItemIndex].alarmLead = cmbRemind_->currentText().toStdString();
    }
    close();
}

void ReminderWindow::Timer1_Timer() {
    // Closing writes the sound switch into the folder, which is a worker's for now.
    if (state_.folderBusy) return Timer1_->start();
    close();
}

void ReminderWindow::updateCloseTimer() {
    // Engaged or with its list open, the window waits; otherwise a visible window with no running
    // timer gets a fresh 10 seconds.
    if (leadListOpen_ || engaged_)
        Timer1_->stop();
    else if (isVisible() && !Timer1_->isActive())
        Timer1_->start();
}

bool ReminderWindow::event(QEvent* event) {
    // Another window took the keyboard: the user is done here.
    if (event->type() == QEvent::WindowDeactivate && engaged_) {
        // The next click or key in the window engages it again.
        engaged_ = false;
        updateCloseTimer();
    }
    return QWidget::event(event);
}

bool ReminderWindow::eventFilter(QObject* watched, QEvent* event) {
    // Watches only; every event goes on to its target unchanged.
    bool engaging = false;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
            engaging = true;
            break;
        case QEvent::FocusIn: {
            // The focus a window gets with being activated is not the user's doing.
            const Qt::FocusReason r = static_cast<QFocusEvent*>(event)->reason();
            // Popup focus comes back when the lead list closes, which the popup callback already
            // handles.
            engaging = r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason;
            break;
        }
        default:
            break;
    }
    if (engaging && !engaged_) {
        engaged_ = true;
        updateCloseTimer();
    }
    return QWidget::eventFilter(watched, event);
}

void ReminderWindow::keyPressEvent(QKeyEvent* event) {
    // Escape closes the window as its timer would: nothing changes.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ReminderWindow::closeEvent(QCloseEvent* event) {
    // Stopped first so the timer cannot fire again while the close is under way.
    Timer1_->stop();
    const bool on = chkSound_->isChecked();
    // Written on every close; a failure is told only when the user changed the switch,
    // so a read-only settings file does not raise a message every 30 seconds.
    if (!WriteIni(state_.settingsFile(), "Main", "Sound", on ? "1" : "0") && on != soundAtLoad_) {
        emit soundWriteFailed(QString::fromStdString(state_.settingsFile().string()));
    }
    event->accept();
}

}  // namespace velmora::gui
