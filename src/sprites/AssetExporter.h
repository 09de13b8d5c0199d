#pragma once
// The application icon, drawn in code. (The headless export of the icon set
// lives in modes/AssetExporter.h and extends this namespace.)
#include <QIcon>
#include <QImage>

namespace zumbly::AssetExporter {

// A size x size icon: a rounded tile with a warm vertical gradient and the
// kitten (the unscaled sprite image) standing on a soft shadow.
QImage renderIcon(int size, const QImage& kitten);

// The application icon: renderIcon with the built-in kitten.
QImage renderAppIcon(int size);

// The sizes of the icon theme images (freedesktop hicolor) an install holds.
inline constexpr int kThemeIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

// The application icon at the sizes window managers and task switchers ask
// for, up to 128 pixels: every window carries all of them.
QIcon windowIcon();

} // namespace zumbly::AssetExporter
