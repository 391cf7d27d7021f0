// The "Import 1.x file" button: the old files of a folder are merged, the window shows
// them at once, and a bad line is told with its file, line and what was already written.
#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <fstream>

#include "core/calendar/CycleStats.h"
#include "core/crypto/clsR.h"
#include "core/storage/DayStore.h"
#include "gui/import/ImportOldData.h"
#include "gui/settings/SettingsPanel.h"
#include "gui/statistic/StatisticTab.h"
#include "gui/ui/CommonDlg.h"
#include "gui/ui/MessageBox.h"
#include "support/GuiFixture.h"

using namespace velmora;
using velmora::testing::GuiFixture;

namespace {

// Old lines, scrambled by hand under the old key "613074": day 23745 is 5 January 2024
// (first day, intercourse "22:00", Diary "Hello" broken bar "world"), 23746 the 6th.
const char kDiaryDat[] =
    "23745,\"j\xaa\xa5j\xaa\xafji\",1,\"\",\"o\xb5}v\x83\x80p\x96\xbdp\x97\x80q\xa1\x83ok\"\r\n"
    "23746,\"\",2,\"\",\"\"\r\n";
// 23750 is 10 January 2024.
const char kEventsDat[] =
    "23750,\"Birthday\",\"Anna\",0\r\n"
    "23750,\"Holiday\",\"New moon\",0\r\n";

void Write(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

void AnswerOpen(const QString& file) {
    gui::CommonDlg::setAnswer([file](gui::CommonDialogKind kind, gui::CommonDlg& d) {
        if (kind != gui::CommonDialogKind::Open || file.isEmpty()) return false;
        d.FileName = file;
        return true;
    });
}

// Records the objects shown while it is installed.
class ShowSpy : public QObject {
public:
    QStringList shown;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && !o->objectName().isEmpty()) shown << o->objectName();
        return false;
    }
};

}  // namespace

class ImportTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() {
        gui::CommonDlg::setAnswer({});
        gui::CommonDlg::clearShown();
    }
    void importThroughTheButtonRefreshesTheWindow();
    void badLineIsToldWithWhatWasWritten();
    void largeFilesShowProgress();

private:
    static QPushButton* importButton(GuiFixture& f) { return f.window().statisticTab()->settings()->importButton(); }
    static void clickImport(GuiFixture& f) {
        f.window().tabs()->setCurrentIndex(4);
        QCoreApplication::processEvents();
        QTest::mouseClick(importButton(f), Qt::LeftButton);
    }
};

void ImportTest::importThroughTheButtonRefreshesTheWindow() {
    GuiFixture f;
    QVERIFY(f.start());
    QTemporaryDir old;
    const std::filesystem::path folder = old.path().toStdString();
    Write(folder / "diary.dat", kDiaryDat);
    Write(folder / "events.dat", kEventsDat);

    QVERIFY(importButton(f)->isEnabled());
    QCOMPARE(importButton(f)->text(), QStringLiteral("&Import 1.x file"));
    // Cancel does nothing.
    AnswerOpen(QString());
    clickImport(f);
    QVERIFY(gui::MessageBox::shown().empty());
    QCOMPARE(f.state().marks[5].kind, 0);

    // The settings file of the old folder points at it; it need not exist.
    AnswerOpen(old.filePath(QStringLiteral("Calendar.ini")));
    clickImport(f);
    const gui::CommonDlgProperties& asked = gui::CommonDlg::shown().back().properties;
    QCOMPARE(asked.DialogTitle, QStringLiteral("Import data files from old versions"));
    QCOMPARE(asked.Filter, QStringLiteral("Old Calendar Files |*.ini;*.dat;"));
    QCOMPARE(QApplication::overrideCursor(), nullptr);

    QCOMPARE(gui::MessageBox::shown().size(), std::size_t(1));
    QCOMPARE(gui::MessageBox::shown().back().text,
             QStringLiteral("The old files were imported: 2 marks, 1 diary text and 1 event."));
    // The shown month has the marks without another paint, and the statistics know them.
    QCOMPARE(f.state().marks[5].kind, 1);
    QCOMPARE(QString::fromStdString(f.state().marks[5].intercourse).trimmed(), QStringLiteral("22:00"));
    QCOMPARE(f.state().marks[6].kind, 2);
    QCOMPARE(f.state().stats.lastStart, (Date{2024, 1, 5}));
    const std::string diary = ReadDayText(f.window().storage(), {2024, 1, 5}, "Diary");
    QCOMPARE(DecryptString(diary, f.state().dataKey), std::string("Hello\r\nworld"));

    // A second import writes the same records again and no event twice.
    AnswerOpen(old.filePath(QStringLiteral("events.dat")));
    clickImport(f);
    QCOMPARE(gui::MessageBox::shown().back().text,
             QStringLiteral("The old files were imported: 2 marks, 1 diary text and 1 event."));
    QCOMPARE(f.readFile("eventsr.db").size(), std::size_t(190));
}

void ImportTest::badLineIsToldWithWhatWasWritten() {
    GuiFixture f;
    QVERIFY(f.start());
    QTemporaryDir old;
    const std::filesystem::path folder = old.path().toStdString();
    Write(folder / "diary.dat", kDiaryDat);
    Write(folder / "events.dat", std::string(kEventsDat) + "soon,\"Birthday\",\"Ben\",0\r\n");
    AnswerOpen(old.filePath(QStringLiteral("diary.dat")));
    clickImport(f);

    QCOMPARE(gui::MessageBox::shown().size(), std::size_t(1));
    const QString text = gui::MessageBox::shown().back().text;
    QVERIFY2(text.contains(QString::fromStdString((folder / "events.dat").string()) + QStringLiteral(", line 3")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("\"soon\"")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("2 marks, 1 diary texts, 0 events")), qPrintable(text));
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    // What the diary phase wrote is shown; nothing of the bad file was written.
    QCOMPARE(f.state().marks[5].kind, 1);
    QVERIFY(f.readFile("eventsr.db").empty());

    // A folder without the old files says so.
    QTemporaryDir empty;
    AnswerOpen(empty.filePath(QStringLiteral("Calendar.ini")));
    clickImport(f);
    QCOMPARE(gui::MessageBox::shown().size(), std::size_t(2));
    QVERIFY(gui::MessageBox::shown().back().text.contains(QStringLiteral("neither diary.dat nor events.dat")));
}

void ImportTest::largeFilesShowProgress() {
    GuiFixture f;
    QVERIFY(f.start());
    QTemporaryDir old;
    std::string big;
    // One mark a day for many years: past the size that earns a progress window.
    for (int day = 10000; big.size() < gui::ImportOldData::kLargeImport; day += 3)
        big += std::to_string(day) + ",\"\",1,\"\",\"\"\r\n";
    Write(std::filesystem::path(old.path().toStdString()) / "diary.dat", big);
    ShowSpy spy;
    qApp->installEventFilter(&spy);
    AnswerOpen(old.filePath(QStringLiteral("diary.dat")));
    clickImport(f);
    qApp->removeEventFilter(&spy);
    QVERIFY2(spy.shown.contains(QStringLiteral("dlgImportProgress")), qPrintable(spy.shown.join(',')));
    QVERIFY(gui::MessageBox::shown().back().text.startsWith(QStringLiteral("The old files were imported")));

    // Small files go without one.
    QTemporaryDir small;
    Write(std::filesystem::path(small.path().toStdString()) / "diary.dat", kDiaryDat);
    spy.shown.clear();
    qApp->installEventFilter(&spy);
    AnswerOpen(small.filePath(QStringLiteral("diary.dat")));
    clickImport(f);
    qApp->removeEventFilter(&spy);
    QVERIFY(!spy.shown.contains(QStringLiteral("dlgImportProgress")));
}

QTEST_MAIN(ImportTest)
#include "tst_import.moc"
