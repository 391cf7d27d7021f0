#pragma once
// The main window's shared state: what every panel reads and the calendar keeps consistent.
#include <QColor>
#include <QFont>
#include <array>
#include <filesystem>
#include <string>

#include "core/calendar/CycleStats.h"
#include "core/calendar/GridGeometry.h"
#include "core/calendar/Marks.h"
#include "core/calendar/MonthInsight.h"
#include "core/calendar/Pauses.h"
#include "core/keys/KeyStore.h"
#include "core/signs/BodySigns.h"
#include "core/signs/CycleReadings.h"
#include "core/signs/SymptomNames.h"
#include "core/storage/Storage.h"

namespace velmora::gui {

// The special font an event gives to its day's number in the grid.
struct DayFont {
    bool special = false;
    QColor colour;
    QFont font;
};

struct AppState {
    explicit AppState(Storage& s) : storage(s) {}

    Storage& storage;
    std::filesystem::path dataDir;
    std::filesystem::path executable;
    Clock clock = SystemNow;

    // Selection and the shown month.
    Date selectedDate;
    int selectedDay = 1;
    int selectedCell = 0;
    int shownMonth = 1;
    int shownYear = 1959;
    int daysInMonth = 31;
    int firstColumnOffset = 0;

    DisplaySwitches switches;
    MonthMarks marks;
    CycleStats stats;
    double cycleSpread = 0;   // standard deviation of the counted cycle lengths
    PauseList pauses;         // from Calendar.ini, [Pauses]
    PausedDays pausedDays{};  // of the shown month
    // The next period from today's confirmed temperature shift; which rule gave the
    // forecast is told only to those who record temperatures.
    std::optional<LearnedForecast> learnedForecast;
    bool recordsTemperature = false;
    std::array<DayFont, 33> dayFonts;       // filled by the events panel while painting
    std::array<DaySigns, 33> monthSigns{};  // the shown month's body signs, by day
    SymptomNames symptomNames;

    bool loaded = false;
    bool exitRequested = false;
    bool trayReady = false;
    bool alarmCheckPaused = false;
    // A worker thread changes the whole folder (see RunFolderWork): nothing on the
    // window's thread reads or writes it, nor the Storage, until it is done.
    bool folderBusy = false;
    // A repaint because another process changed the folder: panels keep what is being edited.
    bool refreshing = false;

    std::string dataKey;  // the program-wide cipher key

    Date today() const { return clock().date; }
    std::filesystem::path settingsFile() const { return dataDir / "Calendar.ini"; }
};

}  // namespace velmora::gui
