// Hinge joints: the rest frames taken when a joint first joins the world, and the
// Bullet hinge constraint built whenever its body is dynamic (and torn down before
// either body leaves the simulation).

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld_local.h"

#include <algorithm>
#include <cmath>

namespace hh {

namespace {

// Degrees per radian. Joint fields and angle() use degrees, Bullet and atan2 radians: 90 /
// kDegrees is about 1.5708.
constexpr float kDegrees = 57.29577951f;

// Position and rotation only, as a Bullet transform carries no scale.
btTransform poseOf(const Transform& t) { return toBt(t.position(), t.rotation()); }

// The rest frames: the hinge frame (its z along the axis) in the body's frame, and the
// same frame in the connected body's frame (or the world) as they stand now.
void takeRest(HingeJoint& j) {
    auto& ji = *j.impl();
    Vec3 axis = j.axis;
    // The length test is negated so that a NaN length fails it too; an infinite component passes
    // it and is caught by isfinite.
    if (!(glm::length(axis) > 1e-6f) || !std::isfinite(axis.x + axis.y + axis.z)) {
        logWarn("physics", "{}: hinge axis ({}, {}, {}) is not a direction; using (0, 1, 0)", j.object().path(), axis.x,
                axis.y, axis.z);
        axis = {0, 1, 0};
    }
    const btTransform body = poseOf(j.transform());
    // The anchor goes to world space and back through the scaleless pose, so any scale that
    // transformPoint() applies stays in the pivot.
    const btVector3 pivot = body.inverse() * toBt(j.transform().transformPoint(j.anchor));
    ji.inBody = btTransform(shortestArcQuat(btVector3(0, 0, 1), toBt(glm::normalize(axis))), pivot);
    const btTransform atRest = body * ji.inBody;
    Rigidbody* other = j.connectedBody.get();
    ji.connected = other != nullptr;
    // Both frames coincide in the world at this moment, which makes the present pose the zero of
    // angle() and of the limits.
    ji.inOther = other ? poseOf(other->transform()).inverse() * atRest : atRest;
    ji.rested = true;
}

}  // namespace

HingeJoint::HingeJoint() : impl_(std::make_unique<Impl>()) {}

HingeJoint::~HingeJoint() {
    // The world lists joints by plain pointer, so the joint has to leave before its memory goes.
    if (impl_->world) impl_->world->remove(*this);
}

void HingeJoint::onEnable() { PhysicsWorld::of(world()).impl().add(*this); }

void HingeJoint::onDisable() {
    if (impl_->world) impl_->world->remove(*this);
}

bool HingeJoint::holding() const { return impl_->constraint != nullptr; }

float HingeJoint::angle() const {
    const auto& ji = *impl_;
    // The angle is worked out from the transforms, not the constraint, so it can be read while the
    // joint holds nothing. It wraps at 180: a turn of 190 reads as -170.
    if (!ji.rested) return 0;
    const btTransform now = poseOf(transform()) * ji.inBody;
    btTransform reference = ji.inOther;
    if (ji.connected && connectedBody) reference = poseOf(connectedBody->transform()) * ji.inOther;
    // The body's hinge frame seen from the reference frame: a turn about z by the angle.
    const btVector3 x = (reference.getBasis().transpose() * now.getBasis()).getColumn(0);
    // After a quarter turn x is (0, 1, 0), and atan2(1, 0) gives 90 degrees.
    return std::atan2(x.y(), x.x()) * kDegrees;
}

void PhysicsWorld::Impl::add(HingeJoint& j) {
    auto& ji = *j.impl();
    if (ji.world == this) return;
    ji.world = this;
    // A joint that is disabled and enabled again keeps its first rest frames, so its zero does not
    // move to the pose it has then.
    if (!ji.rested) takeRest(j);
    joints.push_back(&j);
}

void PhysicsWorld::Impl::remove(HingeJoint& j) {
    auto& ji = *j.impl();
    if (ji.world != this) return;
    dropConstraint(j);
    std::erase(joints, &j);
    ji.world = nullptr;
}

void PhysicsWorld::Impl::dropConstraint(HingeJoint& j) {
    auto& ji = *j.impl();
    if (!ji.constraint) return;
    // The constraint leaves the simulation before it is freed. Both bodies are then woken, since a
    // sleeping one would not react to the loss of its hinge. This needs onA and onB to be alive
    // still, so call it before either body is deleted.
    dynamics.removeConstraint(ji.constraint.get());
    if (ji.onA) ji.onA->activate(true);
    if (ji.onB) ji.onB->activate(true);
    ji.constraint.reset();
    ji.onA = ji.onB = nullptr;
}

void PhysicsWorld::Impl::dropJointsOn(const btRigidBody* r) {
    // A null body would match each joint whose onB is null, such as one hinged to the world.
    if (!r) return;
    for (auto* j : joints)
        if (j->impl()->onA == r || j->impl()->onB == r) dropConstraint(*j);
}

// Compares each joint's wanted state with its constraint: drops one whose bodies changed or left,
// builds a missing one, then applies limits that differ. Unchanged joints are left alone.
void PhysicsWorld::Impl::syncJoints() {
    auto dynamicBody = [this](Rigidbody* rb) -> btRigidBody* {
        if (!rb || rb->impl()->world != this || !rb->impl()->actor || rb->impl()->kinematic) return nullptr;
        return rb->impl()->actor->rigid();
    };
    for (auto* j : joints) {
        auto& ji = *j->impl();
        Rigidbody* own = j->getComponent<Rigidbody>();
        if (!own && !ji.warned) {
            logWarn("physics", "{}: hinge joint without a rigid body on its object holds nothing", j->object().path());
            ji.warned = true;
        }
        btRigidBody* a = dynamicBody(own);
        btRigidBody* b = nullptr;
        bool otherThere = true;
        // Whether there is another body was settled with the rest frames. If that body is gone the
        // hinge lets go, rather than holding to the world with a frame meant for the body. The
        // other body may be kinematic; the joint's own may not.
        if (ji.connected) {
            Rigidbody* other = j->connectedBody.get();
            otherThere = other && other->impl()->world == this && other->impl()->actor;
            if (otherThere) b = other->impl()->actor->rigid();
        }
        const bool want = a && otherThere;
        if (ji.constraint && (!want || ji.onA != a || ji.onB != b)) dropConstraint(*j);
        if (want && !ji.constraint) {
            // Bullet's shared fixed body stands at the origin, so inOther, a world frame for an
            // unconnected joint, fits it directly.
            btRigidBody& other = b ? *b : btTypedConstraint::getFixedBody();
            ji.constraint = std::make_unique<btHingeConstraint>(*a, other, ji.inBody, ji.inOther);
            // The true turns off collisions between the two linked bodies.
            dynamics.addConstraint(ji.constraint.get(), true);
            ji.onA = a;
            ji.onB = b;
            // A new hinge starts free; clearing this makes the comparison below apply the limits
            // to it.
            ji.limited = false;
            a->activate(true);
        }
        if (!ji.constraint) continue;
        float low = j->minAngle, high = j->maxAngle;
        if (j->useLimits && low > high) {
            if (!ji.warned)
                logWarn("physics", "{}: hinge limits {} to {} are reversed; swapped", j->object().path(), low, high);
            ji.warned = true;
            // Only the local copies are swapped: fields of 60 and -30 give -30 to 60 on each sync.
            std::swap(low, high);
        }
        low = std::clamp(low, -180.0f, 180.0f);
        high = std::clamp(high, -180.0f, 180.0f);
        // Acting only on a change matters because activate() below would otherwise wake the body
        // on every sync and keep it from sleeping.
        if (j->useLimits != ji.limited || (j->useLimits && (low != ji.low || high != ji.high))) {
            if (j->useLimits)
                ji.constraint->setLimit(low / kDegrees, high / kDegrees, 1.0f, 0.3f, 0.0f);  // hard, no bounce
            else
                ji.constraint->setLimit(1, -1);  // a lower limit above the upper one: free
            ji.limited = j->useLimits;
            ji.low = low;
            ji.high = high;
            a->activate(true);
        }
    }
}

// The anchor and axis feed takeRest(), which add() skips once the joint is rested; the limits are
// read afresh by syncJoints().
HH_REGISTER_COMPONENT(HingeJoint) {
    c.field("anchor", &HingeJoint::anchor)
        .field("axis", &HingeJoint::axis)
        .field("connectedBody", &HingeJoint::connectedBody)
        .field("useLimits", &HingeJoint::useLimits)
        .field("minAngle", &HingeJoint::minAngle)
        .field("maxAngle", &HingeJoint::maxAngle);
}

}  // namespace hh
