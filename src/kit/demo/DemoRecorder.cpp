#include "kit/demo/DemoRecorder.h"

#include "kit/demo/MovieWriter.h"
#include "platform/Clock.h"
#include "platform/Screens.h"
#include "platform/WindowStack.h"

#include <QApplication>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace quorix {

namespace {

const QString MovieName = QStringLiteral("raw.mov");

std::filesystem::path fsPath(const QString& path) { return std::filesystem::path(path.toStdU16String()); }

// Whether `region` lies partly on `display`. An axis along which the region
// has no extent counts when its edge is on the display (half-open).
bool overlaps(const QRectF& region, const QRectF& display)
{
    const auto axis = [](double lo, double extent, double displayLo, double displayExtent) {
        const double hi = lo + extent;
        const double displayHi = displayLo + displayExtent;
        if (extent <= 0)
            return displayLo <= lo && lo < displayHi;
        return std::max(lo, displayLo) < std::min(hi, displayHi);
    };
    return axis(region.x(), region.width(), display.x(), display.width())
        && axis(region.y(), region.height(), display.y(), display.height());
}

// The gradient behind every frame: the first colour at the top. Without
// colours the frame's empty parts are black.
QImage makeBackdrop(QSize size, QList<QColor> colours)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.fill(Qt::black);
    if (colours.isEmpty())
        return image;
    if (colours.size() == 1)
        colours << colours.first();
    QLinearGradient gradient(0, 0, 0, size.height());
    for (int i = 0; i < colours.size(); ++i)
        gradient.setColorAt(double(i) / double(colours.size() - 1), colours[i]);
    QPainter painter(&image);
    painter.fillRect(image.rect(), gradient);
    return image;
}

// The application's windows on screen that reach into `capture` (Qt global
// coordinates), back to front.
QList<QWidget*> windowsIn(const QRect& capture)
{
    QList<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && !w->isMinimized() && !w->testAttribute(Qt::WA_DontShowOnScreen)
            && w->geometry().intersects(capture))
            windows << w;
    }
    return zumbly::WindowStack::backToFront(windows);
}

} // namespace

DemoRecorder::Failure::Failure(Kind kind, const QString& detail) : std::runtime_error(detail.toStdString()), kind_(kind)
{
}

QRectF DemoRecorder::integral(const QRectF& rect)
{
    const QRectF r = rect.normalized();
    const double left = std::floor(r.x());
    const double bottom = std::floor(r.y());
    return QRectF(left, bottom, std::ceil(r.x() + r.width()) - left, std::ceil(r.y() + r.height()) - bottom);
}

double DemoRecorder::ease(double p) { return p < 0.5 ? 4 * p * p * p : 1 - std::pow(2 - 2 * p, 3) / 2; }

DemoRecorder::Geometry DemoRecorder::geometryFor(const QRectF& region, const zumbly::Screens& screens)
{
    Geometry g;
    g.region = integral(region);
    double displayScale = 2;
    for (int i = 0; i < screens.count(); ++i) {
        const zumbly::ScreenInfo screen = screens.at(i);
        if (overlaps(region, screen.frame)) {
            displayScale = screen.scale;
            break;
        }
    }
    // Never wider than about the cap, never finer than the display.
    const double cap = region.width() <= 1 ? WidthCap : WidthCap / region.width();
    g.scale = std::min(cap, displayScale);
    const auto even = [&](double points) { return 2 * static_cast<int>(std::round(points * g.scale / 2)); };
    g.pixelSize = QSize(even(g.region.width()), even(g.region.height()));
    return g;
}

DemoRecorder::DemoRecorder(const QString& folder, const QRectF& region, int fps, const QList<QColor>& backdrop)
    : folder_(folder), fps_(fps), cursor_(region.center())
{
    const Geometry g = geometryFor(region, zumbly::Screens::shared());
    region_ = g.region;
    scale_ = g.scale;
    pixelSize_ = g.pixelSize;

    std::error_code made;
    std::filesystem::create_directories(fsPath(folder_), made);
    if (made)
        throw std::filesystem::filesystem_error("cannot create the folder", fsPath(folder_), made);
    const QString movie = QDir(folder_).filePath(MovieName);
    std::error_code ignored;
    std::filesystem::remove(fsPath(movie), ignored);
    try {
        writer_ = std::make_unique<MovieWriter>(movie, pixelSize_, fps_);
    } catch (const std::filesystem::filesystem_error&) {
        throw;
    } catch (const std::runtime_error& e) {
        qWarning("demo: %s", e.what());
        throw Failure(Failure::Kind::Writer, QStringLiteral("can't add input"));
    }
    backdropImage_ = makeBackdrop(pixelSize_, backdrop);
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(static_cast<int>(std::lround(1000.0 / fps_)));
    QObject::connect(&timer_, &QTimer::timeout, [this] { captureFrame(); });
}

DemoRecorder::~DemoRecorder() = default;

double DemoRecorder::elapsed() const { return started_ ? zumbly::Clock::shared().now() - startTime_ : 0.0; }

void DemoRecorder::start()
{
    // The first frame is taken and written before the clock starts: the
    // encoder's first frame and each window's first grab cost a tenth of a
    // second or more, which would shift the script and the second frame by
    // as much. It is stamped 0; the second comes one interval later.
    started_ = true;
    startTime_ = zumbly::Clock::shared().now(); // elapsed() reads about 0 meanwhile
    captureFrameAt(0);
    startTime_ = zumbly::Clock::shared().now();
    logCursor();
    timer_.start();
}

void DemoRecorder::captureFrameAt(double t)
{
    if (!started_ || !writer_->writing())
        return;
    if (t - lastFrameTime_ < 0.5 / fps_)
        return;
    const QRect capture = zumbly::Screens::shared().rectToQt(region_).toRect();
    if (!composeFrame(capture))
        return;
    if (writer_->append(frame_, std::llround(t * MovieWriter::TimeScale))) {
        lastFrameTime_ = t;
        ++framesWritten_;
    } else if (!writer_->writing()) {
        timer_.stop(); // the movie failed: finish() reports why
    }
}

// Draws the backdrop and, over it, each window that reaches into `capture`,
// scaled to the frame. False when there is nothing to append.
bool DemoRecorder::composeFrame(const QRect& capture)
{
    const QList<QWidget*> windows = windowsIn(capture);
    if (windows.isEmpty())
        return false;
    if (frame_.isNull())
        frame_ = QImage(pixelSize_, QImage::Format_ARGB32_Premultiplied);
    if (frame_.isNull() || backdropImage_.isNull()) {
        ++failedCaptures_;
        return false;
    }
    std::memcpy(frame_.bits(), backdropImage_.constBits(), static_cast<size_t>(frame_.sizeInBytes()));
    QPainter painter(&frame_);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(double(pixelSize_.width()) / capture.width(), double(pixelSize_.height()) / capture.height());
    painter.translate(-capture.topLeft());
    bool drawn = false;
    for (QWidget* w : windows) {
        const QPixmap shot = w->grab();
        if (shot.isNull())
            continue;
        painter.drawPixmap(w->geometry().topLeft(), shot);
        drawn = true;
    }
    if (!drawn)
        ++failedCaptures_;
    return drawn;
}

} // namespace quorix
