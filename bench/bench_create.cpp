// The create-pet page with a 12-megapixel JPEG dropped on it: the time from
// the drop to the preview, and the longest the main thread was held up
// meanwhile (a 1 ms heartbeat timer: the gap between two beats, and the drop
// event's own handling). The page is shown, so the spinner turns and paints.
// Offscreen unless QT_QPA_PLATFORM says otherwise.
#include "TwelveMegapixelPhoto.h"
#include "app/AppModel.h"
#include "platform/KeyValueStore.h"
#include "store/Settings.h"
#include "ui/pages/CreatePetView.h"

#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>

namespace {

// CPU time of the calling thread, in milliseconds.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void dropToPreview(benchmark::State& state)
{
    using namespace zumbly;
    QTemporaryDir library;
    AppModel model(library.path());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(bench::twelveMegapixelJpeg())});
    double worstStall = 0, worstBusy = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CreatePetView page(model);
        page.resize(800, 600);
        page.show();
        QApplication::processEvents();
        QElapsedTimer clock;
        qint64 lastBeat = 0;
        double stall = 0, busy = 0, lastCpu = 0;
        QTimer heartbeat;
        heartbeat.setTimerType(Qt::PreciseTimer);
        heartbeat.setInterval(1);
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            const double cpu = threadCpuMs();
            stall = std::max(stall, (now - lastBeat) / 1e6);
            busy = std::max(busy, cpu - lastCpu);
            lastBeat = now;
            lastCpu = cpu;
        });
        state.ResumeTiming();

        clock.start();
        lastCpu = threadCpuMs();
        heartbeat.start();
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(page.dropZone(), &enter);
        QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(page.dropZone(), &drop);
        stall = std::max(stall, clock.nsecsElapsed() / 1e6);
        busy = std::max(busy, threadCpuMs() - lastCpu);
        lastBeat = clock.nsecsElapsed();
        lastCpu = threadCpuMs();
        while (page.state().working())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QApplication::processEvents(); // the preview painted
        if (page.zoneContent() != CreatePetView::ZoneContent::preview)
            state.SkipWithError("no preview");

        state.PauseTiming();
        heartbeat.stop();
        worstStall = std::max(worstStall, stall);
        worstBusy = std::max(worstBusy, busy);
        state.ResumeTiming();
    }
    // The longest wall-clock gap between two beats, and the most CPU time
    // the main thread spent between two beats (its own work, without the
    // time the system gave other threads).
    state.counters["stall_ms"] = worstStall;
    state.counters["busy_ms"] = worstBusy;
}

} // namespace

BENCHMARK(dropToPreview)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(false);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Nothing of the user's: settings in memory, the library in a temporary folder.
    zumbly::MemoryKeyValueStore store;
    zumbly::Settings settings(store);
    zumbly::Settings::setShared(&settings);
    zumbly::KeyValueStore::setStandard(&store);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    zumbly::Settings::setShared(nullptr);
    zumbly::KeyValueStore::setStandard(nullptr);
    return 0;
}
