// The start's pictures. The album's own picture of a day drawn at the size the window
// shows it, against drawing it at its own size and scaling it down (the reference); the
// built-in background taken as prepared pixels, against decoding the shipped JPEG (the
// reference; its first decode also loads the image plugins, which no iteration counts).
#include <benchmark/benchmark.h>

#include <QImage>

#include "gui/album/DefaultPictures.h"
#include "gui/ui/PreparedPicture.h"

namespace {

// Where the album shows the picture in the window at density 1.
const QSize kShown(397, 298);

// Every call draws: another day each time, and another size (by one pixel) each round of
// days, so that no picture comes from the kept ones.
QSize RoundSize(QSize size, int i) {
    const int odd = (i / 31) % 2;
    return size + QSize(odd, odd);
}

void BM_DayPictureAtShownSize(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        const QImage picture = velmora::gui::DefaultDayPicture(i % 31 + 1, RoundSize(kShown, i));
        benchmark::DoNotOptimize(picture.constBits());
        ++i;
    }
}
BENCHMARK(BM_DayPictureAtShownSize)->Unit(benchmark::kMicrosecond);

void BM_DayPictureScaledDown(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        const QImage own =
            velmora::gui::DefaultDayPicture(i % 31 + 1, RoundSize(velmora::gui::DefaultDayPictureSize(), i));
        const QImage picture = own.scaled(kShown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(picture.constBits());
        ++i;
    }
}
BENCHMARK(BM_DayPictureScaledDown)->Unit(benchmark::kMicrosecond);

void BM_BackgroundPrepared(benchmark::State& state) {
    for (auto _ : state) {
        const QImage back = velmora::gui::PreparedPicture(QStringLiteral("back.jpg"));
        benchmark::DoNotOptimize(back.constBits());
    }
}
BENCHMARK(BM_BackgroundPrepared)->Unit(benchmark::kMicrosecond);

void BM_BackgroundDecoded(benchmark::State& state) {
    for (auto _ : state) {
        const QImage back(QStringLiteral(":/velmora/back.jpg"));
        benchmark::DoNotOptimize(back.constBits());
    }
}
BENCHMARK(BM_BackgroundDecoded)->Unit(benchmark::kMicrosecond);

}  // namespace
