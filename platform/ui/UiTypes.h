#pragma once
// Value types shared by the interface model and whoever draws it.
//
// Screen space: pixels, origin at the top-left corner of the screen, +x right, +y down
// (the pointer's own coordinates). Layout values (anchors, pivots, anchored positions)
// follow the usual interface convention instead: (0, 0) is the bottom-left corner of
// the parent and +y goes up.

#include "platform/core/Math.h"

namespace hh {

struct UiRect {
    float x = 0, y = 0;           // top-left corner, screen pixels
    float width = 0, height = 0;  // never negative for laid-out elements

    bool contains(const Vec2& p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool operator==(const UiRect&) const = default;
};

// Where text sits inside its rectangle.
enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

}  // namespace hh
