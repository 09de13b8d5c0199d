#pragma once
// Monotonic time in seconds. One shared clock; tests replace it.
#include <chrono>

namespace zumbly {

class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;

    // The process-wide clock (a steady clock unless a test installed another).
    static Clock& shared();
    // Replaces the shared clock; pass nullptr to restore the steady clock.
    // The caller keeps ownership and must outlive its use.
    static void setShared(Clock* clock);
};

class SteadyClock final : public Clock {
public:
    double now() const override
    {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
};

// A clock that only moves when told to.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double start = 1000.0) : t_(start) {}
    double now() const override { return t_; }
    void advance(double seconds) { t_ += seconds; }
    void set(double t) { t_ = t; }

private:
    double t_;
};

} // namespace zumbly
