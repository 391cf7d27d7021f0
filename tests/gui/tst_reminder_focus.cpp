// On a real X server with a window manager: a reminder window that opens while the user
// types in the main window leaves the keyboard where it is, yet works from the keyboard
// once it is given the focus. Runs on Xvfb (see CMakeLists.txt).
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "gui/events/AlarmSound.h"
#include "gui/events/EventsPanel.h"
#include "gui/events/ReminderWindow.h"
#include "support/GuiFixture.h"

using namespace velmora;
using velmora::testing::GuiFixture;

class ReminderFocusTest : public QObject {
    Q_OBJECT
private slots:
    void reminderDoesNotTakeTheKeyboardButWorksFromIt();
    void theWindowManagerOffersNoMaximise();
};

void ReminderFocusTest::reminderDoesNotTakeTheKeyboardButWorksFromIt() {
    gui::AlarmSound::setPlayer([](const QString&) {});
    GuiFixture f;
    QVERIFY(f.start());
    f.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window()));
    f.window().tabs()->setCurrentIndex(0);
    auto* p = f.window().findChild<gui::EventsPanel*>();
    QVERIFY(p);

    EventItem call;
    call.alarm = true;
    call.time = "10:00";
    call.alarmLead = "5 min";
    call.text = "Call the garage";
    p->events().TodayEvents.append(call);

    QTest::mouseClick(p->findChild<QPushButton*>(QStringLiteral("cmdAdd")), Qt::LeftButton);
    auto* box = p->findChild<QComboBox*>(QStringLiteral("cmbDescription"));
    QWidget* typing = QApplication::focusWidget();
    QVERIFY(typing == box || typing == box->lineEdit());
    QTest::keyClicks(box, "Gar");

    f.state().clock = [] { return DateTime{{2024, 1, 15}, 9, 56, 0}; };
    f.window().Timer2_Timer();
    QCOMPARE(p->reminders().size(), 1);
    gui::ReminderWindow* w = p->reminders().first();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCoreApplication::processEvents();

    QCOMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&f.window()));
    QCOMPARE(QApplication::focusWidget(), typing);
    QTest::keyClicks(box, "den");
    QCOMPARE(box->currentText(), QStringLiteral("Garden"));
    QVERIFY(w->closeTimer()->isActive());

    // Given the keyboard (as a click does), the window works from it, and its close timer
    // waits while the user works in it.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QVERIFY(w->closeTimer()->isActive());  // being activated is not yet working in it
    w->remindCombo()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w->remindCombo(), Qt::Key_Down);
    QTest::keyClick(w->remindCombo(), Qt::Key_Down);
    QCOMPARE(w->remindCombo()->currentText(), QStringLiteral("15 min"));
    QVERIFY(!w->closeTimer()->isActive());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("CancelButton"));

    // Going back to the main window lets the timer run again.
    f.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window()));
    QTRY_VERIFY(w->closeTimer()->isActive());

    // And back in the reminder, Enter on its button takes the new lead.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("CancelButton"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(p->reminders().size(), 0);
    QCOMPARE(p->events().TodayEvents[1].alarmLead, std::string("15 min"));
    gui::AlarmSound::setPlayer({});
}

// The window has one size: the window manager (openbox here) offers no maximise, so it
// draws no button that would do nothing.
void ReminderFocusTest::theWindowManagerOffersNoMaximise() {
    GuiFixture f;
    QVERIFY(f.start());
    auto allowed = [&f] {
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(f.window().winId()),
                                              QStringLiteral("_NET_WM_ALLOWED_ACTIONS")});
        xprop.waitForFinished(10000);
        return QString::fromLocal8Bit(xprop.readAllStandardOutput());
    };
    // The manager sets the allowed actions once it has taken the window in.
    QTRY_VERIFY_WITH_TIMEOUT(allowed().contains(QStringLiteral("_NET_WM_ACTION_CLOSE")), 10000);
    const QString actions = allowed();
    QVERIFY2(actions.contains(QStringLiteral("_NET_WM_ACTION_MINIMIZE")), qPrintable(actions));
    QVERIFY2(!actions.contains(QStringLiteral("MAXIMIZE")), qPrintable(actions));
}

QTEST_MAIN(ReminderFocusTest)
#include "tst_reminder_focus.moc"
