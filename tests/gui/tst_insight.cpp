// Cycle insight in the program: today's cycle on the Statistic tab, pauses from the day
// menu, the late alert in the reminder window, the chart and its tool tips; writes
// screenshots of the tab, the chart and the alert into <build>/screenshots.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "core/calendar/CycleAlerts.h"
#include "core/settings/IniFile.h"
#include "core/signs/SignsFile.h"
#include "gui/calendar/CalendarPanel.h"
#include "gui/calendar/MonthView.h"
#include "gui/events/AlarmSound.h"
#include "gui/events/ReminderWindow.h"
#include "gui/statistic/CycleAlertNotifier.h"
#include "gui/statistic/CycleChartView.h"
#include "gui/statistic/CycleInsightPanel.h"
#include "gui/statistic/StatisticTab.h"
#include "gui/statistic/TemperatureWindow.h"
#include "gui/ui/FileDialog.h"
#include "gui/ui/MessageBox.h"
#include "support/GuiFixture.h"

using namespace velmora;
using velmora::testing::child;
using velmora::testing::GuiFixture;

namespace {
// Index of the Statistic tab in the window's tab widget, passed both to startOnTab and to
// setCurrentIndex so the insight widgets are shown and laid out before they are read.
constexpr int kStatisticTab = 4;
// Every screenshot in this file is saved under this folder; init creates it before each test so
// the save calls, which are checked with QVERIFY, can succeed.
const QString kShots = QStringLiteral(VELMORA_SCREENSHOT_DIR);

// Six 28-day cycles from 5 January 2026, each with its last day four days after the first.
void MarkSixCycles(GuiFixture& f) {
    Date first{2026, 1, 5};
    for (int i = 0; i < 6; ++i) {
        f.chooseFromDayMenu(first, "mnuFirstDay");
        // The last day is four days after the first, so each bleeding spans five days counting
        // both ends, as the chart's tool tip later reports.
        f.chooseFromDayMenu(AddDays(first, 4), "mnuLastDay");
        // The gap after each first day is 28, except 30 after the third (i == 2) and 27 after the
        // fifth (i == 4). Tracing from 5 Jan gives first days of 5 Jan, 2 Feb, 2 Mar, 1 Apr, 29
        // Apr and 26 May, so the cycle lengths vary and the spread is not zero.
        first = AddDays(first, 28 + (i == 2 ? 2 : 0) - (i == 4 ? 1 : 0));
    }
}

// Looks the label up by object name through child and returns its current text, so the assertions
// compare exactly what the tab displays.
QString Label(GuiFixture& f, const char* name) { return child<QLabel>(f.window(), name)->text(); }

// Two cycles from 4 May and 1 June 2026 with a morning temperature each day (one of them
// disturbed), mucus rising to a peak, and intercourse twice; the shifts come on 19 May
// and 13 June.
void RecordTwoCycles(const std::filesystem::path& dir) {
    // Writes straight into the data folder, so it must run before the program starts; the test
    // calls it before startOnTab, and the program reads these records when it loads.
    Storage storage(dir);
    MonthMarks may, june;
    // Each month's marks are loaded before its days are set. QVERIFY failing inside this helper
    // returns from the helper only, so the test that calls it keeps going.
    QVERIFY(may.LoadMonthMarks(storage, 5, 2026));
    QVERIFY(june.LoadMonthMarks(storage, 6, 2026));
    QVERIFY(may.SetKind(storage, {2026, 5, 4}, kFirstDay));
    QVERIFY(may.SetKind(storage, {2026, 5, 8}, kLastDay));
    QVERIFY(may.SetIntercourse(storage, {2026, 5, 15}, "x"));
    QVERIFY(june.SetKind(storage, {2026, 6, 1}, kFirstDay));
    QVERIFY(june.SetKind(storage, {2026, 6, 5}, kLastDay));
    QVERIFY(june.SetIntercourse(storage, {2026, 6, 10}, "x"));
    SignsFile signs(storage);
    const MucusFeel feel[] = {MucusFeel::Dry, MucusFeel::Nothing, MucusFeel::Moist, MucusFeel::Nothing, MucusFeel::Wet};
    const MucusSeen seen[] = {MucusSeen::Nothing, MucusSeen::Nothing, MucusSeen::Nothing, MucusSeen::Creamy,
                              MucusSeen::Stretchy};
    const struct {
        Date first;
        int shift;
        int days;
    } cycles[] = {{{2026, 5, 4}, 16, 28}, {{2026, 6, 1}, 13, 18}};
    for (const auto& c : cycles) {
        for (int k = 1; k <= c.days; ++k) {
            DaySigns d;
            // Values are in hundredths of a degree. Before the shift they alternate 3640/3645, and
            // day shift−4 gains 10 (day 12 of May reads 3650). From the shift on they cycle
            // through 3670, 3675 and 3680.
            d.tempCentiC = k < c.shift ? 3640 + 5 * (k % 2) + (k == c.shift - 4 ? 10 : 0) : 3670 + 5 * (k % 3);
            d.tempDisturbed = k == c.shift - 3;
            // The disturbed day (shift−3, day 13 of May) reads 3710, above every high value, so
            // the shift is found only if disturbed readings are left out.
            if (d.tempDisturbed) d.tempCentiC = 3710;
            // d d ∅ f S S S+ S+ peaking two days before the shift, then dry.
            const int toPeak = c.shift - 2 - k;
            // The first five days record no mucus. After that, toPeak picks the row of feel/seen:
            // more than 4 days before the peak gives row 1, 4 gives row 2, 3–2 give row 3, 1–0
            // give row 4 (wet, stretchy), and after the peak row 0. In May, days 13–14 are the
            // peak.
            const int category = k < 6 ? -1 : toPeak < 0 ? 0 : toPeak <= 1 ? 4 : toPeak <= 3 ? 3 : toPeak <= 4 ? 2 : 1;
            if (category >= 0) {
                d.feel = feel[category];
                d.seen = seen[category];
            }
            // Day numbers count from the cycle's first day, so k = 1 writes the first day itself;
            // a failed write prints the signs file's error text.
            QVERIFY2(signs.WriteDay(DateToDayNumber(c.first) + k - 1, d), signs.error().c_str());
        }
    }
}
// The texts of w that are cut: a check box or a label narrower (or, wrapped, lower) than
// its text needs.
QStringList Clipped(QWidget& w) {
    QStringList out;
    // Only visible children are checked, because hidden widgets keep stale sizes that would be
    // reported falsely.
    for (QWidget* c : w.findChildren<QWidget*>()) {
        if (!c->isVisible()) continue;
        if (auto* box = qobject_cast<QCheckBox*>(c); box && box->width() < box->sizeHint().width()) out << box->text();
        auto* label = qobject_cast<QLabel*>(c);
        // Labels that show a pixmap or no text have no text to cut, so they are skipped.
        if (!label || label->text().isEmpty() || !label->pixmap().isNull()) continue;
        // A wrapping label is cut when it is lower than the height it needs at its present width.
        // A one-line label is cut when it is narrower than its size hint.
        if (label->wordWrap() ? label->height() < label->heightForWidth(label->width())
                              : label->width() < label->sizeHint().width())
            out << label->text();
    }
    return out;
}

// Stands in for the desktop's file manager.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
    // QDesktopServices::setUrlHandler calls the handler by method name through the meta-object
    // system, so the class needs Q_OBJECT and open must be Q_INVOKABLE.
    Q_INVOKABLE void open(const QUrl& url) { opened << url; }
};
}  // namespace

class InsightTest : public QObject {
    Q_OBJECT
private slots:
    // Qt runs init before every test function. The alarm player is replaced with one that does
    // nothing, so a reminder window opened by a test plays no sound.
    void init() {
        gui::AlarmSound::setPlayer([](const QString&) {});
        QDir().mkpath(kShots);
    }
    void todayLineSpreadAndChart();
    void pauseFromTheDayMenu();
    void lateAlertOncePerDayNeverInPause();
    void temperatureChartAndForecast();
    void everyTextFitsAndExportsSayWhereTheyWent();
};

void InsightTest::todayLineSpreadAndChart() {
    GuiFixture f;
    f.today = {2026, 6, 20};
    QVERIFY(f.startOnTab(kStatisticTab));
    // Before any first day is marked, the today line shows the empty-state text.
    QCOMPARE(Label(f, "lblCycleToday"), QStringLiteral("No first day of menstruation marked yet"));
    MarkSixCycles(f);
    f.window().tabs()->setCurrentIndex(kStatisticTab);
    // Starts 5 Jan, 2 Feb, 2 Mar, 1 Apr, 29 Apr, 26 May: lengths 28 28 30 28 27.
    QCOMPARE(Label(f, "lblCycleToday"), QStringLiteral("Cycle day 26 \u00b7 next period expected Tue 23 Jun"));
    QCOMPARE(Label(f, "lblSpread"), QStringLiteral("\u00b11.1 days"));
    // Where cycles vary, a forecast day's tool tip tells the likely range of the first day.
    f.showMonthOf({2026, 6, 1});
    // The index is the day of the month, so marks[23] is 23 June, the expected day. With varying
    // cycles its status gives a range of one day on each side.
    QVERIFY2(QString::fromStdString(f.state().marks[23].status)
                 .contains(QStringLiteral(" Likely first day 22-Jun-2026 to 24-Jun-2026 ")),
             f.state().marks[23].status.c_str());
    f.window().tabs()->setCurrentIndex(kStatisticTab);
    QCoreApplication::processEvents();
    QVERIFY(f.window().grab().save(kShots + QStringLiteral("/insight-statistic-tab.png")));

    // Clicking the chart button opens the chart window. The five complete cycles between the six
    // first days each become a bar.
    QTest::mouseClick(child<QPushButton>(f.window(), "cmdChart"), Qt::LeftButton);
    gui::CycleChartView* chart = f.window().statisticTab()->insight()->chart();
    QVERIFY(chart);
    QVERIFY(QTest::qWaitForWindowExposed(chart->window()));
    QCOMPARE(static_cast<int>(chart->history().cycles.size()), 5);
    const QRectF third = chart->barRect(2);
    QVERIFY(!third.isEmpty());
    // A mouse move over the centre of the third bar (2 Mar to 31 Mar) sets the chart's tool tip to
    // that cycle's dates, length and bleeding days.
    const QPointF at = third.center();
    QMouseEvent move(QEvent::MouseMove, at, chart->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(chart, &move);
    QCOMPARE(chart->toolTip(), QStringLiteral("2 Mar 2026 \u2013 31 Mar 2026: 30 days, bleeding 5 days"));
    QVERIFY(chart->window()->grab().save(kShots + QStringLiteral("/insight-chart.png")));
}

void InsightTest::pauseFromTheDayMenu() {
    GuiFixture f;
    f.today = {2026, 6, 20};
    QVERIFY(f.start());
    MarkSixCycles(f);
    // The modal hook stands in for running the pause dialog: it picks pause kind 1 and accepts,
    // and modalCalls counts that it was asked once.
    f.modal = [](QDialog& d) {
        d.findChild<QComboBox*>(QStringLiteral("cboPauseKind"))->setCurrentIndex(1);  // breastfeeding
        return int(QDialog::Accepted);
    };
    f.chooseFromDayMenu({2026, 6, 10}, "mnuStartPause");
    QCOMPARE(f.modalCalls, 1);
    // An open pause is stored in the Pauses section as start date, "open" and the kind.
    QCOMPARE(ReadIni(f.dir() / "Calendar.ini", "Pauses", "Pause1", ""), std::string("2026-06-10 open breastfeeding"));
    // A pause holds today: no forecast in the grid, the paused days say so.
    QCOMPARE(f.state().marks[23].future, false);
    // The pause starts on 10 June, so day 12 is paused and day 9 is not.
    QVERIFY(f.state().pausedDays[12]);
    QVERIFY(!f.state().pausedDays[9]);
    QVERIFY(QString::fromStdString(f.state().marks[12].status).contains(QStringLiteral("Pause (Breastfeeding)")));
    QCOMPARE(Label(f, "lblCycleToday"), QStringLiteral("Cycle day 26 \u00b7 paused (Breastfeeding)"));
    QVERIFY(f.window().calendar()->view()->picture().save(kShots + QStringLiteral("/insight-paused-month.png")));

    // Ending the pause on 15 June replaces "open" with the end date, and days after it are no
    // longer marked paused.
    f.chooseFromDayMenu({2026, 6, 15}, "mnuEndPause");
    QCOMPARE(ReadIni(f.dir() / "Calendar.ini", "Pauses", "Pause1", ""),
             std::string("2026-06-10 2026-06-15 breastfeeding"));
    QVERIFY(!f.state().pausedDays[16]);
    f.chooseFromDayMenu({2026, 6, 12}, "mnuRemovePause");
    // Removing the pause from any day inside it deletes the Pause1 key, so ReadIni returns the
    // default "none" and the forecast comes back.
    QCOMPARE(ReadIni(f.dir() / "Calendar.ini", "Pauses", "Pause1", "none"), std::string("none"));
    QCOMPARE(f.state().marks[23].future, true);
}

void InsightTest::lateAlertOncePerDayNeverInPause() {
    GuiFixture f;
    f.today = {2026, 6, 20};
    QVERIFY(f.start());
    MarkSixCycles(f);
    gui::CycleInsightPanel* panel = f.window().statisticTab()->insight();
    // On 20 June the period (23 June) is not late: the timer's check shows nothing.
    f.window().Timer2_Timer();
    QVERIFY(!panel->alerts()->shown());
    f.exitProgram();

    // The expected day is 23 June, so 26 June is three days late.
    f.today = {2026, 6, 26};  // three days late
    QVERIFY(f.start());
    panel = f.window().statisticTab()->insight();
    f.window().Timer2_Timer();
    gui::ReminderWindow* w = panel->alerts()->shown();
    QVERIFY(w);
    QTRY_VERIFY(w->isVisible());
    QCOMPARE(w->text1()->text(), QStringLiteral("Your period is 3 days late"));
    QVERIFY(!w->remindCombo()->isVisible());
    QVERIFY(w->grab().save(kShots + QStringLiteral("/insight-late-alert.png")));
    // The shown date is stored as AlertShown, and a restart on the same day finds it and shows
    // nothing.
    QCOMPARE(ReadIni(f.dir() / "Calendar.ini", "Insight", "AlertShown", ""), std::string("2026-06-26"));
    QTest::mouseClick(child<QPushButton>(*w, "OKButton"), Qt::LeftButton);
    QTRY_VERIFY(!panel->alerts()->shown());

    // Once a day, also after a restart.
    f.exitProgram();
    QVERIFY(f.start());
    panel = f.window().statisticTab()->insight();
    f.window().Timer2_Timer();
    QVERIFY(!panel->alerts()->shown());

    // Switched off in the settings: nothing the next day.
    QTest::mouseClick(child<QCheckBox>(f.window(), "chkLateAlert"), Qt::LeftButton);
    QCOMPARE(AlertSettings::Load(f.dir() / "Calendar.ini").late, false);
    f.exitProgram();
    f.today = {2026, 6, 27};
    QVERIFY(f.start());
    f.window().Timer2_Timer();
    QVERIFY(!f.window().statisticTab()->insight()->alerts()->shown());

    // On again, but a pause is open: still nothing.
    QTest::mouseClick(child<QCheckBox>(f.window(), "chkLateAlert"), Qt::LeftButton);
    f.modal = [](QDialog&) { return int(QDialog::Accepted); };
    // The modal hook accepts the pause dialog as it stands, opening a pause from 24 June. It still
    // covers 27 June, so the late alert stays hidden.
    f.chooseFromDayMenu({2026, 6, 24}, "mnuStartPause");
    f.window().Timer2_Timer();
    QVERIFY(!f.window().statisticTab()->insight()->alerts()->shown());
}

void InsightTest::temperatureChartAndForecast() {
    GuiFixture f;
    f.today = {2026, 6, 20};
    // In the first cycle the shift on 19 May comes 13 days before the next first day, 1 June.
    // Adding those 13 days to the shift on 13 June gives 26 June.
    RecordTwoCycles(f.dir());
    QVERIFY(f.startOnTab(kStatisticTab));
    // 13 June plus the 13 days from 19 May to 1 June: the period is expected on 26 June.
    f.showMonthOf({2026, 6, 1});
    QVERIFY(f.state().marks[26].future);
    QVERIFY(!f.state().marks[25].future);
    QVERIFY2(QString::fromStdString(f.state().marks[26].status)
                 .contains(QStringLiteral(" Forecast from the temperature shift on 13 Jun ")),
             f.state().marks[26].status.c_str());
    QVERIFY(f.window().calendar()->view()->picture().save(kShots + QStringLiteral("/temperature-forecast-month.png")));

    f.window().tabs()->setCurrentIndex(kStatisticTab);
    QTest::mouseClick(child<QPushButton>(f.window(), "cmdTemperature"), Qt::LeftButton);
    gui::TemperatureWindow* w = f.window().statisticTab()->insight()->temperature();
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QVERIFY(child<QLabel>(*w, "lblReadingStatement")->text().contains(QStringLiteral("not a method of birth control")));
    gui::TemperatureChartView* view = w->view();
    QCOMPARE(static_cast<int>(view->cycles().size()), 2);
    // The window opens on the latest cycle (index 1), so the next-cycle button is disabled.
    QCOMPARE(view->shown(), 1);
    const CycleSigns* june = view->shownCycle();
    QCOMPARE(june->reading.shift->firstHigher(), DateToDayNumber({2026, 6, 13}));
    QCOMPARE(june->intercourse, std::vector<DayNumber>{DateToDayNumber({2026, 6, 10})});
    QVERIFY(!child<QPushButton>(*w, "cmdNextCycle")->isEnabled());
    QVERIFY(w->grab().save(kShots + QStringLiteral("/temperature-chart.png")));

    // Left moves to the earlier cycle, whose shift was followed by a new first day, so its reading
    // is confirmed. PageDown moves back to the later one.
    QTest::keyClick(view, Qt::Key_Left);
    QCOMPARE(view->shown(), 0);
    QCOMPARE(view->shownCycle()->reading.status, ReadingStatus::Confirmed);
    QVERIFY(!child<QPushButton>(*w, "cmdPrevCycle")->isEnabled());
    QVERIFY(w->grab().save(kShots + QStringLiteral("/temperature-chart-previous.png")));
    QTest::keyClick(view, Qt::Key_PageDown);
    QCOMPARE(view->shown(), 1);
}

// A period three weeks late and a cycle of 208 days: every line of the tab fits (wrapped
// where it must). The exports start in the documents folder and say where the file went;
// the chart opens over the window and Escape closes it.
void InsightTest::everyTextFitsAndExportsSayWhereTheyWent() {
    GuiFixture f;
    f.today = {2026, 7, 15};
    QVERIFY(f.startOnTab(kStatisticTab));
    MarkSixCycles(f);
    f.window().tabs()->setCurrentIndex(kStatisticTab);
    QCoreApplication::processEvents();
    // Counted from 26 May, 15 July is cycle day 51, and 23 June + 22 = 15 July.
    QCOMPARE(Label(f, "lblCycleToday"),
             QStringLiteral("Cycle day 51 \u00b7 next period expected Tue 23 Jun, 22 days late"));
    QVERIFY(!child<QLabel>(f.window(), "lblImplausible")->isVisible());
    QVERIFY(f.window().grab().save(kShots + QStringLiteral("/insight-late-tab.png")));
    QStringList clipped = Clipped(*f.window().statisticTab());
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1Char('\n'))));

    f.exitProgram();
    f.today = {2026, 12, 25};
    QVERIFY(f.startOnTab(kStatisticTab));
    // Marking 20 December closes a cycle from 26 May to 19 December, which is 208 days, so the
    // implausible-cycle note appears.
    f.chooseFromDayMenu({2026, 12, 20}, "mnuFirstDay");
    f.window().tabs()->setCurrentIndex(kStatisticTab);
    QCoreApplication::processEvents();
    auto* implausible = child<QLabel>(f.window(), "lblImplausible");
    QVERIFY(implausible->isVisible());
    QVERIFY2(implausible->text().startsWith(QStringLiteral("A counted cycle of 208 days (from 26 May 2026)")),
             qPrintable(implausible->text()));
    QVERIFY(f.window().grab().save(kShots + QStringLiteral("/insight-implausible-cycle.png")));
    clipped = Clipped(*f.window().statisticTab());
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1Char('\n'))));

    QTemporaryDir out;
    QStringList asked;
    // The file dialog is answered without being shown. It records the starting folder of each
    // request and saves under the default name in a temporary folder.
    gui::FileDialog::setAnswer([&](const gui::FileRequest& r) {
        asked << r.initialDir;
        return QDir(out.path()).filePath(r.defaultName);
    });
    QStringList said;
    // Answering Open to each "Saved" message makes the program open the folder, which reaches
    // UrlCatcher through the file handler instead of the desktop.
    gui::MessageBox::setAnswer([&](const gui::ShownMessage& m) {
        said << m.text;
        return m.title == QStringLiteral("Saved") ? QMessageBox::Open : QMessageBox::Ok;
    });
    UrlCatcher files;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &files, "open");
    for (const char* button : {"cmdReport", "cmdExportIcs", "cmdExportCsv"})
        QTest::mouseClick(child<QPushButton>(f.window(), button), Qt::LeftButton);
    // The handler is removed before files goes out of scope, so a later file URL cannot reach an
    // object that no longer exists.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    gui::FileDialog::setAnswer({});
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QCOMPARE(asked, QStringList(3, documents));
    QCOMPARE(said, (QStringList{QStringLiteral("Saved to ") + QDir(out.path()).filePath("cycle-report.pdf"),
                                QStringLiteral("Saved to ") + QDir(out.path()).filePath("velmora.ics"),
                                QStringLiteral("Saved to ") + QDir(out.path()).filePath("velmora-cycles.csv")}));
    // Each of the three exports opens the folder that holds its file, not the file itself.
    QCOMPARE(files.opened, QList<QUrl>(3, QUrl::fromLocalFile(out.path())));
    // The calendar comes from the publishing library the program loads at this click.
    QFile ics(QDir(out.path()).filePath("velmora.ics"));
    QVERIFY(ics.open(QIODevice::ReadOnly));
    const QByteArray calendar = ics.readAll();
    QVERIFY2(calendar.startsWith("BEGIN:VCALENDAR\r\n"), calendar.left(80).constData());
    QVERIFY2(calendar.contains("SUMMARY:Menstruation\r\n") && calendar.contains("DTSTART;VALUE=DATE:20261220\r\n"),
             calendar.constData());

    QTest::mouseClick(child<QPushButton>(f.window(), "cmdChart"), Qt::LeftButton);
    // QPointer becomes null if the chart window is deleted when it closes. The wait after Escape
    // therefore accepts either a null pointer or a hidden window.
    QPointer<QWidget> chart = f.window().statisticTab()->insight()->chart()->window();
    QVERIFY(QTest::qWaitForWindowExposed(chart));
    // The chart opens over the main window: its centre lies inside the main window's frame.
    QVERIFY(f.window().frameGeometry().contains(chart->geometry().center()));
    QTest::keyClick(chart, Qt::Key_Escape);
    QTRY_VERIFY(!chart || !chart->isVisible());
}

QTEST_MAIN(InsightTest)
#include "tst_insight.moc"
