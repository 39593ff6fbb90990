#include "platform/services/UtcClock.h"

#include "platform/core/World.h"

namespace hh {

UtcClock& UtcClock::of(World& w) {
    if (auto* c = w.service<UtcClock>()) return *c;
    return w.provide<UtcClock>(std::make_unique<WorldUtcClock>(w));
}

WorldUtcClock::WorldUtcClock(World& w) : WorldUtcClock(w, std::chrono::system_clock::now()) {}

WorldUtcClock::WorldUtcClock(World& w, UtcTime origin)
    : world_(w), origin_(origin), originUnscaled_(w.time().unscaledTime()) {}

UtcTime WorldUtcClock::now() const {
    double elapsed = static_cast<double>(world_.time().unscaledTime()) - originUnscaled_;
    return origin_ + std::chrono::duration_cast<UtcTime::duration>(std::chrono::duration<double>(elapsed));
}

double secondsBetween(UtcTime a, UtcTime b) {
    // The difference of two extreme times (the smallest date and now) overflows the
    // clock's integer ticks; a long double holds it to within a tick.
    using Ratio = UtcTime::period;
    long double ticks = static_cast<long double>(b.time_since_epoch().count()) -
                        static_cast<long double>(a.time_since_epoch().count());
    return static_cast<double>(ticks * Ratio::num / Ratio::den);
}

}  // namespace hh
