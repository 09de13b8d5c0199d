/*
 * Encodes a recording into a QuickTime movie that is written to "<path>.part" and renamed to
 * `path` only once it is complete. The constructor creates the partial file, sets up the libx264
 * encoder, writes the movie header and allocates the libswscale converter, frame and packet; any
 * throw from there on removes the partial file. append() converts each image into the YUV frame,
 * sends it to the encoder and has drain() write every ready packet and flush it to disk. The first
 * error is kept in `failure`; from then on writing() is false and append() refuses. finish()
 * flushes the encoder, writes the trailer and renames, while cancel() and the destructor drop the
 * partial file.
 */
#include "kit/demo/MovieWriter.h"

#include <QImage>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace quorix {

namespace {

QString describe(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return QString::fromUtf8(text);
}

// Goes through UTF-16 so that a non-ASCII name reaches std::filesystem whatever the locale's
// narrow encoding is.
std::filesystem::path fsPath(const QString& path) { return std::filesystem::path(path.toStdU16String()); }

} // namespace

struct MovieWriter::Private {
    QString path;
    QString partial;
    // Each handle stays null until the constructor allocates it, and ~Private frees whatever was
    // allocated. The I/O context is closed before the format context is freed, because freeing the
    // format context does not close its output.
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    SwsContext* sws = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    std::int64_t frameDuration = 0;
    // Starts at -1 so that a first frame at pts 0 passes the strictly increasing check in
    // append().
    std::int64_t lastPts = -1;
    bool open = false;   // the file is open and its header written
    QString failure;     // the first failure while writing

    ~Private()
    {
        sws_freeContext(sws);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        if (format) {
            avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    // Only the first error is kept, so finish() reports the cause rather than the errors that
    // follow from it.
    void fail(int error)
    {
        if (failure.isEmpty())
            failure = describe(error);
    }

    // Hands every packet the encoder has ready to the file, and the file's
    // buffer to the disk: a write that fails (a full disk) fails here, at
    // the frame whose bytes did not arrive, not only when the movie ends.
    bool drain()
    {
        for (;;) {
            const int got = avcodec_receive_packet(codec, packet);
            // EAGAIN means the encoder wants more input, and EOF comes after the null frame that
            // finish() sends has drained it completely; either way, every packet so far has been
            // written.
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) {
                avio_flush(format->pb);
                if (format->pb->error < 0) {
                    fail(format->pb->error);
                    return false;
                }
                return true;
            }
            if (got < 0) {
                fail(got);
                return false;
            }
            packet->stream_index = stream->index;
            if (packet->duration == 0)
                packet->duration = frameDuration;
            // The muxer may change the stream's time base while it writes the header, so each
            // packet is converted from the encoder's units to the stream's.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            const int wrote = av_interleaved_write_frame(format, packet);
            if (wrote < 0) {
                fail(wrote);
                return false;
            }
        }
    }

    // Used on a failed constructor, by cancel() and by a failed finish(). Clearing `open` makes
    // writing() false and keeps the destructor from cancelling again.
    void removePartial()
    {
        if (format)
            avio_closep(&format->pb);
        std::error_code ignored;
        std::filesystem::remove(fsPath(partial), ignored);
        open = false;
    }
};

MovieWriter::MovieWriter(const QString& path, QSize size, int fps) : d(std::make_unique<Private>())
{
    d->path = path;
    d->partial = path + QStringLiteral(".part");
    const QByteArray partial = d->partial.toUtf8();
    // The muxer is named explicitly, because the format cannot be guessed from a ".part"
    // extension.
    if (avformat_alloc_output_context2(&d->format, nullptr, "mov", partial.constData()) < 0 || !d->format)
        throw std::runtime_error("no QuickTime muxer");
    const int opened = avio_open(&d->format->pb, partial.constData(), AVIO_FLAG_WRITE);
    if (opened < 0) {
        // AVUNERROR turns FFmpeg's negative code back into the errno value it wraps.
        const std::error_code code(AVUNERROR(opened), std::generic_category());
        throw std::filesystem::filesystem_error("cannot create the movie file", fsPath(d->partial), code);
    }
    // From here on a failure leaves no file behind.
    struct Cleanup {
        Private* d;
        bool armed = true;
        // Runs during unwinding before the member `d` is destroyed, so the Private it points at
        // still exists; Private's destructor then frees the FFmpeg objects.
        ~Cleanup()
        {
            if (armed)
                d->removePartial();
        }
    } cleanup{d.get()};
    const auto setupError = [](const char* what, int error) {
        return std::runtime_error(std::string(what) + ": " + describe(error).toStdString());
    };

    const AVCodec* h264 = avcodec_find_encoder_by_name("libx264");
    if (!h264)
        throw std::runtime_error("the libx264 H.264 encoder is not available");
    d->stream = avformat_new_stream(d->format, nullptr);
    d->codec = avcodec_alloc_context3(h264);
    if (!d->stream || !d->codec)
        throw std::runtime_error("out of memory");
    AVCodecContext* c = d->codec;
    c->width = size.width();
    c->height = size.height();
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    // Pts values given to append() in 1/TimeScale units therefore pass to the encoder unchanged.
    c->time_base = {1, TimeScale};
    c->framerate = {fps, 1};
    // One keyframe per `fps` frames, which is about one each second.
    c->gop_size = fps;
    // Without B-frames, encode order equals presentation order, so the increasing pts that
    // append() requires is enough.
    c->max_b_frames = 0;
    c->log_level_offset = AV_LOG_VERBOSE - AV_LOG_INFO; // the encoder's statistics are not news
    // Eight bits per pixel per second: 1920×1080 gives 16,588,800 bit/s.
    c->bit_rate = std::int64_t(size.width()) * size.height() * 8;
    c->color_primaries = AVCOL_PRI_BT709;
    c->color_trc = AVCOL_TRC_IEC61966_2_1;
    c->colorspace = AVCOL_SPC_BT709;
    c->color_range = AVCOL_RANGE_MPEG;
    // QuickTime keeps the codec headers in the file's header rather than in the stream.
    if (d->format->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* codecOptions = nullptr;
    // Encoded as frames arrive, on the recording's clock: no look-ahead and
    // no reordering, so each frame costs the same and leaves at once.
    av_dict_set(&codecOptions, "preset", "superfast", 0);
    av_dict_set(&codecOptions, "tune", "zerolatency", 0);
    const int codecOpened = avcodec_open2(c, h264, &codecOptions);
    av_dict_free(&codecOptions);
    if (codecOpened < 0)
        throw setupError("cannot open the H.264 encoder", codecOpened);
    // This is copied after avcodec_open2, so that the extradata the encoder produced goes into the
    // stream parameters.
    avcodec_parameters_from_context(d->stream->codecpar, c);
    d->stream->time_base = c->time_base;
    d->stream->avg_frame_rate = c->framerate;
    // This is one frame's length in 1/600 s, rounded to nearest. At 30 fps, (600+15)/30 = 20; at
    // 24 fps, 612/24 = 25; an fps of 0 is treated as 1, giving 600.
    d->frameDuration = std::max<std::int64_t>(1, (TimeScale + fps / 2) / std::max(fps, 1));

    AVDictionary* muxOptions = nullptr;
    // Equal to TimeScale, so the track keeps the encoder's units.
    av_dict_set(&muxOptions, "video_track_timescale", "600", 0);
    const int header = avformat_write_header(d->format, &muxOptions);
    av_dict_free(&muxOptions);
    if (header < 0)
        throw setupError("cannot start the movie", header);

    d->sws = sws_getContext(c->width, c->height, AV_PIX_FMT_BGRA, c->width, c->height, AV_PIX_FMT_YUV420P,
                            SWS_BILINEAR, nullptr, nullptr, nullptr);
    d->frame = av_frame_alloc();
    d->packet = av_packet_alloc();
    if (!d->sws || !d->frame || !d->packet)
        throw std::runtime_error("out of memory");
    // Full-range RGB in, limited-range BT.709 out, as tagged above.
    sws_setColorspaceDetails(d->sws, sws_getCoefficients(SWS_CS_DEFAULT), 1, sws_getCoefficients(SWS_CS_ITU709), 0,
                             0, 1 << 16, 1 << 16);
    d->frame->format = c->pix_fmt;
    d->frame->width = c->width;
    d->frame->height = c->height;
    // Allocates the Y, U and V planes for the size and format set just above.
    const int buffers = av_frame_get_buffer(d->frame, 0);
    if (buffers < 0)
        throw setupError("cannot make a frame", buffers);
    d->open = true;
    cleanup.armed = false;
}

MovieWriter::~MovieWriter()
{
    // `open` is false after finish() or cancel(), so only an unfinished movie has its partial file
    // removed here.
    if (d->open)
        cancel();
}

bool MovieWriter::writing() const { return d->open && d->failure.isEmpty(); }

bool MovieWriter::append(const QImage& image, std::int64_t pts)
{
    // A refused call does not set `failure`: a repeated pts or a wrong size leaves the movie
    // writable.
    if (!writing() || pts <= d->lastPts || image.size() != QSize(d->codec->width, d->codec->height)
        || image.format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    // The encoder may still hold a reference to the frame's buffers, and this gives the frame
    // buffers of its own before they are overwritten.
    const int writable = av_frame_make_writable(d->frame);
    if (writable < 0) {
        d->fail(writable);
        return false;
    }
    const uint8_t* source[] = {image.constBits()};
    const int sourceStride[] = {static_cast<int>(image.bytesPerLine())};
    sws_scale(d->sws, source, sourceStride, 0, image.height(), d->frame->data, d->frame->linesize);
    d->frame->pts = pts;
    const int sent = avcodec_send_frame(d->codec, d->frame);
    if (sent < 0) {
        d->fail(sent);
        return false;
    }
    if (!d->drain())
        return false;
    // Updated only after the packets were written, so a failed frame's pts is not recorded.
    d->lastPts = pts;
    return true;
}

QString MovieWriter::finish()
{
    // A second finish() reports the same failure again, or says the movie is not being written.
    if (!d->open)
        return d->failure.isEmpty() ? QStringLiteral("the movie is not being written") : d->failure;
    // Each step runs only while nothing has failed. The null frame tells the encoder to emit the
    // frames it still holds.
    if (d->failure.isEmpty()) {
        const int flushed = avcodec_send_frame(d->codec, nullptr);
        if (flushed < 0)
            d->fail(flushed);
        else
            d->drain();
    }
    if (d->failure.isEmpty()) {
        const int trailer = av_write_trailer(d->format);
        if (trailer < 0)
            d->fail(trailer);
    }
    if (d->failure.isEmpty()) {
        avio_flush(d->format->pb);
        if (d->format->pb->error < 0)
            d->fail(d->format->pb->error);
        // This leaves `pb` null, so the avio_closep in removePartial does nothing afterwards.
        const int closed = avio_closep(&d->format->pb);
        if (closed < 0)
            d->fail(closed);
    }
    if (d->failure.isEmpty()) {
        std::error_code renamed;
        // On POSIX, an existing file at `path` is replaced.
        std::filesystem::rename(fsPath(d->partial), fsPath(d->path), renamed);
        if (renamed)
            d->failure = QString::fromStdString(renamed.message());
    }
    const QString failure = d->failure;
    if (!failure.isEmpty())
        d->removePartial();
    // Set after both success and failure, so the destructor leaves a finished movie alone.
    d->open = false;
    return failure;
}

// After a successful finish() the partial name no longer exists, so the removal finds nothing and
// the finished movie stays in place.
void MovieWriter::cancel() { d->removePartial(); }

} // namespace quorix
