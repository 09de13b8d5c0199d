#pragma once
// H.264 video in a QuickTime movie, through FFmpeg (libx264, BGRA frames
// converted to 4:2:0 by libswscale). The movie is written beside its final
// name and renamed into place only when it is complete, so a failed,
// cancelled or interrupted recording never leaves a file that claims to be
// a finished movie.
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>

class QImage;

namespace quorix {

class MovieWriter {
public:
    // Presentation times are in units of 1/TimeScale seconds.
    static constexpr int TimeScale = 600;

    // Starts a movie of `size` pixels (both even) at about `fps` frames per
    // second, bound for `path`. Throws std::filesystem::filesystem_error when
    // its file cannot be created, std::runtime_error when the encoder cannot
    // be set up.
    MovieWriter(const QString& path, QSize size, int fps);
    ~MovieWriter(); // cancels an unfinished movie
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    // Started, not finished or cancelled, and no write has failed.
    bool writing() const;
    // Encodes `frame` (ARGB32 premultiplied, the movie's size) at `pts` and
    // writes it to the file; false when it is refused: not writing, a time
    // not after the last frame's, or a failure of the encoder or of the
    // write (then writing() is false from now on, and finish() reports it).
    bool append(const QImage& frame, std::int64_t pts);
    // Flushes the encoder, completes the file and moves it to its final
    // name. Returns the failure's description, or an empty string.
    QString finish();
    // Stops and removes the unfinished file.
    void cancel();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace quorix
