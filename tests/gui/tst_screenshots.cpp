// Writes pictures of the main window on each tab, over a small data folder with marks,
// into <build>/screenshots so that a person can look at them; run with QT_SCALE_FACTOR=2
// (a test of its own) the pictures of a high-density screen go into screenshots/scale-2.
#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTest>

#include "gui/calendar/CalendarPanel.h"
#include "gui/calendar/MonthView.h"
#include "support/GuiFixture.h"

using namespace velmora;
using velmora::testing::GuiFixture;

class ScreenshotTest : public QObject {
    Q_OBJECT
private slots:
    void eachTab();
};

void ScreenshotTest::eachTab() {
    GuiFixture f;
    f.today = {2024, 3, 12};
    QVERIFY(f.start());
    // Three cycles with bleeding days, an intercourse mark, and the forecast after them.
    const Date firsts[] = {{2024, 1, 6}, {2024, 2, 3}, {2024, 3, 2}};
    for (const Date& first : firsts) {
        f.chooseFromDayMenu(first, "mnuFirstDay");
        f.chooseFromDayMenu(AddDays(first, 1), "mnuMiddleDay");
        f.chooseFromDayMenu(AddDays(first, 2), "mnuMiddleDay");
        f.chooseFromDayMenu(AddDays(first, 4), "mnuLastDay");
    }
    f.chooseFromDayMenu({2024, 3, 16}, "mnuIntercourse");
    // The window has the keyboard, and the calendar shows its focus on the selected day.
    f.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window()));
    f.clickDay({2024, 3, 20});
    // Tab away and back: the focus came by the keyboard, so it is drawn.
    QWidget* view = f.window().calendar()->view();
    QTest::keyClick(view, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), view);

    const qreal scale = f.window().devicePixelRatioF();
    const QString dir =
        QStringLiteral(VELMORA_SCREENSHOT_DIR) + (scale == 1.0 ? QString() : QStringLiteral("/scale-%1").arg(scale));
    QVERIFY(QDir().mkpath(dir));
    QTabWidget* tabs = f.window().tabs();
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QCoreApplication::processEvents();
        const QString file = dir + QStringLiteral("/main-%1-%2.png").arg(i).arg(tabs->tabText(i).toLower());
        QVERIFY2(f.window().grab().save(file), qPrintable(file));
    }
    QVERIFY(f.window().calendar()->view()->picture().save(dir + QStringLiteral("/month-march-2024.png")));
    // The heart of 16 March in device pixels, four times as large, for its edges.
    const gui::MonthView* month = f.window().calendar()->view();
    const QRect cell = month->cellRect({2024, 3, 16});
    const QImage heart = month->picture().copy(QRect(cell.topLeft() * scale, cell.size() * scale));
    QVERIFY(heart.scaled(heart.size() * 4).save(dir + QStringLiteral("/heart-16-march-zoomed.png")));
}

QTEST_MAIN(ScreenshotTest)
#include "tst_screenshots.moc"
