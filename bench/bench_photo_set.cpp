// How well sprites match their photos: each photo of the labelled set
// (bench/photo-set/photos.json, subjects traced by eye) is made into a
// classic sprite; the sprite's shape, mapped back onto the photo, is compared
// with the traced subjects by intersection over union. Prints the figures and
// writes a contact sheet (photo, traced subjects against the sprite's shape,
// the sprite enlarged) as a PNG.
//   bench_photo_set [--sheet=out.png] [--tuned] [--work-side=N] [benchmark options]
// --tuned leaves out the held-out photos (for looking at results while
// tuning); --work-side runs the cutter at another working size.
#include "sprites/GrabCutSubjectCutter.h"
#include "sprites/PhotoPetMaker.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The side passed to PhotoPetMaker::make for every photo in the set.
constexpr int kSpriteSide = 34;

// traced holds the subjects in the pixel coordinates of the file as stored; rasterise later scales
// them to the loaded image's size.
struct Photo {
    QString name, kind, path;
    bool heldOut = false;
    QPainterPath traced;
};

// One per photo; truth and spriteShape are 0/255 masks the size of the loaded image. made stays
// false when making the sprite threw.
struct Result {
    const Photo* photo = nullptr;
    QImage image, truth, spriteShape;
    zumbly::PixelImage sprite;
    double spriteIoU = 0, cutIoU = 0;
    bool made = false;
};

// Stops the program when the file cannot be opened; keys missing from an entry read as an empty
// string, false or 0.
std::vector<Photo> readSet(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file));
    std::vector<Photo> photos;
    for (const QJsonValue& v : QJsonDocument::fromJson(f.readAll()).object()["photos"].toArray()) {
        const QJsonObject o = v.toObject();
        // Photos made at build time (from data shipped in another form) sit
        // in the build folder.
        QString path = o["path"].toString();
        // Relative paths are taken as relative to the build folder; absolute ones are used as they
        // are.
        if (!path.startsWith(u'/'))
            path = QStringLiteral(ZUMBLY_PHOTO_SET_BUILD_DIR "/") + path;
        Photo p{o["name"].toString(), o["kind"].toString(), path, o["heldOut"].toBool(), {}};
        // Winding fill makes overlapping subjects add up to their union; with odd-even filling an
        // overlap would become a hole.
        p.traced.setFillRule(Qt::WindingFill);
        for (const QJsonValue& subject : o["subjects"].toArray()) {
            QPolygonF polygon;
            for (const QJsonValue& point : subject.toArray())
                polygon << QPointF(point.toArray()[0].toDouble(), point.toArray()[1].toDouble());
            p.traced.addPolygon(polygon);
            p.traced.closeSubpath();
        }
        photos.push_back(p);
    }
    return photos;
}

// A shape as an 8-bit mask: 255 inside.
QImage blankMask(QSize size)
{
    QImage mask(size, QImage::Format_Grayscale8);
    mask.fill(0);
    return mask;
}

// Scales the traced path from the stored file's size to the loaded size: a 4000-wide original
// loaded at 1000 wide is drawn at scale 0.25. Pixels whose alpha exceeds 127 become 255.
QImage rasterise(const QPainterPath& path, QSize size, QSizeF traced)
{
    QImage canvas(size, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    p.scale(size.width() / traced.width(), size.height() / traced.height());
    p.fillPath(path, Qt::white);
    p.end();
    QImage mask = blankMask(size);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            mask.scanLine(y)[x] = qAlpha(canvas.pixel(x, y)) > 127 ? 255 : 0;
    return mask;
}

// Both masks must be as large as `a`; a pixel above 127 counts as inside. With 30 pixels in both
// and 50 in either, the result is 0.6; two empty masks give 0.
double iou(const QImage& a, const QImage& b)
{
    long both = 0, either = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const bool in = a.constScanLine(y)[x] > 127, truth = b.constScanLine(y)[x] > 127;
            both += in && truth;
            either += in || truth;
        }
    return either ? double(both) / double(either) : 0.0;
}

// The built-in cutter, remembering where in the photo its last cut-out was.
class RecordingCutter final : public zumbly::SubjectCutter {
public:
    explicit RecordingCutter(int workSide) : cutter(workSide) {}
    std::optional<QImage> cutOut(const QImage& photo) const override
    {
        // mask is mutable so the const override can keep it; after a benchmark's loop it holds the
        // cut from the last iteration.
        mask = cutter.subjectMask(photo);
        return zumbly::GrabCutSubjectCutter::masked(photo, mask);
    }
    zumbly::GrabCutSubjectCutter cutter;
    mutable QImage mask;
};

// The box the pipeline crops to: the cut-out's pixels above alpha 24.
QRect cropBox(const QImage& mask)
{
    // Joining one-pixel rects into an empty QRect gives their bounding box; a mask with no value
    // above 24 leaves the box empty.
    QRect box;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            if (mask.constScanLine(y)[x] > 24)
                box |= QRect(x, y, 1, 1);
    return box;
}

// The sprite's pixels (its outline left out) laid back over `box` of the
// photo, each over the block of photo pixels it was shrunk from.
QImage spriteShape(const zumbly::PixelImage& sprite, QRect box, QSize photo)
{
    QImage shape = blankMask(photo);
    // The interior size, with one pixel of outline taken off each side.
    const int w = sprite.width() - 2, h = sprite.height() - 2;
    const auto opaque = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < sprite.width() && y < sprite.height() && sprite.pixel(x, y).a != 0;
    };
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j) {
            const int x = j + 1, y = i + 1;
            // Outline pixels have a clear neighbour; the sprite's own do not.
            if (!opaque(x, y) || !opaque(x - 1, y) || !opaque(x + 1, y) || !opaque(x, y - 1) || !opaque(x, y + 1))
                continue;
            // Row i covers its share of the box's height: with a box 300 high and h 32, row 0
            // covers 0 to 9 and row 1 covers 9 to 18. The max keeps at least one row when the box
            // is smaller than the sprite.
            const int y0 = i * box.height() / h, y1 = std::max(y0 + 1, (i + 1) * box.height() / h);
            const int x0 = j * box.width() / w, x1 = std::max(x0 + 1, (j + 1) * box.width() / w);
            for (int py = y0; py < y1; ++py)
                std::fill_n(shape.scanLine(box.y() + py) + box.x() + x0, x1 - x0, uchar(255));
        }
    return shape;
}

// makeSprite receives addresses of these elements, so the vector is sized once before registration
// and must not grow afterwards.
std::vector<Result> results;
// Replaced by --work-side before any benchmark is registered.
int workSide = zumbly::GrabCutSubjectCutter::kDefaultWorkSide;

void makeSprite(benchmark::State& state, Result* r)
{
    // A new cutter per benchmark, so its mask comes from this photo alone.
    const RecordingCutter cutter(workSide);
    for (auto _ : state) {
        // A failed make is recorded, not rethrown; made reflects only the last iteration.
        try {
            r->sprite = zumbly::PhotoPetMaker::make(r->image, kSpriteSide, cutter);
            r->made = true;
        } catch (const zumbly::PhotoPetError&) {
            r->made = false;
        }
    }
    const QSize size = r->image.size();
    if (r->made) {
        r->spriteShape = spriteShape(r->sprite, cropBox(cutter.mask), size);
        r->spriteIoU = iou(r->spriteShape, r->truth);
        // Scores the cutter's own mask as well, so the gap between the two figures is what
        // shrinking to a sprite loses.
        r->cutIoU = iou(cutter.mask, r->truth);
    } else {
        r->spriteShape = blankMask(size);
    }
    state.counters["iou"] = r->spriteIoU;
    state.counters["cut_iou"] = r->cutIoU;
}

QImage tinted(const QImage& photo, const QImage& truth, const QImage& shape)
{
    // g runs from 40 to 125 (grey 0 to 255, divided by 3, plus 40), so g + 120 stays within 255.
    QImage out = photo.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const bool t = truth.constScanLine(y)[x] > 127, s = shape.constScanLine(y)[x] > 127;
            const int g = qGray(line[x]) / 3 + 40;
            // Both: white-ish; traced only (missed): blue; sprite only (extra): red.
            line[x] = t && s ? qRgb(g + 120, g + 120, g + 100) : t ? qRgb(g / 2, g / 2 + 40, 230) : s ? qRgb(235, g / 2, g / 2) : qRgb(g / 2, g / 2, g / 2);
        }
    }
    return out;
}

void writeSheet(const QString& path)
{
    // Three 300-pixel cells with four gaps give a sheet 948 pixels wide.
    constexpr int kRow = 220, kGap = 12, kLabel = 34;
    const int width = 3 * 300 + 4 * kGap;
    // Each photo takes 266 pixels of height: five photos make a sheet 12 + 1330 = 1342 high.
    QImage sheet(width, kGap + int(results.size()) * (kRow + kLabel + kGap), QImage::Format_RGB32);
    sheet.fill(QColor(236, 234, 228));
    QPainter p(&sheet);
    QFont font = p.font();
    font.setPixelSize(14);
    p.setFont(font);
    int top = kGap;
    for (const Result& r : results) {
        p.setPen(Qt::black);
        p.drawText(QRect(kGap, top, width - 2 * kGap, kLabel), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("%1 (%2)%3: IoU %4, cut-out %5")
                       .arg(r.photo->name, r.photo->kind, r.photo->heldOut ? QStringLiteral(", held out") : QString())
                       .arg(r.spriteIoU, 0, 'f', 2)
                       .arg(r.cutIoU, 0, 'f', 2));
        const QRect cells[3] = {{kGap, top + kLabel, 300, kRow}, {2 * kGap + 300, top + kLabel, 300, kRow},
                                {3 * kGap + 600, top + kLabel, 300, kRow}};
        // Scales the size to fit the cell with its aspect ratio kept, then centres it in the cell.
        const auto fit = [](QSize s, const QRect& cell) {
            const QSize f = s.scaled(cell.size(), Qt::KeepAspectRatio);
            return QRect(cell.x() + (cell.width() - f.width()) / 2, cell.y() + (cell.height() - f.height()) / 2, f.width(), f.height());
        };
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(fit(r.image.size(), cells[0]), r.image);
        p.drawImage(fit(r.image.size(), cells[1]), tinted(r.image, r.truth, r.spriteShape));
        // Smoothing is turned off so the enlarged sprite keeps hard pixel edges.
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.fillRect(cells[2], QColor(200, 200, 196));
        if (r.made) {
            // The largest whole scale that fits: a 36 x 48 sprite in a 300 x 220 cell gives min(8,
            // 4) = 4, and never less than 1.
            const int k = std::max(1, std::min(cells[2].width() / r.sprite.width(), cells[2].height() / r.sprite.height()));
            const QImage big = r.sprite.scaled(k).makeQImage();
            p.drawImage(cells[2].x() + (cells[2].width() - big.width()) / 2, cells[2].y() + (cells[2].height() - big.height()) / 2, big);
        } else {
            p.drawText(cells[2], Qt::AlignCenter, QStringLiteral("no sprite"));
        }
        top += kRow + kLabel + kGap;
    }
    p.end();
    sheet.save(path);
}

void printSummary()
{
    // lowest starts at 1, the highest IoU possible, so the first photo always replaces it.
    double sum = 0, tunedSum = 0, heldSum = 0, lowest = 1;
    int tuned = 0, held = 0;
    QString worst;
    for (const Result& r : results) {
        sum += r.spriteIoU;
        (r.photo->heldOut ? heldSum : tunedSum) += r.spriteIoU;
        ++(r.photo->heldOut ? held : tuned);
        if (r.spriteIoU < lowest) {
            lowest = r.spriteIoU;
            worst = r.photo->name;
        }
        std::printf("%-12s %-40s IoU %.3f  cut-out %.3f%s\n", qPrintable(r.photo->name), qPrintable(r.photo->kind),
                    r.spriteIoU, r.cutIoU, r.photo->heldOut ? "  (held out)" : "");
    }
    std::printf("mean IoU %.3f over %zu photos", sum / double(results.size()), results.size());
    // The split is printed only when the set has held-out photos; the tuned mean is guarded
    // against zero photos.
    if (held > 0)
        std::printf(" (tuned on %d: %.3f; held out, new, %d: %.3f)", tuned, tuned ? tunedSum / tuned : 0.0, held, heldSum / held);
    std::printf("; lowest %.3f (%s)\n", lowest, qPrintable(worst));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QString sheet = QStringLiteral("photo-set.png");
    bool tunedOnly = false;
    // Our own options are taken out; argv[0] and every other argument are passed on to Qt and the
    // benchmark library.
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--sheet=", 8) == 0)
            sheet = QString::fromLocal8Bit(argv[i] + 8);
        else if (std::strcmp(argv[i], "--tuned") == 0)
            tunedOnly = true;
        else if (std::strncmp(argv[i], "--work-side=", 12) == 0)
            workSide = std::atoi(argv[i] + 12);
        else
            args.push_back(argv[i]);
    }
    // count is passed by reference, so Qt and then benchmark::Initialize can both take out the
    // arguments they consume.
    int count = int(args.size());
    QGuiApplication app(count, args.data());

    // Static, so the photos outlive every benchmark; the filtering below happens before any
    // element's address is taken.
    static std::vector<Photo> photos = readSet(QStringLiteral(ZUMBLY_SOURCE_DIR "/bench/photo-set/photos.json"));
    if (tunedOnly)
        std::erase_if(photos, [](const Photo& p) { return p.heldOut; });
    results.resize(photos.size());
    for (std::size_t i = 0; i < photos.size(); ++i) {
        Result& r = results[i];
        r.photo = &photos[i];
        if (!QFile::exists(photos[i].path))
            qFatal("%s is missing: run scripts/setup", qPrintable(photos[i].path));
        // The loaded image can differ in size from the stored file, so the file is opened again to
        // get the size the tracing was done at.
        r.image = zumbly::PhotoPetMaker::loadPhoto(photos[i].path);
        const QImage original(photos[i].path);
        r.truth = rasterise(photos[i].traced, r.image.size(), QSizeF(original.size()));
        r.spriteShape = blankMask(r.image.size());
        // Registered as PhotoSet/<name> with three iterations, each calling makeSprite with this
        // photo's Result.
        benchmark::RegisterBenchmark(("PhotoSet/" + photos[i].name.toStdString()).c_str(), makeSprite, &r)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Runs after all benchmarks, because makeSprite fills results only as each one runs.
    printSummary();
    writeSheet(sheet);
    std::printf("contact sheet: %s\n", qPrintable(sheet));
    return 0;
}
