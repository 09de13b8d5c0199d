#pragma once
// A 12-megapixel JPEG made once per run: a sample photo enlarged to
// 4000 x 3000 when one is installed (python3-skimage), else a synthetic scene.
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

namespace bench {

inline QImage twelveMegapixelScene()
{
    const QImage sample(QStringLiteral("/usr/lib/python3/dist-packages/skimage/data/chelsea.png"));
    if (!sample.isNull())
        return sample.scaled(4000, 3000, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient wall(0, 0, 0, 3000);
    wall.setColorAt(0, QColor(190, 180, 160));
    wall.setColorAt(1, QColor(120, 100, 80));
    p.fillRect(image.rect(), wall);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(200, 120, 40));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(1300, 900, 1500, 1400));
    p.drawEllipse(QRectF(1500, 500, 800, 700));
    return image;
}

struct TwelveMegapixelPhoto {
    QTemporaryDir dir;
    QString path;
    TwelveMegapixelPhoto()
    {
        path = dir.path() + "/photo.jpg";
        QImageWriter writer(path, "jpeg");
        writer.setQuality(90);
        writer.write(twelveMegapixelScene());
    }
};

// The photo's path; written on first use.
inline const QString& twelveMegapixelJpeg()
{
    static const TwelveMegapixelPhoto photo;
    return photo.path;
}

} // namespace bench
