#include "sprites/AssetExporter.h"

#include "sprites/KittenArt.h"
#include "sprites/PixelImage.h"

#include <QColorSpace>
#include <QColorTransform>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace zumbly::AssetExporter {
namespace {

// The icon's tones are defined in Apple's generic RGB space (gamma 1.8); the
// image is sRGB, so they are converted rather than reused as sRGB numbers.
QColor genericRgb(double r, double g, double b, double a)
{
    static const QColorTransform toSrgb = [] {
        const QColorSpace generic(QPointF(0.3127, 0.3290), QPointF(0.625, 0.340), QPointF(0.280, 0.595),
                                  QPointF(0.155, 0.070), QColorSpace::TransferFunction::Gamma, 1.8f);
        return generic.transformationToColorSpace(QColorSpace(QColorSpace::SRgb));
    }();
    QColor c = toSrgb.map(QColor::fromRgbF(float(r), float(g), float(b)));
    c.setAlphaF(float(a));
    return c;
}

} // namespace

QImage renderIcon(int size, const QImage& kitten)
{
    QImage img(size, size, QImage::Format_RGBA8888_Premultiplied);
    img.setColorSpace(QColorSpace(QColorSpace::SRgb));
    img.fill(Qt::transparent);

    // Geometry in y-up pixel space; `down` maps a rectangle to the image's
    // y-down rows.
    const double s = size;
    const auto down = [s](double x, double y, double w, double h) { return QRectF(x, s - y - h, w, h); };
    const double inset = 100.0 * s / 1024.0;
    const double tileW = s - 2 * inset;
    const double tileMinY = inset;
    const double tileMaxY = inset + tileW;
    const double tileMidX = inset + tileW / 2;
    const double radius = 0.225 * tileW;

    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);

    // Filling the rounded outline with the gradient does what clipping to it
    // would, with smooth edges; the shadow and kitten lie inside the tile.
    QLinearGradient grad(0, s - tileMinY, 0, s - tileMaxY);
    grad.setColorAt(0, genericRgb(1, 0.84, 0.62, 1));
    grad.setColorAt(1, genericRgb(1, 0.95, 0.86, 1));
    QPainterPath outline;
    outline.addRoundedRect(down(inset, inset, tileW, tileW), radius, radius);
    p.fillPath(outline, grad);

    const double kw = 0.66 * tileW;
    const double kh = kitten.isNull() || kitten.width() == 0 ? 0 : kitten.height() * kw / kitten.width();
    const double kx = tileMidX - 0.5 * kw;
    const double ky = tileMinY + 0.15 * tileW;

    p.setPen(Qt::NoPen);
    p.setBrush(genericRgb(0.55, 0.30, 0.15, 0.18));
    p.drawEllipse(down(tileMidX - 0.42 * kw, ky - 0.05 * kh, 0.84 * kw, 0.12 * kh));

    // Square pixel blocks: no smoothing of the sprite.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (kh > 0)
        p.drawImage(down(kx, ky, kw, kh), kitten);
    p.end();

    return img.convertToFormat(QImage::Format_RGBA8888);
}

QImage renderAppIcon(int size)
{
    static const QImage kitten = PixelImage::fromMap(KittenArt::open(), KittenArt::palette()).makeQImage();
    return renderIcon(size, kitten);
}

QIcon windowIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(QPixmap::fromImage(renderAppIcon(size)));
    return icon;
}

} // namespace zumbly::AssetExporter
