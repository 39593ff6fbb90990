#include "game/flow/OffscreenIndicator.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/Gui.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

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

// A diamond over the object, or an arrow at the edge turned toward it, with the distance.
void OffscreenIndicator::onGui() {
    if (placement_.shape == MarkerShape::None) return;
    const float w = static_cast<float>(Gui::screenWidth()), h = static_cast<float>(Gui::screenHeight());
    if (w <= 0 || h <= 0) return;
    std::string glyph = "\u25C6";  // diamond
    if (placement_.shape == MarkerShape::Arrow) {
        static const char* arrows[] = {"\u25BA", "\u25B2", "\u25C4", "\u25BC"};  // right, up, left, down
        float a = std::fmod(placement_.angle + 45.0f + 360.0f, 360.0f);
        glyph = arrows[static_cast<int>(a / 90.0f) % 4];
    }
    const float size = 80;
    const Vec2 centre{placement_.viewport.x * w, (1.0f - placement_.viewport.y) * h};
    GuiStyle style;
    style.alignment = TextAnchor::MiddleCenter;
    style.fontSize = 40;
    style.textColor = color;
    Gui::label({centre.x - size / 2, centre.y - size / 2, size, size}, glyph, style);
    style.fontSize = 18;
    Gui::label({centre.x - size / 2, centre.y + size / 2 - 16, size, 24},
               std::to_string(static_cast<int>(placement_.distance + 0.5f)) + " m", style);
}

HH_REGISTER_COMPONENT(OffscreenIndicator) {
    c.field("color", &OffscreenIndicator::color)
        .field("offset", &OffscreenIndicator::offset)
        .field("edgeMargin", &OffscreenIndicator::edgeMargin);
}

}  // namespace hh::game
