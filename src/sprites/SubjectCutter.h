#pragma once
// Finds the foreground subject of a photo. An interface so the photo
// converter can be tested with a cutter whose answer is known.
#include <QImage>

#include <optional>

namespace zumbly {

class SubjectCutter {
public:
    virtual ~SubjectCutter() = default;
    // The photo's subject on a transparent background (Format_RGBA8888,
    // straight alpha), cropped to its extent; nothing when there is no
    // clear subject. Must be safe to call from any thread.
    virtual std::optional<QImage> cutOut(const QImage& photo) const = 0;
};

} // namespace zumbly
