#pragma once
// The root of a tree of interface elements, drawn over the whole screen. Canvases draw
// in order of sortingOrder (higher on top; equal orders in scene order) and receive
// pointer hits the other way round. A canvas below another canvas is laid out and drawn
// as part of the outer one.

#include "platform/core/Component.h"
#include "platform/ui/RectTransform.h"

namespace hh {

enum class CanvasScaleMode {
    ConstantPixelSize,    // one layout unit is scaleFactor pixels
    ScaleWithScreenSize,  // layout units follow the screen against referenceResolution
};

class Canvas : public Component {
public:
    int sortingOrder = 0;
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 0.5f;  // 0 follows the width, 1 the height, between blends them
    float scaleFactor = 1;            // for ConstantPixelSize

    // Pixels per layout unit on a screen of this size (1 for unusable settings, logged).
    float scaleFor(const Vec2& screenSize) const;
    // The placement of the canvas itself: the whole screen.
    UiPlacement rootPlacement(const Vec2& screenSize) const;

private:
    void warnOnce(const char* what, float value) const;
    mutable bool warned_ = false;  // bad settings are logged once, not every frame
};

}  // namespace hh
