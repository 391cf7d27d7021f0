/*
 * Fills a PanelFactory with one lambda per tab. Each lambda builds its panel with new on the given
 * AppState and MainFrame and returns it as a Panel pointer.
 */
#include "gui/shell/PanelFactory.h"

#include "gui/album/ImagePanel.h"
#include "gui/diary/DiaryPanel.h"
#include "gui/diary/DiarySearchTools.h"
#include "gui/events/EventsPanel.h"
#include "gui/help/HelpPanel.h"
#include "gui/notebook/NotePanel.h"
#include "gui/notebook/NoteSearchTools.h"

namespace velmora::gui {

PanelFactory PanelFactory::Default() {
    PanelFactory f;
    f.events = [](AppState& s, MainFrame& m) -> Panel* { return new EventsPanel(s, m); };
    f.diaryTexts = [](AppState& s, MainFrame& m) -> Panel* {
        auto* p = new DiaryPanel(s, m);
        // The search tools take the finished panel by reference, so the panel must be built first.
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
