#pragma once
// Records the application's own windows inside a rectangle of the screen,
// over a vertical gradient, into an H.264 QuickTime movie ("raw.mov"),
// while a script moves a virtual cursor, clicks, types and shows captions.
// Cursor, clicks and captions are not drawn: they are logged and written
// beside the movie as "events.json", "captions.json" and "project.json".
//
// Coordinates are global points with the origin at the bottom-left of the
// main display and y growing upward (the space of DemoAnchors); times are
// seconds since start() on the monotonic clock (zumbly::Clock). Everything
// runs on the main thread; frames are taken by a timer while the script
// waits. Nothing in Zumbly records a demo: the kit offers it.
#include "kit/demo/DemoTask.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace zumbly {
class Screens;
}

namespace quorix {

class MovieWriter;

class DemoRecorder final {
public:
    // The recorder's own errors. Failing file-system operations throw the
    // file system's error (std::filesystem::filesystem_error, or
    // std::runtime_error with its description) instead.
    class Failure : public std::runtime_error {
    public:
        enum class Kind {
            Writer,   // the movie could not be set up or written
            NoAnchor, // for callers: the recorder itself only prints a missing anchor
        };
        Failure(Kind kind, const QString& detail);
        Kind kind() const { return kind_; }
        QString detail() const { return QString::fromStdString(what()); }

    private:
        Kind kind_;
    };

    struct Caption {
        double start = 0;
        double end = 0;
        QString text;
    };

    // [t, x, y]: elapsed seconds and the cursor as fractions of the region
    // at that moment, from its top-left corner, y growing downward.
    using Sample = std::array<double, 3>;

    // The region widened to whole points, movie pixels per point and the
    // movie's frame size (both sides even) for `region` over `screens`.
    struct Geometry {
        QRectF region;
        double scale = 2;
        QSize pixelSize;
    };
    static Geometry geometryFor(const QRectF& region, const zumbly::Screens& screens);
    // The smallest rectangle with whole-number origin and size holding `rect`.
    static QRectF integral(const QRectF& rect);
    // Cubic ease in and out of a fraction p in [0, 1].
    static double ease(double p);

    // Makes `folder` (with its parents), removes an old "raw.mov" and sets
    // the movie up; throws as described at Failure. `backdrop` runs from
    // the top of the frame to its bottom; one colour fills it evenly.
    DemoRecorder(const QString& folder, const QRectF& region, int fps, const QList<QColor>& backdrop);
    ~DemoRecorder();
    DemoRecorder(const DemoRecorder&) = delete;
    DemoRecorder& operator=(const DemoRecorder&) = delete;

    // Once, before the script: the first frame is taken and written (stamped
    // 0), then the clock starts, the cursor is logged and the frame timer
    // started.
    void start();

    double elapsed() const;
    QString folder() const { return folder_; }
    QRectF region() const { return region_; }
    int fps() const { return fps_; }
    double scale() const { return scale_; }
    QSize pixelSize() const { return pixelSize_; }
    QPointF cursor() const { return cursor_; }
    int framesWritten() const { return framesWritten_; }
    int failedCaptures() const { return failedCaptures_; }
    const std::vector<Sample>& cursorLog() const { return cursorLog_; }
    const std::vector<Sample>& clicks() const { return clicks_; }
    const std::vector<Caption>& captions() const { return captions_; }

    // The script's operations. Awaited ones pause the script (the event loop
    // runs meanwhile); none throws except finish().
    DemoTask wait(double seconds);
    void caption(const QString& text); // captions shown 0.2 s or less are dropped
    void clearCaption();
    DemoTask moveTo(QPointF point, double duration);
    // A missing anchor prints "demo: no anchor <id>" and moves nothing.
    DemoTask moveToAnchor(QString id, double duration);
    DemoTask click(QString anchorId, double duration);
    DemoTask clickAt(QPointF point, double duration);
    void recordClick();
    // Hands the growing text to `into` one character (as the user sees
    // characters) at a time, pausing after each; 1.6 times as long after a space.
    DemoTask type(QString text, std::function<void(const QString&)> into, double perCharacter);
    // Later frames show this region scaled into the same frame size; later
    // samples are fractions of it.
    void setRegion(const QRectF& region);
    // Last, once: stops the frame clock, takes a last frame, completes
    // "raw.mov" and writes the three JSON files. Throws Failure (Writer)
    // when no frame was written or the movie could not be written or
    // completed (a write that failed while recording, which also stopped
    // the recording, is reported with its error); then no JSON file is
    // written.
    DemoTask finish(QString name);

    // One frame, if one is due (the frame timer calls this).
    void captureFrame() { captureFrameAt(elapsed()); }

    // How pauses pass (null: real timers); for tests.
    void setPauses(DemoPauses* pauses) { pauses_ = pauses; }

    static constexpr int WidthCap = 2560;
    static constexpr double ShortestCaption = 0.2;

private:
    DemoPause pause(double seconds) { return DemoPause(seconds, pauses_); }
    // Awaits `approach`, then clicks where it arrived.
    DemoTask pressAfter(DemoTask approach);
    Sample sample() const;
    void logCursor();
    void closeCaption();
    // captureFrame, the frame stamped `t` (seconds since start).
    void captureFrameAt(double t);
    bool composeFrame(const QRect& capture);
    void writeJson(double duration, const QString& name) const;

    QString folder_;
    QRectF region_;
    int fps_;
    double scale_;
    QSize pixelSize_;
    std::unique_ptr<MovieWriter> writer_;
    QImage backdropImage_; // drawn once, copied under every frame
    QImage frame_;
    bool started_ = false;
    double startTime_ = 0;
    QTimer timer_;
    double lastFrameTime_ = -1;
    int failedCaptures_ = 0;
    int framesWritten_ = 0;
    QPointF cursor_;
    std::vector<Sample> cursorLog_;
    std::vector<Sample> clicks_;
    std::vector<Caption> captions_;
    struct OpenCaption {
        double start;
        QString text;
    };
    std::optional<OpenCaption> openCaption_;
    DemoPauses* pauses_ = nullptr;
};

} // namespace quorix
