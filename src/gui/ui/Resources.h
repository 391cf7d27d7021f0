#pragma once
// Pictures and sounds the program ships: a file of that name in the data folder wins,
// otherwise the copy built into the program.
#include <QImage>
#include <QString>
#include <filesystem>

namespace velmora::gui {

// Registers the built-in copies (done by the functions below as well).
void EnsureResources();

QString ResourcePath(const std::filesystem::path& dataDir, const QString& name);
// The picture, or a null image when neither copy can be read.
QImage LoadResourceImage(const std::filesystem::path& dataDir, const QString& name);

}  // namespace velmora::gui
