#pragma once
// Casts and overlap queries for game code, against the physics world of
// World::current(). Every query first brings the shapes to where their objects stand
// now, so a door leaf swung by its clip stops rays where it is drawn.
//
// What a cast sees: enabled colliders of active objects on a layer of the mask (bit n
// is layer n), never trigger volumes. A collider the cast starts inside is passed
// through (a ray from inside a box leaves it unhit; a sphere that starts sunk into the
// floor does not report the floor); one merely touched at the start is still hit.

#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <optional>
#include <vector>

namespace hh {

class Collider;
class Rigidbody;

inline constexpr int kAllLayers = ~0;
inline constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);  // all but "ignore rays"
inline constexpr float kMaxCastDistance = 10000.0f;  // longer (or infinite) casts are cut to this

struct RaycastHit {
    Object* object = nullptr;        // the hit collider's object
    Collider* collider = nullptr;    // the hit collider
    Rigidbody* rigidbody = nullptr;  // the body the collider belongs to, or null
    Object* bodyObject = nullptr;    // the rigid body's object when there is one, else the collider's
    Vec3 point{0, 0, 0};             // where the cast touched (for a sphere: on the collider)
    Vec3 normal{0, 0, 0};            // surface normal there, facing back along the cast
    float distance = 0;              // how far the origin travelled to the hit
};

class Physics {
public:
    // First collider along the ray; a zero direction or a negative distance finds nothing.
    static std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                             int layerMask = kDefaultRaycastLayers);
    // First collider a sphere of `radius` touches while its centre travels the ray.
    static std::optional<RaycastHit> sphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                                float maxDistance, int layerMask = kDefaultRaycastLayers);
    // Colliders overlapping the sphere, each once, in the order they joined the world.
    static std::vector<Collider*> overlapSphere(const Vec3& center, float radius,
                                                int layerMask = kDefaultRaycastLayers);
    static Vec3 gravity();  // (0, -9.81, 0) unless changed on the world's PhysicsWorld
};

}  // namespace hh
