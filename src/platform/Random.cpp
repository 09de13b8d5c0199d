/*
 * Provides the shared random source and the system one: shared() returns whatever setShared()
 * installed, else a static SystemRandom, which draws every value from QRandomGenerator::global().
 */
#include "platform/Random.h"

#include <QRandomGenerator>

namespace zumbly {

namespace {
SystemRandom g_system;
Random* g_random = nullptr;
} // namespace

Random& Random::shared() { return g_random ? *g_random : g_system; }
void Random::setShared(Random* random) { g_random = random; }

double SystemRandom::uniform(double lo, double hi)
{
    // Also catches NaN and empty or reversed ranges, returning lo.
    if (!(hi > lo))
        return lo;
    // Closed range: bounded() is half-open, the difference is one ulp.
    return lo + QRandomGenerator::global()->generateDouble() * (hi - lo);
}

int SystemRandom::uniformInt(int lo, int hi)
{
    if (hi <= lo)
        return lo;
    // Widened to qint64 so hi + 1 cannot overflow at INT_MAX, and bounded()'s excluded top becomes
    // hi + 1.
    return static_cast<int>(QRandomGenerator::global()->bounded(static_cast<qint64>(lo), static_cast<qint64>(hi) + 1));
}

double SystemRandom::unit() { return QRandomGenerator::global()->generateDouble(); }

double SystemRandom::sign() { return QRandomGenerator::global()->bounded(2) == 0 ? -1.0 : 1.0; }

} // namespace zumbly
