// The Note tab over a temporary data folder: pages under letters and notebooks, the
// remembered letter, emptied pages, captions, refused characters and the note font.
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "core/notebook/NoteStore.h"
#include "core/storage/FileIo.h"
#include "gui/notebook/NotePanel.h"
#include "gui/ui/CommonDlg.h"
#include "gui/ui/MessageBox.h"
#include "support/GuiFixture.h"

#include <cerrno>

using namespace velmora;
using velmora::testing::GuiFixture;

namespace {

using velmora::testing::child;
using velmora::testing::typeText;

// Finds the Note panel by its object name "tabNote". The notebook list is the window's "lstNote"
// in the list area.
gui::NotePanel& panel(GuiFixture& f) { return *child<gui::NotePanel>(f.window(), "tabNote"); }
QListWidget* notebooks(GuiFixture& f) { return f.window().list(QStringLiteral("lstNote")); }

// Clicks the centre of the row's rectangle on the viewport, so selection runs through the same
// mouse path as a user's click. The row must be scrolled into view.
void clickRow(QListWidget* list, int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(row)).center());
}

void typeInto(QPlainTextEdit* box, const QString& text) {
    // The click at (20, 20) focuses the box and places the caret before any text is typed.
    QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    typeText(box, text);
}

// A disk that filled up under the running program: no byte can be written.
class FullDisk : public FileIo {
public:
    // The constructor installs this object for file I/O and keeps the previous one. The destructor
    // puts it back, so the full disk lasts only while the object is in scope. Only pwrite is
    // overridden.
    FullDisk() { previous_ = SetIo(this); }
    ~FullDisk() override { SetIo(previous_); }
    ssize_t pwrite(int, const void*, std::size_t, off_t) override {
        errno = ENOSPC;
        return -1;
    }

private:
    FileIo* previous_ = nullptr;
};

// Notebook numbers start at 1: list row 0 is notebook 1.
std::string page(GuiFixture& f, int notebook, const char* letter) {
    return ReadNotePage(f.window().storage(), f.state().dataKey, notebook, letter);
}

}  // namespace

class NotePanelTest : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test and clears the common-dialog answer, so the font hook from one test is
    // not used by the next.
    void cleanup() { gui::CommonDlg::setAnswer({}); }
    void startShowsTheTwentyNotebooks();
    void pageMSurvivesASwitchToAnotherNotebookAndBack();
    void emptiedPageIsStoredEmpty();
    void captionsAndTheDefaultAfterARestart();
    void charactersTheFilesCannotHoldAreRefusedAndKept();
    void noteFontChangesThePageAndThePreview();
    void aPageThatCannotBeSavedWaitsOrIsLetGo();
};

void NotePanelTest::startShowsTheTwentyNotebooks() {
    GuiFixture f;
    QVERIFY(f.startOnTab(5));
    gui::NotePanel& p = panel(f);
    QListWidget* list = notebooks(f);
    QVERIFY(list->isVisible());
    QCOMPARE(list->count(), 20);
    QCOMPARE(list->item(0)->text(), QStringLiteral("Phone"));
    QCOMPARE(list->item(5)->text(), QStringLiteral("Letters"));
    QCOMPARE(list->item(19)->text(), QStringLiteral("Book #20"));
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(p.captionBox()->text(), QStringLiteral("Phone"));
    QVERIFY(p.captionBox()->isReadOnly());
    // There are 26 letter rows, A to Z, and A is current at start.
    QCOMPARE(p.letters()->count(), 26);
    QCOMPARE(p.letters()->currentItem()->text(), QStringLiteral("A"));
    // Save stays disabled until the page is edited.
    QVERIFY(!p.saveButton()->isEnabled());
    // The first selection at start-up remembers no letter for a notebook shown before.
    QCOMPARE(ReadNoteField(f.window().storage(), 1, "LPos"), std::string());
}

void NotePanelTest::pageMSurvivesASwitchToAnotherNotebookAndBack() {
    GuiFixture f;
    QVERIFY(f.startOnTab(5));
    gui::NotePanel& p = panel(f);
    // Row 12 is the letter M, counting A as row 0.
    clickRow(p.letters(), 12);
    typeInto(p.pageBox(), QStringLiteral("Mary 555-0101"));
    QVERIFY(p.saveButton()->isEnabled());

    // Switching notebooks saves the edited page under notebook 1 and letter M. It also stores 12
    // as notebook 1's letter position.
    clickRow(notebooks(f), 1);
    QCOMPARE(page(f, 1, "M"), std::string("Mary 555-0101"));
    QCOMPARE(page(f, 2, "M"), std::string());
    QCOMPARE(ReadLetterPosition(f.window().storage(), 1), std::optional<int>(12));
    QCOMPARE(p.captionBox()->text(), QStringLiteral("Addresses"));
    // Notebook 2 has no remembered letter, so it opens at A with an empty page and Save disabled.
    QCOMPARE(p.letters()->currentRow(), 0);
    QCOMPARE(p.pageBox()->toPlainText(), QString());
    QVERIFY(!p.saveButton()->isEnabled());

    // Page A of notebook 2 does not touch notebook 1.
    typeInto(p.pageBox(), QStringLiteral("Rue des Lilas"));
    clickRow(notebooks(f), 0);
    // Coming back to notebook 1 restores its remembered letter M and that page's text.
    QCOMPARE(p.letters()->currentRow(), 12);
    QCOMPARE(p.pageBox()->toPlainText(), QStringLiteral("Mary 555-0101"));
    // The text typed in notebook 2 went to its page A only. Notebook 1's page A stays empty.
    QCOMPARE(page(f, 2, "A"), std::string("Rue des Lilas"));
    QCOMPARE(page(f, 1, "A"), std::string());

    // And after a restart: the first notebook opens at its remembered letter.
    f.exitProgram();
    QVERIFY(f.startOnTab(5));
    QCOMPARE(panel(f).letters()->currentRow(), 12);
    QCOMPARE(panel(f).pageBox()->toPlainText(), QStringLiteral("Mary 555-0101"));
    // Every notebook write closes the record files, so the page is on disk at once.
    QVERIFY(f.readFile("notem.db").size() % 223 == 0);
}

void NotePanelTest::emptiedPageIsStoredEmpty() {
    GuiFixture f;
    QVERIFY(f.startOnTab(5));
    gui::NotePanel* p = &panel(f);
    typeInto(p->pageBox(), QStringLiteral("private words"));
    // Changing the letter saves the page that was left.
    clickRow(p->letters(), 1);
    QCOMPARE(page(f, 1, "A"), std::string("private words"));

    clickRow(p->letters(), 0);
    QCOMPARE(p->pageBox()->toPlainText(), QStringLiteral("private words"));
    QTest::mouseClick(p->pageBox()->viewport(), Qt::LeftButton);
    p->pageBox()->selectAll();
    QTest::keyClick(p->pageBox(), Qt::Key_Delete);
    // Save with an emptied page stores it empty and disables Save again.
    QTest::mouseClick(p->saveButton(), Qt::LeftButton);
    QCOMPARE(page(f, 1, "A"), std::string());
    QVERIFY(!p->saveButton()->isEnabled());

    // Opening a page and leaving it untouched erases nothing.
    typeInto(p->pageBox(), QStringLiteral("kept"));
    clickRow(p->letters(), 2);
    clickRow(p->letters(), 0);
    // Clicking into the page without typing is not an edit. Leaving it again keeps "kept".
    QTest::mouseClick(p->pageBox()->viewport(), Qt::LeftButton);
    clickRow(p->letters(), 2);
    QCOMPARE(page(f, 1, "A"), std::string("kept"));

    f.exitProgram();
    QVERIFY(f.startOnTab(5));
    p = &panel(f);
    clickRow(p->letters(), 0);
    QCOMPARE(p->pageBox()->toPlainText(), QStringLiteral("kept"));
}

void NotePanelTest::captionsAndTheDefaultAfterARestart() {
    GuiFixture f;
    QVERIFY(f.startOnTab(5));
    gui::NotePanel* p = &panel(f);
    clickRow(notebooks(f), 2);
    QTest::mouseClick(p->editCaptionButton(), Qt::LeftButton);
    QVERIFY(!p->captionBox()->isReadOnly());
    QVERIFY(p->saveCaptionButton()->isVisible());
    // Edit makes the caption box editable, shows the caption Save button and moves focus to the
    // box.
    QVERIFY(p->captionBox()->hasFocus());
    p->captionBox()->selectAll();
    QTest::keyClicks(p->captionBox(), QStringLiteral("Cakes  "));
    QTest::mouseClick(p->saveCaptionButton(), Qt::LeftButton);
    QVERIFY(p->captionBox()->isReadOnly());
    QVERIFY(p->editCaptionButton()->isVisible());
    QVERIFY(!p->saveCaptionButton()->isVisible());
    // The list shows the caption as typed, trailing spaces included, until the next start.
    QCOMPARE(notebooks(f)->item(2)->text(), QStringLiteral("Cakes  "));

    // Leaving the box while editing saves as well; an empty caption is stored empty.
    clickRow(notebooks(f), 3);
    QTest::mouseClick(p->editCaptionButton(), Qt::LeftButton);
    p->captionBox()->clear();
    // Clicking the page moves focus out of the caption box, which saves the caption as Save would.
    // Row 3 is notebook 4.
    QTest::mouseClick(p->pageBox()->viewport(), Qt::LeftButton);
    QVERIFY(p->captionBox()->isReadOnly());
    QCOMPARE(ReadNoteField(f.window().storage(), 4, "Capt"), std::string());

    f.exitProgram();
    QVERIFY(f.startOnTab(5));
    // After a restart the trailing spaces are gone. The emptied caption of notebook 4 shows its
    // default name again.
    QCOMPARE(notebooks(f)->item(2)->text(), QStringLiteral("Cakes"));
    QCOMPARE(notebooks(f)->item(3)->text(), QStringLiteral("Money"));
}

void NotePanelTest::charactersTheFilesCannotHoldAreRefusedAndKept() {
    GuiFixture f;
    QVERIFY(f.startOnTab(5));
    gui::NotePanel& p = panel(f);
    gui::MessageBox::clearShown();
    // Cyrillic letters followed by an emoji outside the Basic Multilingual Plane.
    const QString typed = QStringLiteral("\u0417\u0430\u043c\u0435\u0442\u043a\u0430 \U0001F4DD");
    typeInto(p.pageBox(), typed);
    clickRow(p.letters(), 4);

    // Told once; the page stays with its letter and notebook; nothing stored.
    QCOMPARE(gui::MessageBox::shown().size(), std::size_t(1));
    // One message names the character that cannot be stored.
    QVERIFY(gui::MessageBox::shown().front().text.contains(QStringLiteral("\U0001F4DD")));
    QCOMPARE(p.letters()->currentRow(), 0);
    QCOMPARE(p.pageBox()->toPlainText(), typed);
    QVERIFY(p.saveButton()->isEnabled());
    // Another notebook is refused, and the refusal says why.
    QCoreApplication::processEvents();
    clickRow(notebooks(f), 1);
    // The notebook switch is refused as well: row 0 stays current and the typed page is kept.
    QCOMPARE(notebooks(f)->currentRow(), 0);
    QCOMPARE(p.pageBox()->toPlainText(), typed);
    QCOMPARE(gui::MessageBox::shown().size(), std::size_t(2));
    QVERIFY(gui::MessageBox::shown().back().text.startsWith(QStringLiteral("This notebook page holds characters")));
    QCOMPARE(f.readFile("notem.db").find("A    "), std::string::npos);

    // A caption that cannot be stored stays open for editing.
    p.pageBox()->setFocus();
    p.pageBox()->selectAll();
    typeText(p.pageBox(), QStringLiteral("Notiz"));
    QTest::mouseClick(p.editCaptionButton(), Qt::LeftButton);
    // With only storable text left, opening the caption editor saves the page.
    QCOMPARE(page(f, 1, "A"), std::string("Notiz"));
    p.captionBox()->selectAll();
    typeText(p.captionBox(), QStringLiteral("\u0422\u0435\u043b"));
    QCoreApplication::processEvents();
    QTest::mouseClick(p.saveCaptionButton(), Qt::LeftButton);
    QCOMPARE(gui::MessageBox::shown().size(), std::size_t(3));
    // The refused caption stays editable with its text, and the list keeps the old name.
    QVERIFY(!p.captionBox()->isReadOnly());
    QCOMPARE(p.captionBox()->text(), QStringLiteral("\u0422\u0435\u043b"));
    QCOMPARE(notebooks(f)->item(0)->text(), QStringLiteral("Phone"));
}

void NotePanelTest::noteFontChangesThePageAndThePreview() {
    GuiFixture f;
    QVERIFY(f.startOnTab(5));
    gui::NotePanel& p = panel(f);
    QLabel* preview = child<QLabel>(f.window(), "lblNoteFont");
    QCOMPARE(preview->font().family(), p.pageBox()->font().family());
    // Fills the dialog's fields as if the user had chosen them, and returns true to accept.
    gui::CommonDlg::setAnswer([](gui::CommonDialogKind, gui::CommonDlg& d) {
        d.FontName = QStringLiteral("DejaVu Serif");
        d.FontSize = 16;
        d.FontUnderline = true;
        return true;
    });
    f.window().tabs()->setCurrentIndex(4);
    // cmdNoteFont is on tab 4. The chosen font reaches both the page box and its preview.
    QTest::mouseClick(child<QPushButton>(f.window(), "cmdNoteFont"), Qt::LeftButton);
    for (QWidget* w : {static_cast<QWidget*>(p.pageBox()), static_cast<QWidget*>(preview)}) {
        QCOMPARE(w->font().family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(w->font().pointSize(), 16);
        QVERIFY(w->font().underline());
    }
    // The diary box keeps its own font, which the note font does not touch.
    QCOMPARE(child<QPlainTextEdit>(f.window(), "txtDiary")->font().family(), QStringLiteral("DejaVu Sans"));
}

// A page whose save fails keeps its letter while the user goes back to it (Cancel), and
// gives way once it is let go.
void NotePanelTest::aPageThatCannotBeSavedWaitsOrIsLetGo() {
    GuiFixture f;
    QVERIFY(f.startOnTab(5));
    gui::NotePanel& p = panel(f);
    // Installed after the start, so the start's own writes succeed and only later writes fail.
    FullDisk full;
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    // Only the "Text not saved" message takes the variable answer. Every other message is answered
    // Ok.
    gui::MessageBox::setAnswer([&](const gui::ShownMessage& m) {
        return m.title == QStringLiteral("Text not saved") ? answer : QMessageBox::Ok;
    });
    typeInto(p.pageBox(), QStringLiteral("kept for now"));
    clickRow(p.letters(), 2);
    // With Cancel, the failed save keeps the page on letter A with its text.
    QCOMPARE(p.letters()->currentRow(), 0);
    QCOMPARE(p.pageBox()->toPlainText(), QStringLiteral("kept for now"));
    QTest::qWait(0);  // a new click
    answer = QMessageBox::Discard;
    clickRow(p.letters(), 2);
    // With Discard, the page is let go: letter C (row 2) opens with an empty page.
    QCOMPARE(p.letters()->currentRow(), 2);
    QCOMPARE(p.pageBox()->toPlainText(), QString());
}

QTEST_MAIN(NotePanelTest)
#include "tst_notepanel.moc"
