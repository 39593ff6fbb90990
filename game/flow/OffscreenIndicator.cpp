#include "game/flow/OffscreenIndicator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiSystem.h"

namespace hh::game {

MarkerPlacement OffscreenIndicator::place(const Camera& camera, const Vec3& point, float ratio, float edgeMargin) {
    MarkerPlacement out;
    out.distance = glm::length(point - camera.transform().position());
    const float r = ratio > 0 ? ratio : 1.0f;
    const auto vp = camera.worldToViewport(point, r);
    if (vp && vp->x >= 0 && vp->x <= 1 && vp->y >= 0 && vp->y <= 1) {
        out.shape = MarkerShape::Box;
        out.viewport = {vp->x, vp->y};
        return out;
    }
    // Off screen: the arrow sits on the edge band in the object's direction as seen on
    // screen. Behind the camera the projection flips, so the direction is taken from
    // the view-space offset instead; straight behind points down.
    const Vec4 view = camera.viewMatrix() * Vec4(point, 1);
    Vec2 onScreen = vp ? Vec2{(vp->x - 0.5f) * r, vp->y - 0.5f} : Vec2{view.x, view.y};
    if (glm::length(onScreen) < 1e-6f) onScreen = {0, -1};
    const Vec2 dir{onScreen.x / r, onScreen.y};  // in viewport units
    const float half = 0.5f - std::clamp(edgeMargin, 0.0f, 0.49f);
    out.shape = MarkerShape::Arrow;
    out.viewport = Vec2{0.5f, 0.5f} + dir * (half / std::max(std::abs(dir.x), std::abs(dir.y)));
    out.angle = glm::degrees(std::atan2(onScreen.y, onScreen.x));
    return out;
}

void OffscreenIndicator::lateUpdate() {
    Camera* camera = Camera::active(world());
    if (!camera) {
        placement_ = {};
        return;
    }
    const Vec2 screen = UiSystem::of(world()).screenSize();
    const float ratio = screen.y > 0 ? screen.x / screen.y : 1.0f;
    placement_ = place(*camera, transform().position() + offset, ratio, edgeMargin);
}

HH_REGISTER_COMPONENT(OffscreenIndicator) {
    c.field("color", &OffscreenIndicator::color)
        .field("offset", &OffscreenIndicator::offset)
        .field("edgeMargin", &OffscreenIndicator::edgeMargin);
}

}  // namespace hh::game
