// libvelmora_sound.so: the one place the program uses Qt Multimedia.
#include <QSoundEffect>
#include <QVariant>
#include <type_traits>

#include "sound/SoundModule.h"

extern "C" Q_DECL_EXPORT void velmora_play_sound(QObject* owner, const QUrl& url) {
    // There is one effect per owner, found by its object name, so later alarms reuse it and its
    // loaded sound.
    auto* effect = owner->findChild<QSoundEffect*>(QStringLiteral("alarmEffect"), Qt::FindDirectChildrenOnly);
    if (!effect) {
        effect = new QSoundEffect(owner);
        effect->setObjectName(QStringLiteral("alarmEffect"));
        // Loading is asynchronous: a play asked for while loading starts when it is done.
        QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect] {
            if (effect->status() == QSoundEffect::Ready && effect->property("pending").toBool()) {
                effect->setProperty("pending", false);
                effect->play();
            } else if (effect->status() == QSoundEffect::Error) {
                effect->setProperty("pending", false);
            }
        });
    }
    // Only a different url changes the source; the same url keeps the loaded sound.
    if (effect->source() != url) effect->setSource(url);
    if (effect->status() == QSoundEffect::Ready) {
        effect->play();
    } else if (effect->status() == QSoundEffect::Loading) {
        // The statusChanged handler above plays the sound once loading ends in Ready; in any other
        // status nothing plays.
        effect->setProperty("pending", true);
    }
}

// Callers look the function up by name and call it as PlayFunction, so its type must match
// exactly.
static_assert(std::is_same_v<decltype(&velmora_play_sound), velmora::sound::PlayFunction>);
