#pragma once
// The reminder's sound: a wave file started without blocking, by the player module loaded
// at the first alarm. A missing file, module or sound device plays nothing.
#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>

namespace velmora::gui {

// The alarm sound of the data folder: alarm.wav there, else the chime built into the program.
QString AlarmSoundFile(const std::filesystem::path& dataDir);

class AlarmSound : public QObject {
    Q_OBJECT
public:
    explicit AlarmSound(QObject* parent = nullptr);

    // Starts playing the file (a path, or a ":/" resource) and returns at once.
    void PlaySoundFile(const QString& fileName);

    // Tests: receive the file names instead of playing them; null restores playing.
    using Player = std::function<void(const QString&)>;
    static void setPlayer(Player player);
};

}  // namespace velmora::gui
