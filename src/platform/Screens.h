#pragma once
// Displays in points with the origin at the bottom-left of the primary screen
// and y growing upward. The conversion from Qt's y-down global coordinates
// lives here and nowhere else.
//
// The arrangement these coordinates refer to is a settled copy: it moves to
// what Qt reports only through settle(), which the owner of everything held in
// these coordinates calls once a change has settled, and then carries its
// values over (ScreenChange). Until then pets, panels and the cursor keep
// using one consistent arrangement, even while Qt is in the middle of a burst.
#include <QPointF>
#include <QRectF>
#include <QVector>

#include <optional>

namespace zumbly {

struct ScreenInfo {
    QRectF frame;        // the whole screen
    QRectF visibleFrame; // without panels and docks
    double scale = 1.0;  // device pixels per point
};

// The screens as Qt reports them, in its y-down global coordinates.
struct ScreenLayout {
    struct Screen {
        QRectF geometry;
        QRectF available;
        double scale = 1.0;
        bool operator==(const Screen&) const = default;
    };
    QVector<Screen> screens;
    int primary = -1; // index into screens; -1 when there is none

    // The y-up origin: the bottom edge of the primary screen in Qt's
    // coordinates (y + height: QRect::bottom() is one short of the edge).
    double primaryBottom() const;
    // Screen i in y-up points.
    ScreenInfo info(int i) const;
    // The screen a y-up point is on: the first whose frame holds it (minimum
    // edges inside, maximum edges outside), else the nearest, the earliest on
    // a tie; -1 when there is no screen.
    int indexAt(QPointF point) const;
};

class Screens {
public:
    virtual ~Screens() = default;
    // The arrangement the y-up coordinates refer to.
    virtual const ScreenLayout& layout() const = 0;
    // Takes the arrangement as it is now and returns the one before.
    virtual ScreenLayout settle() = 0;

    int count() const { return static_cast<int>(layout().screens.size()); }
    ScreenInfo at(int index) const { return layout().info(index); }
    // Index of the main (primary) screen; -1 when there is no screen.
    int mainIndex() const { return layout().primary; }
    double primaryBottom() const { return layout().primaryBottom(); }

    // y-up points <-> Qt global (y-down) coordinates.
    QPointF toQt(QPointF points) const { return {points.x(), primaryBottom() - points.y()}; }
    QPointF fromQt(QPointF qt) const { return {qt.x(), primaryBottom() - qt.y()}; }
    QRectF rectFromQt(const QRectF& qt) const
    {
        return {qt.x(), primaryBottom() - (qt.y() + qt.height()), qt.width(), qt.height()};
    }
    // The same flip: a rectangle's lower edge becomes its upper one.
    QRectF rectToQt(const QRectF& points) const { return rectFromQt(points); }

    static Screens& shared();
    static void setShared(Screens* screens); // nullptr restores the system screens
};

// The screens Qt knows (QGuiApplication::screens()), read on first use and
// again at each settle().
class SystemScreens final : public Screens {
public:
    const ScreenLayout& layout() const override;
    ScreenLayout settle() override;

private:
    static ScreenLayout read();
    mutable ScreenLayout layout_;
};

// A fixed arrangement for tests. Given in y-up points, the first screen is the
// primary one and stands at the origin (its frame's y is 0).
class FixedScreens final : public Screens {
public:
    FixedScreens() = default;
    explicit FixedScreens(const QVector<ScreenInfo>& list);
    const ScreenLayout& layout() const override { return current; }
    ScreenLayout settle() override;

    ScreenLayout current;
    std::optional<ScreenLayout> next; // what the next settle() finds, if anything changed
};

// One settled change of the arrangement, as the y-up coordinates see it. Their
// origin is the primary's bottom edge: making another monitor primary, or
// resizing or removing the primary, moves it, and every y held in the old
// coordinates must take shift() to name the same place on screen.
class ScreenChange {
public:
    ScreenChange(ScreenLayout before, ScreenLayout after);
    double shift() const { return shift_; }
    QPointF carry(QPointF old) const { return {old.x(), old.y() + shift_}; }
    // Whether the screen under a point of the old coordinates is still there
    // with the same frames and scale, and still the one under the point.
    bool keepsScreenAt(QPointF old) const;

private:
    ScreenLayout before_, after_;
    double shift_;
};

} // namespace zumbly
