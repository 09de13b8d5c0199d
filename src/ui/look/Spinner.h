#pragma once
// The busy spinner: twelve spokes, the brightest turning once a second.
// It animates only while shown.
#include <QBasicTimer>
#include <QWidget>

namespace zumbly {

class Spinner final : public QWidget {
    Q_OBJECT
public:
    // `side` in points (32: the large size).
    explicit Spinner(int side = 32, QWidget* parent = nullptr);

    int step() const { return step_; }
    bool isSpinning() const { return timer_.isActive(); }

    static constexpr int kSpokes = 12;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QBasicTimer timer_;
    int step_ = 0;
};

} // namespace zumbly
