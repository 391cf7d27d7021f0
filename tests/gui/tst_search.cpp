// Search and save as text on the Diary and Note panels: the order of the hits with its
// wrap-around, "Not found!", the choice window, and the files written (or told failed).
#include <QAction>
#include <QDate>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <algorithm>

#include "core/crypto/clsR.h"
#include "core/notebook/NoteStore.h"
#include "core/storage/DayStore.h"
#include "gui/diary/DiaryPanel.h"
#include "gui/diary/DiarySearchTools.h"
#include "gui/notebook/NotePanel.h"
#include "gui/notebook/NoteSearchTools.h"
#include "gui/search/SaveChoiceDialog.h"
#include "gui/ui/CommonDlg.h"
#include "gui/ui/MessageBox.h"
#include "support/GuiFixture.h"

using namespace velmora;
using velmora::testing::GuiFixture;

namespace {

const QString kNotFound = QStringLiteral("Not found!");

// The choice window answers with the button of that object name; the Save As dialog with file.
void Answer(GuiFixture& f, const char* button, const QString& file) {
    f.modal = [button](QDialog& d) {
        if (d.objectName() != QLatin1String("Dialog")) return 0;
        d.findChild<QPushButton*>(QString::fromLatin1(button))->click();
        return d.result();
    };
    gui::CommonDlg::setAnswer([file](gui::CommonDialogKind kind, gui::CommonDlg& d) {
        if (kind != gui::CommonDialogKind::Save || file.isEmpty()) return false;
        d.FileName = file;
        return true;
    });
}

std::string LongDate(const Date& d) {
    return QLocale().toString(QDate(d.year, d.month, d.day), QLocale::LongFormat).toStdString();
}

}  // namespace

class SearchTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() {
        gui::CommonDlg::setAnswer({});
        gui::CommonDlg::clearShown();
    }
    void diarySearchOrderAndWrapAround();
    void noteSearchStopsBeforeTheSelectedPage();
    void saveDiaryOneAndAll();
    void saveNotebookAndFailures();
    void theClearButtonComesWithTheFirstText();

private:
    // A folder whose diary holds these Diary texts, written in this order, started afresh.
    static void startWithDiary(GuiFixture& f, const std::vector<std::pair<Date, std::string>>& texts) {
        QVERIFY(f.start());
        for (const auto& [date, text] : texts)
            QVERIFY(WriteDayText(f.window().storage(), date, "Diary", EncryptString(text, f.state().dataKey)));
        QVERIFY(f.start());
        f.window().tabs()->setCurrentIndex(1);
        QCoreApplication::processEvents();
    }
    static gui::DiarySearchTools* diaryTools(GuiFixture& f) { return f.window().findChild<gui::DiarySearchTools*>(); }
    static gui::DiaryPanel* diary(GuiFixture& f) { return f.window().findChild<gui::DiaryPanel*>(); }
    static void searchDiary(GuiFixture& f, const QString& word) {
        gui::DiarySearchTools* tools = diaryTools(f);
        tools->searchBox()->setText(word);
        QTest::mouseClick(tools->searchButton(), Qt::LeftButton);
    }
    static QString selection(QPlainTextEdit* box) { return box->textCursor().selectedText(); }
    static void screenshot(GuiFixture& f, const QString& name) {
        const QString dir = QStringLiteral(VELMORA_SCREENSHOT_DIR);
        QDir().mkpath(dir);
        f.window().grab().save(dir + QLatin1Char('/') + name);
    }
};

void SearchTest::diarySearchOrderAndWrapAround() {
    GuiFixture f;
    startWithDiary(f, {{{2024, 1, 10}, "apple pie and apple juice"},
                       {{2024, 1, 12}, "no fruit\r\nbut an Apple"},
                       {{2024, 1, 3}, "Green APPLE"}});
    f.clickDay({2024, 1, 10});
    QPlainTextEdit* box = diary(f)->diaryBox();

    // Two hits in the selected day, one after the other.
    searchDiary(f, QStringLiteral("  apple "));
    QCOMPARE(selection(box), QStringLiteral("apple"));
    QCOMPARE(box->textCursor().selectionStart(), 0);
    QVERIFY(box->hasFocus());
    searchDiary(f, QStringLiteral("apple"));
    QCOMPARE(box->textCursor().selectionStart(), 14);

    // Then the next days in the list's order; a line break before the hit counts once.
    searchDiary(f, QStringLiteral("apple"));
    QCOMPARE(f.state().selectedDate, (Date{2024, 1, 12}));
    QCOMPARE(box->toPlainText(), QStringLiteral("no fruit\nbut an Apple"));
    QCOMPARE(selection(box), QStringLiteral("Apple"));
    QCOMPARE(box->textCursor().selectionStart(), 16);
    screenshot(f, QStringLiteral("search-diary.png"));
    searchDiary(f, QStringLiteral("apple"));
    QCOMPARE(f.state().selectedDate, (Date{2024, 1, 3}));
    QCOMPARE(selection(box), QStringLiteral("APPLE"));
    // The list wraps around to the first day.
    searchDiary(f, QStringLiteral("apple"));
    QCOMPARE(f.state().selectedDate, (Date{2024, 1, 10}));
    QCOMPARE(box->textCursor().selectionStart(), 0);
    QVERIFY(gui::MessageBox::shown().empty());
    QCOMPARE(f.modalCalls, 0);

    // A word nowhere in the diary, and a word of blanks.
    searchDiary(f, QStringLiteral("banana"));
    QCOMPARE(gui::MessageBox::shown().size(), std::size_t(1));
    QCOMPARE(gui::MessageBox::shown().back().text, kNotFound);
    QCOMPARE(gui::MessageBox::shown().back().title, QStringLiteral("Velmora"));
    searchDiary(f, QStringLiteral("   "));
    QCOMPARE(gui::MessageBox::shown().size(), std::size_t(1));

    // Enter in the search box searches as the button does; the selected day again first.
    QCOMPARE(diaryTools(f)->searchState().diaryHit, 0);
    diaryTools(f)->searchBox()->setText(QStringLiteral("juice"));
    QTest::keyClick(diaryTools(f)->searchBox(), Qt::Key_Return);
    QCOMPARE(selection(box), QStringLiteral("juice"));
}

void SearchTest::noteSearchStopsBeforeTheSelectedPage() {
    GuiFixture f;
    QVERIFY(f.start());
    // A copy: the restart below replaces the window that holds the state.
    const std::string key = f.state().dataKey;
    QVERIFY(LeaveNotePage(f.window().storage(), key, 1, "A", "one kiwi", true).ok);
    QVERIFY(f.start());
    f.window().tabs()->setCurrentIndex(5);
    QCoreApplication::processEvents();
    auto* panel = f.window().findChild<gui::NotePanel*>();
    auto* tools = f.window().findChild<gui::NoteSearchTools*>();
    QCOMPARE(panel->notebook(), 1);
    QCOMPARE(panel->letters()->currentRow(), 0);
    auto search = [&] {
        tools->searchBox()->setText(QStringLiteral("KIWI"));
        QTest::mouseClick(tools->searchButton(), Qt::LeftButton);
    };
    // Only on the selected page, once: found, then "Not found!", then found again.
    search();
    QCOMPARE(panel->pageBox()->textCursor().selectedText(), QStringLiteral("kiwi"));
    search();
    QCOMPARE(gui::MessageBox::shown().size(), std::size_t(1));
    QCOMPARE(gui::MessageBox::shown().back().text, kNotFound);
    search();
    QCOMPARE(panel->pageBox()->textCursor().selectedText(), QStringLiteral("kiwi"));
    QCOMPARE(panel->pageBox()->textCursor().selectionStart(), 4);

    // On another page of the same notebook the search moves there, and back.
    QVERIFY(LeaveNotePage(f.window().storage(), key, 1, "C", "kiwi two", true).ok);
    QVERIFY(LeaveNotePage(f.window().storage(), key, 2, "B", "kiwi elsewhere", true).ok);
    search();
    QCOMPARE(panel->letters()->currentRow(), 2);
    QCOMPARE(panel->pageBox()->toPlainText(), QStringLiteral("kiwi two"));
    QCOMPARE(panel->pageBox()->textCursor().selectionStart(), 0);
    screenshot(f, QStringLiteral("search-note.png"));
    search();
    QCOMPARE(panel->letters()->currentRow(), 0);
    QCOMPARE(panel->pageBox()->textCursor().selectionStart(), 4);
    QCOMPARE(gui::MessageBox::shown().size(), std::size_t(1));
}

void SearchTest::saveDiaryOneAndAll() {
    GuiFixture f;
    startWithDiary(f, {{{2024, 1, 10}, "Tenth  "}, {{2024, 1, 3}, "Third\r\nday"}});
    QVERIFY(WriteDayText(f.window().storage(), {2024, 1, 3}, "Plan", EncryptString("Shop", f.state().dataKey)));
    f.clickDay({2024, 1, 10});
    gui::DiarySearchTools* tools = diaryTools(f);
    QTemporaryDir out;

    // Cancel in the choice window: no Save As dialog, no file.
    Answer(f, "CancelButton", out.filePath(QStringLiteral("none.txt")));
    QTest::mouseClick(tools->saveButton(), Qt::LeftButton);
    QCOMPARE(f.modalCalls, 1);
    QVERIFY(gui::CommonDlg::shown().empty());
    QVERIFY(!QFile::exists(out.filePath(QStringLiteral("none.txt"))));

    // One record: the box's text as shown, edits included, trimmed.
    diary(f)->diaryBox()->setPlainText(QStringLiteral("  Tenth\nedited "));
    const QString one = out.filePath(QStringLiteral("one.txt"));
    Answer(f, "cmdOne", one);
    QTest::mouseClick(tools->saveButton(), Qt::LeftButton);
    const gui::CommonDlgProperties& asked = gui::CommonDlg::shown().back().properties;
    QCOMPARE(asked.DialogTitle, QStringLiteral("Save As"));
    QCOMPARE(asked.Filter, QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*"));
    QCOMPARE(asked.DefaultExt, QStringLiteral("txt"));
    QFile oneFile(one);
    QVERIFY(oneFile.open(QIODevice::ReadOnly));
    QCOMPARE(oneFile.readAll().toStdString(), LongDate({2024, 1, 10}) + "\r\nTenth\r\nedited\r\n");

    // All records: calendar order, each with its date, Diary and Plan, and a line of hyphens.
    const QString all = out.filePath(QStringLiteral("all.txt"));
    Answer(f, "cmdAll", all);
    QTest::mouseClick(tools->saveButton(), Qt::LeftButton);
    QFile allFile(all);
    QVERIFY(allFile.open(QIODevice::ReadOnly));
    const std::string line(60, '-');
    QCOMPARE(allFile.readAll().toStdString(),
             "\r\n" + LongDate({2024, 1, 3}) + "\r\nDiary:\r\nThird\r\nday\r\nPlan:\r\nShop\r\n\r\n" + line + "\r\n" +
                 LongDate({2024, 1, 10}) + "\r\nDiary:\r\nTenth\r\n\r\n" + line + "\r\n");
    QVERIFY(gui::MessageBox::shown().empty());

    // One record of an empty day writes no file and says so.
    f.clickDay({2024, 1, 20});
    const QString empty = out.filePath(QStringLiteral("empty.txt"));
    Answer(f, "cmdOne", empty);
    QTest::mouseClick(tools->saveButton(), Qt::LeftButton);
    QVERIFY(!QFile::exists(empty));
    QCOMPARE(gui::MessageBox::shown().size(), std::size_t(1));
}

void SearchTest::saveNotebookAndFailures() {
    GuiFixture f;
    QVERIFY(f.start());
    f.window().tabs()->setCurrentIndex(5);
    QCoreApplication::processEvents();
    auto* tools = f.window().findChild<gui::NoteSearchTools*>();
    auto* panel = f.window().findChild<gui::NotePanel*>();
    QTemporaryDir out;

    // All pages of an empty notebook: a file with one line break.
    const QString all = out.filePath(QStringLiteral("empty-notebook.txt"));
    Answer(f, "cmdAll", all);
    QTest::mouseClick(tools->saveButton(), Qt::LeftButton);
    QFile allFile(all);
    QVERIFY(allFile.open(QIODevice::ReadOnly));
    QCOMPARE(allFile.readAll(), QByteArray("\r\n"));

    // The shown page: its letter and text.
    panel->letters()->setCurrentRow(2);
    panel->pageBox()->setPlainText(QStringLiteral("caf\u00e9 list"));
    const QString one = out.filePath(QStringLiteral("page.txt"));
    Answer(f, "cmdOne", one);
    QTest::mouseClick(tools->saveButton(), Qt::LeftButton);
    QFile oneFile(one);
    QVERIFY(oneFile.open(QIODevice::ReadOnly));
    QCOMPARE(oneFile.readAll(), QByteArray("C\r\ncaf\xe9 list\r\n"));  // one byte per character

    // A file that cannot be replaced (here a folder of that name) is told with its name
    // and the reason; nothing is left behind.
    const QString folder = out.filePath(QStringLiteral("taken.txt"));
    QVERIFY(QDir().mkdir(folder));
    Answer(f, "cmdOne", folder);
    QTest::mouseClick(tools->saveButton(), Qt::LeftButton);
    QCOMPARE(gui::MessageBox::shown().size(), std::size_t(1));
    const QString text = gui::MessageBox::shown().back().text;
    QVERIFY2(text.contains(folder) && text.contains(QStringLiteral("Is a directory")), qPrintable(text));
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);

    // A folder that does not exist.
    const QString missing = out.filePath(QStringLiteral("no/such/folder.txt"));
    Answer(f, "cmdAll", missing);
    QTest::mouseClick(tools->saveButton(), Qt::LeftButton);
    QCOMPARE(gui::MessageBox::shown().size(), std::size_t(2));
    QVERIFY(gui::MessageBox::shown().back().text.contains(missing));
}

// The clear button is made when the box first holds text, and then behaves as Qt's own.
void SearchTest::theClearButtonComesWithTheFirstText() {
    GuiFixture f;
    startWithDiary(f, {});
    QLineEdit* box = diaryTools(f)->searchBox();
    auto clearAction = [box] { return box->findChild<QAction*>(QStringLiteral("_q_qlineeditclearaction")); };
    QVERIFY(!clearAction());
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("pie"));
    QAction* clear = clearAction();
    QVERIFY(clear);
    QCOMPARE(clear->text(), QStringLiteral("Clear search"));
    const QList<QToolButton*> buttons = box->findChildren<QToolButton*>();
    const auto shown = std::find_if(buttons.begin(), buttons.end(), [](QToolButton* b) { return b->isVisible(); });
    QVERIFY(shown != buttons.end());
    screenshot(f, QStringLiteral("search-clear-button.png"));
    QTest::mouseClick(*shown, Qt::LeftButton);
    QCOMPARE(box->text(), QString());
}

QTEST_MAIN(SearchTest)
#include "tst_search.moc"
