// Every control of the main window and its windows has a name an assistive technology can
// say and can be reached with the Tab key, and what the mouse does the keys do too.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "gui/calendar/CalendarPanel.h"
#include "gui/calendar/MonthView.h"
#include "gui/events/AlarmSound.h"
#include "gui/events/ReminderWindow.h"
#include "gui/search/SaveChoiceDialog.h"
#include "gui/settings/LoginWindow.h"
#include "gui/settings/PasswordPrompt.h"
#include "gui/shell/MainWindow.h"
#include "gui/ui/CommonDlg.h"
#include "support/GuiFixture.h"

using namespace velmora;
using velmora::testing::GuiFixture;

namespace {

// The focusable controls under w that are shown but have no accessible name, or that the
// Tab key cannot reach.
QStringList Unnamed(QWidget& root) {
    QStringList out;
    for (QWidget* w : root.findChildren<QWidget*>()) {
        if (!w->isVisible() || w->focusPolicy() == Qt::NoFocus || w->focusProxy()) continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        const QString name = a ? a->text(QAccessible::Name).trimmed() : QString();
        if (name.isEmpty())
            out << QStringLiteral("%1 (%2): no name").arg(w->objectName(), w->metaObject()->className());
        if (!(w->focusPolicy() & Qt::TabFocus))
            out << QStringLiteral("%1 (%2): no Tab").arg(w->objectName(), w->metaObject()->className());
    }
    return out;
}

// The outermost two pixels all round: where a focus frame shows.
QList<QRgb> Rim(QWidget* w) {
    const QImage img = w->grab().toImage();
    QList<QRgb> rim;
    for (int x = 0; x < img.width(); ++x)
        for (int y : {0, 1, img.height() - 2, img.height() - 1}) rim << img.pixel(x, y);
    for (int y = 0; y < img.height(); ++y)
        for (int x : {0, 1, img.width() - 2, img.width() - 1}) rim << img.pixel(x, y);
    return rim;
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void everyControlHasANameOnEveryTab();
    void eventFieldsAndTheSmallWindowsHaveNames();
    void whatTheMouseDidTheKeysDoToo();
    void theMonthGridIsATableOfNamedDays();
    void valuesAndPicturesHaveNamesToo();
    void theFocusIsAlwaysVisible();
};

void AccessibilityTest::everyControlHasANameOnEveryTab() {
    GuiFixture f;
    QVERIFY(f.start());
    QStringList missing;
    for (int tab = 0; tab < f.window().tabs()->count(); ++tab) {
        f.window().tabs()->setCurrentIndex(tab);
        for (const QString& m : Unnamed(f.window()))
            if (!missing.contains(m)) missing << m;
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
}

void AccessibilityTest::eventFieldsAndTheSmallWindowsHaveNames() {
    GuiFixture f;
    QVERIFY(f.startOnTab(0));
    // An event being edited with every field its check boxes show.
    QTest::mouseClick(velmora::testing::child<QPushButton>(f.window(), "cmdAdd"), Qt::LeftButton);
    for (const char* box : {"chkTime", "chkAlarm", "chkRepeat", "chkAdvance", "chkUseFont"})
        QTest::mouseClick(velmora::testing::child<QCheckBox>(f.window(), box), Qt::LeftButton);
    QStringList missing = Unnamed(f.window());

    gui::PasswordPrompt prompt;
    prompt.show();
    missing += Unnamed(prompt);
    gui::LoginWindow login(f.state());
    login.show();
    missing += Unnamed(login);
    gui::SaveChoiceDialog choice;
    choice.show();
    missing += Unnamed(choice);

    gui::AlarmSound::setPlayer([](const QString&) {});
    gui::AlarmSound sound;
    EventList today;
    gui::ReminderWindow reminder(f.state(), today, sound);
    reminder.Form_Load();
    missing += Unnamed(reminder);
    reminder.close();
    gui::AlarmSound::setPlayer({});
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
}

void AccessibilityTest::whatTheMouseDidTheKeysDoToo() {
    using velmora::testing::child;
    GuiFixture f;
    QVERIFY(f.startOnTab(1));

    // The menu key opens the day menu of the selected day, as the right button does.
    gui::MonthView* view = f.window().calendar()->view();
    view->setFocus(Qt::TabFocusReason);
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), view->mapToGlobal(QPoint()));
    QApplication::sendEvent(view, &menuKey);
    QMenu* menu = f.window().calendar()->dayMenu();
    QVERIFY(menu->isVisible());
    menu->hide();

    // Enter on an entry of the diary list goes to its day, as a double-click does.
    auto* diary = child<QPlainTextEdit>(f.window(), "txtDiary");
    f.clickDay({2024, 1, 20});
    diary->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(diary, "Picnic");
    f.clickDay({2024, 1, 15});
    QListWidget* list = f.window().list(QStringLiteral("lstDiary"));
    QCOMPARE(list->count(), 1);
    list->setFocus(Qt::TabFocusReason);
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(f.state().selectedDate, (Date{2024, 1, 20}));

    // The font picture takes the focus from Tab and opens the font dialog with Enter or Space.
    int fontDialogs = 0;
    gui::CommonDlg::setAnswer([&fontDialogs](gui::CommonDialogKind, gui::CommonDlg&) {
        ++fontDialogs;
        return false;
    });
    auto* picture = child<QLabel>(f.window(), "imgFont");
    QVERIFY(picture->focusPolicy() & Qt::TabFocus);
    picture->setFocus(Qt::TabFocusReason);
    QCOMPARE(picture->frameShape(), QFrame::Box);  // the focus shows
    QTest::keyClick(picture, Qt::Key_Return);
    QTest::keyClick(picture, Qt::Key_Space);
    QCOMPARE(fontDialogs, 2);
    gui::CommonDlg::setAnswer({});

    // The arrow keys move the splitter between the boxes.
    auto* bar = child<QFrame>(f.window(), "Image2");
    auto* plan = child<QPlainTextEdit>(f.window(), "txtPlan");
    QVERIFY(bar->focusPolicy() & Qt::TabFocus);
    bar->setFocus(Qt::TabFocusReason);
    const int before = plan->width();
    QTest::keyClick(bar, Qt::Key_Left);
    QCOMPARE(plan->width(), before - 10);
    QTest::keyClick(bar, Qt::Key_Right);
    QCOMPARE(plan->width(), before);
}

// The month grid is a table of weeks whose cells say their date and what the grid shows
// on them; the selected day is the focused cell, and its moves are told.
void AccessibilityTest::theMonthGridIsATableOfNamedDays() {
    using velmora::testing::child;
    GuiFixture f;  // today: Monday 15 January 2024
    QVERIFY(f.startOnTab(1));
    f.chooseFromDayMenu({2024, 1, 3}, "mnuFirstDay");
    gui::MonthView* view = f.window().calendar()->view();
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(view);
    QVERIFY(grid);
    QCOMPARE(grid->role(), QAccessible::Table);
    QAccessibleTableInterface* table = grid->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->rowCount(), 5);
    QCOMPARE(table->columnCount(), 7);
    QCOMPARE(grid->childCount(), 35);
    QCOMPARE(table->columnDescription(0), QStringLiteral("Sunday"));
    QCOMPARE(table->cellAt(0, 0)->text(QAccessible::Name), QString());  // before the 1st
    QCOMPARE(table->cellAt(0, 1)->text(QAccessible::Name), QStringLiteral("Monday 1 January 2024"));
    QCOMPARE(table->cellAt(0, 3)->text(QAccessible::Name),
             QStringLiteral("Wednesday 3 January 2024, first day of menstruation"));
    QAccessibleInterface* today = table->cellAt(2, 1);
    QCOMPARE(today->role(), QAccessible::Cell);
    QCOMPARE(today->text(QAccessible::Name), QStringLiteral("Monday 15 January 2024, today, fertile"));
    QCOMPARE(today->tableCellInterface()->rowIndex(), 2);
    QCOMPARE(grid->indexOfChild(today), 15);
    QCOMPARE(today->rect().center(), view->mapToGlobal(view->cellRect({2024, 1, 15}).center()));

    f.clickDay({2024, 1, 3});
    f.clickDay({2024, 1, 15});
    view->setFocus(Qt::TabFocusReason);
    QVERIFY(today->state().selected && today->state().focused);
    QCOMPARE(grid->focusChild(), today);
    // The move is told as a focus event (when a screen reader listens, which the offscreen
    // platform cannot show); what the reader then asks for is this:
    QTest::keyClick(view, Qt::Key_Right);
    QCOMPARE(grid->focusChild()->text(QAccessible::Name), QStringLiteral("Tuesday 16 January 2024, fertile"));
    QVERIFY(!today->state().focused);
    QVERIFY(table->cellAt(2, 2)->state().focused);
}

// Controls whose text is a value (combo boxes, their edit lines) or a picture have a name
// of their own; the clear buttons of the search boxes are named; the font picture is a button.
void AccessibilityTest::valuesAndPicturesHaveNamesToo() {
    GuiFixture f;
    QVERIFY(f.start());
    QStringList missing;
    for (int tab = 0; tab < f.window().tabs()->count(); ++tab) {
        f.window().tabs()->setCurrentIndex(tab);
        for (QComboBox* c : f.window().findChildren<QComboBox*>()) {
            if (!c->isVisible()) continue;
            if (c->accessibleName().isEmpty()) missing << c->objectName();
            if (c->lineEdit() && c->lineEdit()->accessibleName().isEmpty()) missing << c->objectName() + " edit";
        }
        for (QLineEdit* e : f.window().findChildren<QLineEdit*>()) {
            if (!e->isVisible() || !e->isClearButtonEnabled()) continue;
            e->setText(QStringLiteral("x"));  // the clear button shows
            for (QToolButton* b : e->findChildren<QToolButton*>()) {
                QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b);
                if (b->isVisible() && (!a || a->text(QAccessible::Name).isEmpty()))
                    missing << e->objectName() + " clear button";
            }
            e->clear();
        }
    }
    missing.removeDuplicates();
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
    f.window().tabs()->setCurrentIndex(1);
    QAccessibleInterface* font =
        QAccessible::queryAccessibleInterface(velmora::testing::child<QLabel>(f.window(), "imgFont"));
    QCOMPARE(font->role(), QAccessible::Button);
    QCOMPARE(font->text(QAccessible::Name), QStringLiteral("Diary font"));
    QVERIFY(font->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
}

// A focused text box or list shows a frame, an empty list too.
void AccessibilityTest::theFocusIsAlwaysVisible() {
    using velmora::testing::child;
    GuiFixture f;
    QVERIFY(f.startOnTab(1));
    QListWidget* days = f.window().list(QStringLiteral("lstDiary"));
    QCOMPARE(days->count(), 0);
    for (QWidget* w :
         {static_cast<QWidget*>(child<QPlainTextEdit>(f.window(), "txtDiary")),
          static_cast<QWidget*>(child<QPlainTextEdit>(f.window(), "txtPlan")), static_cast<QWidget*>(days)}) {
        f.window().calendar()->view()->setFocus(Qt::TabFocusReason);
        const QList<QRgb> unfocused = Rim(w);
        w->setFocus(Qt::TabFocusReason);
        QVERIFY(w->hasFocus());
        QVERIFY2(Rim(w) != unfocused, qPrintable(w->objectName()));
    }
    QVERIFY(QDir().mkpath(QStringLiteral(VELMORA_SCREENSHOT_DIR)));
    QVERIFY(f.window().grab().save(QStringLiteral(VELMORA_SCREENSHOT_DIR) + QStringLiteral("/focus-empty-list.png")));
}

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
