// Restoring a backup from the settings frame: the list, the question, the restore and
// everything shown read again; an edit in progress is stored first and backed up.
#include <QDir>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <fstream>

#include "core/backup/Backups.h"
#include "core/crypto/clsR.h"
#include "core/storage/DayStore.h"
#include "gui/ui/MessageBox.h"
#include "support/DiaryHelpers.h"
#include "support/GuiFixture.h"

using namespace velmora;
using velmora::testing::child;
using velmora::testing::Cli;
using velmora::testing::DiaryBox;
using velmora::testing::GuiFixture;
using velmora::testing::Stored;
using velmora::testing::typeText;

namespace {

// Index passed to startOnTab in every test here; DiaryBox(f) is then read and typed into on that
// tab.
constexpr int kDiaryTab = 1;

}  // namespace

// Each slot builds its own GuiFixture, so every test starts on a fresh temporary folder with the
// fixed date 2024-01-15.
class BackupTest : public QObject {
    Q_OBJECT
private slots:
    // The message-box answer and the record of shown messages are static, so they are reset after
    // each slot; otherwise one test's answer and message count would carry into the next test's
    // size checks.
    void cleanup() {
        gui::MessageBox::setAnswer(nullptr);
        gui::MessageBox::clearShown();
    }

    void restoreFromTheSettingsFrame() {
        GuiFixture f;
        Cli(f, {QStringLiteral("write-day"), QStringLiteral("2024-01-15"), QStringLiteral("diary"),
                QStringLiteral("Old text")});
        QVERIFY(f.startOnTab(kDiaryTab));
        QCOMPARE(DiaryBox(f)->toPlainText(), QStringLiteral("Old text"));
        // A second backup beside the daily one the start made, which is why the list later holds
        // exactly two entries.
        const BackupResult made = MakeBackup(f.window().storage().folder(), DateTime{f.today, 8, 0, 0}, "manual");
        QVERIFY2(made.ok, made.error.c_str());

        // Typed, not yet stored, when the restore is chosen.
        DiaryBox(f)->setFocus();
        // Selecting all first makes the typing replace "Old text" rather than add to it.
        DiaryBox(f)->selectAll();
        typeText(DiaryBox(f), QStringLiteral("New text"));
        QStringList listed;
        // Answers the backup list window: it records the entries, shows the window only so that
        // grab() has something to draw, and accepts with whichever entry the list has current.
        f.modal = [&](QDialog& d) {
            auto* list = child<QListWidget>(d, "lstBackups");
            for (int i = 0; i < list->count(); ++i) listed << list->item(i)->text();
            d.show();
            QDir().mkpath(QStringLiteral(VELMORA_SCREENSHOT_DIR));
            d.grab().save(QStringLiteral(VELMORA_SCREENSHOT_DIR "/restore-list.png"));
            return int(QDialog::Accepted);
        };
        // Yes answers every message, both the restore question and the closing notice.
        gui::MessageBox::setAnswer([](const gui::ShownMessage&) { return QMessageBox::Yes; });
        child<QPushButton>(f.window(), "cmdRestore")->click();

        // The day's backup the start made, and the manual one.
        QCOMPARE(listed.size(), 2);
        QVERIFY2(listed.join(QLatin1Char('\n')).contains(QStringLiteral("(manual)")), qPrintable(listed.join(' ')));
        QCOMPARE(DiaryBox(f)->toPlainText(), QStringLiteral("Old text"));
        QCOMPARE(Stored(f, f.today), std::string("Old text"));
        const auto& shown = gui::MessageBox::shown();
        QVERIFY(!shown.empty());
        QVERIFY2(shown.front().text.startsWith(QStringLiteral("Restore the backup of")),
                 qPrintable(shown.front().text));
        QVERIFY2(shown.back().text.endsWith(QStringLiteral("was restored.")), qPrintable(shown.back().text));
        // The edit went into the backup made before the restore.
        const std::vector<BackupInfo> backups = ListBackups(f.dir());
        QCOMPARE(backups.back().manifest.reason, std::string("before restore"));
        // The backup folder is opened as a store of its own; its diary text is kept encrypted
        // under the data key, hence DecryptStored.
        Storage safety(f.dir() / "backups" / backups.back().id);
        QCOMPARE(DecryptStored(ReadDayText(safety, f.today, "Diary"), f.state().dataKey), std::string("New text"));
    }

    void answeringNoChangesNothing() {
        GuiFixture f;
        Cli(f, {QStringLiteral("write-day"), QStringLiteral("2024-01-15"), QStringLiteral("diary"),
                QStringLiteral("Old text")});
        QVERIFY(f.startOnTab(kDiaryTab));
        const BackupResult made = MakeBackup(f.window().storage().folder(), DateTime{f.today, 8, 0, 0}, "manual");
        QVERIFY(made.ok);
        // "Kept" is written after the manual backup, so a restore would bring "Old text" back;
        // seeing "Kept" afterwards proves nothing was restored.
        QVERIFY(WriteDayText(f.window().storage(), f.today, "Diary", EncryptForStorage("Kept", f.state().dataKey)));
        // A safety backup made in spite of No would raise this count.
        const std::size_t before = ListBackups(f.dir()).size();
        f.modal = [](QDialog&) { return int(QDialog::Accepted); };
        gui::MessageBox::setAnswer([](const gui::ShownMessage&) { return QMessageBox::No; });
        child<QPushButton>(f.window(), "cmdRestore")->click();
        QCOMPARE(Stored(f, f.today), std::string("Kept"));
        QCOMPARE(ListBackups(f.dir()).size(), before);
    }

    // The start backs the folder up once the window is painted; the first change of the
    // day then finds today's backup there and makes none.
    void theStartMakesTheDaysBackupAndTheFirstChangeNone() {
        GuiFixture f;
        Cli(f, {QStringLiteral("write-day"), QStringLiteral("2024-01-14"), QStringLiteral("diary"),
                QStringLiteral("Yesterday")});
        QVERIFY(f.startOnTab(kDiaryTab));
        // Only the start's daily backup exists here, because the text written through Cli is not a
        // backup.
        QCOMPARE(ListBackups(f.dir()).size(), std::size_t(1));
        const BackupManifest made = ListBackups(f.dir()).front().manifest;
        QCOMPARE(made.reason, std::string("daily"));
        QVERIFY(made.time.date == f.today);
        DiaryBox(f)->setFocus();
        typeText(DiaryBox(f), QStringLiteral("Typed today"));
        // Forces the typed text to be stored now; the unchanged count then shows that this first
        // change found today's backup.
        QVERIFY(f.window().finishPendingEdits());
        QCOMPARE(Stored(f, f.today), std::string("Typed today"));
        QCOMPARE(ListBackups(f.dir()).size(), std::size_t(1));
        QCOMPARE(gui::MessageBox::shown().size(), std::size_t(0));
    }

    // The text typed is stored; the failed backup is told after the save, once.
    void aFailedDailyBackupIsToldAndTheTextIsStored() {
        GuiFixture f;
        Cli(f, {QStringLiteral("write-day"), QStringLiteral("2024-01-14"), QStringLiteral("diary"),
                QStringLiteral("Yesterday")});
        // A plain file where the backups folder would go makes every backup fail.
        std::ofstream(f.dir() / "backups") << "a file where the backups folder belongs";
        QVERIFY(f.startOnTab(kDiaryTab));
        // Ok dismisses the failure notice.
        gui::MessageBox::setAnswer([](const gui::ShownMessage&) { return QMessageBox::Ok; });
        DiaryBox(f)->setFocus();
        typeText(DiaryBox(f), QStringLiteral("Typed today"));
        QVERIFY(f.window().finishPendingEdits());
        QCOMPARE(Stored(f, f.today), std::string("Typed today"));
        // The notice is queued to come after the save, so the check waits for it instead of
        // reading the count at once.
        QTRY_COMPARE(gui::MessageBox::shown().size(), std::size_t(1));
        QVERIFY2(gui::MessageBox::shown()[0].text.startsWith(QStringLiteral("No backup could be made")),
                 qPrintable(gui::MessageBox::shown()[0].text));
        // A second change must not repeat the notice.
        typeText(DiaryBox(f), QStringLiteral(" and more"));
        QVERIFY(f.window().finishPendingEdits());
        QCoreApplication::processEvents();  // a second message would be queued by now
        QCOMPARE(gui::MessageBox::shown().size(), std::size_t(1));
    }
};

// Creates the application and runs each private slot in turn, with cleanup after each one.
QTEST_MAIN(BackupTest)
#include "tst_backup.moc"
