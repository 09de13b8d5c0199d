#include "sprites/PetDefinition.h"

#include <algorithm>

namespace zumbly {

PetDefinition::PetDefinition(const QString& id, const QString& name, bool isBuiltin,
                             const PixelImage& base, const std::optional<PixelImage>& closed,
                             const std::optional<std::vector<QPointF>>& eyes)
    : id_(id)
    , name_(name)
    , isBuiltin_(isBuiltin)
    , base_(base)
    , baseImage_(base.makeQImage())
    , closedImage_(closed ? closed->makeQImage() : base.makeQImage())
    , stepA_(legShift(base, true).makeQImage())
    , stepB_(legShift(base, false).makeQImage())
    , eyes_(eyes ? *eyes : std::vector<QPointF>{{0.3, 0.58}, {0.7, 0.58}})
{
}

const QPixmap& PetDefinition::preview() const
{
    if (!preview_)
        preview_ = QPixmap::fromImage(baseImage_);
    return *preview_;
}

PixelImage PetDefinition::legShift(const PixelImage& image, bool leftHalf)
{
    PixelImage out = image;
    const int w = image.width();
    const int h = image.height();
    // The moved rows write into the row above them; a sprite this short has
    // no room for that.
    if (h < 3)
        return out;
    const int legRows = std::max(2, static_cast<int>(h * 0.16));
    const int t0 = h - legRows;
    const int x0 = leftHalf ? 0 : w / 2;
    const int x1 = leftHalf ? w / 2 : w;
    for (int x = x0; x < x1; ++x) {
        for (int t = t0; t < h; ++t) {
            const RGBA src = image.pixel(x, t);
            if (t == t0 && src.a == 0)
                continue; // a gap at the top leg row keeps the body pixel above
            out.setPixel(x, t - 1, src);
        }
        out.setPixel(x, h - 1, RGBA::clear());
    }
    return out;
}

} // namespace zumbly
