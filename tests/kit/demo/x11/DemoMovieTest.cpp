// A real recording of the kit's update window on an X server, decoded again
// with FFmpeg.
#include "kit/demo/DemoRecorder.h"
#include "kit/update/UpdateView.h"
#include "kit/update/Updater.h"
#include "kit/WindowHost.h"
#include "platform/KeyValueStore.h"
#include "platform/Screens.h"
#include "support/TestEnv.h"
#include "support/Waiting.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace quorix;

namespace {

struct Movie {
    AVCodecID codec = AV_CODEC_ID_NONE;
    QSize size;
    std::vector<double> times; // presentation times, seconds
    QImage frame;              // the frame at `keep`, as RGB
};

// Decodes every frame of `path`, keeping the one at index `keep`.
Movie decode(const QString& path, size_t keep)
{
    Movie movie;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return movie;
    avformat_find_stream_info(format, nullptr);
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) {
        avformat_close_input(&format);
        return movie;
    }
    AVStream* stream = format->streams[index];
    movie.codec = stream->codecpar->codec_id;
    movie.size = QSize(stream->codecpar->width, stream->codecpar->height);
    const AVCodec* decoder = avcodec_find_decoder(movie.codec);
    AVCodecContext* c = avcodec_alloc_context3(decoder);
    avcodec_parameters_to_context(c, stream->codecpar);
    avcodec_open2(c, decoder, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    const auto receive = [&] {
        while (avcodec_receive_frame(c, frame) == 0) {
            if (movie.times.size() == keep) {
                QImage rgb(frame->width, frame->height, QImage::Format_RGB32);
                SwsContext* sws = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format),
                                                 frame->width, frame->height, AV_PIX_FMT_BGRA, SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT,
                                                 nullptr, nullptr, nullptr);
                sws_setColorspaceDetails(sws, sws_getCoefficients(SWS_CS_ITU709), 0,
                                         sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
                uint8_t* out[] = {rgb.bits()};
                const int stride[] = {static_cast<int>(rgb.bytesPerLine())};
                sws_scale(sws, frame->data, frame->linesize, 0, frame->height, out, stride);
                sws_freeContext(sws);
                movie.frame = rgb;
            }
            movie.times.push_back(frame->best_effort_timestamp * av_q2d(stream->time_base));
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == index)
            avcodec_send_packet(c, packet);
        av_packet_unref(packet);
        receive();
    }
    avcodec_send_packet(c, nullptr);
    receive();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&c);
    avformat_close_input(&format);
    return movie;
}

int distance(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// Mean colour of a small square, to look past the codec's noise.
QColor mean(const QImage& image, QPoint centre, int radius = 2)
{
    int r = 0, g = 0, b = 0, n = 0;
    for (int y = centre.y() - radius; y <= centre.y() + radius; ++y) {
        for (int x = centre.x() - radius; x <= centre.x() + radius; ++x) {
            const QColor c = image.pixelColor(x, y);
            r += c.red();
            g += c.green();
            b += c.blue();
            ++n;
        }
    }
    return QColor(r / n, g / n, b / n);
}

bool runUntilDone(const DemoTask& task, int timeoutMs)
{
    QElapsedTimer wall;
    wall.start();
    while (!task.isDone() && wall.elapsed() < timeoutMs)
        QEventLoop().processEvents(QEventLoop::WaitForMoreEvents, 50);
    return task.isDone();
}

DemoTask tour(DemoRecorder& recorder)
{
    recorder.start();
    recorder.caption("Software Update");
    co_await recorder.moveTo(recorder.region().center() + QPointF(60, -40), 0.6);
    co_await recorder.clickAt(recorder.cursor() + QPointF(-30, 0), 0.3);
    co_await recorder.wait(3.0 - recorder.elapsed());
    co_await recorder.finish("Update window");
}

TEST(DemoMovie, RecordsTheUpdateWindowOverTheBackdrop)
{
    if (qgetenv("QT_QPA_PLATFORM") != "xcb")
        GTEST_SKIP() << "needs an X server";
    zumbly::MemoryKeyValueStore store;
    Updater updater(std::nullopt, &store);
    WindowHost::show("update", "Software Update", QSize(420, 0), [&] { return new UpdateView(&updater); });
    QWidget* window = WindowHost::window("update");
    ASSERT_TRUE(window);
    ASSERT_TRUE(zumbly::testing::waitFor([&] { return window->windowHandle() && window->windowHandle()->isExposed(); }));

    // The window with a margin of backdrop around it.
    const int margin = 40;
    const QRect qtWindow = window->geometry();
    const QRectF region = zumbly::Screens::shared().rectFromQt(QRectF(qtWindow.adjusted(-margin, -margin, margin, margin)));
    const QString folder = zumbly::testing::testRoot() + "/recording";
    const QColor top(0xff, 0x80, 0x30), bottom(0x20, 0x40, 0xa0);
    const int fps = 30;
    DemoRecorder recorder(folder, region, fps, {top, bottom});
    DemoTask script = tour(recorder);
    // A second timer at the frame rate counts the turns this thread had while
    // recording: a loaded machine gives fewer, and the recorder's timer gets
    // about as many.
    int turns = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(static_cast<int>(std::lround(1000.0 / fps)));
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (!script.isDone())
            ++turns;
    });
    QElapsedTimer wall;
    wall.start();
    script.start();
    probe.start();
    ASSERT_TRUE(runUntilDone(script, 30'000));
    const double ran = wall.elapsed() / 1000.0;
    ASSERT_NO_THROW(script.result());

    QFile projectFile(folder + "/project.json");
    ASSERT_TRUE(projectFile.open(QIODevice::ReadOnly));
    const double duration = QJsonDocument::fromJson(projectFile.readAll())["duration"].toDouble();
    // The tour lasts three seconds, longer when a loaded machine made its
    // steps late.
    EXPECT_GE(duration, 3.0 - 0.01);
    EXPECT_LE(duration, ran);

    const Movie movie = decode(folder + "/raw.mov", size_t(recorder.framesWritten()) / 2);
    EXPECT_EQ(movie.codec, AV_CODEC_ID_H264);
    EXPECT_EQ(movie.size, recorder.pixelSize());
    EXPECT_EQ(movie.size, QSize(qtWindow.width() + 2 * margin, qtWindow.height() + 2 * margin) / 2 * 2);
    EXPECT_EQ(movie.times.size(), size_t(recorder.framesWritten()));
    // About 90: never more than one frame per half interval gets in. A
    // starved thread misses timer firings (the times, not the count, keep the
    // movie in real time), but nearly every turn it had took a frame.
    EXPECT_LE(movie.times.size(), 92u);
    std::printf("%zu frames in %.3f s, %d turns\n", movie.times.size(), duration, turns);
    EXPECT_GE(3 * movie.times.size(), 2u * size_t(turns)) << "frames missed on turns the thread had";
    ASSERT_FALSE(movie.times.empty());
    EXPECT_LT(movie.times.front(), 0.05);
    for (size_t i = 1; i < movie.times.size(); ++i)
        EXPECT_GE(movie.times[i] - movie.times[i - 1], 0.5 / fps - 1e-9) << i;
    EXPECT_NEAR(movie.times.back(), duration, 0.05) << "the last frame is taken as the recording ends";

    ASSERT_FALSE(movie.frame.isNull());
    const QString shot = qEnvironmentVariable("ZUMBLY_DEMO_SHOT", zumbly::testing::testRoot() + "/frame.png");
    movie.frame.save(shot);
    // Backdrop where no window covers: the gradient runs from `top` to `bottom`.
    const QColor nearTop = mean(movie.frame, {movie.size.width() / 2, 4});
    const QColor nearBottom = mean(movie.frame, {movie.size.width() / 2, movie.size.height() - 5});
    const QColor topRight = mean(movie.frame, {movie.size.width() - 3, 4});
    EXPECT_LE(distance(nearTop, top), 12) << nearTop.name().toStdString();
    EXPECT_LE(distance(topRight, top), 12) << "to the last column: " << topRight.name().toStdString();
    EXPECT_LE(distance(nearBottom, bottom), 12) << nearBottom.name().toStdString();
    // The window's own pixels, where it is flat (its background under the title).
    const QImage own = window->grab().toImage();
    const QPoint inside(own.width() - 12, own.height() - 12);
    EXPECT_LE(distance(mean(movie.frame, inside + QPoint(margin, margin)), mean(own, inside)), 8)
        << "written to " << shot.toStdString();
}

} // namespace
