#pragma once
// A view of the scene: the player's eyes, a cutscene shot. The renderer draws through
// the active camera: the enabled one with the highest depth; between equal depths the
// one enabled last, so switching cutscene cameras on and off by activating their
// objects picks the shot that came on last.

#include "platform/core/Component.h"

#include <optional>

namespace hh {

class World;

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};  // unit length
};

class Camera : public Component {
public:
    float fieldOfView = 60;    // vertical, degrees
    float nearClip = 0.05f;
    float farClip = 200;
    Color clearColor{0.18f, 0.2f, 0.25f, 1};
    float depth = 0;
    int cullingMask = -1;      // one bit per layer; objects on cleared layers are not drawn

    Mat4 viewMatrix() const;                   // world to view (+Z forward, left-handed)
    Mat4 projectionMatrix(float aspect) const; // view to clip, OpenGL depth range
    // Viewport position of a world point: x, y in 0..1 from the bottom left, z the
    // distance along the view; empty behind the camera.
    std::optional<Vec3> worldToViewport(const Vec3& p, float aspect) const;
    Ray viewportPointToRay(const Vec2& viewport, float aspect) const;
    bool draws(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1; }

    static Camera* active(World& w);  // null when no camera is enabled

    void onEnable() override;
    void onDisable() override;
};

}  // namespace hh
