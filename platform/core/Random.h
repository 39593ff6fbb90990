#pragma once
// The engine's one seeded random generator: the same seed and the same inputs give
// the same run.

#include "platform/core/Math.h"

#include <cstdint>
#include <random>

namespace hh {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) : engine_(seed) {}
    void seed(std::uint64_t s) { engine_.seed(s); }
    int range(int lo, int hiExclusive);  // lo when the range is empty
    float range(float lo, float hi);     // inclusive at both ends
    float value();                       // 0..1 inclusive
    Vec3 insideUnitSphere();
    Vec2 insideUnitCircle();

private:
    std::mt19937_64 engine_;
};

}  // namespace hh
