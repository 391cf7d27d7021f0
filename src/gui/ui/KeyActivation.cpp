/*
 * Attaches an event filter to a widget. The filter turns a plain Enter, Return or, optionally,
 * Space key press into a call of the action and swallows the key.
 */
#include "gui/ui/KeyActivation.h"

#include <QKeyEvent>
#include <QWidget>

namespace velmora::gui {

namespace {

class EnterKey : public QObject {
public:
    // Because the filter is parented to w, it is deleted with the widget.
    EnterKey(QWidget* w, std::function<void()> action, bool space)
        : QObject(w), action_(std::move(action)), space_(space) {
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is masked out so the keypad's Enter counts. With Shift, Ctrl or Alt
        // held, the key passes on untouched.
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (plain && (enter || (space_ && key->key() == Qt::Key_Space))) {
            action_();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> action_;
    bool space_;
};

}  // namespace

void ActivateOnEnter(QWidget* w, std::function<void()> action, bool space) {
    new EnterKey(w, std::move(action), space);
}

}  // namespace velmora::gui
