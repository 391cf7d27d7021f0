// Another process changes the data folder while the program is open: the program shows it
// within a second, keeps what the user is typing, asks before its save would overwrite a
// text changed elsewhere, and keeps the text in its box when a save fails.
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTest>

#include "core/crypto/clsR.h"
#include "core/storage/DayStore.h"
#include "gui/calendar/CalendarPanel.h"
#include "gui/calendar/MonthView.h"
#include "gui/diary/DiaryPanel.h"
#include "gui/shell/FolderWatcher.h"
#include "gui/ui/MessageBox.h"
#include "support/DiaryHelpers.h"
#include "support/FaultyIo.h"
#include "support/GuiFixture.h"

using namespace velmora;
using velmora::testing::child;
using velmora::testing::Cli;
using velmora::testing::DiaryBox;
using velmora::testing::GuiFixture;
using velmora::testing::Stored;
using velmora::testing::typeText;

namespace {

constexpr int kDiaryTab = 1;

}  // namespace

class RefreshTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() {
        gui::MessageBox::setAnswer(nullptr);
        gui::MessageBox::clearShown();
    }

    void changesElsewhereShowWithinASecond() {
        GuiFixture f;
        QVERIFY(f.startOnTab(kDiaryTab));
        const Date today = f.today;
        Cli(f, {QStringLiteral("write-day"), QStringLiteral("2024-01-15"), QStringLiteral("diary"),
                QStringLiteral("Written elsewhere")});
        Cli(f, {QStringLiteral("mark"), QStringLiteral("2024-01-10"), QStringLiteral("first")});
        // The file watcher notices by itself.
        QTRY_COMPARE_WITH_TIMEOUT(DiaryBox(f)->toPlainText(), QStringLiteral("Written elsewhere"), 1500);
        QCOMPARE(f.state().marks[10].kind, std::int16_t(1));
        QCOMPARE(f.state().stats.lastStart, (Date{2024, 1, 10}));
        auto* list = f.window().list(QStringLiteral("lstDiary"));
        QCOMPARE(list->count(), 1);
        QVERIFY(list->item(0)->text().endsWith(QStringLiteral("Written elsewhere")));
        QCOMPARE(Stored(f, today), std::string("Written elsewhere"));
    }

    // A file-sync tool replaces a record file by renaming a new one over it.
    void aFileReplacedByRenameIsReopened() {
        GuiFixture f;
        QVERIFY(f.startOnTab(kDiaryTab));
        Cli(f, {QStringLiteral("write-day"), QStringLiteral("2024-01-15"), QStringLiteral("diary"),
                QStringLiteral("Before")});
        f.window().folderWatcher()->lookNow();
        QCOMPARE(DiaryBox(f)->toPlainText(), QStringLiteral("Before"));
        // The same folder elsewhere, with another text, synced in by a rename.
        const std::filesystem::path other = f.dir() / "synced";
        std::filesystem::create_directories(other);
        for (const char* name : {"diarym.db", "notem.db"}) std::filesystem::copy_file(f.dir() / name, other / name);
        QProcess p;
        p.start(QStringLiteral(VELMORA_CLI_PATH),
                {QStringLiteral("--data-dir"), QString::fromStdString(other.string()), QStringLiteral("write-day"),
                 QStringLiteral("2024-01-15"), QStringLiteral("diary"), QStringLiteral("After the sync")});
        QVERIFY(p.waitForFinished(30000));
        std::filesystem::rename(other / "diarym.db", f.dir() / "diarym.db");
        QTRY_COMPARE_WITH_TIMEOUT(DiaryBox(f)->toPlainText(), QStringLiteral("After the sync"), 1500);
    }

    void anEditInProgressIsKeptAndTheSaveAsks() {
        GuiFixture f;
        QVERIFY(f.startOnTab(kDiaryTab));
        QPlainTextEdit* box = DiaryBox(f);
        QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        typeText(box, QStringLiteral("Mine"));
        Cli(f, {QStringLiteral("write-day"), QStringLiteral("2024-01-15"), QStringLiteral("diary"),
                QStringLiteral("Theirs")});
        f.window().folderWatcher()->lookNow();
        // What the user is typing stays; nothing was stored over the other text yet.
        QCOMPARE(box->toPlainText(), QStringLiteral("Mine"));
        QCOMPARE(Stored(f, f.today), std::string("Theirs"));

        // Leaving the box asks; Save keeps the user's text.
        gui::MessageBox::setAnswer([](const gui::ShownMessage&) { return QMessageBox::Save; });
        f.window().calendar()->view()->setFocus();
        QCOMPARE(gui::MessageBox::shown().size(), std::size_t(1));
        QVERIFY(gui::MessageBox::shown()[0].text.contains(QStringLiteral("changed by another program")));
        QCOMPARE(Stored(f, f.today), std::string("Mine"));

        // Again, and Discard: the box shows the other text, which stays stored.
        gui::MessageBox::clearShown();
        QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        typeText(box, QStringLiteral(" and more"));
        Cli(f, {QStringLiteral("write-day"), QStringLiteral("2024-01-15"), QStringLiteral("diary"),
                QStringLiteral("Theirs again")});
        gui::MessageBox::setAnswer([](const gui::ShownMessage&) { return QMessageBox::Discard; });
        f.window().calendar()->view()->setFocus();
        QCOMPARE(gui::MessageBox::shown().size(), std::size_t(1));
        QCOMPARE(box->toPlainText(), QStringLiteral("Theirs again"));
        QCOMPARE(Stored(f, f.today), std::string("Theirs again"));
        // A save of what was shown asks nothing.
        gui::MessageBox::clearShown();
        QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        typeText(box, QStringLiteral("!"));
        f.window().calendar()->view()->setFocus();
        QVERIFY(gui::MessageBox::shown().empty());
        QCOMPARE(Stored(f, f.today), std::string("Theirs again!"));
    }

    void aFailedSaveSaysWhyAndKeepsTheText() {
        GuiFixture f;
        QVERIFY(f.startOnTab(kDiaryTab));
        QPlainTextEdit* box = DiaryBox(f);
        QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        typeText(box, QStringLiteral("Keep me"));
        gui::MessageBox::setAnswer([](const gui::ShownMessage&) { return QMessageBox::Ok; });
        {
            // The disk is full at the first write of the save.
            test::FaultyIo full(test::FaultyIo::Mode::Fail, 1, ENOSPC);
            QVERIFY(!f.window().finishPendingEdits());
        }
        QCOMPARE(gui::MessageBox::shown().size(), std::size_t(1));
        QVERIFY2(gui::MessageBox::shown()[0].text.contains(QStringLiteral("No space left on device")),
                 qPrintable(gui::MessageBox::shown()[0].text));
        QCOMPARE(box->toPlainText(), QStringLiteral("Keep me"));
        QCOMPARE(Stored(f, f.today), std::string());
        // With room again, the same text is stored.
        QVERIFY(f.window().finishPendingEdits());
        QCOMPARE(Stored(f, f.today), std::string("Keep me"));
    }
};

QTEST_MAIN(RefreshTest)
#include "tst_refresh.moc"
