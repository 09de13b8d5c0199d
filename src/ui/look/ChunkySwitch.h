#pragma once
// The look's on/off switch: a capsule track with an ink border, filled with
// the tint when on, and a white knob that sits left (off) or right (on).
// Clicking anywhere on it, or Space while it has the focus, flips it.
#include "ui/look/Theme.h"

#include <QAbstractButton>

namespace zumbly {

class ChunkySwitch final : public QAbstractButton {
    Q_OBJECT
public:
    explicit ChunkySwitch(Fill tint, QWidget* parent = nullptr);

    static constexpr int kWidth = 40;
    static constexpr int kHeight = 24;
    static constexpr qreal kBorder = 2;
    static constexpr qreal kDisabledOpacity = 0.45;

    QSize sizeHint() const override { return {kWidth, kHeight}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    Fill tint_;
};

} // namespace zumbly
