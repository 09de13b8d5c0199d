#pragma once
// The sprite sizes a pet can be made at from a photo. The value is the
// converter's maxSide: the length of the subject's longer side in pixels.
#include <QString>

#include <array>
#include <optional>

namespace zumbly {

class PixelDetail {
public:
    enum Value { chunky = 24, classic = 34, detailed = 46 };

    constexpr PixelDetail(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    // In the order they are offered.
    static constexpr std::array<PixelDetail, 3> allCases() { return {chunky, classic, detailed}; }
    // The level whose value is exactly `value`.
    static constexpr std::optional<PixelDetail> fromValue(int value)
    {
        for (const PixelDetail d : allCases())
            if (d.maxSide() == value)
                return d;
        return std::nullopt;
    }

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
    // Shown beside the picker's heading.
    QString hint() const
    {
        switch (value_) {
        case chunky:
            return QStringLiteral("big, bold pixels");
        case classic:
            return QStringLiteral("crisp retro sprite");
        case detailed:
            return QStringLiteral("more detail, smaller pixels");
        }
        return {};
    }

private:
    Value value_;
};

} // namespace zumbly
