#pragma once
// The look's continuous slider over 0...1: a capsule track with an ink
// border, filled with the tint up to the value, and a white knob ringed in
// ink. Pressing anywhere on the track moves the knob there; dragging follows
// the mouse; arrow keys move by 5 %, Home and End to the ends.
#include "ui/look/Theme.h"

#include <QWidget>

namespace zumbly {

class ChunkySlider final : public QWidget {
    Q_OBJECT
public:
    explicit ChunkySlider(Fill tint, int width, QWidget* parent = nullptr);

    static constexpr int kHeight = 22;
    static constexpr qreal kTrackHeight = 10;
    static constexpr qreal kKnob = 20;
    static constexpr qreal kBorder = 2;
    static constexpr qreal kKeyStep = 0.05;
    static constexpr qreal kDisabledOpacity = 0.45;

    double value() const { return value_; }
    // Shows a value (held to 0...1) without announcing it.
    void setValue(double value);
    // The value a point of the widget stands for.
    double valueAt(qreal x) const;

signals:
    // Each change the user makes, while dragging too.
    void valueChanged(double value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void userSet(double value);

    Fill tint_;
    double value_ = 0;
    bool dragging_ = false;
};

} // namespace zumbly
