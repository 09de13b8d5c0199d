#pragma once
// Sound files made on the spot, for tests of what is imported.
#include <QByteArray>
#include <QtEndian>

namespace zumbly::testing {

// A WAV of exactly `size` bytes (at least 44): 8-bit mono at 8 kHz, silent.
inline QByteArray silentWav(qint64 size)
{
    QByteArray bytes("RIFF....WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x40\x1f\0\0\x01\0\x08\0data....", 44);
    qToLittleEndian<quint32>(quint32(size - 8), bytes.data() + 4);
    qToLittleEndian<quint32>(quint32(size - 44), bytes.data() + 40);
    return bytes + QByteArray(size - 44, '\x80');
}

} // namespace zumbly::testing
