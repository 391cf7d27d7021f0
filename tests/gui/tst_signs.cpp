// Body signs in the program: the sheet from the day menu and from the Diary tab's day
// panel, filled in from the keyboard alone; a refused temperature keeps the sheet open and
// stores nothing; the month grid's marker and tool tip. Writes screenshots of the sheet and
// of the month with its markers into <build>/screenshots.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/calendar/Marks.h"
#include "core/signs/SignsFile.h"
#include "gui/calendar/CalendarPanel.h"
#include "gui/calendar/MonthView.h"
#include "gui/signs/MonthSigns.h"
#include "gui/ui/MessageBox.h"
#include "support/GuiFixture.h"

using namespace velmora;
using velmora::testing::child;
using velmora::testing::GuiFixture;

namespace {
const QString kShots = QStringLiteral(VELMORA_SCREENSHOT_DIR);

// Presses Tab until the control of that name has the focus; false when it is never reached.
bool TabTo(QDialog& d, const char* name) {
    for (int i = 0; i < 80; ++i) {
        QWidget* w = d.focusWidget();
        if (w && w->objectName() == QLatin1String(name)) return true;
        QTest::keyClick(w ? w : &d, Qt::Key_Tab);
    }
    qWarning("Tab never reached %s (focus: %s)", name,
             d.focusWidget() ? qPrintable(d.focusWidget()->objectName()) : "none");
    return false;
}

// Keys go to the sheet's focused control, as the keyboard sends them.
QDialog* gSheet = nullptr;
void Key(Qt::Key key) { QTest::keyClick(gSheet->focusWidget(), key); }
void Type(const QString& text) { QTest::keyClicks(gSheet->focusWidget(), text); }

bool Show(QDialog& d) {
    gSheet = &d;
    d.show();
    d.activateWindow();
    const bool active = QTest::qWaitForWindowActive(&d);
    if (!active) qWarning("the sheet did not become active");
    return active;
}
}  // namespace

class SignsTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        QDir().mkpath(kShots);
        gui::MessageBox::clearShown();
        gui::MessageBox::setAnswer([](const gui::ShownMessage&) { return QMessageBox::Ok; });
    }
    void enterADayFromTheKeyboard();
    void refusedTemperatureStoresNothing();
    void chartWindowTellsWhenPainsCome();
};

void SignsTest::enterADayFromTheKeyboard() {
    GuiFixture f;
    f.today = {2026, 3, 20};
    QVERIFY(f.startOnTab(0));
    const Date day{2026, 3, 2};
    bool reached = true;
    f.modal = [&](QDialog& d) {
        if (!Show(d)) return int(QDialog::Rejected);
        reached = d.focusWidget() == d.findChild<QComboBox*>(QStringLiteral("cboFlow"));
        Type(QStringLiteral("h"));  // flow: Heavy
        reached = reached && TabTo(d, "cboPain");
        Type(QStringLiteral("mi"));  // Mild
        reached = reached && TabTo(d, "chkPain_cramps");
        Key(Qt::Key_Space);
        reached = reached && TabTo(d, "chkMood_tired");
        Key(Qt::Key_Space);
        reached = reached && TabTo(d, "txtNewSymptom");
        Type(QStringLiteral("Bloating"));
        Key(Qt::Key_Return);  // adds and ticks it, the sheet stays open
        reached = reached && d.isVisible() && TabTo(d, "txtTemp");
        Type(QStringLiteral("36,55"));
        reached = reached && TabTo(d, "txtTempTime");
        Type(QStringLiteral("06:30"));
        reached = reached && TabTo(d, "cboMucusFeel");
        Type(QStringLiteral("m"));  // Moist
        reached = reached && TabTo(d, "cboMucusSeen");
        Type(QStringLiteral("c"));  // Creamy or sticky
        reached = reached && TabTo(d, "cboLh");
        Type(QStringLiteral("p"));  // Positive
        d.grab().save(kShots + QStringLiteral("/signs-sheet.png"));
        Key(Qt::Key_Return);  // OK
        return d.result();
    };
    f.chooseFromDayMenu(day, "mnuSigns");
    QVERIFY(reached);
    QCOMPARE(f.modalCalls, 1);
    QVERIFY(gui::MessageBox::shown().empty());

    SignsFile file(f.state().storage);
    const std::optional<DaySigns> s = file.ReadDay(DateToDayNumber(day));
    QVERIFY(s.has_value());
    QCOMPARE(s->flow, Flow::Heavy);
    QCOMPARE(s->pain, Pain::Mild);
    QCOMPARE(int(s->painSites), int(kCramps));
    QCOMPARE(int(s->moods), int(kTired));
    QCOMPARE(s->symptoms, 1u);
    QCOMPARE(s->tempCentiC, std::optional<int>(3655));
    QCOMPARE(s->tempMinutes, std::optional<int>(390));
    QCOMPARE(s->feel, MucusFeel::Moist);
    QCOMPARE(s->seen, MucusSeen::Creamy);
    QCOMPARE(s->lh, TestResult::Positive);

    // The grid marks the day quietly and its tool tip lists the signs.
    QVERIFY(!f.state().monthSigns[2].empty());
    QVERIFY(f.state().monthSigns[3].empty());
    const QString tip = gui::DaySignsTip(f.state(), 2);
    for (const char* line :
         {"Flow: heavy", "Pain: mild (cramps)", "Mood: tired", "Symptoms: Bloating",
          "Temperature: 36.55 \u00b0C at 06:30", "Mucus: felt moist, seen creamy (S)", "LH test: positive"})
        QVERIFY2(tip.contains(QString::fromUtf8(line)), qPrintable(tip));
    QVERIFY(f.window().grab().save(kShots + QStringLiteral("/signs-month.png")));

    // The Diary tab's day panel opens the same sheet, showing the day as stored.
    // With °F chosen there, the sheet and the tool tip show the temperature in °F.
    QString shownTemp, fahrenheit;
    f.modal = [&](QDialog& d) {
        shownTemp = child<QLineEdit>(d, "txtTemp")->text();
        if (!Show(d)) return int(QDialog::Rejected);
        QTest::mouseClick(child<QCheckBox>(d, "chkFahrenheit"), Qt::LeftButton);
        fahrenheit = child<QLineEdit>(d, "txtTemp")->text();
        return int(QDialog::Rejected);
    };
    f.window().tabs()->setCurrentIndex(1);
    QTest::mouseClick(child<QPushButton>(f.window(), "cmdSigns"), Qt::LeftButton);
    QCOMPARE(f.modalCalls, 2);
    QCOMPARE(shownTemp, QStringLiteral("36.55"));
    QCOMPARE(fahrenheit, QStringLiteral("97.79"));
    QVERIFY2(gui::DaySignsTip(f.state(), 2).contains(QStringLiteral("Temperature: 97.79 \u00b0F at 06:30")),
             qPrintable(gui::DaySignsTip(f.state(), 2)));
}

void SignsTest::refusedTemperatureStoresNothing() {
    GuiFixture f;
    f.today = {2026, 3, 20};
    QVERIFY(f.startOnTab(0));
    bool stayedOpen = false;
    f.modal = [&](QDialog& d) {
        if (!Show(d)) return int(QDialog::Rejected);
        if (!TabTo(d, "txtTemp")) return int(QDialog::Rejected);
        Type(QStringLiteral("44.1"));
        QTest::mouseClick(child<QPushButton>(d, "cmdOK"), Qt::LeftButton);
        stayedOpen = d.isVisible() && d.focusWidget() == child<QLineEdit>(d, "txtTemp");
        return int(QDialog::Rejected);
    };
    f.chooseFromDayMenu({2026, 3, 2}, "mnuSigns");
    QVERIFY(stayedOpen);
    QCOMPARE(gui::MessageBox::shown().size(), std::size_t(1));
    QVERIFY(gui::MessageBox::shown()[0].text.contains(QStringLiteral("between 34 and 43")));
    QVERIFY(!std::filesystem::exists(f.dir() / kSignsFileName));
}

void SignsTest::chartWindowTellsWhenPainsCome() {
    GuiFixture f;
    f.today = {2026, 6, 20};
    {
        // Four 28-day cycles from 5 January with cramps on their first two days.
        Storage storage(f.dir());
        MonthMarks marks;
        SignsFile signs(storage);
        DaySigns cramps;
        cramps.flow = Flow::Heavy;
        cramps.pain = Pain::Severe;
        cramps.painSites = kCramps;
        Date first{2026, 1, 5};
        for (int i = 0; i < 5; ++i, first = AddDays(first, 28)) {
            QVERIFY(marks.SetKind(storage, first, kFirstDay));
            if (i == 4) break;
            QVERIFY(signs.WriteDay(DateToDayNumber(first), cramps));
            QVERIFY(signs.WriteDay(DateToDayNumber(first) + 1, cramps));
        }
    }
    QVERIFY(f.startOnTab(4));
    QTest::mouseClick(child<QPushButton>(f.window(), "cmdChart"), Qt::LeftButton);
    QWidget* chart = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmCycleChart")) chart = w;
    QVERIFY(chart);
    auto* label = child<QLabel>(*chart, "lblSignPatterns");
    QVERIFY(label->isVisible());
    QVERIFY2(label->text().contains(QStringLiteral("Cramps: days 1\u20132 in 4 of 4 cycles")),
             qPrintable(label->text()));
    QVERIFY(chart->grab().save(kShots + QStringLiteral("/signs-chart.png")));
}

QTEST_MAIN(SignsTest)
#include "tst_signs.moc"
