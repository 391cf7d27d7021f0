// The Diary tab over a temporary data folder: typing and leaving the boxes, the save
// button, the month list, moving the calendar with an edit pending, text the files cannot
// hold (and the moves it refuses), the splitter and the fonts.
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <vector>

#include "core/crypto/clsR.h"
#include "core/storage/DayStore.h"
#include "gui/diary/DiaryPanel.h"
#include "gui/diary/DiaryTab.h"
#include "gui/ui/CommonDlg.h"
#include "gui/ui/FontTools.h"
#include "gui/ui/MessageBox.h"
#include "support/GuiFixture.h"

using namespace velmora;
using velmora::testing::GuiFixture;

namespace {

using velmora::testing::child;
using velmora::testing::typeText;

gui::DiaryPanel& panel(GuiFixture& f) { return *child<gui::DiaryPanel>(f.window(), "diaryTexts"); }

// Clicks into the box and types.
void typeInto(QPlainTextEdit* box, const QString& text) {
    QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    typeText(box, text);
}

std::string storedText(GuiFixture& f, const Date& d, const char* kind) {
    return DecryptString(ReadDayText(f.window().storage(), d, kind), f.state().dataKey);
}

QStringList entries(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// "dd-MMM" of a date in the locale, as the list shows it.
QString listDate(const Date& d) { return QLocale().toString(QDate(d.year, d.month, d.day), QStringLiteral("dd-MMM")); }

}  // namespace

class DiaryPanelTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { gui::CommonDlg::setAnswer({}); }
    void saveButtonWritesOnceAndEndsDisabled();
    void planForANewDayAddsTheDayWithoutRebuildingTheList();
    void listShowsFiftyCharactersWithLineBreaks();
    void doubleClickOnAnEntrySelectsThatDay();
    void calendarClickStoresThePendingEditForItsDay();
    void nextMonthButtonStoresTheEditForItsDay();
    void textsComeBackAfterARestart();
    void charactersTheFilesCannotHoldAreRefusedAndKept();
    void frameCaptionFitsLongDates();
    void splitterMovesWithinItsLimits();
    void fontPictureHoverAndFontChoice();
};

void DiaryPanelTest::saveButtonWritesOnceAndEndsDisabled() {
    GuiFixture f;
    QVERIFY(f.startOnTab(1));
    gui::DiaryPanel& p = panel(f);
    QToolButton* save = child<QToolButton>(f.window(), "cmdSaveDiary");
    QVERIFY(!save->isEnabled());

    typeInto(p.diaryBox(), QStringLiteral("Dear diary"));
    QCOMPARE(p.diaryTag(), QStringLiteral("change"));
    QVERIFY(save->isEnabled());

    // Leaving the box for the button stores the text; the click then finds nothing to do.
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(storedText(f, f.today, "Diary"), std::string("Dear diary"));
    QVERIFY(!save->isEnabled());
    QCOMPARE(p.diaryTag(), QString());
    QCOMPARE(p.planTag(), QString());
    QCOMPARE(entries(f.window().list(QStringLiteral("lstDiary"))),
             QStringList{listDate(f.today) + QStringLiteral(" - Dear diary")});

    // Passing through a box without typing writes nothing and keeps the button off.
    QTest::mouseClick(p.planBox()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QCOMPARE(p.planTag(), QStringLiteral("got"));
    QTest::mouseClick(p.diaryBox()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QVERIFY(!save->isEnabled());
    QCOMPARE(p.diaryDays().days().size(), std::size_t(1));
}

void DiaryPanelTest::planForANewDayAddsTheDayWithoutRebuildingTheList() {
    GuiFixture f;
    QVERIFY(f.startOnTab(1));
    gui::DiaryPanel& p = panel(f);
    QListWidget* list = f.window().list(QStringLiteral("lstDiary"));
    QVERIFY(list->isVisible());

    typeInto(p.planBox(), QStringLiteral("Dentist at 9"));
    QTest::mouseClick(p.diaryBox()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QCOMPARE(storedText(f, f.today, "Plan"), std::string("Dentist at 9"));
    QCOMPARE(p.diaryDays().FindDiaryDay(f.today), 0);
    QCOMPARE(list->count(), 0);

    // The next rebuild shows the day with nothing after " - ".
    p.FillDiaryList();
    QCOMPARE(entries(list), QStringList{listDate(f.today) + QStringLiteral(" - ")});
}

void DiaryPanelTest::listShowsFiftyCharactersWithLineBreaks() {
    GuiFixture f;
    QVERIFY(f.startOnTab(1));
    gui::DiaryPanel& p = panel(f);
    const QString first = QStringLiteral("Morning walk");
    const QString second = QString(60, QLatin1Char('x'));
    p.diaryBox()->setFocus();
    QTest::keyClicks(p.diaryBox(), first);
    QTest::keyClick(p.diaryBox(), Qt::Key_Return);
    QTest::keyClicks(p.diaryBox(), second);
    QTest::mouseClick(p.planBox()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));

    // The files break lines with CR LF; the 50 characters count both of them.
    const std::string stored = storedText(f, f.today, "Diary");
    QCOMPARE(stored, first.toStdString() + "\r\n" + second.toStdString());
    const QString shown = first + QLatin1Char('\n') + second.left(50 - first.size() - 2);
    QCOMPARE(entries(f.window().list(QStringLiteral("lstDiary"))),
             QStringList{listDate(f.today) + QStringLiteral(" - ") + shown});
}

void DiaryPanelTest::doubleClickOnAnEntrySelectsThatDay() {
    GuiFixture f;
    QVERIFY(f.start());
    const std::string key = f.state().dataKey;
    f.exitProgram();
    f.dropWindow();
    {
        // Day 21 is stored before day 7, so the list's order is not the file's.
        Storage s(f.dir());
        QVERIFY(WriteDayText(s, {2024, 1, 21}, "Diary", EncryptString("twenty-one", key)));
        QVERIFY(WriteDayText(s, {2024, 1, 7}, "Plan", EncryptString("seven", key)));
        QVERIFY(WriteDayText(s, {2024, 2, 7}, "Diary", EncryptString("february", key)));
    }
    QVERIFY(f.startOnTab(1));
    gui::DiaryPanel& p = panel(f);
    QListWidget* list = f.window().list(QStringLiteral("lstDiary"));
    QCOMPARE(entries(list), QStringList({listDate({2024, 1, 7}) + QStringLiteral(" - "),
                                         listDate({2024, 1, 21}) + QStringLiteral(" - twenty-one")}));
    QCOMPARE(list->item(0)->data(Qt::UserRole).toInt(), 1);

    const QRect r = list->visualItemRect(list->item(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QCOMPARE(f.state().selectedDay, 7);
    QCOMPARE(f.state().selectedDate, (Date{2024, 1, 7}));
    QCOMPARE(p.planBox()->toPlainText(), QStringLiteral("seven"));
}

void DiaryPanelTest::calendarClickStoresThePendingEditForItsDay() {
    GuiFixture f;
    QVERIFY(f.startOnTab(1));
    gui::DiaryPanel& p = panel(f);
    typeInto(p.diaryBox(), QStringLiteral("for the 15th"));
    typeInto(p.planBox(), QStringLiteral("plan of the 15th"));
    f.clickDay({2024, 1, 20});
    QCOMPARE(f.state().selectedDay, 20);
    QCOMPARE(storedText(f, {2024, 1, 15}, "Diary"), std::string("for the 15th"));
    QCOMPARE(storedText(f, {2024, 1, 15}, "Plan"), std::string("plan of the 15th"));
    QCOMPARE(storedText(f, {2024, 1, 20}, "Diary"), std::string());
    QCOMPARE(p.diaryBox()->toPlainText(), QString());
    QCOMPARE(entries(f.window().list(QStringLiteral("lstDiary"))),
             QStringList{listDate({2024, 1, 15}) + QStringLiteral(" - for the 15th")});

    // Back on the 15th after moving through other days on another tab.
    f.window().tabs()->setCurrentIndex(4);
    f.clickDay({2024, 1, 15});
    f.window().tabs()->setCurrentIndex(1);
    QCOMPARE(p.diaryBox()->toPlainText(), QStringLiteral("for the 15th"));
    QCOMPARE(p.planBox()->toPlainText(), QStringLiteral("plan of the 15th"));
}

void DiaryPanelTest::nextMonthButtonStoresTheEditForItsDay() {
    GuiFixture f;
    QVERIFY(f.startOnTab(1));
    gui::DiaryPanel& p = panel(f);
    typeInto(p.diaryBox(), QStringLiteral("still typing"));
    // The click takes the focus to the calendar: the box is left, and its text stored for
    // the day it was typed on, before February is shown.
    QTest::mouseClick(child<QPushButton>(f.window(), "cmdNext"), Qt::LeftButton);
    QVERIFY(!p.diaryBox()->hasFocus());
    QCOMPARE(f.state().selectedDate, (Date{2024, 2, 15}));
    QCOMPARE(storedText(f, f.today, "Diary"), std::string("still typing"));
    QCOMPARE(storedText(f, {2024, 2, 15}, "Diary"), std::string());
    QCOMPARE(p.diaryTag(), QString());
    QVERIFY(!p.saveButton()->isEnabled());
    QCOMPARE(p.diaryBox()->toPlainText(), QString());
    QCOMPARE(p.diaryDays().days(), std::vector<Date>{f.today});
    // Back in January, the text is there and listed.
    QTest::mouseClick(child<QPushButton>(f.window(), "cmdPrev"), Qt::LeftButton);
    QCOMPARE(p.diaryBox()->toPlainText(), QStringLiteral("still typing"));
    QCOMPARE(f.window().list(QStringLiteral("lstDiary"))->count(), 1);
}

void DiaryPanelTest::textsComeBackAfterARestart() {
    GuiFixture f;
    QVERIFY(f.startOnTab(1));
    gui::DiaryPanel* p = &panel(f);
    typeInto(p->diaryBox(), QStringLiteral("Caf\u00e9 \u00e0 deux \u20ac"));
    typeInto(p->planBox(), QStringLiteral("call mum"));
    f.exitProgram();  // leaving by Exit stores the box that still has the focus
    QVERIFY(f.startOnTab(1));
    p = &panel(f);
    QCOMPARE(p->diaryBox()->toPlainText(), QStringLiteral("Caf\u00e9 \u00e0 deux \u20ac"));
    QCOMPARE(p->planBox()->toPlainText(), QStringLiteral("call mum"));
    QVERIFY(!p->saveButton()->isEnabled());
    // Only scrambled bytes reach the file.
    QVERIFY(f.readFile("diarym.db").find("call mum") == std::string::npos);
}

void DiaryPanelTest::charactersTheFilesCannotHoldAreRefusedAndKept() {
    GuiFixture f;
    QVERIFY(f.startOnTab(1));
    gui::DiaryPanel& p = panel(f);
    gui::MessageBox::clearShown();
    const auto& shown = gui::MessageBox::shown();
    const QString typed = QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442 \U0001F600 ok");
    typeInto(p.diaryBox(), typed);
    f.clickDay({2024, 1, 20});

    // Told once which characters; nothing stored; the calendar stays on the text's day.
    QCOMPARE(shown.size(), std::size_t(1));
    const QString msg = shown.front().text;
    QVERIFY2(msg.contains(QStringLiteral("\u041f")) && msg.contains(QStringLiteral("\U0001F600")), qPrintable(msg));
    QVERIFY(!msg.contains(QLatin1Char('?')));
    QCOMPARE(f.state().selectedDate, f.today);
    QCOMPARE(p.diaryBox()->toPlainText(), typed);
    QCOMPARE(p.diaryTag(), QStringLiteral("change"));
    QVERIFY(p.saveButton()->isEnabled());
    QCOMPARE(storedText(f, f.today, "Diary"), std::string());
    QCOMPARE(p.diaryDays().days().size(), std::size_t(0));

    // Every later move is refused and says why: another day, the next month, another tab.
    // The calendar, its selectors and the tab strip keep showing the text's day and tab.
    auto* cboMonth = child<QComboBox>(f.window(), "cboMonth");
    auto* cboYear = child<QComboBox>(f.window(), "cboYear");
    QTabBar* bar = f.window().tabs()->tabBar();
    const std::vector<std::function<void()>> moves = {
        [&] {
            f.clickDay({2024, 1, 20});
        },
        [&] { QTest::mouseClick(child<QPushButton>(f.window(), "cmdNext"), Qt::LeftButton); },
        [&] { QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(4).center()); },
        [&] { QTest::keyClick(p.diaryBox(), Qt::Key_Tab, Qt::ControlModifier); },
    };
    for (std::size_t i = 0; i < moves.size(); ++i) {
        QCoreApplication::processEvents();  // each move is an action of its own
        const std::size_t before = shown.size();
        moves[i]();
        QCOMPARE(shown.size(), before + 1);
        QVERIFY2(shown.back().text.startsWith(QStringLiteral("The Diary text holds characters")),
                 qPrintable(shown.back().text));
        QCOMPARE(f.state().selectedDate, f.today);
        QCOMPARE(cboMonth->currentIndex(), 0);
        QCOMPARE(cboYear->currentText(), QStringLiteral("2024"));
        QCOMPARE(f.window().tabs()->currentIndex(), 1);
        QVERIFY(p.diaryBox()->hasFocus());
    }

    // Exit would lose the text: the program stays and says why.
    QCoreApplication::processEvents();
    f.window().tabs()->setCurrentIndex(4);
    std::size_t before = shown.size();
    f.exitProgram();
    QVERIFY(!f.window().unloaded());
    QCOMPARE(shown.size(), before + 1);
    QVERIFY(shown.back().text.startsWith(QStringLiteral("The Diary text holds characters")));
    QCOMPARE(f.window().tabs()->currentIndex(), 1);
    QCOMPARE(p.diaryBox()->toPlainText(), typed);
    p.diaryBox()->setFocus();

    // Once the user replaces the text, it is stored for that day.
    p.diaryBox()->selectAll();
    QTest::keyClicks(p.diaryBox(), QStringLiteral("Privet"));
    f.clickDay({2024, 1, 20});
    QCOMPARE(f.state().selectedDay, 20);
    QCOMPARE(storedText(f, {2024, 1, 15}, "Diary"), std::string("Privet"));
}

void DiaryPanelTest::frameCaptionFitsLongDates() {
    GuiFixture f;
    QVERIFY(f.startOnTab(1));
    auto* frame = child<QGroupBox>(f.window(), "frmDiary");
    f.clickDay({2024, 1, 31});  // a long weekday and month name
    const QString date = QLocale().toString(QDate(2024, 1, 31), QLocale::LongFormat);
    const QString title = frame->title();
    QVERIFY2(title.startsWith(QStringLiteral("Plan ")) && title.endsWith(QStringLiteral("Diary")), qPrintable(title));
    QVERIFY(title.contains(date));
    // The whole title is shown, even drawn bold.
    QFont bold = frame->font();
    bold.setBold(true);
    QVERIFY2(QFontMetrics(bold).horizontalAdvance(title) < frame->width() - 16, qPrintable(title));
}

void DiaryPanelTest::splitterMovesWithinItsLimits() {
    GuiFixture f;
    QVERIFY(f.startOnTab(1));
    gui::DiaryPanel& p = panel(f);
    QFrame* bar = p.splitter();
    QPlainTextEdit* plan = p.planBox();
    QPlainTextEdit* diary = p.diaryBox();
    QLabel* lblDiary = child<QLabel>(f.window(), "lblDiary");
    const int areaRight = diary->x() + diary->width();
    QCOMPARE(bar->x(), plan->x() + plan->width());

    auto drag = [&](int dx) {
        const QPoint at(bar->width() / 2, bar->height() / 2);
        QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, at);
        QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(dx, 0)), bar->mapToGlobal(QPointF(at + QPoint(dx, 0))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, at + QPoint(dx, 0));
    };
    const int before = plan->width();
    drag(-60);
    QCOMPARE(plan->width(), before - 60);
    QCOMPARE(bar->x(), plan->x() + plan->width());
    QCOMPARE(diary->x(), bar->x() + bar->width());
    QCOMPARE(lblDiary->x(), diary->x());
    QCOMPARE(diary->x() + diary->width(), areaRight);

    // A move that would leave less than 150 twips on the left, or less than 300 for the
    // diary, is not applied.
    const int tooFarLeft = plan->width();
    drag(-tooFarLeft);
    QCOMPARE(plan->width(), before - 60);
    drag(areaRight);
    QCOMPARE(plan->width(), before - 60);
    QCOMPARE(bar->x(), plan->x() + plan->width());
}

void DiaryPanelTest::fontPictureHoverAndFontChoice() {
    GuiFixture f;
    QVERIFY(f.startOnTab(1));
    gui::DiaryPanel& p = panel(f);
    QLabel* imgFont = p.fontPicture();
    QLabel* preview = child<QLabel>(f.window(), "lblDiaryFont");
    const QFont design = p.diaryBox()->font();
    QCOMPARE(preview->font().family(), design.family());

    // The border shows while the pointer is over the picture and goes on the frame.
    auto moveOver = [](QWidget* w, QPoint at) {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    };
    moveOver(imgFont, imgFont->rect().center());
    QCOMPARE(imgFont->frameShape(), QFrame::Box);
    moveOver(&p, QPoint(2, p.height() - 2));
    QCOMPARE(imgFont->frameShape(), QFrame::NoFrame);

    auto choose = [](const QString& family, int size) {
        gui::CommonDlg::setAnswer([family, size](gui::CommonDialogKind, gui::CommonDlg& d) {
            d.FontName = family;
            d.FontSize = size;
            d.FontItalic = true;
            d.FontColor = QColor(128, 0, 0);
            return true;
        });
    };
    // imgFont: both boxes, the settings panel's preview keeps its font.
    choose(QStringLiteral("DejaVu Serif"), 14);
    QTest::mouseClick(imgFont, Qt::LeftButton);
    for (QPlainTextEdit* box : {p.diaryBox(), p.planBox()}) {
        QCOMPARE(box->font().family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(box->font().pointSize(), 14);
        QVERIFY(box->font().italic());
        QCOMPARE(gui::TextColourOf(box), QColor(128, 0, 0));
    }
    QCOMPARE(preview->font().family(), design.family());

    // A cancel changes nothing.
    gui::CommonDlg::setAnswer([](gui::CommonDialogKind, gui::CommonDlg& d) {
        d.FontName = QStringLiteral("DejaVu Sans Mono");
        return false;
    });
    QTest::mouseClick(imgFont, Qt::LeftButton);
    QCOMPARE(p.diaryBox()->font().family(), QStringLiteral("DejaVu Serif"));

    // cmdDiaryFont: both boxes and the preview.
    choose(QStringLiteral("DejaVu Sans Mono"), 12);
    f.window().tabs()->setCurrentIndex(4);
    QTest::mouseClick(child<QPushButton>(f.window(), "cmdDiaryFont"), Qt::LeftButton);
    QCOMPARE(gui::CommonDlg::shown().back().properties.FontName, QStringLiteral("DejaVu Serif"));
    QCOMPARE(p.planBox()->font().family(), QStringLiteral("DejaVu Sans Mono"));
    QCOMPARE(preview->font().family(), QStringLiteral("DejaVu Sans Mono"));
    QCOMPARE(preview->font().pointSize(), 12);
    QCOMPARE(gui::TextColourOf(preview), QColor(128, 0, 0));

    // Fonts are not kept: the next start shows the design font again.
    f.exitProgram();
    QVERIFY(f.startOnTab(1));
    QCOMPARE(panel(f).diaryBox()->font().family(), design.family());
    QCOMPARE(child<QLabel>(f.window(), "lblDiaryFont")->font().family(), design.family());
}

QTEST_MAIN(DiaryPanelTest)
#include "tst_diarypanel.moc"
