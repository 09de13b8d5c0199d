#pragma once
// The headless photo conversion: a photo in, a 10x sprite PNG out.
#include <QByteArray>

namespace zumbly::PhotoCommand {

// Converts the photo at `imagePath` into a sprite PNG at `outPath`, both
// paths as the file system holds them (bytes, used and printed unchanged).
// Prints "sprite WxH -> <outPath>" on standard output and returns 0, or
// prints "photo failed: <reason>" on standard error and returns 1. Nothing
// is written on failure, and a file already at `outPath` is only ever
// replaced whole.
int run(const QByteArray& imagePath, const QByteArray& outPath);

} // namespace zumbly::PhotoCommand
