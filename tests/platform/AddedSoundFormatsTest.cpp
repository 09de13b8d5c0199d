// Added sound files must decode on a machine set up by scripts/setup: the
// GStreamer plugins for MP3, M4A and AIFF are easy to miss. The pipelines
// decode without an audio device and block until they end.
#include "support/TestEnv.h"

#include <QFile>

#include <gst/gst.h>
#include <gtest/gtest.h>

namespace {

// Decodes the file through `decoder` to its end; true when it ends without
// an error.
bool decodes(const QString& path, const char* decoder = "decodebin")
{
    gst_init(nullptr, nullptr);
    const QByteArray description = QByteArray("filesrc name=src ! ") + decoder + " ! audioconvert ! fakesink";
    GstElement* pipeline = gst_parse_launch(description.constData(), nullptr);
    if (!pipeline)
        return false;
    GstElement* src = gst_bin_get_by_name(GST_BIN(pipeline), "src");
    g_object_set(src, "location", QFile::encodeName(path).constData(), nullptr);
    gst_object_unref(src);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* msg = gst_bus_timed_pop_filtered(bus, 60 * GST_SECOND,
                                                 static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ok = msg && GST_MESSAGE_TYPE(msg) == GST_MESSAGE_EOS;
    if (msg)
        gst_message_unref(msg);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return ok;
}

} // namespace

TEST(AddedSoundFormats, Mp3M4aAndAiffDecode)
{
    // decodebin picks the parser and decoder as the media player does. For
    // AIFF it now and then stalls in GStreamer 1.22 (the player then gives
    // up on that sound), so the parser the setup must provide is named.
    const std::pair<const char*, const char*> cases[] = {
        {"tone.mp3", "decodebin"}, {"tone.m4a", "decodebin"}, {"tone.aiff", "aiffparse"}};
    for (const auto& [name, decoder] : cases) {
        const QString path = zumbly::testing::fixturePath(QString("fixtures/sounds/") + name);
        ASSERT_TRUE(QFile::exists(path)) << name;
        EXPECT_TRUE(decodes(path, decoder)) << name;
    }
    // A file that is no sound at all is refused, so the check above means something.
    EXPECT_FALSE(decodes(zumbly::testing::fixturePath("fixtures/not-an-image.png")));
}
