// The main window's first show: from show() to the first painted frame, with
// 20 user pets in the library (their previews not made yet, as at launch).
#include "WidgetBenchMain.h"

#include "app/AppModel.h"
#include "platform/KeyValueStore.h"
#include "sprites/PixelImage.h"
#include "store/PetLibrary.h"
#include "store/Settings.h"
#include "ui/MainWindowController.h"
#include "ui/RootView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace zumbly;

namespace {

// Sets a flag when the widget it watches is painted.
class PaintWatch final : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

void BM_FirstShow(benchmark::State& st)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/Pets";
    {
        PetLibrary library(folder);
        library.load();
        for (int i = 0; i < st.range(0); ++i) {
            PixelImage sprite(34, 36, RGBA{static_cast<uint8_t>(40 + i * 9), 120, 60, 255});
            for (int y = 0; y < 36; y += 3)
                sprite.setPixel(i % 34, y, RGBA{20, 20, 20, 255});
            library.add(sprite, QStringLiteral("Pet number %1").arg(i));
        }
    }
    MemoryKeyValueStore store;
    Settings settings(store);
    Settings::setShared(&settings);
    KeyValueStore::setStandard(&store);
    AppModel model(folder);

    for (auto _ : st) {
        model.load(); // fresh pets: no preview made yet
        auto window = std::make_unique<MainWindowController>(&model, &store);
        PaintWatch watch;
        QElapsedTimer timer;
        timer.start();
        window->show(std::nullopt);
        // The page paints after the root and the sidebar, and its cards
        // after it, all in the same pass.
        window->root()->page()->installEventFilter(&watch);
        while (!watch.painted)
            QCoreApplication::processEvents();
        st.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) * 1e-9);
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Settings::setShared(nullptr);
    KeyValueStore::setStandard(nullptr);
}
BENCHMARK(BM_FirstShow)->Arg(20)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return runWidgetBenchmarks(argc, argv); }
