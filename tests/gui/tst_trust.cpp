// The program on a folder it may not write and on a folder with a damaged file: it shows
// the data, says once what is wrong, and never lets a refused save pass as stored.
#include <fcntl.h>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>

#include <cerrno>
#include <fstream>

#include "core/crypto/clsR.h"
#include "core/keys/KeyStore.h"
#include "core/storage/DayStore.h"
#include "core/storage/FileIo.h"
#include "gui/diary/DiaryPanel.h"
#include "gui/settings/PasswordPrompt.h"
#include "gui/ui/FileDialog.h"
#include "gui/ui/MessageBox.h"
#include "support/DiaryHelpers.h"
#include "support/FaultyIo.h"
#include "support/GuiFixture.h"

using namespace velmora;
using velmora::testing::child;
using velmora::testing::GuiFixture;
using velmora::testing::typeText;

namespace {

// A read-only mount as the storage layer meets it: every open for writing fails with
// EROFS (the rights of root, which tests may have, do not get past a mount either).
class ReadOnlyMount : public FileIo {
public:
    ReadOnlyMount() { previous_ = SetIo(this); }
    ~ReadOnlyMount() override { SetIo(previous_); }
    int open(const char* path, int flags, mode_t mode) override {
        if ((flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0) {
            errno = EROFS;
            return -1;
        }
        return FileIo::open(path, flags, mode);
    }

private:
    FileIo* previous_ = nullptr;
};

// A disk that filled up (or a folder remounted read-only) under the running program:
// files open as before, but no byte can be written.
class FullDisk : public FileIo {
public:
    FullDisk() { previous_ = SetIo(this); }
    ~FullDisk() override { SetIo(previous_); }
    ssize_t pwrite(int, const void*, std::size_t, off_t) override {
        errno = ENOSPC;
        return -1;
    }

private:
    FileIo* previous_ = nullptr;
};

std::string Le32(std::int32_t v) {
    std::string s(4, '\0');
    for (int k = 0; k < 4; ++k)
        s[static_cast<std::size_t>(k)] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * k)) & 0xFF);
    return s;
}
std::string Mark(const Date& d, std::int32_t kind) {
    return std::string(1, '\0') + Le32(DateToDayNumber(d)) + std::string(8, ' ') + std::string(30, ' ') + Le32(kind) +
           std::string(32, '\0');
}
std::string MarkOnDay(std::int32_t day, std::int32_t kind) {
    return std::string(1, '\0') + Le32(day) + std::string(8, ' ') + std::string(30, ' ') + Le32(kind) +
           std::string(32, '\0');
}

QString ScreenshotFile(const QString& name) {
    const QString dir = QStringLiteral(VELMORA_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

}  // namespace

class TrustTest : public QObject {
    Q_OBJECT
private slots:
    void readOnlyFolderShowsEverythingAndRefusesSaves();
    void closingOnAMarkedDayOfAReadOnlyFolderSaysNothing();
    void damagedMarksAreToldOnceAndLeftOut();
    void damageIsToldOnceTheWindowIsShown();
    void anUndoneChangeIsToldAsNoDamage();
    void anUnfinishedChangeOnAReadOnlyFolderIsSaidAndNothingShown();
    void anEditThatCannotBeSavedIsKeptElsewhereAndLeft();
};

void TrustTest::readOnlyFolderShowsEverythingAndRefusesSaves() {
    GuiFixture f;
    testing::SeedDiary(f, "written before", "pw");
    std::ofstream(f.dir() / "diaryr.db", std::ios::binary) << Mark({2024, 1, 3}, 1) << Mark({2024, 1, 7}, 3);
    ReadOnlyMount readOnly;
    int prompts = 0;
    f.modal = [&](QDialog& d) {
        if (!qobject_cast<gui::PasswordPrompt*>(&d)) return 0;
        ++prompts;
        d.show();
        QTest::keyClicks(child<QLineEdit>(d, "txtPassword"), QStringLiteral("pw"));
        QTest::mouseClick(child<QPushButton>(d, "cmdOk"), Qt::LeftButton);
        return d.result();
    };
    gui::MessageBox::clearShown();
    QVERIFY(f.startOnTab(1));
    QCOMPARE(prompts, 1);
    QCOMPARE(f.window().windowTitle(), QStringLiteral("Velmora (read-only)"));
    QCOMPARE(gui::MessageBox::shown().size(), std::size_t(0));
    auto* diary = child<gui::DiaryPanel>(f.window(), "diaryTexts")->diaryBox();
    QCOMPARE(diary->toPlainText(), QStringLiteral("written before"));
    QCOMPARE(f.state().marks[3].kind, std::int16_t(1));
    QCOMPARE(child<QLabel>(f.window(), "lblLastDate")->text().isEmpty(), false);

    // The text boxes take no typing from the start, say why without a message, and
    // nothing keeps the user from another day, another tab or Exit.
    for (const char* name : {"txtDiary", "txtPlan"}) {
        auto* box = child<QPlainTextEdit>(f.window(), name);
        QVERIFY(box->isReadOnly());
        QVERIFY2(box->toolTip().contains(QStringLiteral("read-only")), qPrintable(box->toolTip()));
    }
    auto* banner = child<QLabel>(f.window(), "lblReadOnly");
    QVERIFY(banner->isVisible());
    QVERIFY2(banner->text().contains(QStringLiteral("read-only")), qPrintable(banner->text()));
    QTest::mouseClick(diary->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    typeText(diary, QStringLiteral(" and more"));
    QCOMPARE(diary->toPlainText(), QStringLiteral("written before"));
    QVERIFY(f.window().grab().save(ScreenshotFile(QStringLiteral("read-only-folder.png"))));
    f.clickDay({2024, 1, 20});
    QCOMPARE(f.state().selectedDate, (Date{2024, 1, 20}));
    f.window().tabs()->setCurrentIndex(4);
    QCOMPARE(f.window().tabs()->currentIndex(), 4);
    QCOMPARE(gui::MessageBox::shown().size(), std::size_t(0));
}

// The disk fills up while a text is being typed: leaving it offers to copy the
// text, save it to a file or discard it, then goes on; Cancel goes back to the text, once
// per click. Typing undone needs no save at all.
void TrustTest::anEditThatCannotBeSavedIsKeptElsewhereAndLeft() {
    GuiFixture f;
    QVERIFY(f.startOnTab(1));
    auto* diary = child<gui::DiaryPanel>(f.window(), "diaryTexts")->diaryBox();
    auto type = [&](const QString& text) {
        QTest::mouseClick(diary->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        typeText(diary, text);
    };
    const QString saved = QDir(QString::fromStdString(f.dir().string())).filePath(QStringLiteral("kept.txt"));
    gui::FileDialog::setAnswer([&](const gui::FileRequest& r) {
        return r.initialDir == QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) ? saved : QString();
    });
    FullDisk full;
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    gui::MessageBox::setAnswer([&](const gui::ShownMessage& m) {
        return m.title == QStringLiteral("Text not saved") ? answer : QMessageBox::Ok;
    });

    type(QStringLiteral("first words"));
    gui::MessageBox::clearShown();
    f.clickDay({2024, 1, 20});
    QCOMPARE(gui::MessageBox::shown().size(), std::size_t(1));
    QVERIFY2(gui::MessageBox::shown().front().text.contains(QStringLiteral("No space left on device")),
             qPrintable(gui::MessageBox::shown().front().text));
    QCOMPARE(f.state().selectedDate, f.today);
    QCOMPARE(diary->toPlainText(), QStringLiteral("first words"));

    struct Case {
        QMessageBox::StandardButton answer;
        Date to;
    };
    for (const Case& c : {Case{QMessageBox::Apply, {2024, 1, 20}}, Case{QMessageBox::Save, {2024, 1, 21}},
                          Case{QMessageBox::Discard, {2024, 1, 22}}}) {
        QTest::qWait(0);  // a new click
        if (c.answer != QMessageBox::Apply) type(QStringLiteral("more words"));
        answer = c.answer;
        f.clickDay(c.to);
        QCOMPARE(f.state().selectedDate, c.to);
        QCOMPARE(diary->toPlainText(), QString());
    }
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("first words"));
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()), QStringLiteral("more words"));

    // Typed and undone: nothing to save, nothing asked.
    gui::MessageBox::clearShown();
    type(QStringLiteral("x"));
    QTest::keyClick(diary, Qt::Key_Backspace);
    f.clickDay({2024, 1, 23});
    QCOMPARE(f.state().selectedDate, (Date{2024, 1, 23}));
    QCOMPARE(gui::MessageBox::shown().size(), std::size_t(0));
    gui::FileDialog::setAnswer({});

    // Exit with a text that cannot be saved: discarded, the program ends.
    QTest::qWait(0);
    type(QStringLiteral("last words"));
    answer = QMessageBox::Discard;
    f.exitProgram();
    QVERIFY(!f.window().isVisible());
}

void TrustTest::closingOnAMarkedDayOfAReadOnlyFolderSaysNothing() {
    GuiFixture f;
    std::ofstream(f.dir() / "diaryr.db", std::ios::binary) << Mark({2024, 1, 3}, 1);
    {
        Storage s(f.dir());
        KeySetup(s, "");
    }
    ReadOnlyMount readOnly;
    gui::MessageBox::clearShown();
    QVERIFY(f.startOnTab(4));
    f.clickDay({2024, 1, 3});
    // Closing stores the selected day's marks and the event suggestions: unchanged, they
    // need no write at all.
    f.window().close();
    QCOMPARE(gui::MessageBox::shown().size(), std::size_t(0));
    QCOMPARE(f.state().marks[3].kind, std::int16_t(1));
}

void TrustTest::damagedMarksAreToldOnceAndLeftOut() {
    GuiFixture f;
    std::ofstream(f.dir() / "diaryr.db", std::ios::binary)
        << Mark({2024, 1, 3}, 1) << Mark({2023, 12, 4}, 1) << Mark({2024, 1, 9}, 12345) << MarkOnDay(2147480000, 1)
        << std::string(50, 'x');
    gui::MessageBox::clearShown();
    QVERIFY(f.startOnTab(4));
    QCOMPARE(gui::MessageBox::shown().size(), std::size_t(1));
    const QString message = gui::MessageBox::shown().front().text;
    QVERIFY2(message.contains(QStringLiteral("diaryr.db")) && message.contains(QStringLiteral("backup")),
             qPrintable(message));
    QCOMPARE(f.state().marks[9].kind, std::int16_t(0));
    QCOMPARE(child<QLabel>(f.window(), "lblPeriod")->text(), QStringLiteral("30"));
    QCOMPARE(child<QLabel>(f.window(), "lblMaxPeriod")->text(), QStringLiteral("30"));
    QVERIFY(f.window().grab().save(ScreenshotFile(QStringLiteral("damaged-marks.png"))));
}

void TrustTest::damageIsToldOnceTheWindowIsShown() {
    GuiFixture f;
    std::ofstream(f.dir() / "diaryr.db", std::ios::binary) << Mark({2024, 1, 3}, 1) << std::string(50, 'x');
    gui::MessageBox::clearShown();
    gui::StartOptions o;
    o.dataDir = f.dir();
    o.useTray = false;
    o.clock = [t = f.today] { return DateTime{t, 10, 30, 0}; };
    gui::MainWindow window(std::move(o));
    QVERIFY(window.load());
    // The check waits for the first paint: nothing stands between the user and the window.
    QCOMPARE(gui::MessageBox::shown().size(), std::size_t(0));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.finishStartChecks();
    QCOMPARE(gui::MessageBox::shown().size(), std::size_t(1));
    QCOMPARE(gui::MessageBox::shown().front().title, QStringLiteral("Damaged data files"));
    QVERIFY(gui::MessageBox::shown().front().text.contains(QStringLiteral("diaryr.db")));
}

void TrustTest::anUndoneChangeIsToldAsNoDamage() {
    GuiFixture f;
    {
        // Another program stopped in the middle of saving a diary text: its journal is left.
        // The diary holds texts already, so the start reads it from the first moment.
        Storage s(f.dir());
        QVERIFY(WriteDayText(s, {2024, 1, 4}, "Diary", "written before"));
        test::FaultyIo stop(test::FaultyIo::Mode::Stop, 3);
        WriteDayText(s, {2024, 1, 5}, "Diary", std::string(900, 'x'));
    }
    gui::MessageBox::clearShown();
    QVERIFY(f.startOnTab(4));
    QCOMPARE(gui::MessageBox::shown().size(), std::size_t(1));
    const gui::ShownMessage message = gui::MessageBox::shown().front();
    QCOMPARE(message.title, QStringLiteral("Unfinished change undone"));
    // Restoring a backup would throw away newer entries for nothing.
    QVERIFY2(!message.text.contains(QStringLiteral("damaged")) && !message.text.contains(QStringLiteral("backup")),
             qPrintable(message.text));
}

void TrustTest::anUnfinishedChangeOnAReadOnlyFolderIsSaidAndNothingShown() {
    GuiFixture f;
    testing::SeedDiary(f, "written before", "pw");
    {
        test::FaultyIo stop(test::FaultyIo::Mode::Stop, 3);
        Storage s(f.dir());
        WriteDayText(s, f.today, "Diary", std::string(900, 'x'));
    }
    ReadOnlyMount readOnly;
    int prompts = 0;
    f.modal = [&](QDialog&) { return ++prompts, 0; };
    gui::MessageBox::clearShown();
    // An empty calendar would look like lost data: the program says why and ends.
    QVERIFY(!f.startOnTab(1));
    QCOMPARE(prompts, 0);
    QCOMPARE(gui::MessageBox::shown().size(), std::size_t(1));
    const QString message = gui::MessageBox::shown().front().text;
    QVERIFY2(message.contains(QStringLiteral("cannot be undone while the folder is read-only")), qPrintable(message));
}

QTEST_MAIN(TrustTest)
#include "tst_trust.moc"
