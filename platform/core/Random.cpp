#include "platform/core/Random.h"

namespace hh {

// Own arithmetic instead of std distributions, whose output differs between
// standard libraries; a seed must give the same run everywhere.
int Random::range(int lo, int hiExclusive) {
    if (hiExclusive <= lo) return lo;
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hiExclusive) - lo);
    return lo + static_cast<int>(engine_() % span);
}

float Random::value() {
    return static_cast<float>(static_cast<double>(engine_() >> 11) / static_cast<double>((1ull << 53) - 1));
}

float Random::range(float lo, float hi) { return lo + (hi - lo) * value(); }

Vec3 Random::insideUnitSphere() {
    for (;;) {
        Vec3 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec2 Random::insideUnitCircle() {
    for (;;) {
        Vec2 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

}  // namespace hh
