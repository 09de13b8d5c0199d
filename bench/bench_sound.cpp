// Sounds: what a pick on the settings page costs the main thread before the
// page can go on (loading and playing happen elsewhere).
#include "platform/SoundPlayer.h"
#include "platform/SystemSounds.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSoundEffect>

#include <benchmark/benchmark.h>

namespace {

void playAndDrop(benchmark::State& state, const QString& source)
{
    zumbly::QtSoundPlayer player;
    for (auto _ : state) {
        player.play(source, 0.0);
        state.PauseTiming();
        // The effects made so far are dropped outside the timing (added
        // files play on the player's own thread).
        qDeleteAll(player.findChildren<QSoundEffect*>());
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_PlaySystemSound(benchmark::State& state) { playAndDrop(state, zumbly::SystemSounds::resourcePath("Glass")); }
BENCHMARK(BM_PlaySystemSound)->Unit(benchmark::kMillisecond);

void BM_PlayAddedFile(benchmark::State& state)
{
    playAndDrop(state, QStringLiteral(ZUMBLY_SOURCE_DIR "/tests/fixtures/sounds/tone.mp3"));
}
// Bounded: every play queues a real player on the media thread.
BENCHMARK(BM_PlayAddedFile)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
