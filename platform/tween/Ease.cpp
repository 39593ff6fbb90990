/*
 * Computes the easing curves and registers their names. The input is brought into 0..1 first, so
 * the curves need no range checks of their own.
 */
#include "platform/tween/Ease.h"

#include "platform/core/Registry.h"

#include <algorithm>
#include <cmath>

namespace hh {

namespace {
constexpr float kBack = 1.70158f;  // the usual back amount: about a 10% overshoot
constexpr int kFlashLegs = 3;      // odd, so that a flash ends on the end value
}  // namespace

float evaluateEase(Ease e, float t) {
    // std::clamp would pass NaN through, so it becomes 0 beforehand.
    t = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
    switch (e) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            const float u = t - 1;
            // InBack mirrored: equal to 1 - InBack(1 - t).
            return 1 + (kBack + 1) * u * u * u + kBack * u * u;
        }
        case Ease::Flash: {
            const float s = t * kFlashLegs;
            // At t = 1, s is 3 and would start a fourth leg; held at leg 2 it gives 1. At t = 0.4,
            // s is 1.2, so leg 1 runs back and gives 0.8.
            const int leg = std::min(static_cast<int>(s), kFlashLegs - 1);
            const float within = s - static_cast<float>(leg);
            return leg % 2 == 0 ? within : 1 - within;
        }
    }
    return t;
}

HH_REGISTER_ENUM(Ease, {"Linear", Ease::Linear}, {"InQuad", Ease::InQuad}, {"OutQuad", Ease::OutQuad},
                 {"InOutQuad", Ease::InOutQuad}, {"InBack", Ease::InBack}, {"OutBack", Ease::OutBack},
                 {"Flash", Ease::Flash});

}  // namespace hh
