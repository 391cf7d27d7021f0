#pragma once
// A main window over a temporary data folder with a fixed clock; message boxes and
// modal windows are answered by the test.
#include <QDialog>
#include <QTemporaryDir>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "gui/shell/MainWindow.h"
#include "gui/ui/Modal.h"

namespace velmora::testing {

class GuiFixture {
public:
    GuiFixture();
    ~GuiFixture();

    std::filesystem::path dir() const { return dir_.path().toStdString(); }
    // Starts the program on the folder (the last window is closed first); false when
    // the start-up ended it.
    bool start();
    // Called by start() between the loading and the first show of the window.
    std::function<void(gui::MainWindow&)> beforeShow;
    // Starts the program, makes its window active and shows tab index tab.
    bool startOnTab(int tab);
    gui::MainWindow& window() { return *window_; }
    gui::AppState& state() { return window_->state(); }
    // Ends the running window as Exit does.
    void exitProgram();
    void dropWindow() { window_.reset(); }

    Date today{2024, 1, 15};
    bool useTray = false;
    std::function<int(QDialog&)> modal;  // answers every modal window; null: fail the test
    int modalCalls = 0;

    // Whole-file helpers.
    std::string readFile(const std::string& name) const;
    static std::string le32(std::int32_t v);

    // Pages (Page Up / Page Down in the calendar) until the month of date is shown.
    void showMonthOf(const Date& date);
    // Clicks the cell of date with the given button.
    void clickDay(const Date& date, Qt::MouseButton button = Qt::LeftButton);
    // Right-clicks date and chooses the day-menu entry of that object name.
    void chooseFromDayMenu(const Date& date, const char* action);

private:
    QTemporaryDir dir_;
    std::unique_ptr<gui::MainWindow> window_;
};

// Key presses for any text, one character at a time (QTest::keyClicks takes Latin-1 only).
void typeText(QWidget* w, const QString& text);

// Types the password into the password prompt and presses OK: its result; 0 for any other dialog.
int answerPasswordPrompt(QDialog& d, const QString& typed);

// The control of that object name under w; the test ends when there is none. In the main
// window a tab not yet built is built to find it, as the window does for its own use.
template <typename T>
T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    if (auto* main = qobject_cast<gui::MainWindow*>(&w); !c && main)
        c = qobject_cast<T*>(main->control(QString::fromLatin1(name)));
    if (!c) qFatal("no control %s", name);
    return c;
}

}  // namespace velmora::testing
