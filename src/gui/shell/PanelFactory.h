#pragma once
// Where the main window gets the panels of its tabs, so that the shell names no panel
// class itself.
#include <functional>

#include "gui/frame/Panel.h"

namespace velmora::gui {

struct PanelFactory {
    using Make = std::function<Panel*(AppState&, MainFrame&)>;
    Make events;      // "Events"
    Make diaryTexts;  // the diary and plan texts inside the "Diary" tab's frame
    Make help;        // "Help"
    Make image;       // "Image"
    Make note;        // "Note"

    static PanelFactory Default();
};

}  // namespace velmora::gui
