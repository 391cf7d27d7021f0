/*
 * Fills the window's CommonDlg font dialog from a source control and shows it while the tray and
 * the alarm check are held off. On OK it applies the chosen face, size, styles and colour to each
 * target. RoundHalfEven turns the source's fractional point size into the dialog's whole size.
 * TextColourOf and SetTextColour read and write the colour through the palette role the control
 * draws its text with.
 */
#include "gui/ui/FontTools.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>
#include <cmath>

#include "gui/frame/AppState.h"
#include "gui/ui/CommonDlg.h"
#include "gui/ui/Placement.h"

namespace velmora::gui {

// Works from the floor, so negatives round the same way: -2.5 has floor -3 and rest 0.5, and since
// -3 is odd the result is -2.
int RoundHalfEven(double value) {
    const double down = std::floor(value);
    const double rest = value - down;
    if (rest > 0.5) return static_cast<int>(down) + 1;
    if (rest < 0.5) return static_cast<int>(down);
    const int d = static_cast<int>(down);
    return d % 2 == 0 ? d : d + 1;
}

namespace {
bool ShowsText(const QWidget* w) {
    return qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractItemView*>(w);
}
}  // namespace

QColor TextColourOf(const QWidget* w) {
    return w->palette().color(ShowsText(w) ? QPalette::Text : w->foregroundRole());
}

void SetTextColour(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    // Both roles are set in the active and inactive groups, so the colour holds whether or not the
    // window is active; the disabled group keeps its own colour.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::Text, colour);
        p.setColor(g, QPalette::WindowText, colour);
    }
    w->setPalette(p);
}

bool ChooseFont(AppState& state, QWidget* window, const QWidget* source, const QList<QWidget*>& targets,
                QWidget* preview) {
    if (!source) return false;
    CommonDlg& dlg = CommonDlg::of(window);
    const QFont f = source->font();
    dlg.CancelError = true;
    dlg.FontBold = f.bold();
    dlg.FontItalic = f.italic();
    dlg.FontName = f.family();
    dlg.FontSize = RoundHalfEven(f.pointSizeF());
    dlg.FontStrikethru = f.strikeOut();
    dlg.FontUnderline = f.underline();
    dlg.FontColor = TextColourOf(source);
    dlg.hOwner = window;

    // The tray must not pop the window up over the open dialog.
    const bool trayReady = state.trayReady;
    const bool paused = state.alarmCheckPaused;
    state.trayReady = false;
    state.alarmCheckPaused = true;
    // The earlier values are put back after the dialog rather than being switched on, so a caller
    // that had them off keeps them off.
    dlg.ShowFont();
    state.trayReady = trayReady;
    state.alarmCheckPaused = paused;

    // An error or zero flags means no font was chosen. The error is cleared so that it is not left
    // for the window's next use of the dialog.
    if (dlg.Err() || dlg.flags == 0) {
        dlg.ClearErr();
        return false;
    }
    for (QWidget* t : targets) {
        if (!t) continue;
        QFont chosen = t->font();
        chosen.setBold(dlg.FontBold);
        chosen.setItalic(dlg.FontItalic);
        chosen.setFamily(dlg.FontName);
        // A zero size from the dialog leaves each target's own size.
        if (dlg.FontSize > 0) chosen.setPointSizeF(dlg.FontSize);
        chosen.setStrikeOut(dlg.FontStrikethru);
        chosen.setUnderline(dlg.FontUnderline);
        t->setFont(chosen);
        SetTextColour(t, dlg.FontColor);
    }
    if (preview) CopyFont(source, preview);
    return true;
}

}  // namespace velmora::gui
