#pragma once
// The wall clock in UTC, for rules that count real time between app events (the
// app-open advertisement's 20-second rule). Three backends: the system clock (the
// desktop), a clock that follows the world's unscaled time from the moment it was made
// (headless runs and scenarios, so that a run replays the same), and a manual clock
// for tests.

#include "platform/core/Service.h"

#include <chrono>

namespace hh {

class World;

using UtcTime = std::chrono::system_clock::time_point;

class UtcClock : public Service {
public:
    virtual UtcTime now() const = 0;

    static UtcClock& of(World& w);  // the world's clock; one on the world's unscaled time when none was set up
};

class SystemUtcClock final : public UtcClock {
public:
    UtcTime now() const override { return std::chrono::system_clock::now(); }
};

class WorldUtcClock final : public UtcClock {
public:
    explicit WorldUtcClock(World& w);
    WorldUtcClock(World& w, UtcTime origin);  // origin: the time it reads now (a replay gives the recorded one)
    UtcTime origin() const { return origin_; }
    UtcTime now() const override;

private:
    World& world_;
    UtcTime origin_;
    double originUnscaled_;
};

class ManualUtcClock final : public UtcClock {
public:
    explicit ManualUtcClock(UtcTime start = UtcTime(std::chrono::hours(24 * 365 * 50))) : now_(start) {}
    UtcTime now() const override { return now_; }
    void set(UtcTime t) { now_ = t; }
    void advance(double seconds) {
        now_ += std::chrono::duration_cast<UtcTime::duration>(std::chrono::duration<double>(seconds));
    }

private:
    UtcTime now_;
};

// Seconds from a to b, with fractions; exact for any two representable times.
double secondsBetween(UtcTime a, UtcTime b);

}  // namespace hh
