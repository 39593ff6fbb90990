#pragma once
// Easing curves: map the elapsed fraction of a tween (0..1) to the fraction of the way
// from its start value to its end value. Every curve starts at 0 and ends at 1; the
// back curves leave 0..1 on the way.

namespace hh {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,    // the default: fast start, gentle stop
    InOutQuad,
    InBack,     // pulls back below the start before moving off
    OutBack,    // overshoots the end before settling on it
    Flash,      // blinks: to the end, back to the start, and to the end again, in equal thirds
};

float evaluateEase(Ease e, float t);  // t is clamped to 0..1

}  // namespace hh
