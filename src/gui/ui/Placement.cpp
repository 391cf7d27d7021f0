#include "gui/ui/Placement.h"

#include <QWidget>

namespace velmora::gui {

void CopyPlacement(QWidget* target, const QWidget* source) {
    if (!target || !source) return;
    target->setGeometry(source->geometry());
}

void CopyFont(const QWidget* source, QWidget* target) {
    if (!target || !source) return;
    QFont f = target->font();
    const QFont& s = source->font();
    f.setBold(s.bold());
    f.setItalic(s.italic());
    f.setFamily(s.family());
    f.setPointSizeF(s.pointSizeF());
    f.setStrikeOut(s.strikeOut());
    f.setUnderline(s.underline());
    target->setFont(f);
    QPalette p = target->palette();
    const QColor colour = source->palette().color(source->foregroundRole());
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::Text, colour);
    target->setPalette(p);
}

}  // namespace velmora::gui
