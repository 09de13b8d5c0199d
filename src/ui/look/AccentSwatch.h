#pragma once
// One colour to choose: a 26-point rounded square of the colour with an ink
// border, and a check mark on the chosen one.
#include <QAbstractButton>

namespace zumbly {

class AccentSwatch final : public QAbstractButton {
    Q_OBJECT
public:
    // `value` is a colour value 0xRRGGBB.
    explicit AccentSwatch(qint64 value, QWidget* parent = nullptr);

    static constexpr int kSize = 26;
    static constexpr qreal kRadius = 7;
    static constexpr qreal kBorder = 2;

    qint64 value() const { return value_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);

    QSize sizeHint() const override { return {kSize, kSize}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qint64 value_;
    bool selected_ = false;
};

} // namespace zumbly
