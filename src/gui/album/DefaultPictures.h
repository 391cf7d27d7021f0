#pragma once
// The pictures the album shows for a day without one of its own: a d.jpg or 1.jpg in
// the data folder wins; otherwise the program draws one for the day of the month.
#include <QImage>
#include <future>

namespace velmora::gui {

// The built-in picture's own size: its proportions, and what it is fitted from.
QSize DefaultDayPictureSize();
// The built-in picture of day 1..31 (a soft flower card with the day's number), drawn
// at size (its own size when empty).
QImage DefaultDayPicture(int day, QSize size = {});
// The same picture, drawn on another thread when it is not drawn yet; call from the
// window's thread only.
std::shared_future<QImage> DefaultDayPictureLater(int day, QSize size);
// Waits for the pictures still being drawn: their fonts are the application's, which
// must outlive them.
void FinishDayPictures();

}  // namespace velmora::gui
