#pragma once
// The character capsule: an upright capsule moved by code rather than by the
// simulation. move() sweeps it through the world: it slides along walls, steps onto
// ledges up to stepOffset, follows slopes up to slopeLimit, keeps skinWidth away from
// what it touches and is pushed out of anything it was placed inside. It stops at
// static colliders, kinematic bodies and other capsules; dynamic bodies do not stop it,
// they are pushed aside by the simulation. It is hit by casts, enters trigger volumes
// and is ignored by both while disabled.

#include "platform/physics/Collider.h"

namespace hh {

enum class CollisionFlags : unsigned {
    None = 0,
    Sides = 1,  // touched something beside it
    Above = 2,  // its upward motion was stopped
    Below = 4,  // stands on walkable ground
};
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<unsigned>(a) & static_cast<unsigned>(b));
}
constexpr bool any(CollisionFlags f) { return f != CollisionFlags::None; }

class CharacterController : public Collider {
public:
    // `center` (of Collider) is the capsule's centre in the object's space.
    float height = 2.0f;        // total, caps included; never less than 2 × radius
    float radius = 0.5f;
    float stepOffset = 0.3f;    // highest ledge walked onto without jumping
    float slopeLimit = 45.0f;   // steepest walkable ground, degrees
    float skinWidth = 0.08f;    // gap kept to what it touches

    // Moves by a displacement (no gravity) and says what it touched on the way.
    CollisionFlags move(const Vec3& motion);
    // Moves at a horizontal speed per second of scaled time, with gravity on its own
    // vertical speed (reset on landing); the speed's vertical part is ignored. True when grounded.
    bool simpleMove(const Vec3& speed);

    bool isGrounded() const { return grounded_; }  // the last move ended on walkable ground
    Vec3 velocity() const { return velocity_; }    // the last move's travel per second
    CollisionFlags collisionFlags() const { return flags_; }

    void appendWorldTriangles(std::vector<Vec3>& out) const override;
    void onEnable() override;

protected:
    MeshData localShape() const override;

private:
    Vec3 velocity_{0, 0, 0};
    float verticalSpeed_ = 0;
    CollisionFlags flags_ = CollisionFlags::None;
    bool grounded_ = false;
    bool warnedDisabled_ = false;
};

}  // namespace hh
