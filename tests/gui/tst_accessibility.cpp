// Every control of the main window and its windows has a name an assistive technology can
// say and can be reached with the Tab key, and what the mouse does the keys do too.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "gui/calendar/CalendarPanel.h"
#include "gui/calendar/MonthView.h"
#include "gui/events/AlarmSound.h"
#include "gui/events/ReminderWindow.h"
#include "gui/search/SaveChoiceDialog.h"
#include "gui/settings/LoginWindow.h"
#include "gui/shell/MainWindow.h"
#include "gui/settings/PasswordPrompt.h"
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
        if (name.isEmpty()) out << QStringLiteral("%1 (%2): no name").arg(w->objectName(), w->metaObject()->className());
        if (!(w->focusPolicy() & Qt::TabFocus))
            out << QStringLiteral("%1 (%2): no Tab").arg(w->objectName(), w->metaObject()->className());
    }
    return out;
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void everyControlHasANameOnEveryTab();
    void eventFieldsAndTheSmallWindowsHaveNames();
    void whatTheMouseDidTheKeysDoToo();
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

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
