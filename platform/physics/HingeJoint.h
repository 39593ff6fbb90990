#pragma once
// A hinge on the rigid body of its own object: the body keeps its anchor point and
// turns only about the axis, holding on to the world or to a connected body.
//
// The rest pose is where the body (and the connected body) stand when the joint first
// joins the physics world; `angle()` and the limits count from there. The hinge acts
// only while its body is dynamic: a kinematic body follows its object and the joint
// waits, and takes hold at the rest frame again once the body stops being kinematic.
// So a door can be swung by its clips while kinematic and later be let go to swing
// freely about the same hinge.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

#include <memory>

namespace hh {

class Rigidbody;

class HingeJoint : public Component {
public:
    HingeJoint();
    ~HingeJoint() override;

    Vec3 anchor{0, 0, 0};          // the pivot, in the object's local space
    Vec3 axis{0, 1, 0};            // the hinge axis, in the object's local space
    Ref<Rigidbody> connectedBody;  // none: the hinge holds on to the world
    bool useLimits = false;
    float minAngle = 0;            // degrees from the rest pose, turning about `axis` (right hand)
    float maxAngle = 0;            // at least minAngle; a reversed pair is logged and swapped

    // Degrees the body has turned about the axis since the rest pose (relative to the
    // connected body, if any), in (-180, 180]. 0 before the joint first joins a world.
    float angle() const;
    bool holding() const;  // the hinge currently acts on its body

    void onEnable() override;
    void onDisable() override;

    struct Impl;  // the physics world's side (local to physics/)
    Impl* impl() const { return impl_.get(); }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace hh
