#pragma once
// One signal per change of the screen configuration. A single change (a
// monitor plugged in, a resolution switched) arrives as a burst of Qt screen
// signals; reacting to each would resize and drop every pet several times.
#include <QObject>
#include <QTimer>

class QScreen;

namespace zumbly {

class ScreenWatcher final : public QObject {
    Q_OBJECT
public:
    // Signals that come within this many milliseconds count as one change.
    static constexpr int kSettleMs = 100;

    explicit ScreenWatcher(QObject* parent = nullptr);

    // Records one low-level signal; public for tests.
    void note();

signals:
    void changed();

private:
    void watch(QScreen* screen);

    QTimer settle_;
};

} // namespace zumbly
