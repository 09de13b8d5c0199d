#pragma once
// Tells whether bytes hold a sound the media player can play, from the
// structure of the formats users add (WAV, AIFF, MP3, M4A). Cheap enough for
// the main thread: nothing is decoded, only headers and chunk lists walked.
#include <QByteArrayView>

namespace zumbly::AudioProbe {

enum class Format { none, wav, aiff, mp3, m4a };

// A RIFF WAVE with a usable format chunk and a data chunk; an AIFF or
// AIFF-C with its common and sound data chunks; MPEG audio frames, three in
// a row or fewer that end the file (after any ID3v2 tags); or an MPEG-4 file
// (after its file type box) with a sound track. Anything else, truncated
// headers included, is none.
Format detect(QByteArrayView bytes);

} // namespace zumbly::AudioProbe
