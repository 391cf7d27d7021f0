/*
 * A proxy style that answers only the password-character hint with '*', and passes every other
 * hint to the base style, is given to a line edit in password mode. Because the edit is its
 * parent, the style is deleted with the edit.
 */
#include "gui/ui/PasswordStyle.h"

#include <QLineEdit>
#include <QProxyStyle>

namespace velmora::gui {

namespace {
class StarStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == QStyle::SH_LineEdit_PasswordCharacter) return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};
}  // namespace

void MaskWithStars(QLineEdit* edit) {
    auto* style = new StarStyle;
    style->setParent(edit);
    edit->setStyle(style);
    edit->setEchoMode(QLineEdit::Password);
}

}  // namespace velmora::gui
