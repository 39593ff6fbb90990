#pragma once
// The layout rectangle of an interface element under a Canvas. The element's anchors
// are fractions of its parent's rectangle; its pivot is a fraction of its own; the
// anchored position places the pivot relative to the anchors' reference point; the
// size delta is what the element adds to the distance between its anchors. Lengths are
// layout units, which the canvas scales to pixels. The object's local scale shrinks or
// grows the element (and its children) about the pivot; its local Z rotation is only
// reported for drawing and does not move children.

#include "platform/core/Component.h"
#include "platform/ui/UiTypes.h"

namespace hh {

class Canvas;

// An element's place on screen while walking down from its canvas.
struct UiPlacement {
    UiRect rect;          // screen pixels, scale included
    Vec2 unit{1, 1};      // pixels per layout unit for the element's children
    Vec2 pivot{0, 0};     // the pivot point, screen pixels
    float angle = 0;      // degrees about the pivot, counter-clockwise on screen, parents included
};

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
    Vec2 anchoredPosition{0, 0};

    // The rectangle inside a parent rectangle, with `scale` pixels per layout unit.
    UiRect screenRect(const UiRect& parentRect, float scale = 1) const;
    // The rectangle on a screen of this size, laid out from the element's canvas (the
    // full screen when it has none).
    UiRect screenRect(const Vec2& screenSize) const;

    // The placement of this element inside its parent's placement.
    UiPlacement place(const UiPlacement& parent) const;

    Canvas* canvas() const;  // the outermost canvas above (or on) this element; null when none

    void setAnchors(const Vec2& min, const Vec2& max) {
        anchorMin = min;
        anchorMax = max;
    }
};

// The placement of an object inside its parent's: its RectTransform's when it has one,
// otherwise the parent's own rectangle (an object without a layout fills its parent).
UiPlacement placeObject(const Object& o, const UiPlacement& parent);

// The screen rectangle of any object of an interface tree: its own RectTransform's, or
// that of the nearest parent that has one; the whole screen when none has.
UiRect screenRectOf(const Object& o, const Vec2& screenSize);

}  // namespace hh
