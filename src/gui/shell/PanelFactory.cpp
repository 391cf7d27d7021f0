#include "shell/PanelFactory.h"

#include "album/ImagePanel.h"
#include "events/EventsPanel.h"
#include "help/HelpPanel.h"
#include "diary/DiaryPanel.h"
#include "notebook/NotePanel.h"
#include "search/DiarySearchTools.h"
#include "search/NoteSearchTools.h"
#include "shell/PlaceholderPanel.h"

namespace velmora::gui {

PanelFactory PanelFactory::Default() {
    PanelFactory f;
    f.events = [](AppState& s, MainFrame& m) -> Panel* { return new EventsPanel(s, m); };
    f.diaryTexts = [](AppState& s, MainFrame& m) -> Panel* {
        auto* p = new DiaryPanel(s, m);
        new DiarySearchTools(s, m, *p);  // search and save-as-file, in the panel's tool row
        return p;
    };
    f.help = [](AppState& s, MainFrame& m) -> Panel* { return new HelpPanel(s, m); };
    f.image = [](AppState& s, MainFrame& m) -> Panel* { return new ImagePanel(s, m); };
    f.note = [](AppState& s, MainFrame& m) -> Panel* {
        auto* p = new NotePanel(s, m);
        new NoteSearchTools(s, m, *p);  // search and save-as-file, in the panel's tool row
        return p;
    };
    return f;
}

}  // namespace velmora::gui
