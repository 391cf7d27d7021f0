#pragma once
// Where the main window gets the panels of its tabs. A subsystem plugs its panel in
// here; until then its tab shows an empty frame.
#include <functional>

#include "gui/shell/Panel.h"

namespace velmora::gui {

struct PanelFactory {
    using Make = std::function<Panel*(AppState&, MainFrame&)>;
    Make events;      // "Events"
    Make diaryTexts;  // the diary and plan texts inside the "Diary" tab's frame (may return null)
    Make help;        // "Help"
    Make image;       // "Image"
    Make note;        // "Note"

    static PanelFactory Default();
};

}  // namespace velmora::gui
