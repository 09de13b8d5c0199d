#include "sprites/GrabCutSubjectCutter.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

using zumbly::GrabCutSubjectCutter;

namespace {

QImage paint(int w, int h, const std::function<void(QPainter&)>& draw)
{
    QImage image(w, h, QImage::Format_RGBA8888);
    image.fill(QColor(200, 196, 188));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    draw(p);
    return image;
}

} // namespace

TEST(GrabCutSubjectCutter, FlatOrTinyPhotosHaveNoSubject)
{
    const struct {
        const char* name;
        QImage photo;
    } cases[] = {
        {"one colour", paint(800, 600, [](QPainter&) {})},
        {"linear gradient", paint(800, 600, [](QPainter& p) {
             QLinearGradient g(0, 0, 800, 600);
             g.setColorAt(0, QColor(10, 30, 90));
             g.setColorAt(1, QColor(250, 220, 160));
             p.fillRect(0, 0, 800, 600, g);
         })},
        {"radial gradient", paint(800, 600, [](QPainter& p) {
             QRadialGradient g(400, 300, 400);
             g.setColorAt(0, Qt::white);
             g.setColorAt(1, QColor(40, 40, 60));
             p.fillRect(0, 0, 800, 600, g);
         })},
        {"1 x 1", paint(1, 1, [](QPainter&) {})},
        {"3 x 3", paint(3, 3, [](QPainter& p) { p.fillRect(1, 1, 1, 1, Qt::red); })},
        {"null", QImage()},
    };
    const GrabCutSubjectCutter cutter;
    for (const auto& c : cases)
        EXPECT_FALSE(cutter.cutOut(c.photo)) << c.name;
}

TEST(GrabCutSubjectCutter, CutsOutTheSubjectAndNothingElse)
{
    const struct {
        const char* name;
        QImage photo;
        QSize size; // of the subject in the photo
        double slack = 0.08;
    } cases[] = {
        {"disc on a wall", paint(800, 600, [](QPainter& p) {
             p.setBrush(QColor(220, 110, 30));
             p.drawEllipse(QRectF(250, 150, 300, 300));
         }), {300, 300}},
        {"figure running off the bottom", paint(600, 800, [](QPainter& p) {
             p.setBrush(QColor(40, 60, 140));
             p.drawEllipse(QRectF(220, 150, 160, 160)); // head
             p.drawRect(QRectF(160, 300, 280, 500));    // body to the bottom edge
         }), {280, 650}},
        {"cup on a table across the frame", paint(800, 600, [](QPainter& p) {
             p.fillRect(0, 380, 800, 220, QColor(140, 95, 60));
             for (int y = 390; y < 600; y += 17)
                 p.fillRect(0, y, 800, 3, QColor(115, 78, 48)); // grain
             p.setBrush(QColor(245, 245, 240));
             p.drawRect(QRectF(320, 220, 160, 200));
             p.drawEllipse(QRectF(300, 400, 200, 40)); // saucer
             p.setBrush(Qt::NoBrush);
             p.setPen(QPen(QColor(245, 245, 240), 14));
             p.drawEllipse(QRectF(477, 267, 56, 66)); // handle
         }), {240, 220}, 0.15}, // may take a sliver of table under the saucer
    };
    const GrabCutSubjectCutter cutter;
    for (const auto& c : cases) {
        const std::optional<QImage> cut = cutter.cutOut(c.photo);
        ASSERT_TRUE(cut) << c.name;
        EXPECT_NEAR(cut->width(), c.size.width(), c.size.width() * c.slack) << c.name;
        EXPECT_NEAR(cut->height(), c.size.height(), c.size.height() * c.slack) << c.name;
        EXPECT_EQ(cut->pixelColor(cut->width() / 2, cut->height() * 2 / 3).alpha(), 255) << c.name;
        EXPECT_EQ(cut->pixelColor(0, 0).alpha(), 0) << c.name; // round top: background
    }
}
