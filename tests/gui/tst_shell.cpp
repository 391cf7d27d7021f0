// Shell pieces that need no main window of their own, and the rules behind the painter.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <QImage>
#include <QLabel>
#include <QResource>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include "core/calendar/MonthPainting.h"
#include "core/calendar/StatsDisplay.h"
#include "core/settings/Autostart.h"
#include "core/window/Gradient.h"
#include "gui/shell/ClockStrip.h"
#include "gui/shell/SingleInstance.h"
#include "gui/ui/PreparedPicture.h"
#include "gui/ui/Resources.h"
#include "support/GuiFixture.h"

using namespace velmora;

// Each slot builds its own temporary folders or fixture, so no state passes from one test to the
// next; QTEST_MAIN runs them in the order declared here.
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
    void preparedPictureLayout();
    void builtInPicturesArePreparedPixels();
    void dataFolderBackgroundFillsTheWindow();
    void clockText();
};

// Before anyone listens, activateRunning finds nobody and returns false. Once the first instance
// listens on the folder's name, a second instance for the same folder reaches it and makes it emit
// activationRequested exactly once.
void ShellTest::secondStartAsksTheFirstToShow() {
    QTemporaryDir dir, other;
    gui::SingleInstance first(dir.path().toStdString());
    QVERIFY(!first.activateRunning(200));
    QVERIFY(first.listen());
    QSignalSpy shown(&first, &gui::SingleInstance::activationRequested);
    gui::SingleInstance second(dir.path().toStdString());
    QVERIFY(second.activateRunning());
    // The request arrives through the event loop, so QTRY_COMPARE keeps processing events until
    // the spy counts one signal or the wait times out.
    QTRY_COMPARE(shown.count(), 1);
    // Another data folder is another program.
    gui::SingleInstance elsewhere(other.path().toStdString());
    // The server name comes from the data folder, so an instance for a different folder looks for
    // a different name and finds no one.
    QVERIFY(!elsewhere.activateRunning(200));
}

void ShellTest::socketLeftByAKilledProgramFreesTheName() {
    QTemporaryDir dir;
    // The server name is used directly as the socket's filesystem path, which lets the test create
    // the stale file itself and later check it with lstat.
    const QByteArray name = gui::SingleInstance::serverName(dir.path().toStdString()).toLocal8Bit();
    // A killed program closes its socket but never removes the file: nobody answers on it.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path has a fixed size, and the name must leave room for its terminating zero. The
    // zero-initialised address supplies that zero after memcpy.
    QVERIFY(size_t(name.size()) < sizeof address.sun_path);
    memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int dead = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // bind creates the socket file. Listening and then closing leaves the file on disk with
    // nothing accepting connections behind it.
    QCOMPARE(::bind(dead, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    QCOMPARE(::listen(dead, 1), 0);
    ::close(dead);
    struct stat st {};
    // This checks that the stale file exists before SingleInstance runs, so the passing listen
    // below shows it was able to take over the name.
    QCOMPARE(::lstat(name.constData(), &st), 0);

    {
        gui::SingleInstance first(dir.path().toStdString());
        QVERIFY(!first.activateRunning(200));
        QVERIFY(first.listen());
        QCOMPARE(::lstat(name.constData(), &st), 0);
        // Only the owner may read and write the socket. Masking with 0777 drops the file-type bits
        // from st_mode.
        QCOMPARE(int(st.st_mode & 0777), 0600);
        QSignalSpy shown(&first, &gui::SingleInstance::activationRequested);
        // A live first program keeps its name: a second start asks it, and cannot take it.
        gui::SingleInstance second(dir.path().toStdString());
        // While the first instance holds the name, a second listen fails, but connecting to the
        // first still works.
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
    // Closing returns false because the window is not closed: with no tray it minimises and stays
    // loaded.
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
    // A step count of zero gives an empty list, whatever the colours.
    QVERIFY(GradientColours(0, {}, {}).empty());
    // Only the full words "horz" and "vert" select a direction here; "V" falls back to None.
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
    // A first day that is also fertile and has intercourse, with every switch on, gives five
    // shapes in this order: box fill, box outline, large oval, small oval, heart.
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
    // With all four switches off and both flags false, nothing is drawn.
    QVERIFY(DayShapes(day, false, false, none).empty());

    GridGeometry g{700, 507};
    // Large oval: 0.7 H across, 0.75 of that high; small one 0.65 H high, 35 to the right.
    const TwipRect large = CellOvalRect(g, 0, false);
    // Cell 0 has its corner at (150, 867). Its centre is 150 + 700/2 = 500 across and 867 + 507/2
    // = 1120.5 down. The oval's half-width is 0.7·507 = 354.9, and its half-height is 532.35/2 =
    // 266.175.
    QCOMPARE(large.x, 150 + 350 - 354.9);
    QCOMPARE(large.y, 867 + 253.5 - 266.175);
    QCOMPARE(large.w, 709.8);
    QCOMPARE(large.h, 532.35);
    const TwipRect small = CellOvalRect(g, 0, true);
    // The small oval is centred 35 to the right of the cell centre, and its height is 2·0.65·507 =
    // 659.1.
    QCOMPARE(small.x + small.w / 2, 150 + 350 + 35.0);
    QCOMPARE(small.h, 2 * 0.65 * 507);
    // A one-digit day number is padded with a leading space to two characters.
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
    // With the longest cycle starting at day number 1000 no date is given, while the shortest,
    // starting at 1001, is turned into its date.
    QVERIFY(!d.maxFrom);
    QCOMPARE(*d.minFrom, DayNumberToDate(1001));
    QVERIFY(!d.lastDate);  // 1 January 1959 means no mark at all
    s.lastStart = {1959, 1, 2};
    QCOMPARE(*DisplayStats(s).lastDate, (Date{1959, 1, 2}));
}

void ShellTest::autostartEntryQuotesPaths() {
    const std::string text = AutostartEntryText("/opt/my apps/velmora", "/home/a\"b/100%");
    // Each path is wrapped in double quotes. In the expected text, the quote inside the folder
    // name appears as two backslashes and a quote, and the percent sign is doubled, as Exec values
    // in desktop entries require.
    QVERIFY2(text.find("Exec=\"/opt/my apps/velmora\" --data-dir \"/home/a\\\\\"b/100%%\"\n") != std::string::npos,
             text.c_str());
    // "[Desktop Entry]" is 15 characters; the sixteenth is its newline, so the group header opens
    // the text.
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
    // A readable picture with the same name in the data folder replaces the built-in one.
    QCOMPARE(gui::LoadResourceImage(folder, "back.jpg").size(), QSize(10, 10));
    // A damaged file falls back to the built-in picture.
    QFile bad(dir.filePath("heartg.gif"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    QVERIFY(!gui::LoadResourceImage(folder, "heartg.gif").isNull());
}

void ShellTest::preparedPictureLayout() {
    // The pixel words below are spelled out byte by byte in little-endian order.
    if (QSysInfo::ByteOrder != QSysInfo::LittleEndian) QSKIP("the bytes below are written for a little-endian machine");
    const QByteArray header("VMPX\x02\0\0\0\x01\0\0\0", 12);
    // By the assertions below, the header gives a 2 by 1 picture. The next word, 4, gives RGB32.
    // Each pixel is one 32-bit word, so the bytes 33 22 11 ff read as 0xff112233.
    const QByteArray opaque = header + QByteArray("\x04\0\0\0\x33\x22\x11\xff\x66\x55\x44\xff", 12);
    const QImage image =
        gui::PreparedPictureFromBytes(reinterpret_cast<const uchar*>(opaque.constData()), opaque.size());
    QCOMPARE(image.size(), QSize(2, 1));
    QCOMPARE(image.format(), QImage::Format_RGB32);
    QCOMPARE(image.pixel(0, 0), qRgb(0x11, 0x22, 0x33));
    QCOMPARE(image.pixel(1, 0), qRgb(0x44, 0x55, 0x66));
    // Read in place when aligned; a copy when the bytes start one off a 32-bit word.
    QCOMPARE(image.constBits(), reinterpret_cast<const uchar*>(opaque.constData()) + 16);
    // One leading zero byte, skipped again below, puts the data one byte off a 32-bit boundary.
    // The result must still equal the aligned image, but with its own copy of the pixels.
    const QByteArray shifted = QByteArray(1, '\0') + opaque;
    const uchar* odd = reinterpret_cast<const uchar*>(shifted.constData()) + 1;
    const QImage copied = gui::PreparedPictureFromBytes(odd, opaque.size());
    QCOMPARE(copied, image);
    QVERIFY(copied.constBits() != odd + 16);

    // Format 6 yields premultiplied ARGB. The first pixel word 0x80000040 carries alpha 0x80; the
    // all-zero second word carries alpha 0.
    const QByteArray halfClear = header + QByteArray("\x06\0\0\0\x40\0\0\x80\0\0\0\0", 12);
    const QImage clear =
        gui::PreparedPictureFromBytes(reinterpret_cast<const uchar*>(halfClear.constData()), halfClear.size());
    QCOMPARE(clear.format(), QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(qAlpha(clear.pixel(0, 0)), 0x80);
    QCOMPARE(qAlpha(clear.pixel(1, 0)), 0);

    // Each case must give a null image: a wrong tag, a byte count other than header plus four per
    // pixel, an unknown format, zero width or a truncated header.
    const struct {
        const char* what;
        QByteArray bytes;
    } broken[] = {
        {"another tag", QByteArray("VMPY") + opaque.mid(4)},
        {"a pixel short", opaque.chopped(4)},
        {"a byte too many", opaque + QByteArray(1, '\0')},
        {"an unknown format", header + QByteArray("\x05\0\0\0\0\0\0\0\0\0\0\0", 12)},
        {"no width", QByteArray("VMPX\0\0\0\0\x01\0\0\0\x04\0\0\0", 16)},
        {"only part of the header", opaque.left(10)},
    };
    for (const auto& b : broken)
        QVERIFY2(
            gui::PreparedPictureFromBytes(reinterpret_cast<const uchar*>(b.bytes.constData()), b.bytes.size()).isNull(),
            b.what);
}

void ShellTest::builtInPicturesArePreparedPixels() {
    // The prepared copies are the shipped pictures' own pixels, nothing lost or turned.
    for (const char* name : {"back.jpg", "heartg.gif", "heartgb.gif", "velmora.png", "velmora-256.png"}) {
        const QImage prepared = gui::PreparedPicture(QString::fromLatin1(name));
        QVERIFY2(!prepared.isNull(), name);
        // Each prepared copy must match the shipped picture decoded by Qt, once converted to the
        // prepared format.
        const QImage decoded = QImage(QStringLiteral(":/velmora/") + name).convertToFormat(prepared.format());
        QVERIFY2(prepared == decoded, name);
    }
    // Without pictures of its own, a folder shows the built-in background straight from
    // the program's memory: nothing decoded, nothing copied.
    QTemporaryDir dir;
    const QResource back(QStringLiteral(":/velmora/prepared/back.jpg.px"));
    // With no picture in the folder, the background points at the resource's bytes 16 past the
    // start, the same layout as above, so nothing is decoded or copied.
    QCOMPARE(gui::LoadResourceImage(dir.path().toStdString(), "back.jpg").constBits(), back.data() + 16);
    QCOMPARE(gui::ProgramIcon(dir.path().toStdString()).availableSizes(), QList<QSize>({{64, 64}, {256, 256}}));
}

void ShellTest::dataFolderBackgroundFillsTheWindow() {
    // A background of another size is stretched over the whole window, as the built-in one.
    testing::GuiFixture f;
    QImage own(10, 10, QImage::Format_RGB32);
    own.fill(QColor(0, 200, 0));
    // The picture is written before start, so the window finds it in its data folder when it
    // loads.
    QVERIFY(own.save(QString::fromStdString((f.dir() / "back.jpg").string())));
    QVERIFY(f.start());
    auto* back = f.window().findChild<QLabel*>(QStringLiteral("imgBack"));
    QVERIFY(back);
    QCOMPARE(back->size(), f.window().size());
    const QPixmap shown = back->pixmap();
    QCOMPARE(shown.deviceIndependentSize().toSize(), back->size());
    // Checking the far corner of a 10 by 10 picture shows it was stretched to the window. The
    // loose limits allow for colour blending from scaling.
    const QColor corner = shown.toImage().pixelColor(shown.width() - 1, shown.height() - 1);
    QVERIFY2(corner.green() > 150 && corner.red() < 60, qPrintable(corner.name()));
}

void ShellTest::clockText() {
    // A fixed clock makes the text independent of the real time. Seconds are not shown, and the
    // month name comes from the current locale.
    Clock clock = [] { return DateTime{{2024, 3, 7}, 14, 5, 9}; };
    gui::ClockStrip strip(clock);
    QCOMPARE(strip.text(), QStringLiteral("Now: 14:05  07-") + QLocale().toString(QDate(2024, 3, 7), "MMM") +
                               QStringLiteral("-2024"));
}

// Because the test class with Q_OBJECT is defined in this .cpp, its moc output must be included
// here.
QTEST_MAIN(ShellTest)
#include "tst_shell.moc"
