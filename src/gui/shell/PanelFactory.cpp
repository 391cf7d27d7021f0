#include "shell/PanelFactory.h"

#include "shell/PlaceholderPanel.h"

namespace velmora::gui {

PanelFactory PanelFactory::Default() {
    PanelFactory f;
    f.events = [](AppState& s, MainFrame& m) -> Panel* {
        return new PlaceholderPanel(s, m, QStringLiteral("Events"), QStringLiteral("frmEvents"),
                                    QStringLiteral("Events Reminder ") + QString(15, ' '));
    };
    f.diaryTexts = [](AppState&, MainFrame&) -> Panel* { return nullptr; };
    f.help = [](AppState& s, MainFrame& m) -> Panel* {
        return new PlaceholderPanel(s, m, QStringLiteral("Help"), QStringLiteral("frmHelp"), {});
    };
    f.image = [](AppState& s, MainFrame& m) -> Panel* {
        return new PlaceholderPanel(s, m, QStringLiteral("Image"), QStringLiteral("Frame1"), {});
    };
    f.note = [](AppState& s, MainFrame& m) -> Panel* {
        return new PlaceholderPanel(s, m, QStringLiteral("Note"), QStringLiteral("frmNote"), {});
    };
    return f;
}

}  // namespace velmora::gui
