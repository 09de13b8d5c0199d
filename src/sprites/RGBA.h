#pragma once
// One sprite pixel: 8-bit red, green, blue and straight (not premultiplied)
// alpha. (0, 0, 0, 0) is the "clear" pixel used everywhere.
#include <cstdint>

namespace zumbly {

struct RGBA {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    friend constexpr bool operator==(const RGBA&, const RGBA&) = default;

    static constexpr RGBA clear() { return {0, 0, 0, 0}; }
};

} // namespace zumbly
