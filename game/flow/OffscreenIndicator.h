#pragma once
// The marker that points at its own object while enabled: a box over the object when
// it is on screen, an arrow at the screen edge toward it when it is not. Every late
// frame step it works out where the marker goes from the active camera (without a
// camera it is visible but has no place on screen), and it draws itself in the
// immediate-mode label pass.

#include "platform/core/Component.h"

namespace hh {
class Camera;
}

namespace hh::game {

enum class MarkerShape { None, Box, Arrow };

struct MarkerPlacement {
    MarkerShape shape = MarkerShape::None;
    Vec2 viewport{0.5f, 0.5f};  // 0..1 from the bottom left; on the edge band for arrows
    float angle = 0;            // arrows: degrees counter-clockwise from screen right, toward the object
    float distance = 0;         // from the camera to the object, world units
};

class OffscreenIndicator : public Component {
public:
    Color color = colors::yellow;
    Vec3 offset{0, 0, 0};      // added to the object's position: the point marked
    float edgeMargin = 0.05f;  // viewport fraction kept between an arrow and the screen edge

    bool visible() const { return isActiveAndEnabled(); }
    const MarkerPlacement& placement() const { return placement_; }  // as of the last late frame step

    void lateUpdate() override;
    void onGui() override;
    void onDisable() override { placement_ = {}; }

    // Where a marker for a world point goes in this camera's view (ratio: width / height).
    static MarkerPlacement place(const Camera& camera, const Vec3& point, float ratio, float edgeMargin);

private:
    MarkerPlacement placement_;
};

}  // namespace hh::game
