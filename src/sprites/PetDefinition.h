#pragma once
// One pet as the rest of the program sees it: identity, sprite and the four
// ready-made images the renderer switches between. Shared by reference
// (std::shared_ptr); only the name ever changes, when the user renames the
// pet, so every holder sees the new name.
#include "sprites/PixelImage.h"

#include <QImage>
#include <QPixmap>
#include <QPointF>
#include <QString>

#include <optional>
#include <vector>

namespace zumbly {

class PetDefinition {
public:
    // Without `closed` the eyes-closed image shows the base sprite; without
    // `eyes` they sit at (0.3, 0.58) and (0.7, 0.58).
    PetDefinition(const QString& id, const QString& name, bool isBuiltin, const PixelImage& base,
                  const std::optional<PixelImage>& closed = std::nullopt,
                  const std::optional<std::vector<QPointF>>& eyes = std::nullopt);

    const QString& id() const { return id_; }
    const QString& name() const { return name_; }
    void setName(const QString& name) { name_ = name; }
    bool isBuiltin() const { return isBuiltin_; }
    const PixelImage& base() const { return base_; }
    const QImage& baseImage() const { return baseImage_; }
    const QImage& closedImage() const { return closedImage_; }
    const QImage& stepA() const { return stepA_; } // left feet lifted
    const QImage& stepB() const { return stepB_; } // right feet lifted
    // Eye centres as fractions of the sprite, x from the left, y from the bottom.
    const std::vector<QPointF>& eyes() const { return eyes_; }
    // One point per sprite pixel; made on first use (needs the GUI application).
    const QPixmap& preview() const;

    // A walking frame: in one half the bottom leg rows move up one pixel and
    // the bottom row empties. Images under 3 rows have no legs to lift and
    // come back unchanged.
    static PixelImage legShift(const PixelImage& image, bool leftHalf);

private:
    QString id_;
    QString name_;
    bool isBuiltin_;
    PixelImage base_;
    QImage baseImage_;
    QImage closedImage_;
    QImage stepA_;
    QImage stepB_;
    std::vector<QPointF> eyes_;
    mutable std::optional<QPixmap> preview_;
};

} // namespace zumbly
