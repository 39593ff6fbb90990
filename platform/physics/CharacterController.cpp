// The capsule mover. A move runs in three passes, each a series of sweeps of the
// capsule grown by skinWidth, so that it stops that far short of what it hits: up (the rising part of the motion, plus
// stepOffset when walking on the ground so that low ledges are cleared), sideways
// (sliding along what it meets, following creases in corners) and down (the falling
// part, minus what the step added; on the ground it also follows a drop of up to
// stepOffset). Then it is pushed out of anything it overlaps and probes for ground.

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld_local.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hh {

namespace {

constexpr int kSlideIterations = 4;
constexpr int kPushOutIterations = 4;
constexpr float kGroundProbe = 0.02f;  // how far past the skin ground still counts as underfoot
const Vec3 kUp{0, 1, 0};

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

struct Mover {
    PhysicsWorld::Impl& world;
    const btConvexShape& shape;
    btCollisionObject& self;
    QueryFilter filter;
    float walkableY;  // the least normal.y of walkable ground
    // The capsule centres its casts and tests started and ended at.
    mutable Vec3 lo{std::numeric_limits<float>::max()}, hi{std::numeric_limits<float>::lowest()};

    bool walkable(const Vec3& n) const { return n.y >= walkableY - 1e-4f; }
    void reach(const Vec3& p) const {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }

    struct Cast {
        float travel;
        std::optional<SweepHit> hit;
    };
    // Sweeps up to len along dir. The swept capsule is the controller's grown by the
    // skin, so that it stops skinWidth away from what it meets at any angle.
    Cast cast(const Vec3& pos, const Vec3& dir, float len) const {
        reach(pos);
        reach(pos + dir * len);
        auto hit = world.sweep(shape, pos, pos + dir * len, filter, -1);
        if (!hit) return {len, std::nullopt};
        return {std::max(hit->fraction * len - 1e-4f, 0.0f), hit};
    }

    void classify(const Vec3& n, CollisionFlags& flags) const {
        if (walkable(n)) return;  // ground is settled by the down pass
        flags = flags | (n.y < -0.5f ? CollisionFlags::Above : CollisionFlags::Sides);
    }

    // Moves along delta, sliding along what it hits. Sideways moves slide along walls
    // and steep slopes horizontally, so they never climb them.
    Vec3 slide(Vec3 pos, Vec3 delta, CollisionFlags& flags, bool sideways) const {
        Vec3 firstNormal{0, 0, 0};
        for (int i = 0; i < kSlideIterations; ++i) {
            const float len = glm::length(delta);
            if (len < 1e-6f) break;
            const Vec3 dir = delta / len;
            const Cast c = cast(pos, dir, len);
            pos += dir * c.travel;
            if (!c.hit) break;
            Vec3 n = c.hit->normal;
            classify(n, flags);
            Vec3 rest = delta - dir * c.travel;
            if (sideways && !walkable(n)) {
                n.y = 0;
                const float nl = glm::length(n);
                if (nl < 1e-4f) break;
                n /= nl;
                rest.y = 0;
            }
            rest -= n * glm::dot(rest, n);
            if (i > 0 && glm::dot(rest, firstNormal) < 0) {
                // Pushed back into the first surface: keep to the crease of both.
                Vec3 crease = glm::cross(firstNormal, n);
                const float cl = glm::length(crease);
                if (cl < 1e-4f) break;
                crease /= cl;
                rest = crease * glm::dot(rest, crease);
            }
            if (i == 0) firstNormal = n;
            delta = rest;
        }
        return pos;
    }

    Vec3 pushOut(Vec3 pos, CollisionFlags& flags) const {
        for (int i = 0; i < kPushOutIterations; ++i) {
            self.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(pos)));
            reach(pos);
            Vec3 deepest{0, 0, 0};
            world.penetrations(self, filter, [&](const Vec3& push, const Actor&) {
                if (glm::length(push) > glm::length(deepest)) deepest = push;
            });
            const float depth = glm::length(deepest);
            if (depth < 1e-4f) break;
            const Vec3 n = deepest / depth;
            if (walkable(n)) flags = flags | CollisionFlags::Below;
            pos += n * (depth + 1e-3f);
        }
        return pos;
    }
};

// The three passes, the push out and the ground probe; returns the travel.
Vec3 sweepMove(const Mover& m, const Vec3& start, const Vec3& motion, float step, bool grounded, CollisionFlags& flags) {
    Vec3 pos = start;
    const Vec3 side(motion.x, 0, motion.z);
    const bool walking = glm::length(side) > 1e-6f;
    const float rise = std::max(motion.y, 0.0f);
    const float fall = std::max(-motion.y, 0.0f);

    // Up: the rising part, and the step lift when walking on the ground.
    const float lift = walking && grounded ? step : 0;
    float stepLift = 0;
    if (rise + lift > 1e-6f) {
        const auto c = m.cast(pos, kUp, rise + lift);
        pos.y += c.travel;
        if (c.hit && c.travel < rise - 1e-5f) flags = flags | CollisionFlags::Above;
        stepLift = c.travel - std::min(c.travel, rise);
    }

    pos = m.slide(pos, side, flags, true);

    // Down: the falling part and the step taken back; on the ground, follow a drop of
    // up to stepOffset, but only onto walkable ground.
    const float snap = walking && grounded && motion.y <= 0 ? step : 0;
    const float down = fall + stepLift;
    if (down + snap > 1e-6f) {
        const auto c = m.cast(pos, -kUp, down + snap);
        if (!c.hit) {
            pos.y -= down;
        } else if (m.walkable(c.hit->normal)) {
            pos.y -= c.travel;
            flags = flags | CollisionFlags::Below;
        } else {
            const float t = std::min(c.travel, down);
            pos.y -= t;
            if (c.travel < down) {
                flags = flags | CollisionFlags::Sides;
                pos = m.slide(pos, Vec3(0, t - down, 0), flags, false);
            }
        }
    }

    pos = m.pushOut(pos, flags);

    if (!any(flags & CollisionFlags::Below) && motion.y <= 0) {
        const auto c = m.cast(pos, -kUp, kGroundProbe);
        if (c.hit && m.walkable(c.hit->normal)) flags = flags | CollisionFlags::Below;
    }

    return pos - start;
}

}  // namespace

void CharacterController::onEnable() {
    warnedDisabled_ = false;
    Collider::onEnable();
}

CollisionFlags CharacterController::move(const Vec3& motion) {
    if (!isActiveAndEnabled()) {
        if (!warnedDisabled_) logWarn("physics", "{}: move of a disabled character controller ignored", object().path());
        warnedDisabled_ = true;
        return CollisionFlags::None;
    }
    if (!finite(motion)) {
        logWarn("physics", "{}: character move by a non-finite displacement ignored", object().path());
        return flags_;
    }
    auto& pw = PhysicsWorld::of(world()).impl();
    pw.sync(false);
    pw.syncCollider(*this, false, true);  // height and centre change without the transform moving
    auto& ci = *impl();
    if (!ci.actor) return CollisionFlags::None;

    const float r = ci.worldShape.radius;
    const float skin = std::clamp(skinWidth, 0.001f, 0.5f * r);
    const btCapsuleShape grown(r + skin, 2 * ci.worldShape.halfSegment);
    Mover m{pw, grown, *ci.actor->object, {}, 0};
    m.filter.ignore = ci.actor;
    m.filter.dynamicBodies = false;
    m.walkableY = std::cos(glm::radians(std::clamp(slopeLimit, 0.0f, 90.0f)));
    const float step = std::clamp(stepOffset, 0.0f, 2 * (r + ci.worldShape.halfSegment));

    const Vec3 start = ci.worldShape.position;
    MoveMemo now;
    now.valid = true;
    now.shapes = pw.shapesChanged;
    now.start = start;
    now.pivot = transform().position();
    now.motion = motion;
    now.grounded = grounded_;
    now.radius = r;
    now.halfSegment = ci.worldShape.halfSegment;
    now.skin = skin;
    now.step = step;
    now.walkableY = m.walkableY;
    const MoveMemo* same = nullptr;
    for (const MoveMemo& k : ci.memos)
        if (k.sameMove(now)) same = &k;

    Vec3 moved{0, 0, 0};
    CollisionFlags flags = CollisionFlags::None;
    if (same) {
        moved = same->moved;
        flags = same->flags;
    } else {
        const btTransform before = ci.actor->object->getWorldTransform();
        moved = sweepMove(m, start, motion, step, grounded_, flags);
        ci.actor->object->setWorldTransform(before);  // the probes' poses are not the capsule's
        // Everything the casts and tests reached: the grown capsule around every centre
        // they started or ended at, with room for the bounds' margins.
        m.reach(start);
        m.reach(start + moved);
        const Vec3 around(r + skin + ci.worldShape.halfSegment + 0.1f);
        now.lo = toBt(m.lo - around);
        now.hi = toBt(m.hi + around);
        now.moved = moved;
        now.flags = flags;
        ci.memos[ci.nextMemo] = now;
        ci.nextMemo = (ci.nextMemo + 1) % ci.memos.size();
    }

    if (glm::length(moved) > 0) transform().setPosition(transform().position() + moved);
    pw.updatePose(*this);
    ci.stamp = transform().changeStamp();
    ci.placedCenter = center;

    const float dt = time().deltaTime();
    velocity_ = dt > 0 ? moved / dt : Vec3(0, 0, 0);
    flags_ = flags;
    grounded_ = any(flags & CollisionFlags::Below);
    return flags;
}

bool CharacterController::simpleMove(const Vec3& speed) {
    if (!isActiveAndEnabled()) {
        move(speed);  // logs once
        return grounded_;
    }
    const float dt = time().deltaTime();
    verticalSpeed_ = (grounded_ ? 0.0f : verticalSpeed_) + PhysicsWorld::of(world()).gravity().y * dt;
    const CollisionFlags f = move(Vec3(speed.x * dt, verticalSpeed_ * dt, speed.z * dt));
    if (any(f & CollisionFlags::Below) || (any(f & CollisionFlags::Above) && verticalSpeed_ > 0)) verticalSpeed_ = 0;
    return grounded_;
}

HH_REGISTER_COMPONENT(CharacterController) {
    c.field("height", &CharacterController::height)
        .field("radius", &CharacterController::radius)
        .field("center", &Collider::center)
        .field("stepOffset", &CharacterController::stepOffset)
        .field("slopeLimit", &CharacterController::slopeLimit)
        .field("skinWidth", &CharacterController::skinWidth);
}

}  // namespace hh
