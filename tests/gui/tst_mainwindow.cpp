// The main window over a temporary data folder: start-up, marks, navigation, settings,
// password.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "core/crypto/clsR.h"
#include "core/keys/KeyStore.h"
#include "core/settings/IniFile.h"
#include "core/storage/DayStore.h"
#include "gui/calendar/CalendarPanel.h"
#include "gui/calendar/MonthView.h"
#include "gui/settings/LoginWindow.h"
#include "gui/settings/PasswordPrompt.h"
#include "gui/ui/MessageBox.h"
#include "support/Bytes.h"
#include "support/DiarymIo.h"
#include "support/GuiFixture.h"

using namespace velmora;
using velmora::testing::GuiFixture;

namespace {

using velmora::testing::child;

// Pixels of the heart's own colour inside the cell of date.
int heartPixels(gui::MainWindow& w, const Date& date) {
    // Counts only pixels that exactly equal the heart colour across the cell's rectangle, so a
    // pixel blended with the background does not count. Zero therefore means no heart is drawn in
    // that cell, and a small count can still mean a partial one.
    const QImage& pic = w.calendar()->view()->picture();
    const QRect r = w.calendar()->view()->cellRect(date);
    int n = 0;
    // Both bounds are inclusive because QRect's bottom() and right() name the last row and column
    // inside the rectangle, not the first one outside it.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (pic.pixel(x, y) == qRgb(226, 28, 86)) ++n;
    return n;
}

// Fills frmLogin and presses OK.
int answerLogin(QDialog& d, const QString& oldPw, const QString& pw, const QString& confirm) {
    // Any dialog that is not a LoginWindow is left untouched and answered with 0, so a hook built
    // from this function ignores other dialogs.
    auto* login = qobject_cast<gui::LoginWindow*>(&d);
    if (!login) return 0;
    // The dialog is shown before typing so its fields and buttons receive the keys and the click
    // as they would on screen.
    d.show();
    QTest::keyClicks(child<QLineEdit>(d, "txtOldPassword"), oldPw);
    QTest::keyClicks(child<QLineEdit>(d, "txtPassword"), pw);
    QTest::keyClicks(child<QLineEdit>(d, "txtConfirm"), confirm);
    QTest::mouseClick(child<QPushButton>(d, "cmdOK"), Qt::LeftButton);
    // The result is whatever the OK handler left. If OK refused the input and kept the window
    // open, it is the dialog's earlier result code, not an acceptance.
    return d.result();
}

// The folder comes from a build-time macro and is created on every call if it is missing. The
// caller only has to name the file.
QString ScreenshotFile(const QString& name) {
    const QString dir = QStringLiteral(VELMORA_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

// Types into frmPWD and presses OK (or Cancel).
std::function<int(QDialog&)> answerPrompt(const QString& typed, bool cancel = false) {
    // Captures the typed text and the cancel flag by value, so the returned hook stays valid after
    // the caller's strings are gone. With cancel set, it presses "Command1" instead of "cmdOk".
    return [typed, cancel](QDialog& d) {
        if (!qobject_cast<gui::PasswordPrompt*>(&d)) return 0;
        d.show();
        QTest::keyClicks(child<QLineEdit>(d, "txtPassword"), typed);
        QTest::mouseClick(child<QPushButton>(d, cancel ? "Command1" : "cmdOk"), Qt::LeftButton);
        return d.result();
    };
}

}  // namespace

// Each private slot is one test that QTEST_MAIN runs in turn. Every test builds its own local
// GuiFixture and starts the window through it, so widgets from one test are not reused by another.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void firstStartOnEmptyFolder();
    void dayMenuMarksFirstDayAndStatistics();
    void rightArrowOnLastDayMovesToNextMonth();
    // Qt pairs this slot with nextMonthClampsSelectedDay by name and runs that test once per row
    // added here.
    void nextMonthClampsSelectedDay_data();
    void nextMonthClampsSelectedDay();
    void keysAndButtonsWrapTheYear();
    void yearsOutsideTheCalendarAreRefusedVisibly();
    void clickOutsideTheMonthSelectsNothing();
    void dayPanelSelectorStoresKind();
    void statusTextIsTheCellsToolTip();
    void untickingShowIntercourseRemovesHeartAndPersists();
    void passwordSetThenPromptAtRestart();
    void passwordWindowRefusesMismatch();
    void startWithDesktopWritesEntryAndKey();
    void panelSwitchShowsTheTabsList();
    void hiddenTabsAreBuiltWhenFirstShown();
    void monthSwitchesAfterTheStartReadOnlyTheirRecords();
};

void MainWindowTest::firstStartOnEmptyFolder() {
    GuiFixture f;
    QVERIFY(f.start());
    // modalCalls counts the dialogs that went through the fixture's modal hook. Zero means the
    // start asked for nothing.
    QCOMPARE(f.modalCalls, 0);  // no password prompt
    QVERIFY(gui::MessageBox::shown().empty());

    const std::string key = f.state().dataKey;
    // A new data key is fourteen characters, all digits, and it is written to the key day at once.
    QCOMPARE(key.size(), std::size_t(14));
    QVERIFY(IsNumeric(key));
    QVERIFY(!ReadDayText(f.window().storage(), kKeyDay, "Diaryfsi").empty());

    QCOMPARE(f.state().selectedDate, f.today);
    auto* month = child<QComboBox>(f.window(), "cboMonth");
    auto* year = child<QComboBox>(f.window(), "cboYear");
    // Index 0 is January. The fixture's default today is 15 January 2024, the cell the tool-tip
    // test later sees as "Today".
    QCOMPARE(month->currentIndex(), 0);
    QCOMPARE(month->count(), 12);
    QCOMPARE(year->currentText(), QStringLiteral("2024"));
    // The year box holds 2024 ± 50: 101 entries, from 1974 at index 0 to 2074 at index 100.
    QCOMPARE(year->count(), 101);
    QCOMPARE(year->itemText(0), QStringLiteral("1974"));
    QCOMPARE(year->itemText(100), QStringLiteral("2074"));
    // The Image tab is current at start even though it is fourth in the tab order checked below.
    QCOMPARE(f.window().tabs()->tabText(f.window().tabs()->currentIndex()), QStringLiteral("Image"));
    QStringList captions;
    for (int i = 0; i < f.window().tabs()->count(); ++i) captions << f.window().tabs()->tabText(i);
    QCOMPARE(captions, (QStringList{"Events", "Diary", "Help", "Image", "Statistic", "Note"}));
    QCOMPARE(f.window().windowTitle(), QStringLiteral("Velmora"));
    // One size only: no maximise button.
    QVERIFY(!(f.window().windowFlags() & Qt::WindowMaximizeButtonHint));
    // No marks yet: the fallbacks, no dates.
    QCOMPARE(child<QLabel>(f.window(), "lblPeriod")->text(), QStringLiteral("28"));
    // With no first day marked, the labels fall back to a 28-day cycle and 5-day bleeding, and the
    // last-date label is empty.
    QCOMPARE(child<QLabel>(f.window(), "lblDuration")->text(), QStringLiteral("5"));
    QCOMPARE(child<QLabel>(f.window(), "lblLastDate")->text(), QString());
}

void MainWindowTest::dayMenuMarksFirstDayAndStatistics() {
    GuiFixture f;
    QVERIFY(f.start());
    f.chooseFromDayMenu({2024, 1, 2}, "mnuFirstDay");

    // One 79-byte record: zero flag, day number, "mm/dd/yy", 30 spaces, kind 1, zeros.
    const DayNumber jan2 = DateToDayNumber({2024, 1, 2});
    // Layout of the 79-byte record: flag at offset 0, day number at 1–4, "mm/dd/yy" at 5–12,
    // 30-character text at 13–42, kind at 43–46, and 32 zero bytes at 47–78. Later checks read
    // substr(13, 30) and substr(43, 4) by these offsets.
    std::string expected;
    expected += '\0';
    // le32 gives the four little-endian bytes of the value, as the record stores integers.
    expected += GuiFixture::le32(jan2);
    expected += "01/02/24";
    expected += std::string(30, ' ');
    expected += GuiFixture::le32(1);
    expected += std::string(32, '\0');
    QCOMPARE(f.readFile("diaryr.db"), expected);
    QCOMPARE(f.state().selectedDate, (Date{2024, 1, 2}));
    QCOMPARE(child<QLabel>(f.window(), "lblLastDate")->text(),
             QLocale().toString(QDate(2024, 1, 2), QLocale::ShortFormat));
    // A single first day gives no cycle length yet, so the period label keeps its fallback of 28.
    QCOMPARE(child<QLabel>(f.window(), "lblPeriod")->text(), QStringLiteral("28"));

    // A second first day 30 days later gives a cycle of 30 from 2 January.
    f.chooseFromDayMenu({2024, 2, 1}, "mnuFirstDay");
    // From 2 January to 1 February is 30 days (29 days left in January plus 1). With one cycle,
    // the minimum and maximum both equal 30 and both start on 2 January.
    QCOMPARE(child<QLabel>(f.window(), "lblPeriod")->text(), QStringLiteral("30"));
    QCOMPARE(child<QLabel>(f.window(), "lblMinPeriod")->text(), QStringLiteral("30"));
    QCOMPARE(child<QLabel>(f.window(), "lblMaxPeriod")->text(), QStringLiteral("30"));
    const QString from = QLocale().toString(QDate(2024, 1, 2), QLocale::ShortFormat);
    QCOMPARE(child<QLabel>(f.window(), "lblDateMinPeriod")->text(), from);
    QCOMPARE(child<QLabel>(f.window(), "lblDateMaxPeriod")->text(), from);
    // The second mark appends a record rather than changing the first one, giving two records of
    // 79 bytes.
    QCOMPARE(f.readFile("diaryr.db").size(), std::size_t(2 * 79));

    // The menu shows the day's marks; choosing the entry again clears it in place.
    f.clickDay({2024, 2, 1}, Qt::RightButton);
    // The right-click opened the day menu, and its check marks reflect the stored record.
    QMenu* menu = f.window().calendar()->dayMenu();
    QCOMPARE(menu->findChild<QAction*>("mnuFirstDay")->isChecked(), true);
    QCOMPARE(menu->findChild<QAction*>("mnuIntercourse")->isChecked(), false);
    // The menu is hidden before the action is triggered directly, so no menu event loop is left
    // open.
    menu->hide();
    menu->findChild<QAction*>("mnuFirstDay")->trigger();
    // Clearing the mark keeps the record in the file: the size stays at two records.
    QCOMPARE(f.readFile("diaryr.db").size(), std::size_t(2 * 79));
    // Offset 79 + 43 is the kind field of the second record, which is now zero.
    QCOMPARE(f.readFile("diaryr.db").substr(79 + 43, 4), GuiFixture::le32(0));
    // With only one first day left, the period returns to the fallback of 28.
    QCOMPARE(child<QLabel>(f.window(), "lblPeriod")->text(), QStringLiteral("28"));
}

void MainWindowTest::rightArrowOnLastDayMovesToNextMonth() {
    GuiFixture f;
    QVERIFY(f.start());
    f.clickDay({2024, 1, 31});
    // Right from the last day of January crosses into February. The shown month, the month box
    // (index 1) and the year box all follow.
    QTest::keyClick(f.window().calendar()->view(), Qt::Key_Right);
    QCOMPARE(f.state().selectedDate, (Date{2024, 2, 1}));
    QCOMPARE(f.state().shownMonth, 2);
    QCOMPARE(child<QComboBox>(f.window(), "cboMonth")->currentIndex(), 1);
    QCOMPARE(child<QComboBox>(f.window(), "cboYear")->currentText(), QStringLiteral("2024"));
    // Left from 1 February goes back to 31 January, and the month box returns to index 0.
    QTest::keyClick(f.window().calendar()->view(), Qt::Key_Left);
    QCOMPARE(f.state().selectedDate, (Date{2024, 1, 31}));
    QCOMPARE(child<QComboBox>(f.window(), "cboMonth")->currentIndex(), 0);
}

void MainWindowTest::nextMonthClampsSelectedDay_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("february");
    QTest::newRow("leap year") << 2024 << 29;
    QTest::newRow("common year") << 2023 << 28;
}

void MainWindowTest::nextMonthClampsSelectedDay() {
    QFETCH(int, year);
    QFETCH(int, february);
    GuiFixture f;
    // today is set before start() so the calendar opens on January of the row's year.
    f.today = {year, 1, 10};
    QVERIFY(f.start());
    f.clickDay({year, 1, 31});
    QTest::mouseClick(child<QPushButton>(f.window(), "cmdNext"), Qt::LeftButton);
    // The selected day 31 does not exist in February, so it is clamped to 29 in 2024 and to 28 in
    // 2023.
    QCOMPARE(f.state().selectedDate, (Date{year, 2, february}));
    QCOMPARE(f.state().shownMonth, 2);
    // A non-empty cell rectangle shows that the clamped date is in the grid now displayed.
    QVERIFY(!f.window().calendar()->view()->cellRect({year, 2, february}).isEmpty());
}

void MainWindowTest::keysAndButtonsWrapTheYear() {
    GuiFixture f;
    QVERIFY(f.start());
    auto* view = f.window().calendar()->view();
    // Prev from January 2024 wraps to December 2023, and the year box follows.
    QTest::mouseClick(child<QPushButton>(f.window(), "cmdPrev"), Qt::LeftButton);
    QCOMPARE(f.state().shownMonth, 12);
    QCOMPARE(f.state().shownYear, 2023);
    QCOMPARE(child<QComboBox>(f.window(), "cboYear")->currentText(), QStringLiteral("2023"));
    view->setFocus();
    // PageUp moves one month forward here, from December 2023 back to January 2024.
    QTest::keyClick(view, Qt::Key_PageUp);
    QCOMPARE(f.state().shownMonth, 1);
    QCOMPARE(f.state().shownYear, 2024);
    QTest::keyClick(view, Qt::Key_End);
    QCOMPARE(f.state().selectedDate, (Date{2024, 1, 31}));
    QTest::keyClick(view, Qt::Key_Home);
    QCOMPARE(f.state().selectedDate, (Date{2024, 1, 1}));
    // Up moves one week back: 1 January minus 7 days is 25 December 2023, which also switches the
    // month box to index 11.
    QTest::keyClick(view, Qt::Key_Up);
    QCOMPARE(f.state().selectedDate, (Date{2023, 12, 25}));
    QCOMPARE(child<QComboBox>(f.window(), "cboMonth")->currentIndex(), 11);

    // A year typed into the box takes effect when the box is left.
    auto* year = child<QComboBox>(f.window(), "cboYear");
    // The text is selected first so the typed year replaces the old one instead of being appended
    // to it.
    year->lineEdit()->selectAll();
    QTest::keyClicks(year->lineEdit(), "2030");
    QTest::keyClick(year->lineEdit(), Qt::Key_Return);
    QCOMPARE(f.state().shownYear, 2030);
    // Changing the year keeps the shown month, December.
    QCOMPARE(f.state().shownMonth, 12);
}

void MainWindowTest::yearsOutsideTheCalendarAreRefusedVisibly() {
    GuiFixture f;
    QVERIFY(f.start());
    auto* view = f.window().calendar()->view();
    auto* year = child<QComboBox>(f.window(), "cboYear");
    auto* month = child<QComboBox>(f.window(), "cboMonth");
    const auto& shown = gui::MessageBox::shown();
    // selectAll followed by Backspace empties the box even when the text to type is empty, so the
    // "" case really submits an empty year.
    auto typeYear = [&](const char* text) {
        year->lineEdit()->selectAll();
        QTest::keyClick(year->lineEdit(), Qt::Key_Backspace);
        QTest::keyClicks(year->lineEdit(), text);
        QTest::keyClick(year->lineEdit(), Qt::Key_Return);
    };
    // The selectors and the grid always show the same month; a refusal says why.
    auto refused = [&](std::size_t before, int shownMonth, int shownYear) {
        QCOMPARE(shown.size(), before + 1);
        QVERIFY2(shown.back().text.contains(QStringLiteral("years 1 to 9999")), qPrintable(shown.back().text));
        QCOMPARE(f.state().shownMonth, shownMonth);
        QCOMPARE(f.state().shownYear, shownYear);
        QCOMPARE(month->currentIndex(), shownMonth - 1);
        QCOMPARE(year->currentText(), QString::number(shownYear));
    };

    // Four refusals: below the range, above it, not a number, and empty. Each one leaves January
    // 2024 in place.
    for (const char* text : {"0", "10000", "abc", ""}) {
        const std::size_t before = shown.size();
        typeYear(text);
        refused(before, 1, 2024);
    }

    typeYear("9999");
    month->setCurrentIndex(11);
    // Moving to 9999 and then to December keeps the selected day 15 from today, giving 15 December
    // 9999.
    QCOMPARE(f.state().selectedDate, (Date{9999, 12, 15}));
    std::size_t before = shown.size();
    // Next from December 9999 would reach year 10000, so it is refused.
    QTest::mouseClick(child<QPushButton>(f.window(), "cmdNext"), Qt::LeftButton);
    refused(before, 12, 9999);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_End);
    before = shown.size();
    // Right from 31 December 9999 would reach 1 January 10000. It is refused, and the selection
    // stays on 31 December.
    QTest::keyClick(view, Qt::Key_Right);
    refused(before, 12, 9999);
    QCOMPARE(f.state().selectedDate, (Date{9999, 12, 31}));
    before = shown.size();
    // PageUp moves forward a month, so at December 9999 it is refused as well.
    QTest::keyClick(view, Qt::Key_PageUp);
    refused(before, 12, 9999);
    // After the refusals the grid still shows December 9999, including its last day.
    QVERIFY(!view->cellRect({9999, 12, 31}).isEmpty());

    // And the other end.
    typeYear("1");
    month->setCurrentIndex(0);
    before = shown.size();
    // Prev from January of year 1 would reach year 0, so it is refused at this end too.
    QTest::mouseClick(child<QPushButton>(f.window(), "cmdPrev"), Qt::LeftButton);
    refused(before, 1, 1);
}

void MainWindowTest::clickOutsideTheMonthSelectsNothing() {
    GuiFixture f;
    QVERIFY(f.start());
    auto* view = f.window().calendar()->view();
    // January 2024 starts on a Monday: cell 0 (a Sunday) is empty; the title band is no cell.
    const QRect empty = view->cellPixelRect(0);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, empty.center());
    // y = 5 lies in the title band above the grid, where no cell exists.
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(view->width() / 2, 5));
    // Cell 41 is the last of 6 × 7 = 42 cells and lies past 31 January (cell 31), so it is empty.
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, view->cellPixelRect(41).center());
    // None of the three clicks changed the selection away from today.
    QCOMPARE(f.state().selectedDate, f.today);
}

void MainWindowTest::dayPanelSelectorStoresKind() {
    GuiFixture f;
    QVERIFY(f.start());
    // Index 1 is the Diary tab, where the day's selectors live.
    f.window().tabs()->setCurrentIndex(1);
    f.clickDay({2024, 1, 5});
    auto* menses = child<QComboBox>(f.window(), "cmbMenses");
    // Index 0 is shown for a day with no record. The item text is compared with its trailing
    // space.
    QCOMPARE(menses->currentIndex(), 0);
    QCOMPARE(menses->itemText(1), QStringLiteral("First day "));
    // Showing a day is not an edit: nothing was written yet.
    QCOMPARE(f.readFile("diaryr.db"), std::string());
    menses->setCurrentIndex(3);
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the test
    // emits it itself to reach the store path.
    emit menses->activated(3);
    // Offset 43 is the kind field of the day's record, now 3.
    QCOMPARE(f.readFile("diaryr.db").substr(43, 4), GuiFixture::le32(3));
    QCOMPARE(child<QLabel>(f.window(), "lblMenses")->text(), QStringLiteral("5"));

    // A typed intercourse text is stored when the box is left.
    auto* life = child<QComboBox>(f.window(), "cmbLife");
    life->setFocus();
    // Nothing is stored while typing; moving focus to the calendar view is what writes the text.
    QTest::keyClicks(life->lineEdit(), "22:30 ok");
    f.window().calendar()->view()->setFocus();
    // Offset 13 is the 30-character text field: "22:30 ok" is 8 characters, padded with 22 spaces.
    QCOMPARE(f.readFile("diaryr.db").substr(13, 30), std::string("22:30 ok") + std::string(22, ' '));
    // Any stored intercourse text, not only "1", makes the day's cell draw a heart.
    QVERIFY(heartPixels(f.window(), {2024, 1, 5}) > 0);
}

void MainWindowTest::statusTextIsTheCellsToolTip() {
    GuiFixture f;
    QVERIFY(f.start());
    f.chooseFromDayMenu({2024, 1, 15}, "mnuFirstDay");
    auto* view = f.window().calendar()->view();
    QTest::mouseMove(view, view->cellRect({2024, 1, 15}).center());
    // The tool-tip joins the day's "Today" with the mark's name, separated by two spaces.
    QCOMPARE(view->toolTip(), QStringLiteral("Today  First day of bleeding"));
    QTest::mouseMove(view, view->cellPixelRect(0).center());
    // An empty cell gives an empty tool-tip.
    QCOMPARE(view->toolTip(), QString());
}

void MainWindowTest::untickingShowIntercourseRemovesHeartAndPersists() {
    GuiFixture f;
    QVERIFY(f.start());
    f.chooseFromDayMenu({2024, 1, 10}, "mnuIntercourse");
    // The menu entry stores "1" in the 30-character text field, padded with spaces.
    QCOMPARE(f.readFile("diaryr.db").substr(13, 30), std::string("1") + std::string(29, ' '));
    // More than 20 heart pixels shows a whole heart was drawn, not a stray matching pixel.
    QVERIFY(heartPixels(f.window(), {2024, 1, 10}) > 20);

    f.window().tabs()->setCurrentIndex(4);
    auto* life = child<QCheckBox>(f.window(), "chkLife");
    QVERIFY(life->isChecked());
    // The click lands near the left edge at mid-height, where the check indicator is drawn.
    QTest::mouseClick(life, Qt::LeftButton, Qt::NoModifier, QPoint(6, life->height() / 2));
    QVERIFY(!life->isChecked());
    // Unticking repaints at once: the cell has no heart pixels left.
    QCOMPARE(heartPixels(f.window(), {2024, 1, 10}), 0);

    // Leaving the program writes the settings file. Afterwards the window reports that it
    // unloaded.
    f.exitProgram();
    QVERIFY(f.window().unloaded());
    const auto ini = f.dir() / "Calendar.ini";
    // A "?" result means the key is absent. Start was never written because the start-up box was
    // not touched.
    QCOMPARE(ReadIni(ini, "Main", "Life", "?"), std::string("False"));
    QCOMPARE(ReadIni(ini, "Main", "Menses", "?"), std::string("True"));
    QCOMPARE(ReadIni(ini, "Main", "Calcp", "?"), std::string("12"));
    QCOMPARE(ReadIni(ini, "Main", "Start", "?"), std::string("?"));

    // start() runs again on the same fixture and data folder, so the stored switches must be read
    // back.
    QVERIFY(f.start());
    QVERIFY(!child<QCheckBox>(f.window(), "chkLife")->isChecked());
    QCOMPARE(f.state().switches.life, false);
    f.clickDay({2024, 1, 10});
    // Clicking the day redraws its cell, and with the switch off the heart stays hidden.
    QCOMPARE(heartPixels(f.window(), {2024, 1, 10}), 0);
}

void MainWindowTest::passwordSetThenPromptAtRestart() {
    GuiFixture f;
    QVERIFY(f.start());
    const std::string key = f.state().dataKey;
    // With no old password, the new one and its confirmation are entered alike.
    f.modal = [](QDialog& d) { return answerLogin(d, "", "Secret 1", "Secret 1"); };
    f.window().tabs()->setCurrentIndex(4);
    // Command5 on tab 4 opens the password window handled by the hook above.
    QTest::mouseClick(child<QPushButton>(f.window(), "Command5"), Qt::LeftButton);
    QCOMPARE(gui::MessageBox::shown().back().text, QStringLiteral("Password set"));

    // Each start answers the prompt in turn: a wrong password is said in the prompt, which
    // asks again; Cancel ends the start.
    struct Attempt {
        QStringList typed;  // "" cancels
        bool opens;
    };
    // First start: a wrong password, then an empty one that cancels, so the start fails after 2
    // prompts. Second start: comparison is exact, so the wrong case and the leading space are both
    // refused before the third entry opens. Third start: one prompt opens it.
    const Attempt attempts[] = {{{"wrong", ""}, false},
                                {{"secret 1", " Secret 1", "Secret 1"}, true},
                                {{"Secret 1"}, true}};
    for (const Attempt& a : attempts) {
        f.modalCalls = 0;
        // The prompt wears the program's icon, not the desktop's generic one.
        QIcon promptIcon;
        QStringList said;
        // The hook captures by reference, so promptIcon and said stay readable after start()
        // returns.
        f.modal = [&](QDialog& d) {
            promptIcon = d.windowIcon();
            said << child<QLabel>(d, "lblWrong")->text();
            // The fixture counts a call before the hook runs: the first prompt sees modalCalls 1
            // and answers typed[0]. value() gives an empty string past the list's end, which
            // cancels.
            const QString typed = a.typed.value(f.modalCalls - 1);
            // The second prompt is the first one that shows "Wrong password", so that is the one
            // saved as a picture.
            if (said.size() == 2) d.grab().save(ScreenshotFile(QStringLiteral("password-wrong.png")));
            return answerPrompt(typed, typed.isEmpty())(d);
        };
        QCOMPARE(f.start(), a.opens);
        QCOMPARE(f.modalCalls, static_cast<int>(a.typed.size()));
        // Only prompts after the first carry the wrong-password line. The first prompt's label is
        // empty.
        for (int i = 1; i < said.size(); ++i) QCOMPARE(said[i], QStringLiteral("Wrong password"));
        QCOMPARE(said.front(), QString());
        QVERIFY(!promptIcon.availableSizes().isEmpty());
        // Equal cache keys mean the prompt uses the same icon data as the main window.
        QCOMPARE(promptIcon.cacheKey(), f.window().windowIcon().cacheKey());
    }
    // Setting the password did not replace the data key.
    QCOMPARE(f.state().dataKey, key);

    // The old password wrong: nothing changes.
    gui::MessageBox::clearShown();
    f.modal = [](QDialog& d) { return answerLogin(d, "wrong", "", ""); };
    f.window().tabs()->setCurrentIndex(4);
    QTest::mouseClick(child<QPushButton>(f.window(), "Command5"), Qt::LeftButton);
    // A wrong old password leaves everything as it was. The message text is compared exactly as
    // shown.
    QCOMPARE(gui::MessageBox::shown().back().text, QStringLiteral("Password has not change"));
    // Removing it: the next start asks nothing and reads the same key.
    f.modal = [](QDialog& d) { return answerLogin(d, "Secret 1", "", ""); };
    QTest::mouseClick(child<QPushButton>(f.window(), "Command5"), Qt::LeftButton);
    QCOMPARE(gui::MessageBox::shown().back().text, QStringLiteral("Password set"));
    f.modal = nullptr;
    f.modalCalls = 0;
    QVERIFY(f.start());
    // With no password stored, the start shows no prompt and still reads the same data key.
    QCOMPARE(f.modalCalls, 0);
    QCOMPARE(f.state().dataKey, key);
}

void MainWindowTest::passwordWindowRefusesMismatch() {
    GuiFixture f;
    QVERIFY(f.start());
    bool stayedOpen = false;
    QString selected;
    f.modal = [&](QDialog& d) {
        // "abc" and "abd" differ, so OK must refuse and keep the window open. The hook then
        // rejects the dialog itself and returns 0.
        answerLogin(d, "", "abc", "abd");
        stayedOpen = d.isVisible();
        selected = child<QLineEdit>(d, "txtPassword")->selectedText();
        d.reject();
        return 0;
    };
    f.window().tabs()->setCurrentIndex(4);
    QTest::mouseClick(child<QPushButton>(f.window(), "Command5"), Qt::LeftButton);
    QVERIFY(stayedOpen);
    // The refused password is left selected, ready to be typed over.
    QCOMPARE(selected, QStringLiteral("abc"));
    QCOMPARE(gui::MessageBox::shown().back().text, QStringLiteral("Invalid Confirm, try again!"));
    QCOMPARE(gui::MessageBox::shown().back().title, QStringLiteral("Login"));
    // After the mismatch, no password was stored.
    QVERIFY(StoredPassword(f.window().storage()).empty());

    // Cancel keeps what was typed for the next opening.
    QString kept;
    f.modal = [&](QDialog& d) {
        d.show();
        // Cancel kept the window's text: the next opening shows "abc" again.
        kept = child<QLineEdit>(d, "txtPassword")->text();
        d.reject();
        return 0;
    };
    QTest::mouseClick(child<QPushButton>(f.window(), "Command5"), Qt::LeftButton);
    QCOMPARE(kept, QStringLiteral("abc"));

    // A password that cannot carry the data key is refused with its reason; the window stays.
    f.modal = [&](QDialog& d) {
        // The fields still hold the earlier text, so they are cleared before the new value is
        // typed.
        child<QLineEdit>(d, "txtPassword")->clear();
        child<QLineEdit>(d, "txtConfirm")->clear();
        answerLogin(d, "", "abcdefghijklm", "abcdefghijklm");
        stayedOpen = d.isVisible();
        d.reject();
        return 0;
    };
    QTest::mouseClick(child<QPushButton>(f.window(), "Command5"), Qt::LeftButton);
    QVERIFY(stayedOpen);
    // Matching fields are still refused for this 13-character value, and the message gives a
    // reason after its fixed opening.
    QVERIFY(gui::MessageBox::shown().back().text.startsWith(QStringLiteral("This password cannot be used: ")));
    QVERIFY(StoredPassword(f.window().storage()).empty());
}

void MainWindowTest::startWithDesktopWritesEntryAndKey() {
    GuiFixture f;
    QVERIFY(f.start());
    f.window().tabs()->setCurrentIndex(4);
    auto* start = child<QCheckBox>(f.window(), "chkStart");
    // The caption is compared exactly as shown, with its double space and its mnemonic ampersand.
    QCOMPARE(start->text(), QStringLiteral("Start Calendar  with &Windows"));
    const auto entry = f.dir() / "config" / "autostart" / "velmora.desktop";
    const auto ini = f.dir() / "Calendar.ini";
    // Ticking writes both the autostart entry and Start=1. Unticking removes the entry and writes
    // Start=0.
    QTest::mouseClick(start, Qt::LeftButton, Qt::NoModifier, QPoint(6, start->height() / 2));
    QVERIFY(std::filesystem::exists(entry));
    QCOMPARE(ReadIni(ini, "Main", "Start", "?"), std::string("1"));
    QTest::mouseClick(start, Qt::LeftButton, Qt::NoModifier, QPoint(6, start->height() / 2));
    QVERIFY(!std::filesystem::exists(entry));
    QCOMPARE(ReadIni(ini, "Main", "Start", "?"), std::string("0"));
}

void MainWindowTest::panelSwitchShowsTheTabsList() {
    GuiFixture f;
    QVERIFY(f.start());
    struct Case {
        int tab;
        const char* list;
        const char* caption;
    };
    // Tabs 0 and 4 both show the events list. Every other tab has its own list and caption.
    const Case cases[] = {{0, "lstDates", "List of events:"}, {1, "lstDiary", "List of diary records:"},
                          {2, "lstHelp", "Calendar Help:"},   {3, "lstImages", "List of images:"},
                          {4, "lstDates", "List of events:"}, {5, "lstNote", "List of notebooks:"}};
    for (const Case& c : cases) {
        f.window().tabs()->setCurrentIndex(c.tab);
        QCOMPARE(child<QLabel>(f.window(), "lblLstCaption")->text(), QString::fromLatin1(c.caption));
        int visible = 0;
        // The lists of the list area; the panels' own lists live inside the tabs.
        for (auto* l : f.window().findChildren<QListWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (l->isVisible()) {
                ++visible;
                QCOMPARE(l->objectName(), QString::fromLatin1(c.list));
            }
        QCOMPARE(visible, 1);
    }
}

void MainWindowTest::hiddenTabsAreBuiltWhenFirstShown() {
    GuiFixture f;
    const Date other{2024, 1, 18};
    {
        // Storage is opened in a block so it closes before start(). KeySetup with an empty
        // password gives the data key used to encrypt the two diary days.
        Storage s(f.dir());
        const std::string key = KeySetup(s, "").dataKey;
        QVERIFY(WriteDayText(s, f.today, "Diary", EncryptForStorage("the fifteenth", key)));
        QVERIFY(WriteDayText(s, other, "Diary", EncryptForStorage("the eighteenth", key)));
    }
    QVERIFY(f.start());
    // Nothing of the Diary, Help and Note tabs exists before they are shown.
    for (const char* name : {"txtDiary", "txtPlan", "picHelp", "txtNote", "lstABC"})
        QVERIFY2(!f.window().findChild<QWidget*>(QString::fromLatin1(name)), name);
    // The notebook list exists but stays empty until the Note tab is built.
    QCOMPARE(f.window().list(QStringLiteral("lstNote"))->count(), 0);
    // The font previews of the settings show the boxes' font all the same.
    for (const char* name : {"lblDiaryFont", "lblNoteFont"}) {
        const QFont font = child<QLabel>(f.window(), name)->font();
        // The previews already use the default box font, DejaVu Sans at 10 points, before the
        // boxes themselves exist.
        QCOMPARE(font.family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(font.pointSize(), 10);
    }

    // The day chosen meanwhile is the one the late-built diary shows, with the month's list.
    f.clickDay(other);
    f.window().tabs()->setCurrentIndex(1);
    auto* diary = f.window().findChild<QPlainTextEdit*>(QStringLiteral("txtDiary"));
    QVERIFY(diary);
    QVERIFY(diary->isVisible());
    QCOMPARE(diary->toPlainText(), QStringLiteral("the eighteenth"));
    // The list holds both seeded January entries.
    QCOMPARE(f.window().list(QStringLiteral("lstDiary"))->count(), 2);
    // Building the Diary tab does not build the Note tab.
    QVERIFY(!f.window().findChild<QWidget*>(QStringLiteral("txtNote")));

    // Once built, the diary follows the calendar as the other tabs do.
    f.clickDay(f.today);
    // The built diary now updates on each calendar click.
    QCOMPARE(diary->toPlainText(), QStringLiteral("the fifteenth"));

    f.window().tabs()->setCurrentIndex(5);
    // Showing the Note tab fills the notebook list with its 20 entries.
    QCOMPARE(f.window().list(QStringLiteral("lstNote"))->count(), 20);
    QVERIFY(f.window().list(QStringLiteral("lstNote"))->isVisible());
}

void MainWindowTest::monthSwitchesAfterTheStartReadOnlyTheirRecords() {
    GuiFixture f;
    // Two years of diary days, as another implementation would have written them.
    std::string diary;
    const std::int32_t first = DateToDayNumber(Date{2023, 1, 1});
    // 730 records starting on 1 January 2023 cover all of 2023 (365 days) and 2024 up to 30
    // December.
    for (std::int32_t day = first; day < first + 730; ++day) diary += test::DayRecord(day, "Diary", "a day", -1);
    {
        QFile out(QString::fromStdString((f.dir() / "diarym.db").string()));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(diary.data(), static_cast<qint64>(diary.size()));
    }
    QVERIFY(f.start());
    // The start read the diary once; the switches after it read a few records, never the
    // whole file again.
    const test::DiarymIo io;
    f.showMonthOf(Date{2024, 3, 1});
    f.showMonthOf(Date{2023, 11, 1});
    QVERIFY(f.state().shownMonth == 11);
    // Forty records' worth is far below the 730 records in the file, so a switch cannot have read
    // the whole file again.
    QVERIFY2(io.bytesRead() < 40 * static_cast<std::size_t>(kDiarymLength),
             qPrintable(QString::number(io.bytesRead())));
}

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
