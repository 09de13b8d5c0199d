#pragma once
// Displays in points with the origin at the bottom-left of the primary screen
// and y growing upward. The conversion from Qt's y-down global coordinates
// lives here and nowhere else.
#include <QPointF>
#include <QRectF>
#include <QVector>

namespace zumbly {

struct ScreenInfo {
    QRectF frame;        // the whole screen
    QRectF visibleFrame; // without panels and docks
    double scale = 1.0;  // device pixels per point
};

class Screens {
public:
    virtual ~Screens() = default;
    virtual int count() const = 0;
    virtual ScreenInfo at(int index) const = 0;
    // Index of the main (primary) screen; -1 when there is no screen.
    virtual int mainIndex() const = 0;
    // Bottom edge of the primary screen in Qt's global coordinates.
    virtual double primaryBottom() const = 0;

    // y-up points <-> Qt global (y-down) coordinates.
    QPointF toQt(QPointF points) const { return {points.x(), primaryBottom() - points.y()}; }
    QPointF fromQt(QPointF qt) const { return {qt.x(), primaryBottom() - qt.y()}; }
    QRectF rectFromQt(const QRectF& qt) const
    {
        return {qt.x(), primaryBottom() - (qt.y() + qt.height()), qt.width(), qt.height()};
    }

    static Screens& shared();
    static void setShared(Screens* screens); // nullptr restores the system screens
};

// The screens Qt knows (QGuiApplication::screens()).
class SystemScreens final : public Screens {
public:
    int count() const override;
    ScreenInfo at(int index) const override;
    int mainIndex() const override;
    double primaryBottom() const override;
};

// A fixed arrangement for tests; the first screen is the primary one and its
// Qt y origin is 0.
class FixedScreens final : public Screens {
public:
    FixedScreens() = default;
    explicit FixedScreens(QVector<ScreenInfo> list) : list_(std::move(list)) {}
    int count() const override { return static_cast<int>(list_.size()); }
    ScreenInfo at(int index) const override { return list_.at(index); }
    int mainIndex() const override { return list_.isEmpty() ? -1 : 0; }
    double primaryBottom() const override { return list_.isEmpty() ? 0.0 : list_.first().frame.height(); }
    QVector<ScreenInfo> list_;
};

} // namespace zumbly
