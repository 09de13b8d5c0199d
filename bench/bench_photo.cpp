// A 12-megapixel JPEG to a classic sprite, end to end, and its stages.
// The photo is made at start-up: a sample photo enlarged to 4000 x 3000 when
// one is installed (python3-skimage), else a synthetic scene.
#include "sprites/GrabCutSubjectCutter.h"
#include "sprites/PhotoPetMaker.h"

#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QImage scene()
{
    const QImage sample(QStringLiteral("/usr/lib/python3/dist-packages/skimage/data/chelsea.png"));
    if (!sample.isNull())
        return sample.scaled(4000, 3000, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient wall(0, 0, 0, 3000);
    wall.setColorAt(0, QColor(190, 180, 160));
    wall.setColorAt(1, QColor(120, 100, 80));
    p.fillRect(image.rect(), wall);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(200, 120, 40));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(1300, 900, 1500, 1400));
    p.drawEllipse(QRectF(1500, 500, 800, 700));
    return image;
}

struct Photo {
    QTemporaryDir dir;
    QString path;
    Photo()
    {
        path = dir.path() + "/photo.jpg";
        QImageWriter writer(path, "jpeg");
        writer.setQuality(90);
        writer.write(scene());
    }
};

const Photo& photo()
{
    static const Photo p;
    return p;
}

void endToEnd(benchmark::State& state)
{
    for (auto _ : state) {
        const QImage image = zumbly::PhotoPetMaker::loadPhoto(photo().path);
        benchmark::DoNotOptimize(zumbly::PhotoPetMaker::make(image, 34));
    }
}

void readPhoto(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(zumbly::PhotoPetMaker::loadPhoto(photo().path));
}

void cutOut(benchmark::State& state)
{
    const QImage image = zumbly::PhotoPetMaker::loadPhoto(photo().path);
    const zumbly::GrabCutSubjectCutter cutter;
    for (auto _ : state)
        benchmark::DoNotOptimize(cutter.cutOut(image));
}

} // namespace

BENCHMARK(endToEnd)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(readPhoto)->Unit(benchmark::kMillisecond);
BENCHMARK(cutOut)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
