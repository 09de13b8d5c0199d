#include "platform/ImageCompleteness.h"

#include <algorithm>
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
        case 0x2C: // image: descriptor, local colour table, code size, sub-blocks
            if (at + 10 > size)
                return false;
            at = pastSubBlocks(data, size, at + 10 + gifColourTable(data[at + 9]) + 1);
            break;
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

} // namespace

bool isComplete(const QByteArray& format, const uchar* data, qint64 size)
{
    if (format == "png")
        return pngComplete(data, size);
    if (format == "gif")
        return gifComplete(data, size);
    if (format == "bmp")
        return bmpComplete(data, size);
    return true;
}

} // namespace zumbly::ImageCompleteness
