// Life in the system tray; needs a desktop with a tray (run_with_tray.sh gives one).
#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>

#include "core/settings/IniFile.h"
#include "gui/calendar/CalendarPanel.h"
#include "gui/calendar/MonthView.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/TrayIcon.h"
#include "support/GuiFixture.h"

using namespace velmora;
using velmora::testing::GuiFixture;

class TrayTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void closeHidesInTrayAndDoubleClickShows();
    void exitFromTrayMenuEnds();
};

// Polls for up to ten seconds until a tray is available; if none appears, initTestCase fails and
// no test runs.
void TrayTest::initTestCase() { QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 10000); }

void TrayTest::closeHidesInTrayAndDoubleClickShows() {
    GuiFixture f;
    f.useTray = true;
    QVERIFY(f.start());
    gui::TrayIcon* tray = f.window().tray();
    QVERIFY(tray);
    QVERIFY(f.state().trayReady);
    QVERIFY(tray->isShown());
    // The tooltip joins the program name and the expected start date in the current locale's "dd
    // MMM yy" form, e.g. "Velmora 15 Jan 24".
    QCOMPARE(tray->icon()->toolTip(), QStringLiteral("Velmora ") + QLocale().toString(QDate(2024, 1, 15), "dd MMM yy"));

    f.clickDay({2024, 1, 20});
    // With the tray in use, close() is refused: the window only hides, and the tray icon stays.
    QVERIFY(!f.window().close());
    QVERIFY(!f.window().isVisible());
    QVERIFY(tray->isShown());
    f.window().trayDoubleClick();
    QVERIFY(f.window().isVisible());
    // The window comes back from a double-click with the day picked before hiding, so hiding keeps
    // the state.
    QCOMPARE(f.state().selectedDate, (Date{2024, 1, 20}));

    // Escape in the calendar hides it as well.
    QTest::keyClick(f.window().calendar()->view(), Qt::Key_Escape);
    QVERIFY(!f.window().isVisible());
    // The tray menu's calendar action is a second way to show the window again.
    tray->menu()->findChild<QAction*>("mnuCalendar")->trigger();
    QVERIFY(f.window().isVisible());
}

void TrayTest::exitFromTrayMenuEnds() {
    GuiFixture f;
    f.useTray = true;
    QVERIFY(f.start());
    QSignalSpy ended(&f.window(), &gui::MainWindow::programEnded);
    f.window().tray()->menu()->findChild<QAction*>("mnuExit")->trigger();
    QCOMPARE(ended.count(), 1);
    QVERIFY(!f.window().tray()->isShown());
    // Exit writes Life=True under Main in Calendar.ini; "?" is returned if the key is missing.
    QCOMPARE(ReadIni(f.dir() / "Calendar.ini", "Main", "Life", "?"), std::string("True"));
}

QTEST_MAIN(TrayTest)
#include "tst_tray.moc"
