#include "shell/PanelFactory.h"

#include "album/ImagePanel.h"
#include "help/HelpPanel.h"
#include "diary/DiaryPanel.h"
#include "notebook/NotePanel.h"
#include "shell/PlaceholderPanel.h"

namespace velmora::gui {

PanelFactory PanelFactory::Default() {
    PanelFactory f;
    f.events = [](AppState& s, MainFrame& m) -> Panel* {
        return new PlaceholderPanel(s, m, QStringLiteral("Events"), QStringLiteral("frmEvents"),
                                    QStringLiteral("Events Reminder ") + QString(15, ' '));
    };
    f.diaryTexts = [](AppState& s, MainFrame& m) -> Panel* { return new DiaryPanel(s, m); };
    f.help = [](AppState& s, MainFrame& m) -> Panel* { return new HelpPanel(s, m); };
    f.image = [](AppState& s, MainFrame& m) -> Panel* { return new ImagePanel(s, m); };
    f.note = [](AppState& s, MainFrame& m) -> Panel* { return new NotePanel(s, m); };
    return f;
}

}  // namespace velmora::gui
