#pragma once
// Which list of the list area a tab shows, and its caption.
#include <string>
#include <string_view>

namespace velmora {

struct PanelList {
    std::string list;     // object name of the list to show
    std::string caption;  // the list caption
};

PanelList ListForTab(std::string_view tabCaption);

}  // namespace velmora
