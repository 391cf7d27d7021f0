#pragma once
// The alarm's player lives in a library of its own (libvelmora_sound.so, installed with
// the program), loaded when the first alarm sounds: the start then loads neither Qt
// Multimedia nor the sound system's and codecs' libraries it brings.
#include <QObject>
#include <QUrl>

namespace velmora::sound {

// The library's base name and where it looks for it: beside the program (the build
// folder), then at this path relative to the program's folder (the installed layout).
inline constexpr const char* kModuleName = "velmora_sound";
inline constexpr const char* kPlayFunction = "velmora_play_sound";

// Starts playing url (a local file or a qrc: resource) and returns at once; the player
// is kept as a child of owner. A missing device or file plays nothing.
using PlayFunction = void (*)(QObject* owner, const QUrl& url);

}  // namespace velmora::sound
