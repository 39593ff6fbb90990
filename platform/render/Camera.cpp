/*
 * Turns a camera's pose and lens fields into matrices, viewport positions and rays.
 * worldToViewport() goes through both matrices, while viewportPointToRay() undoes the projection
 * straight from the field of view and aspect, so both must keep the same limits on them. Enabling
 * a camera enters it in the world's RenderWorld, which active() asks.
 */
#include "platform/render/Camera.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/render/RenderWorld.h"

#include <algorithm>

namespace hh {

HH_REGISTER_COMPONENT(Camera) {
    c.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip)
        .field("clearColor", &Camera::clearColor)
        .field("depth", &Camera::depth)
        .field("cullingMask", &Camera::cullingMask);
}

Mat4 Camera::viewMatrix() const {
    // Scale of the camera's object does not distort the view.
    Mat4 r = glm::mat4_cast(glm::conjugate(transform().rotation()));
    // glm::translate multiplies on the right, so a point is first moved by -position and then
    // turned.
    return glm::translate(r, -transform().position());
}

Mat4 Camera::projectionMatrix(float aspect) const {
    float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
    float n = std::max(nearClip, 1e-4f);
    // Keeps the depth range from collapsing: near 0.05 with far 0.01 gives far 0.05005.
    float f = std::max(farClip, n * 1.001f);
    return glm::perspectiveLH_NO(glm::radians(fov), aspect > 0 ? aspect : 1.0f, n, f);
}

std::optional<Vec3> Camera::worldToViewport(const Vec3& p, float aspect) const {
    Vec4 v = viewMatrix() * Vec4(p, 1);
    // Clip w equals this z, so the test also prevents a division by zero below.
    if (v.z <= 0) return std::nullopt;
    Vec4 c = projectionMatrix(aspect) * v;
    return Vec3{c.x / c.w * 0.5f + 0.5f, c.y / c.w * 0.5f + 0.5f, v.z};
}

Ray Camera::viewportPointToRay(const Vec2& vp, float aspect) const {
    float t = std::tan(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)) * 0.5f);
    Vec3 local{(vp.x * 2 - 1) * t * (aspect > 0 ? aspect : 1.0f), (vp.y * 2 - 1) * t, 1};
    return {transform().position(), glm::normalize(transform().rotation() * local)};
}

Camera* Camera::active(World& w) { return RenderWorld::of(w).activeCamera(); }

void Camera::onEnable() { RenderWorld::of(world()).add(this); }
void Camera::onDisable() { RenderWorld::of(world()).remove(this); }

}  // namespace hh
