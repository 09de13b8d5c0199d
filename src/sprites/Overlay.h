#pragma once
// Small effect sprites drawn around a pet. Each is made once, on first use.
#include <QImage>

namespace zumbly::Overlay {

const QImage& heart();   // 7 x 6
const QImage& zee();     // 4 x 4
const QImage& tear();    // 3 x 4
const QImage& sparkle(); // 5 x 5
const QImage& sweat();   // 3 x 3

} // namespace zumbly::Overlay
