#include "gui/events/AlarmSound.h"

#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

#include "gui/ui/Resources.h"

// The chime is compiled into this static library; its registration has to be pulled in
// explicitly or the linker drops it.
static void InitAlarmResource() { Q_INIT_RESOURCE(alarm); }

namespace velmora::gui {

QString AlarmSoundFile(const std::filesystem::path& dataDir) {
    static const bool once = (InitAlarmResource(), true);
    (void)once;
    return ResourcePath(dataDir, QStringLiteral("alarm.wav"));
}

namespace {
AlarmSound::Player& playerSlot() {
    static AlarmSound::Player player;
    return player;
}
}  // namespace

AlarmSound::AlarmSound(QObject* parent) : QObject(parent) {}

void AlarmSound::setPlayer(Player player) { playerSlot() = std::move(player); }

void AlarmSound::PlaySoundFile(const QString& fileName) {
    if (playerSlot()) return playerSlot()(fileName);
    if (!QFileInfo::exists(fileName)) return;
    const QUrl url = fileName.startsWith(QLatin1String(":/")) ? QUrl(QStringLiteral("qrc") + fileName)
                                                              : QUrl::fromLocalFile(fileName);
    if (!effect_) {
        effect_ = new QSoundEffect(this);
        // Loading is asynchronous: a play asked for while loading starts when it is done.
        connect(effect_, &QSoundEffect::statusChanged, this, [this] {
            if (effect_->status() == QSoundEffect::Ready && pending_) {
                pending_ = false;
                effect_->play();
            } else if (effect_->status() == QSoundEffect::Error) {
                pending_ = false;
            }
        });
    }
    if (effect_->source() != url) effect_->setSource(url);
    if (effect_->status() == QSoundEffect::Ready) {
        effect_->play();
    } else if (effect_->status() == QSoundEffect::Loading) {
        pending_ = true;
    }
}

}  // namespace velmora::gui
