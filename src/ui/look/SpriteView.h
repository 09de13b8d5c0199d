#pragma once
// Pixel art fitted into the widget: nearest-neighbour (every sprite pixel a
// sharp square), aspect kept, centred, the unused width or height empty.
#include <QPixmap>
#include <QWidget>

namespace zumbly {

class SpriteView final : public QWidget {
    Q_OBJECT
public:
    explicit SpriteView(const QPixmap& image = {}, QWidget* parent = nullptr);

    const QPixmap& image() const { return image_; }
    void setImage(const QPixmap& image);

    // Where the image is drawn inside `bounds`, in points, its edges on
    // whole device pixels at `dpr`.
    static QRectF fitted(const QSizeF& image, const QRectF& bounds, qreal dpr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap image_;
};

} // namespace zumbly
