#pragma once
// Uniform random choices: closed ranges for durations and positions, [0, 1)
// for probabilities, each sign with equal chance. Tests replace the source.
#include <functional>

namespace zumbly {

class Random {
public:
    virtual ~Random() = default;
    // Uniform in the closed range [lo, hi].
    virtual double uniform(double lo, double hi) = 0;
    // Uniform integer in the closed range [lo, hi].
    virtual int uniformInt(int lo, int hi) = 0;
    // Uniform in [0, 1).
    virtual double unit() = 0;
    // -1 or +1 with equal chance.
    virtual double sign() = 0;

    static Random& shared();
    static void setShared(Random* random); // nullptr restores the system source
};

// The system source (QRandomGenerator::global()).
class SystemRandom final : public Random {
public:
    double uniform(double lo, double hi) override;
    int uniformInt(int lo, int hi) override;
    double unit() override;
    double sign() override;
};

// Deterministic source for tests: every draw calls the given function with
// the range asked for (unit() asks for [0, 1), sign() for [-1, 1]).
class ScriptedRandom final : public Random {
public:
    using Draw = std::function<double(double lo, double hi)>;
    explicit ScriptedRandom(Draw draw) : draw_(std::move(draw)) {}
    double uniform(double lo, double hi) override { return draw_(lo, hi); }
    int uniformInt(int lo, int hi) override { return static_cast<int>(draw_(lo, hi)); }
    double unit() override { return draw_(0.0, 1.0); }
    double sign() override { return draw_(-1.0, 1.0) < 0 ? -1.0 : 1.0; }

private:
    Draw draw_;
};

} // namespace zumbly
