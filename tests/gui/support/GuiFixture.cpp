/*
 * Wraps a gui::MainWindow on the fixture's temporary folder so GUI tests can drive it. The
 * constructor makes every message box answer Ok, routes modal dialogs through the test's `modal`
 * handler, and points XDG_CONFIG_HOME at the folder. start builds the window with a clock fixed at
 * today 10:30, loads it, runs the beforeShow hook, shows it and then runs the start checks. The
 * helpers page the month view by key presses, click day cells, pick day-menu actions, type text as
 * raw key events and answer password prompts.
 */
#include "support/GuiFixture.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <fstream>
#include <sstream>

#include "gui/calendar/CalendarPanel.h"
#include "gui/calendar/MonthView.h"
#include "gui/settings/PasswordPrompt.h"
#include "gui/ui/MessageBox.h"

namespace velmora::testing {

GuiFixture::GuiFixture() {
    gui::MessageBox::clearShown();
    gui::MessageBox::setAnswer([](const gui::ShownMessage&) { return QMessageBox::Ok; });
    // Every modal is counted, even an unexpected one; that case fails the test and returns 0
    // instead of running a dialog.
    gui::SetModalRunner([this](QDialog& d) {
        ++modalCalls;
        if (!modal) {
            QTest::qFail("an unexpected modal window opened", __FILE__, __LINE__);
            return 0;
        }
        return modal(d);
    });
    // The autostart entry goes into the temporary folder, never the user's.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((dir() / "config").string()));
}

GuiFixture::~GuiFixture() {
    // The window goes first, so whatever it opens while closing still meets the test's runner and
    // answer.
    window_.reset();
    gui::SetModalRunner({});
    gui::MessageBox::setAnswer({});
}

bool GuiFixture::start() {
    // Dropping any earlier window lets a test call start again for a fresh run on the same folder.
    window_.reset();
    gui::StartOptions o;
    o.dataDir = dir();
    o.executable = "/usr/bin/velmora";
    o.useTray = useTray;
    const Date t = today;
    // The clock holds a copy of today, so changing today later does not move this window's time.
    o.clock = [t] { return DateTime{t, 10, 30, 0}; };
    window_ = std::make_unique<gui::MainWindow>(std::move(o));
    if (!window_->load()) return false;
    if (beforeShow) beforeShow(*window_);
    window_->show();
    if (!QTest::qWaitForWindowExposed(window_.get())) return false;
    window_->finishStartChecks();
    return true;
}

void GuiFixture::exitProgram() { window_->requestExit(); }

std::string GuiFixture::readFile(const std::string& name) const {
    std::ifstream in(dir() / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Little-endian bytes of v, e.g. 258 gives 02 01 00 00 and -1 gives four 0xff bytes.
std::string GuiFixture::le32(std::int32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[std::size_t(i)] = char((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xff);
    return s;
}

void GuiFixture::showMonthOf(const Date& date) {
    gui::MonthView* view = window_->calendar()->view();
    // Months are counted as year*12+month, so March 2024 is 24291; the guard allows 1200 pages, a
    // hundred years.
    const int target = date.year * 12 + date.month;
    for (int guard = 0; guard < 1200; ++guard) {
        const int shown = state().shownYear * 12 + state().shownMonth;
        if (shown == target) return;
        QTest::keyClick(view, shown < target ? Qt::Key_PageUp : Qt::Key_PageDown);
    }
    QTest::qFail("could not page to the month", __FILE__, __LINE__);
}

void GuiFixture::clickDay(const Date& date, Qt::MouseButton button) {
    gui::MonthView* view = window_->calendar()->view();
    showMonthOf(date);
    const QRect r = view->cellRect(date);
    if (r.isEmpty()) QTest::qFail("the day is not in the shown month", __FILE__, __LINE__);
    QTest::mouseClick(view, button, Qt::NoModifier, r.center());
}

void GuiFixture::chooseFromDayMenu(const Date& date, const char* action) {
    clickDay(date, Qt::RightButton);
    QMenu* menu = window_->calendar()->dayMenu();
    if (!menu->isVisible()) QTest::qFail("the day menu did not open", __FILE__, __LINE__);
    QAction* a = menu->findChild<QAction*>(QString::fromLatin1(action));
    menu->hide();
    a->trigger();
}

bool GuiFixture::startOnTab(int tab) {
    if (!start()) return false;
    window().activateWindow();
    if (!QTest::qWaitForWindowActive(&window())) return false;
    window().tabs()->setCurrentIndex(tab);
    return true;
}

void typeText(QWidget* w, const QString& text) {
    for (int i = 0; i < text.size(); ++i) {
        // A character outside the basic plane is two QChars, a surrogate pair, and goes out as one
        // event with no key code.
        const int n = text[i].isHighSurrogate() ? 2 : 1;
        const QString ch = text.mid(i, n);
        i += n - 1;
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, ch);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, ch);
        QApplication::sendEvent(w, &release);
    }
}

int answerPasswordPrompt(QDialog& d, const QString& typed) {
    // Any dialog other than a PasswordPrompt is rejected with 0 and never shown.
    if (!qobject_cast<gui::PasswordPrompt*>(&d)) return 0;
    d.show();
    QTest::keyClicks(child<QLineEdit>(d, "txtPassword"), typed);
    QTest::mouseClick(child<QPushButton>(d, "cmdOk"), Qt::LeftButton);
    return d.result();
}

}  // namespace velmora::testing
