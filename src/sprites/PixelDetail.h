#pragma once
// The sprite sizes a pet can be made at from a photo. The value is the
// converter's maxSide: the length of the subject's longer side in pixels.
#include <QString>

#include <array>

namespace zumbly {

class PixelDetail {
public:
    enum Value { chunky = 24, classic = 34, detailed = 46 };

    constexpr PixelDetail(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    // In the order they are offered.
    static constexpr std::array<PixelDetail, 3> allCases() { return {chunky, classic, detailed}; }

    constexpr int maxSide() const { return value_; }
    QString label() const
    {
        switch (value_) {
        case chunky:
            return QStringLiteral("Chunky");
        case classic:
            return QStringLiteral("Classic");
        case detailed:
            return QStringLiteral("Detailed");
        }
        return {};
    }

private:
    Value value_;
};

} // namespace zumbly
