/*
 * Lets googletest print RGBA and PixelImage values in failure messages; the overloads sit in
 * namespace zumbly so argument-dependent lookup finds them.
 */
#pragma once
// Readable failure output for sprite comparisons.
#include "sprites/PixelImage.h"

#include <ostream>

namespace zumbly {

inline void PrintTo(const RGBA& p, std::ostream* os)
{
    *os << "(" << int(p.r) << ", " << int(p.g) << ", " << int(p.b) << ", " << int(p.a) << ")";
}

inline void PrintTo(const PixelImage& image, std::ostream* os)
{
    *os << image.width() << "x" << image.height();
    // Above 64 pixels only the size is printed: an 8x8 image prints in full, a 9x8 does not.
    if (image.width() * image.height() > 64)
        return;
    for (int y = 0; y < image.height(); ++y) {
        *os << "\n ";
        for (int x = 0; x < image.width(); ++x) {
            *os << " ";
            PrintTo(image.pixel(x, y), os);
        }
    }
}

} // namespace zumbly
