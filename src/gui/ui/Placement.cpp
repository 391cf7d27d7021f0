/*
 * Copies a control's geometry, or its font settings and text colour, onto another control, and
 * supplies the font the text boxes start with. A null control makes each copy do nothing.
 */
#include "gui/ui/Placement.h"

#include <QWidget>

namespace velmora::gui {

void CopyPlacement(QWidget* target, const QWidget* source) {
    if (!target || !source) return;
    target->setGeometry(source->geometry());
}

void CopyFont(const QWidget* source, QWidget* target) {
    if (!target || !source) return;
    // The colour is read from the source's foreground role and written to both WindowText and
    // Text, so labels and text boxes alike show it.
    CopyFont(source->font(), source->palette().color(source->foregroundRole()), target);
}

void CopyFont(const QFont& s, const QColor& colour, QWidget* target) {
    if (!target) return;
    QFont f = target->font();
    f.setBold(s.bold());
    f.setItalic(s.italic());
    f.setFamily(s.family());
    f.setPointSizeF(s.pointSizeF());
    f.setStrikeOut(s.strikeOut());
    f.setUnderline(s.underline());
    target->setFont(f);
    QPalette p = target->palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::Text, colour);
    target->setPalette(p);
}

QFont TextBoxFont() {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSize(10);
    return f;
}

}  // namespace velmora::gui
