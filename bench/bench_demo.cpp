// One frame of a demo recording: the application's windows in a 1280 x 800
// region composed over the backdrop, converted and encoded (scale 1).
#include "WidgetBenchMain.h"

#include "kit/demo/DemoRecorder.h"
#include "kit/demo/MovieWriter.h"
#include "platform/Clock.h"
#include "platform/Screens.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace quorix;

namespace {

// A busy window of ordinary controls; the progress bar moves every frame so
// that no two frames are alike.
struct Scene {
    // The window owns every control: the grid is set on it, so each widget added to the grid
    // becomes the window's child and goes with the scene.
    QWidget window;
    QProgressBar* progress = nullptr;
    Scene()
    {
        auto* grid = new QGridLayout(&window);
        for (int row = 0; row < 12; ++row) {
            grid->addWidget(new QLabel(QStringLiteral("Setting number %1").arg(row)), row, 0);
            grid->addWidget(new QLineEdit(QStringLiteral("value %1").arg(row * 37)), row, 1);
            grid->addWidget(new QPushButton(QStringLiteral("Change…")), row, 2);
        }
        progress = new QProgressBar;
        grid->addWidget(progress, 12, 0, 1, 3);
        window.setGeometry(140, 75, 1000, 650);
        window.show();
    }
    // Taking the frame modulo 101 keeps the value within the bar's default range of 0 to 100;
    // frame 101 wraps back to 0.
    void step(int frame) { progress->setValue(frame % 101); }
};

const QList<QColor> backdrop{QColor(0xfa, 0xd0, 0xa0), QColor(0x30, 0x50, 0x90)};

void BM_DemoFrame(benchmark::State& state)
{
    // The shared clock is swapped for a manual one that moves only when advanced, so each
    // iteration steps time by exactly one 30 fps frame.
    zumbly::ManualClock clock(0);
    zumbly::Clock::setShared(&clock);
    Scene scene;
    QTemporaryDir folder;
    // The 1280 x 800 region is given in Qt coordinates and converted by Screens before the
    // recorder sees it.
    DemoRecorder recorder(folder.path(), zumbly::Screens::shared().rectFromQt(QRectF(0, 0, 1280, 800)), 30,
                          backdrop);
    recorder.start();
    int frame = 0;
    for (auto _ : state) {
        scene.step(++frame);
        clock.advance(1.0 / 30);
        recorder.captureFrame();
    }
    // At scale 1 this is 1280 × 800 = 1,024,000 pixels per frame.
    state.counters["pixels"] = recorder.pixelSize().width() * recorder.pixelSize().height();
    state.counters["written"] = recorder.framesWritten();
    // Cleared before the local clock is destroyed, so no later code reaches it through the shared
    // pointer.
    zumbly::Clock::setShared(nullptr);
}

// The encoding share alone: a 1280 x 800 frame converted and encoded.
void BM_DemoEncode(benchmark::State& state)
{
    Scene scene;
    QTemporaryDir folder;
    MovieWriter writer(folder.filePath("bench.mov"), {1280, 800}, 30);
    QImage image(1280, 800, QImage::Format_ARGB32_Premultiplied);
    std::int64_t pts = 0;
    for (auto _ : state) {
        // Filling, stepping and grabbing the window happen outside the timing, so only the append
        // is measured.
        state.PauseTiming();
        image.fill(QColor(0x30, 0x50, 0x90));
        // Timestamps grow by 20 per frame, so pts / 20 is the frame count: pts 60 gives step 3.
        scene.step(static_cast<int>(pts / 20));
        QPainter painter(&image);
        painter.drawPixmap(140, 75, scene.window.grab());
        painter.end();
        state.ResumeTiming();
        // The timestamp is raised before use, so the first appended frame carries 20, not 0.
        writer.append(image, pts += 20);
    }
}

} // namespace

BENCHMARK(BM_DemoFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DemoEncode)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return runWidgetBenchmarks(argc, argv); }
