/*
 * Checks UpdateFeed::decode against a table of JSON texts: version and url are required strings,
 * notes and minimumSystemVersion are optional strings where null reads as absent, and download is
 * optional but, when present, needs a string url, a string edSignature and an integral length that
 * fits in 64 bits. Every feed that decodes must come back unchanged from encode and decode.
 */
#include "kit/update/UpdateFeed.h"

#include <gtest/gtest.h>

using namespace quorix;

TEST(UpdateFeed, DecodesTypesNullsAndIntegerLengths)
{
    const UpdateFeed::Download download{"https://x/a.zip", 1234, "c2ln"};
    struct Case {
        const char* json;
        std::optional<UpdateFeed> feed;
    };
    // An empty notes string stays an empty string, not absent; 9223372036854775807, the largest
    // qint64, must decode exactly, while 1.5 and 1e30 are rejected as lengths.
    const Case cases[] = {
        {R"({"version":"1.1","url":"https://x"})", UpdateFeed{"1.1", "https://x", {}, {}, {}}},
        {R"({"version":"1.1","url":"https://x","notes":"New","minimumSystemVersion":"6.1","extra":[1],
            "download":{"url":"https://x/a.zip","length":1234,"edSignature":"c2ln"}})",
         UpdateFeed{"1.1", "https://x", "New", "6.1", download}},
        {R"({"version":"1.1","url":"https://x","notes":null,"minimumSystemVersion":null,"download":null})",
         UpdateFeed{"1.1", "https://x", {}, {}, {}}},
        {R"({"version":"1.1","url":"https://x","notes":""})", UpdateFeed{"1.1", "https://x", "", {}, {}}},
        {R"({"version":"1.1","url":"https://x","download":{"url":"u","length":9223372036854775807,"edSignature":"s"}})",
         UpdateFeed{"1.1", "https://x", {}, {}, UpdateFeed::Download{"u", 9223372036854775807LL, "s"}}},
        // Undecodable: missing or mistyped keys, a partial download, not a JSON object.
        {R"({"url":"https://x"})", std::nullopt},
        {R"({"version":"1.1"})", std::nullopt},
        {R"({"version":null,"url":"https://x"})", std::nullopt},
        {R"({"version":1.1,"url":"https://x"})", std::nullopt},
        {R"({"Version":"1.1","url":"https://x"})", std::nullopt},
        {R"({"version":"1.1","url":"https://x","notes":5})", std::nullopt},
        {R"({"version":"1.1","url":"https://x","download":"a.zip"})", std::nullopt},
        {R"({"version":"1.1","url":"https://x","download":{"url":"u","length":"12","edSignature":"s"}})", std::nullopt},
        {R"({"version":"1.1","url":"https://x","download":{"url":"u","length":1.5,"edSignature":"s"}})", std::nullopt},
        {R"({"version":"1.1","url":"https://x","download":{"url":"u","length":1e30,"edSignature":"s"}})", std::nullopt},
        {R"({"version":"1.1","url":"https://x","download":{"url":"u","length":12}})", std::nullopt},
        {R"({"version":"1.1","url":"https://x","download":{"url":"u","length":null,"edSignature":"s"}})", std::nullopt},
        {R"(["version","1.1"])", std::nullopt},
        {"<html>404</html>", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto feed = UpdateFeed::decode(c.json);
        EXPECT_EQ(feed, c.feed) << c.json;
        if (feed) {
            // Only decoded feeds are re-encoded; equality with the first decode shows encode
            // writes back every field, including an empty notes and the full length.
            EXPECT_EQ(UpdateFeed::decode(feed->encode()), feed) << "round trip of " << c.json;
        }
    }
}
