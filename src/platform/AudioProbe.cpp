#include "platform/AudioProbe.h"

#include <QtEndian>

#include <algorithm>
#include <functional>
#include <optional>

namespace zumbly::AudioProbe {

namespace {

struct Bytes {
    QByteArrayView b;

    qint64 size() const { return b.size(); }
    bool has(qint64 at, qint64 n) const { return at >= 0 && n >= 0 && at <= size() && n <= size() - at; }
    bool is(qint64 at, const char (&tag)[5]) const { return has(at, 4) && b.sliced(at, 4) == QByteArrayView(tag, 4); }
    quint8 u8(qint64 at) const { return quint8(b[at]); }
    quint16 be16(qint64 at) const { return qFromBigEndian<quint16>(b.data() + at); }
    quint32 be32(qint64 at) const { return qFromBigEndian<quint32>(b.data() + at); }
    quint64 be64(qint64 at) const { return qFromBigEndian<quint64>(b.data() + at); }
    quint16 le16(qint64 at) const { return qFromLittleEndian<quint16>(b.data() + at); }
    quint32 le32(qint64 at) const { return qFromLittleEndian<quint32>(b.data() + at); }
};

// RIFF and IFF chunks: a four-letter id, a 32-bit length, the body padded to
// an even length. `visit` sees each chunk whose header is whole (its body
// may run past the end: a file cut short or streamed) and returns false to
// stop.
void forEachChunk(const Bytes& d, qint64 from, bool bigEndian,
                  const std::function<bool(qint64 id, qint64 body, qint64 length)>& visit)
{
    for (qint64 at = from; d.has(at, 8);) {
        const qint64 length = bigEndian ? d.be32(at + 4) : d.le32(at + 4);
        if (!visit(at, at + 8, length))
            return;
        at += 8 + length + (length & 1);
    }
}

bool isWav(const Bytes& d)
{
    if (!d.is(0, "RIFF") || !d.is(8, "WAVE"))
        return false;
    bool format = false, data = false, bad = false;
    forEachChunk(d, 12, false, [&](qint64 id, qint64 body, qint64 length) {
        if (d.is(id, "fmt ")) {
            // Format tag, channels, sample rate, byte rate, block align.
            bad = length < 16 || !d.has(body, 16) || d.le16(body + 2) == 0 || d.le32(body + 4) == 0
                || d.le16(body + 12) == 0;
            format = !bad;
        } else if (d.is(id, "data")) {
            data = true;
        }
        return !bad && !(format && data);
    });
    return format && data;
}

bool isAiff(const Bytes& d)
{
    if (!d.is(0, "FORM") || !(d.is(8, "AIFF") || d.is(8, "AIFC")))
        return false;
    bool common = false, sound = false, bad = false;
    forEachChunk(d, 12, true, [&](qint64 id, qint64 body, qint64 length) {
        if (d.is(id, "COMM")) {
            // Channels, frames, sample size, then the rate as an 80-bit
            // float: a zero exponent and mantissa is no rate.
            bad = length < 18 || !d.has(body, 18) || d.be16(body) == 0 || d.be16(body + 6) == 0
                || (d.be16(body + 8) & 0x7FFF) == 0 || d.be64(body + 10) == 0;
            common = !bad;
        } else if (d.is(id, "SSND")) {
            sound = true;
        }
        return !bad && !(common && sound);
    });
    return common && sound;
}

struct MpegFrame {
    qint64 length;
    quint8 kind; // version, layer and sample rate bits: the same in every frame of a stream
};

std::optional<MpegFrame> mpegFrameAt(const Bytes& d, qint64 at)
{
    if (!d.has(at, 4) || d.u8(at) != 0xFF || (d.u8(at + 1) & 0xE0) != 0xE0)
        return std::nullopt;
    const int version = (d.u8(at + 1) >> 3) & 3; // 0: MPEG 2.5, 2: MPEG 2, 3: MPEG 1
    const int layerBits = (d.u8(at + 1) >> 1) & 3; // 3: layer I, 2: II, 1: III
    const int bitrateIndex = d.u8(at + 2) >> 4;
    const int rateIndex = (d.u8(at + 2) >> 2) & 3;
    const int padding = (d.u8(at + 2) >> 1) & 1;
    const int emphasis = d.u8(at + 3) & 3;
    // Reserved values, and free-format bit rates, which give no frame length.
    if (version == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3 || emphasis == 2)
        return std::nullopt;
    static constexpr int kBitrates[5][15] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}, // MPEG 1, layer I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},    // MPEG 1, layer II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},     // MPEG 1, layer III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},    // MPEG 2 and 2.5, layer I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},         // MPEG 2 and 2.5, layers II, III
    };
    static constexpr int kRates[3] = {44100, 48000, 32000};
    const bool mpeg1 = version == 3;
    const int layer = 4 - layerBits;
    const int row = mpeg1 ? layer - 1 : (layer == 1 ? 3 : 4);
    const qint64 bitrate = qint64(kBitrates[row][bitrateIndex]) * 1000;
    const qint64 rate = kRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    qint64 length;
    if (layer == 1)
        length = (12 * bitrate / rate + padding) * 4;
    else
        length = (layer == 3 && !mpeg1 ? 72 : 144) * bitrate / rate + padding;
    return MpegFrame{length, quint8((d.u8(at + 1) & 0x1E) | (rateIndex << 6))};
}

// Frames following each other from `at`: three with the same stream
// parameters, or fewer that end the file, are no accident of the bytes.
bool mpegStreamAt(const Bytes& d, qint64 at)
{
    std::optional<quint8> kind;
    for (int frames = 0; frames < 3; ++frames) {
        if (at == d.size())
            return frames > 0;
        const std::optional<MpegFrame> frame = mpegFrameAt(d, at);
        if (!frame || (kind && frame->kind != *kind))
            return false;
        kind = frame->kind;
        at += frame->length;
    }
    return true;
}

bool isMp3(const Bytes& d)
{
    qint64 at = 0;
    // ID3v2 tags: a ten-byte header whose size is four 7-bit bytes, and a
    // footer of ten more when its flag says so.
    while (d.has(at, 3) && d.b.sliced(at, 3) == QByteArrayView("ID3")) {
        if (!d.has(at, 10))
            return false;
        qint64 size = 0;
        for (int i = 6; i < 10; ++i) {
            if (d.u8(at + i) & 0x80)
                return false;
            size = size << 7 | d.u8(at + i);
        }
        at += 10 + size + ((d.u8(at + 5) & 0x10) ? 10 : 0);
    }
    // The first frame may follow some padding.
    constexpr qint64 kSearch = 64 * 1024;
    const qint64 end = std::min(d.size(), at + kSearch);
    for (; at < end; ++at)
        if (mpegStreamAt(d, at))
            return true;
    return false;
}

// ISO base media boxes: a 32-bit size (1: a 64-bit size follows the type;
// 0: to the end) and a four-letter type. `visit` sees each box that lies
// wholly inside [from, end) and returns false to stop; false when the boxes
// do not tile the range.
bool forEachBox(const Bytes& d, qint64 from, qint64 end,
                const std::function<bool(qint64 type, qint64 body, qint64 bodyEnd)>& visit)
{
    for (qint64 at = from; at < end;) {
        if (!d.has(at, 8) || at + 8 > end)
            return false;
        qint64 header = 8;
        quint64 size = d.be32(at);
        if (size == 1) {
            if (!d.has(at, 16) || at + 16 > end)
                return false;
            size = d.be64(at + 8);
            header = 16;
        } else if (size == 0) {
            size = quint64(end - at);
        }
        if (size < quint64(header) || size > quint64(end - at))
            return false;
        if (!visit(at + 4, at + header, at + qint64(size)))
            return true;
        at += qint64(size);
    }
    return true;
}

bool isM4a(const Bytes& d)
{
    if (!d.is(4, "ftyp"))
        return false;
    // moov / trak / mdia / hdlr, whose handler type names the track's kind.
    bool sound = false;
    const auto inside = [&](qint64 body, qint64 bodyEnd, const char(&type)[5], const auto& then) {
        forEachBox(d, body, bodyEnd, [&](qint64 t, qint64 b, qint64 e) {
            if (d.is(t, type))
                then(b, e);
            return !sound;
        });
    };
    inside(0, d.size(), "moov", [&](qint64 b, qint64 e) {
        inside(b, e, "trak", [&](qint64 b, qint64 e) {
            inside(b, e, "mdia", [&](qint64 b, qint64 e) {
                inside(b, e, "hdlr", [&](qint64 b, qint64 e) {
                    // Version and flags, a reserved word, then the handler type.
                    sound = sound || (b + 12 <= e && d.is(b + 8, "soun"));
                });
            });
        });
    });
    return sound;
}

} // namespace

Format detect(QByteArrayView bytes)
{
    const Bytes d{bytes};
    if (isWav(d))
        return Format::wav;
    if (isAiff(d))
        return Format::aiff;
    if (isM4a(d))
        return Format::m4a;
    if (isMp3(d))
        return Format::mp3;
    return Format::none;
}

} // namespace zumbly::AudioProbe
