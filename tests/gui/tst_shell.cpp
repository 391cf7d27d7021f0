// Shell pieces that need no main window of their own, and the rules behind the painter.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/calendar/MonthPainting.h"
#include "core/calendar/StatsDisplay.h"
#include "core/settings/Autostart.h"
#include "core/window/Gradient.h"
#include "gui/shell/ClockStrip.h"
#include "gui/shell/SingleInstance.h"
#include "gui/ui/Resources.h"
#include "support/GuiFixture.h"

using namespace velmora;

class ShellTest : public QObject {
    Q_OBJECT
private slots:
    void secondStartAsksTheFirstToShow();
    void socketLeftByAKilledProgramFreesTheName();
    void closingWithoutTrayMinimises();
    void gradientSteps();
    void dayShapesFollowTheSwitches();
    void statisticsDatesOnlyForRealStarts();
    void autostartEntryQuotesPaths();
    void dataFolderPictureWins();
    void clockText();
};

void ShellTest::secondStartAsksTheFirstToShow() {
    QTemporaryDir dir, other;
    gui::SingleInstance first(dir.path().toStdString());
    QVERIFY(!first.activateRunning(200));
    QVERIFY(first.listen());
    QSignalSpy shown(&first, &gui::SingleInstance::activationRequested);
    gui::SingleInstance second(dir.path().toStdString());
    QVERIFY(second.activateRunning());
    QTRY_COMPARE(shown.count(), 1);
    // Another data folder is another program.
    gui::SingleInstance elsewhere(other.path().toStdString());
    QVERIFY(!elsewhere.activateRunning(200));
}

void ShellTest::socketLeftByAKilledProgramFreesTheName() {
    QTemporaryDir dir;
    const QByteArray name = gui::SingleInstance::serverName(dir.path().toStdString()).toLocal8Bit();
    // A killed program closes its socket but never removes the file: nobody answers on it.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    QVERIFY(size_t(name.size()) < sizeof address.sun_path);
    memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int dead = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QCOMPARE(::bind(dead, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    QCOMPARE(::listen(dead, 1), 0);
    ::close(dead);
    struct stat st {};
    QCOMPARE(::lstat(name.constData(), &st), 0);

    {
        gui::SingleInstance first(dir.path().toStdString());
        QVERIFY(!first.activateRunning(200));
        QVERIFY(first.listen());
        QCOMPARE(::lstat(name.constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0600);
        QSignalSpy shown(&first, &gui::SingleInstance::activationRequested);
        // A live first program keeps its name: a second start asks it, and cannot take it.
        gui::SingleInstance second(dir.path().toStdString());
        QVERIFY(!second.listen());
        QVERIFY(second.activateRunning());
        QTRY_COMPARE(shown.count(), 1);
    }
    // An orderly end takes the file away.
    QCOMPARE(::lstat(name.constData(), &st), -1);
}

void ShellTest::closingWithoutTrayMinimises() {
    testing::GuiFixture f;
    QVERIFY(f.start());
    QVERIFY(!f.window().close());
    QVERIFY(f.window().isMinimized());
    QVERIFY(!f.window().unloaded());
}

void ShellTest::gradientSteps() {
    const auto c = GradientColours(4, {255, 255, 255}, {255, 190, 255});
    QCOMPARE(int(c.size()), 4);
    // 65 / 4 = 16.25 a step: 238.75, 222.5 (halves to even: 222), 206.25, 190.
    QCOMPARE(c[0].g, 239);
    QCOMPARE(c[1].g, 222);
    QCOMPARE(c[2].g, 206);
    QCOMPARE(c[3].g, 190);
    QVERIFY(GradientColours(0, {}, {}).empty());
    QCOMPARE(ParseGradientDirection("V"), GradientDirection::None);
    QCOMPARE(ParseGradientDirection("horz"), GradientDirection::Horizontal);
    QCOMPARE(ParseGradientDirection("vert"), GradientDirection::Vertical);
}

void ShellTest::dayShapesFollowTheSwitches() {
    DayMarks day;
    day.kind = kFirstDay;
    day.fertile = true;
    day.intercourse = FitIntercourse("1");
    DisplaySwitches all;
    const auto shapes = DayShapes(day, true, true, all);
    QCOMPARE(int(shapes.size()), 5);
    QCOMPARE(shapes[0].kind, CellShapeKind::Box);
    QCOMPARE(shapes[0].fill, (Rgb{192, 255, 255}));
    // Today over the selected day keeps the blue outline.
    QCOMPARE(shapes[1].kind, CellShapeKind::Box);
    QCOMPARE(shapes[1].outline, (Rgb{0, 0, 255}));
    QCOMPARE(shapes[2].kind, CellShapeKind::LargeOval);
    QCOMPARE(shapes[2].fill, (Rgb{255, 224, 192}));
    QCOMPARE(shapes[3].kind, CellShapeKind::SmallOval);
    QCOMPARE(shapes[3].outline, (Rgb{0, 128, 0}));
    QCOMPARE(shapes[4].kind, CellShapeKind::Heart);
    QCOMPARE(DayShapes(day, false, true, all)[0].outline, (Rgb{255, 192, 255}));
    DisplaySwitches none{false, false, false, false};
    QVERIFY(DayShapes(day, false, false, none).empty());

    GridGeometry g{700, 507};
    // Large oval: 0.7 H across, 0.75 of that high; small one 0.65 H high, 35 to the right.
    const TwipRect large = CellOvalRect(g, 0, false);
    QCOMPARE(large.x, 150 + 350 - 354.9);
    QCOMPARE(large.y, 867 + 253.5 - 266.175);
    QCOMPARE(large.w, 709.8);
    QCOMPARE(large.h, 532.35);
    const TwipRect small = CellOvalRect(g, 0, true);
    QCOMPARE(small.x + small.w / 2, 150 + 350 + 35.0);
    QCOMPARE(small.h, 2 * 0.65 * 507);
    QCOMPARE(DayNumberText(7), std::string(" 7"));
}

void ShellTest::statisticsDatesOnlyForRealStarts() {
    CycleStats s;
    s.average = 28;
    s.longest = 28;
    s.shortest = 28;
    s.duration = 5;
    s.longestStart = 1000;
    s.shortestStart = 1001;
    const StatsDisplay d = DisplayStats(s);
    QVERIFY(!d.maxFrom);
    QCOMPARE(*d.minFrom, DayNumberToDate(1001));
    QVERIFY(!d.lastDate);  // 1 January 1959 means no mark at all
    s.lastStart = {1959, 1, 2};
    QCOMPARE(*DisplayStats(s).lastDate, (Date{1959, 1, 2}));
}

void ShellTest::autostartEntryQuotesPaths() {
    const std::string text = AutostartEntryText("/opt/my apps/velmora", "/home/a\"b/100%");
    QVERIFY2(text.find("Exec=\"/opt/my apps/velmora\" --data-dir \"/home/a\\\\\"b/100%%\"\n") != std::string::npos,
             text.c_str());
    QCOMPARE(text.substr(0, 16), std::string("[Desktop Entry]\n"));
}

void ShellTest::dataFolderPictureWins() {
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    const QImage builtIn = gui::LoadResourceImage(folder, "back.jpg");
    QVERIFY(!builtIn.isNull());
    QImage own(10, 10, QImage::Format_RGB32);
    own.fill(Qt::green);
    QVERIFY(own.save(dir.filePath("back.jpg")));
    QCOMPARE(gui::LoadResourceImage(folder, "back.jpg").size(), QSize(10, 10));
    // A damaged file falls back to the built-in picture.
    QFile bad(dir.filePath("heartg.gif"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    QVERIFY(!gui::LoadResourceImage(folder, "heartg.gif").isNull());
}

void ShellTest::clockText() {
    Clock clock = [] { return DateTime{{2024, 3, 7}, 14, 5, 9}; };
    gui::ClockStrip strip(clock);
    QCOMPARE(strip.text(), QStringLiteral("Now: 14:05  07-") + QLocale().toString(QDate(2024, 3, 7), "MMM") +
                               QStringLiteral("-2024"));
}

QTEST_MAIN(ShellTest)
#include "tst_shell.moc"
