#pragma once
// A rigid body. Its colliders are those on its object and on children that have no
// body of their own; together they make one compound shape, with the centre of mass at
// the object's origin. A dynamic body is moved by the simulation and writes its pose
// back to its object after every step; moving the object from code teleports the body
// (its velocity is kept). A kinematic body follows its object and pushes dynamic ones.
// The fields may be changed at any time; they take effect at the next step, or at once
// when a velocity or force call needs them. A disabled body leaves the simulation and
// its colliders stay where they are as static ones (or join a body further up).

#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <memory>

namespace hh {

enum class ForceMode {
    Force,           // mass × distance / s², spread over the next step
    Acceleration,    // distance / s², spread over the next step, mass ignored
    Impulse,         // mass × distance / s, at once
    VelocityChange,  // distance / s, at once, mass ignored
};

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass = 1;            // values at or below 0 are logged and read as 0.0001
    float drag = 0;            // linear damping per second
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;  // follows its object instead of the simulation
    bool freezePositionX = false;  // world axes the simulation may not move it along
    bool freezePositionY = false;
    bool freezePositionZ = false;
    bool freezeRotationX = false;  // world axes it may not turn about
    bool freezeRotationY = false;
    bool freezeRotationZ = false;
    void freezeAll(bool frozen);   // all six at once

    Vec3 velocity() const;
    void setVelocity(const Vec3& v);           // ignored while kinematic; frozen axes stay 0
    Vec3 angularVelocity() const;              // radians per second
    void setAngularVelocity(const Vec3& w);
    void addForce(const Vec3& f, ForceMode mode = ForceMode::Force);  // ignored while kinematic
    bool isSleeping() const;                   // at rest, skipped by the simulation
    void wakeUp();

    void onEnable() override;
    void onDisable() override;

    struct Impl;  // the physics world's side (local to physics/)
    Impl* impl() const { return impl_.get(); }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace hh
