/*
 * Marks a label with a property and installs, once, an accessibility factory. The factory gives
 * marked labels a button interface whose press action sends the label a Space key press.
 */
#include "gui/ui/LabelButtonAccessible.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

namespace velmora::gui {

namespace {
const char* const kMarker = "velmoraLabelButton";

class LabelButtonAccessible : public QAccessibleWidget {
public:
    explicit LabelButtonAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Button) {}
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name != pressAction()) return;
        // The label runs on Space, as the keyboard user presses it.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(widget(), &press);
    }
};

// Unmarked objects and non-labels get null, which leaves them to other factories or Qt's default
// interfaces.
QAccessibleInterface* Factory(const QString&, QObject* object) {
    auto* label = qobject_cast<QLabel*>(object);
    if (label && label->property(kMarker).toBool()) return new LabelButtonAccessible(label);
    return nullptr;
}
}  // namespace

void ExposeAsButton(QLabel* label) {
    // The factory is installed on the first call only; later labels need only the property.
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(Factory);
    }
    label->setProperty(kMarker, true);
}

}  // namespace velmora::gui
