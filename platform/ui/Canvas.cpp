/*
 * Works out how many pixels one layout unit takes on a given screen and builds the root placement
 * from which RectTransform lays out the elements below the canvas. Unusable settings fall back to
 * scale 1 with a single warning, so layout goes on.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"

#include <algorithm>
#include <cmath>

namespace hh {

float Canvas::scaleFor(const Vec2& screenSize) const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) {
        if (scaleFactor > 0) return scaleFactor;
        warnOnce("scale factor", scaleFactor);
        return 1;
    }
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) {
        // Reports the smaller side, which is sure to be one that is not positive.
        warnOnce("reference resolution", std::min(referenceResolution.x, referenceResolution.y));
        return 1;
    }
    // Keeps the logarithms below on positive ratios; there is no warning, as the settings are not
    // at fault.
    if (screenSize.x <= 0 || screenSize.y <= 0) return 1;
    // Blending in log space keeps a screen twice as wide and half as high at scale 1.
    const float w = std::log2(screenSize.x / referenceResolution.x);
    const float h = std::log2(screenSize.y / referenceResolution.y);
    // A 3840x1080 screen against 1920x1080 gives w = 1 and h = 0, so a match of 0.5 yields 2^0.5,
    // about 1.41.
    return std::exp2(lerp(w, h, matchWidthOrHeight));
}

// Both kinds of bad setting share the one flag, so a canvas logs only the first it meets.
void Canvas::warnOnce(const char* what, float value) const {
    if (warned_) return;
    warned_ = true;
    logWarn("ui", "{}: canvas {} {} is not positive, using scale 1", object().path(), what, value);
}

UiPlacement Canvas::rootPlacement(const Vec2& screenSize) const {
    UiPlacement p;
    p.rect = {0, 0, screenSize.x, screenSize.y};
    const float s = scaleFor(screenSize);
    p.unit = {s, s};
    p.pivot = p.rect.center();
    return p;
}

HH_REGISTER_ENUM(CanvasScaleMode, {"ConstantPixelSize", CanvasScaleMode::ConstantPixelSize},
                 {"ScaleWithScreenSize", CanvasScaleMode::ScaleWithScreenSize});

HH_REGISTER_COMPONENT(Canvas) {
    c.field("sortingOrder", &Canvas::sortingOrder)
        .field("scaleMode", &Canvas::scaleMode)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("scaleFactor", &Canvas::scaleFactor);
}

}  // namespace hh
