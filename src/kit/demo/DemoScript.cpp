// The script's operations of DemoRecorder, its end, and the files written
// beside the movie.
#include "kit/demo/DemoAnchors.h"
#include "kit/demo/DemoRecorder.h"
#include "kit/demo/MovieWriter.h"
#include "platform/AtomicFile.h"
#include "platform/UserText.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>

namespace quorix {

namespace {

constexpr double PressDelay = 0.12;   // from arriving to the click
constexpr double ReleaseDelay = 0.18; // from the click to the next step
// A space pauses SpaceFactor times as long: 0.1 s per character gives 0.16 s after a space.
constexpr double SpaceFactor = 1.6;

// Each sample becomes a three-number JSON array [t, x, y].
QJsonArray samplesJson(const std::vector<DemoRecorder::Sample>& samples)
{
    QJsonArray array;
    for (const DemoRecorder::Sample& s : samples)
        array.append(QJsonArray{s[0], s[1], s[2]});
    return array;
}

} // namespace

// Fractions of the current region; y is flipped because the region's y grows upward while samples
// grow downward, so a cursor on the region's top edge gives y = 0.
DemoRecorder::Sample DemoRecorder::sample() const
{
    return {elapsed(), (cursor_.x() - region_.x()) / region_.width(),
            1 - (cursor_.y() - region_.y()) / region_.height()};
}

void DemoRecorder::logCursor() { cursorLog_.push_back(sample()); }

void DemoRecorder::recordClick() { clicks_.push_back(sample()); }

// Only later samples and frames use the new region; samples already logged keep fractions of the
// old one.
void DemoRecorder::setRegion(const QRectF& region) { region_ = integral(region); }

DemoTask DemoRecorder::wait(double seconds) { co_await pause(seconds); }

void DemoRecorder::caption(const QString& text)
{
    // Opening a caption closes the previous one first, so captions never overlap.
    closeCaption();
    openCaption_ = OpenCaption{elapsed(), text};
}

void DemoRecorder::clearCaption() { closeCaption(); }

void DemoRecorder::closeCaption()
{
    const double now = elapsed();
    // A caption open for 0.2 s or less is dropped: one replaced after 0.15 s leaves no entry.
    if (openCaption_ && now - openCaption_->start > ShortestCaption)
        captions_.push_back({openCaption_->start, now, openCaption_->text});
    openCaption_.reset();
}

DemoTask DemoRecorder::moveTo(QPointF target, double duration)
{
    const QPointF from = cursor_;
    // One cursor step per frame interval, at least one: at 30 fps a 0.5 s move takes 15 steps of
    // 1/30 s.
    const int steps = std::max(1, static_cast<int>(fps_ * duration));
    for (int i = 1; i <= steps; ++i) {
        const double eased = ease(double(i) / steps);
        // ease(1) is exactly 1, so the last step lands on the target itself rather than on an
        // interpolated point.
        cursor_ = eased == 1.0 ? target : from + eased * (target - from);
        logCursor();
        co_await pause(duration / steps);
    }
}

DemoTask DemoRecorder::moveToAnchor(QString id, double duration)
{
    const auto frame = DemoAnchors::shared().frames.constFind(id);
    if (frame == DemoAnchors::shared().frames.constEnd()) {
        // Flushed at once so the message reaches standard output while the script runs; the cursor
        // stays where it is.
        std::printf("demo: no anchor %s\n", id.toUtf8().constData());
        std::fflush(stdout);
        co_return;
    }
    co_await moveTo(frame->center(), duration);
}

DemoTask DemoRecorder::click(QString anchorId, double duration)
{
    // pressAfter still clicks when the anchor is missing, at the cursor's current position.
    return pressAfter(moveToAnchor(std::move(anchorId), duration));
}

DemoTask DemoRecorder::clickAt(QPointF point, double duration) { return pressAfter(moveTo(point, duration)); }

DemoTask DemoRecorder::pressAfter(DemoTask approach)
{
    // Awaiting the approach first gives the click's sample the arrival position and a later time.
    co_await approach;
    co_await pause(PressDelay);
    recordClick();
    co_await pause(ReleaseDelay);
}

DemoTask DemoRecorder::type(QString text, std::function<void(const QString&)> into, double perCharacter)
{
    QString typed;
    // Splits into characters as the user sees them, so a letter built from several code points is
    // typed in one step.
    for (const QString& character : zumbly::UserText::characters(text)) {
        typed += character;
        if (into)
            into(typed);
        // The pause follows every character, the last one included.
        co_await pause(character == QStringLiteral(" ") ? SpaceFactor * perCharacter : perCharacter);
    }
}

DemoTask DemoRecorder::finish(QString name)
{
    closeCaption();
    // Stopped first so no timer frame can arrive after the final frame below.
    timer_.stop();
    // The recording ends now: the last frame shows this moment, however long
    // composing and encoding it takes.
    const double duration = elapsed();
    captureFrameAt(duration);
    // Only while the writer is still writing: a writer that failed during recording falls through
    // to finish(), which reports that failure.
    if (framesWritten_ == 0 && writer_->writing()) {
        writer_->cancel();
        throw Failure(Failure::Kind::Writer,
                      QStringLiteral("No frames were captured (%1 failed). Is the window on screen inside the region?")
                          .arg(failedCaptures_));
    }
    // An empty string means the movie was completed.
    const QString failure = writer_->finish();
    if (!failure.isEmpty())
        throw Failure(Failure::Kind::Writer, failure);
    // The JSON files come only after a completed movie, so a failed movie leaves none.
    writeJson(duration, name);
    co_return;
}

void DemoRecorder::writeJson(double duration, const QString& name) const
{
    // Each file is written atomically; a failure throws std::runtime_error naming the path, which
    // also skips the files not yet written.
    const auto write = [&](const QString& file, const QJsonDocument& json) {
        const QString path = QDir(folder_).filePath(file);
        QString error;
        if (!zumbly::AtomicFile::write(path, json.toJson(QJsonDocument::Indented), &error))
            throw std::runtime_error((path + QStringLiteral(": ") + error).toStdString());
    };

    write(QStringLiteral("events.json"), QJsonDocument(QJsonObject{
                                             {"version", 1},
                                             {"duration", duration},
                                             {"cursor", samplesJson(cursorLog_)},
                                             {"clicks", samplesJson(clicks_)},
                                         }));

    // QJsonObject keeps its keys sorted: "end", "start", "text".
    QJsonArray captions;
    for (const Caption& c : captions_)
        captions.append(QJsonObject{{"start", c.start}, {"end", c.end}, {"text", c.text}});
    write(QStringLiteral("captions.json"), QJsonDocument(captions));

    // width and height are the movie's pixel size, both even, not the region's size in points.
    write(QStringLiteral("project.json"),
          QJsonDocument(QJsonObject{
              {"name", name},
              {"created", QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
              {"duration", duration},
              {"width", pixelSize_.width()},
              {"height", pixelSize_.height()},
              {"hasCamera", false},
              // Edits made to the project since it was recorded: none yet.
              {"revision", 0},
              {"hasAudio", false},
              {"settings", QJsonObject{}},
          }));
}

} // namespace quorix
