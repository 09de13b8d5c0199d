#include "platform/ImageCompleteness.h"

#include <algorithm>
#include <optional>
#include <cstdlib>
#include <cstring>

namespace zumbly::ImageCompleteness {

namespace {

qint64 le16(const uchar* p) { return qint64(p[0]) | qint64(p[1]) << 8; }
quint32 le32(const uchar* p) { return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24; }
qint64 be32(const uchar* p) { return qint64(p[0]) << 24 | qint64(p[1]) << 16 | qint64(p[2]) << 8 | qint64(p[3]); }

// Chunks (length, type, data, CRC) from the signature to the whole IEND.
bool pngComplete(const uchar* data, qint64 size)
{
    qint64 at = 8;
    while (at + 12 <= size) {
        const qint64 end = at + 12 + be32(data + at);
        if (end > size)
            return false;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0)
            return true;
        at = end;
    }
    return false;
}

// Bytes of the colour table a GIF flags byte announces.
qint64 gifColourTable(uchar flags) { return flags & 0x80 ? qint64(3) << ((flags & 7) + 1) : 0; }

// Past the sub-blocks starting at `at` (the last one empty); -1 when cut off.
qint64 pastSubBlocks(const uchar* data, qint64 size, qint64 at)
{
    while (at < size) {
        const uchar length = data[at++];
        if (length == 0)
            return at;
        at += length;
    }
    return -1;
}

bool gifComplete(const uchar* data, qint64 size)
{
    if (size < 13)
        return false;
    qint64 at = 13 + gifColourTable(data[10]);
    while (at >= 0 && at < size) {
        switch (data[at]) {
        case 0x3B: // trailer
            return true;
        case 0x21: // extension: introducer, label, sub-blocks
            at = pastSubBlocks(data, size, at + 2);
            break;
        case 0x2C: { // image: descriptor, local colour table, code size, sub-blocks
            // Only the first picture is read: once its data is whole, so is
            // the photo, whatever follows (later frames, the trailer).
            if (at + 10 > size)
                return false;
            // A picture reaching past the screen it is drawn on is damaged:
            // decoded, the screen would keep what memory held.
            const auto u16 = [&](qint64 i) { return int(data[i]) | int(data[i + 1]) << 8; };
            if (u16(at + 1) + u16(at + 5) > u16(6) || u16(at + 3) + u16(at + 7) > u16(8))
                return false;
            return pastSubBlocks(data, size, at + 10 + gifColourTable(data[at + 9]) + 1) >= 0;
        }
        default: // not a block: the decoder judges what follows
            return true;
        }
    }
    return false;
}

// Run-length pixels from `at` to the end-of-bitmap mark.
bool bmpRunsComplete(const uchar* data, qint64 size, qint64 at, bool fourBit)
{
    while (at + 2 <= size) {
        const uchar count = data[at];
        const uchar value = data[at + 1];
        at += 2;
        if (count > 0 || value == 0) // a run of one colour, the end of a row
            continue;
        if (value == 1) // the end of the bitmap
            return true;
        if (value == 2) // a jump right and down
            at += 2;
        else // `value` pixels as they are, padded to a whole 16-bit word
            at += ((fourBit ? (value + 1) / 2 : value) + 1) & ~1;
    }
    return false;
}

bool bmpComplete(const uchar* data, qint64 size)
{
    constexpr qint64 kFileHeader = 14;
    if (size < kFileHeader + 4)
        return false;
    const qint64 header = le32(data + 14);
    qint64 width = 0;
    qint64 height = 0;
    qint64 bits = 0;
    quint32 compression = 0;
    if (header == 12) { // OS/2: 16-bit sizes, never compressed
        if (size < kFileHeader + 12)
            return false;
        width = le16(data + 18);
        height = le16(data + 20);
        bits = le16(data + 24);
    } else if (header >= 40) {
        if (size < kFileHeader + 40)
            return false;
        width = qint32(le32(data + 18));
        height = qint32(le32(data + 22)); // below zero: stored top-down
        bits = le16(data + 28);
        compression = le32(data + 30);
    } else {
        return true;
    }
    if (width <= 0 || height == 0 || bits <= 0)
        return true;
    const qint64 rows = std::abs(height);
    const qint64 start = std::max<qint64>(le32(data + 10), kFileHeader + header);
    switch (compression) {
    case 0: // plain rows, each padded to a whole 32-bit word
    case 3: // the same with bit fields
    case 6: {
        const qint64 rowBytes = (width * bits + 31) / 32 * 4;
        return size >= start && (size - start) / rowBytes >= rows;
    }
    case 1:
        return bmpRunsComplete(data, size, start, false);
    case 2:
        return bmpRunsComplete(data, size, start, true);
    default:
        return true;
    }
}

// A classic TIFF's first image: the strips (or tiles) its size calls for must
// all be listed and lie inside the file. A file listing fewer would be
// decoded with the rest made up, at whatever size its header claims.
class TiffReader {
public:
    TiffReader(const uchar* data, qint64 size) : data_(data), size_(size), little_(size >= 2 && data[0] == 'I') {}

    qint64 u16(qint64 at) const { return little_ ? le16(data_ + at) : qint64(data_[at]) << 8 | data_[at + 1]; }
    qint64 u32(qint64 at) const { return little_ ? qint64(le32(data_ + at)) : be32(data_ + at); }

    struct Entry {
        qint64 type = 0;
        qint64 count = 0;
        qint64 values = -1; // where the values start; -1 when absent
    };

    // The value `index` of an entry of SHORT or LONG values; -1 outside the file.
    qint64 value(const Entry& e, qint64 index) const
    {
        const qint64 width = e.type == 3 ? 2 : 4;
        const qint64 at = e.values + index * width;
        if (at < 0 || at + width > size_)
            return -1;
        return width == 2 ? u16(at) : u32(at);
    }

    std::optional<bool> complete() const
    {
        if (size_ < 8 || !(std::memcmp(data_, "II*\0", 4) == 0 || std::memcmp(data_, "MM\0*", 4) == 0))
            return std::nullopt; // BigTIFF or another header: the decoder judges
        const qint64 ifd = u32(4);
        if (ifd + 2 > size_)
            return false;
        const qint64 count = u16(ifd);
        if (ifd + 2 + count * 12 > size_)
            return false;
        Entry imageWidth, imageHeight, rowsPerStrip, stripOffsets, stripCounts, tileOffsets, tileCounts;
        Entry samples, planar, tileWidth, tileHeight;
        for (qint64 i = 0; i < count; ++i) {
            const qint64 at = ifd + 2 + i * 12;
            Entry e{u16(at + 2), u32(at + 4), -1};
            if (e.type != 3 && e.type != 4)
                continue;
            const qint64 width = e.type == 3 ? 2 : 4;
            e.values = e.count * width <= 4 ? at + 8 : u32(at + 8);
            switch (u16(at)) {
            case 256: imageWidth = e; break;
            case 257: imageHeight = e; break;
            case 278: rowsPerStrip = e; break;
            case 273: stripOffsets = e; break;
            case 279: stripCounts = e; break;
            case 324: tileOffsets = e; break;
            case 325: tileCounts = e; break;
            case 277: samples = e; break;
            case 284: planar = e; break;
            case 322: tileWidth = e; break;
            case 323: tileHeight = e; break;
            default: break;
            }
        }
        const auto single = [&](const Entry& e, qint64 absent) { return e.values < 0 ? absent : value(e, 0); };
        const qint64 width = single(imageWidth, -1);
        const qint64 height = single(imageHeight, -1);
        if (width <= 0 || height <= 0)
            return std::nullopt;
        const qint64 planes = single(planar, 1) == 2 ? std::max<qint64>(single(samples, 1), 1) : 1;
        qint64 needed = 0;
        const Entry* offsets = nullptr;
        const Entry* counts = nullptr;
        if (tileOffsets.values >= 0) {
            const qint64 tw = single(tileWidth, 0);
            const qint64 th = single(tileHeight, 0);
            if (tw <= 0 || th <= 0)
                return std::nullopt;
            needed = (width + tw - 1) / tw * ((height + th - 1) / th) * planes;
            offsets = &tileOffsets;
            counts = &tileCounts;
        } else if (stripOffsets.values >= 0) {
            const qint64 rows = std::clamp<qint64>(single(rowsPerStrip, height), 1, height);
            needed = (height + rows - 1) / rows * planes;
            offsets = &stripOffsets;
            counts = &stripCounts;
        } else {
            return std::nullopt;
        }
        if (counts->values < 0 || offsets->count < needed || counts->count < needed)
            return false;
        for (qint64 i = 0; i < needed; ++i) {
            const qint64 at = value(*offsets, i);
            const qint64 length = value(*counts, i);
            if (at < 0 || length < 0 || at + length > size_)
                return false;
        }
        return true;
    }

private:
    const uchar* data_;
    qint64 size_;
    bool little_;
};

} // namespace

bool isComplete(const QByteArray& format, const uchar* data, qint64 size)
{
    if (format == "png")
        return pngComplete(data, size);
    if (format == "gif")
        return gifComplete(data, size);
    if (format == "bmp")
        return bmpComplete(data, size);
    if (format == "tiff")
        return TiffReader(data, size).complete().value_or(true);
    return true;
}

} // namespace zumbly::ImageCompleteness
