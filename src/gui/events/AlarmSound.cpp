#include "gui/events/AlarmSound.h"

#include <QFileInfo>
#include <QUrl>
#include <cstdio>

#include "gui/ui/ProgramModule.h"
#include "gui/ui/Resources.h"
#include "sound/SoundModule.h"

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

// Loads the player module once per process; null (said once) when it cannot be loaded,
// and then no alarm sounds, as on a machine without a sound device.
sound::PlayFunction LoadPlayer() {
    static const sound::PlayFunction play = [] {
        QString why;
        if (auto f = reinterpret_cast<sound::PlayFunction>(
                ResolveProgramModule(sound::kModuleName, sound::kPlayFunction, {}, why)))
            return f;
        std::fprintf(stderr, "velmora: the alarm sound cannot be played: %s\n", why.toLocal8Bit().constData());
        return sound::PlayFunction{};
    }();
    return play;
}
}  // namespace

AlarmSound::AlarmSound(QObject* parent) : QObject(parent) {}

void AlarmSound::setPlayer(Player player) { playerSlot() = std::move(player); }

void AlarmSound::PlaySoundFile(const QString& fileName) {
    if (playerSlot()) return playerSlot()(fileName);
    if (!QFileInfo::exists(fileName)) return;
    const QUrl url = fileName.startsWith(QLatin1String(":/")) ? QUrl(QStringLiteral("qrc") + fileName)
                                                              : QUrl::fromLocalFile(fileName);
    if (const sound::PlayFunction play = LoadPlayer()) play(this, url);
}

}  // namespace velmora::gui
