/*
 * Maps a tab caption to the list to show and its caption; matches are exact, and any other caption
 * gets the events list.
 */
#include "core/window/PanelSwitch.h"

namespace velmora {

PanelList ListForTab(std::string_view tab) {
    if (tab == "Diary") return {"lstDiary", "List of diary records:"};
    if (tab == "Image") return {"lstImages", "List of images:"};
    if (tab == "Events") return {"lstDates", "List of events:"};
    if (tab == "Note") return {"lstNote", "List of notebooks:"};
    if (tab == "Help") return {"lstHelp", "Calendar Help:"};
    return {"lstDates", "List of events:"};
}

}  // namespace velmora
