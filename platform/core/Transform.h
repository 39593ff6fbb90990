#pragma once
// Position, rotation and scale of an object and its place in the hierarchy.
// World poses are composed from the parents on demand and kept until this transform or
// a parent changes; every change bumps a process-wide stamp so that services (physics)
// can tell what moved.

#include "platform/core/Math.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace hh {

class Object;

enum class Space { World, Self };

class Transform;

// Told of each change to a transform it follows, or to any of that transform's parents,
// as it happens: services that keep copies of poses (physics) then update only what moved.
class TransformFollower {
public:
    virtual void transformChanged(Transform& t) = 0;

protected:
    ~TransformFollower() = default;
};

class Transform {
public:
    explicit Transform(Object& owner) : owner_(&owner) {}
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Object& object() const { return *owner_; }

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(const Vec3& p);
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(const Quat& q);
    // For a rotation that is unit already, as setLocalRotation would keep it (normalised
    // by the caller with glm::normalize): stored as it is.
    void setLocalUnitRotation(const Quat& unit) {
        localRotation_ = unit;
        touch();
    }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const { return toEuler(localRotation_); }
    void setLocalEulerAngles(const Vec3& e) { setLocalRotation(fromEuler(e)); }

    Vec3 position() const;
    void setPosition(const Vec3& p);
    Quat rotation() const;
    void setRotation(const Quat& q);
    Vec3 eulerAngles() const { return toEuler(rotation()); }
    void setEulerAngles(const Vec3& e) { setRotation(fromEuler(e)); }
    Vec3 lossyScale() const;
    void setPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 forward() const;  // +Z of the world rotation
    Vec3 right() const;    // +X
    Vec3 up() const;       // +Y

    Mat4 localToWorld() const;
    Mat4 worldToLocal() const;
    Vec3 transformPoint(const Vec3& p) const;
    Vec3 inverseTransformPoint(const Vec3& p) const;
    Vec3 transformDirection(const Vec3& d) const;  // rotation only
    Vec3 inverseTransformDirection(const Vec3& d) const;

    void translate(const Vec3& d, Space space = Space::Self);
    void rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    void lookAt(const Vec3& target, const Vec3& up = vec::up);

    // Hierarchy. With keepWorldPose the world pose is kept and the local one recomputed.
    Transform* parent() const { return parent_; }
    void setParent(Transform* parent, bool keepWorldPose = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int index) const;  // null when out of range
    const std::vector<Transform*>& children() const { return children_; }
    Transform* find(std::string_view path) const;  // "a/b/c" below this one, by names
    Transform& root();
    bool isChildOf(const Transform& other) const;  // true for itself too
    int siblingIndex() const;

    // Stamp of the last change of this transform or any parent.
    std::uint64_t changeStamp() const;
    static std::uint64_t globalChangeStamp();
    // Bumped whenever any transform gets a new parent (or loses it).
    static std::uint64_t hierarchyStamp();

    // One follower per transform; null stops following. The follower stops before it goes.
    void setFollower(TransformFollower* f);
    // A follower watches this transform or one below it.
    bool followed() const { return followedBelow_ > 0; }

private:
    void touch();
    void restamp();  // a new stamp without telling followers (the parent went away)
    void tellFollowers();
    void addFollowedBelow(int n);
    void detachChild(Transform* c);

    Object* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    std::uint64_t stamp_ = 0;
    TransformFollower* follower_ = nullptr;
    int followedBelow_ = 0;  // followed transforms in this subtree, itself included
    // The world matrix and rotation as last composed, and the change stamps they were
    // composed at (kNone: not yet).
    static constexpr std::uint64_t kNone = ~std::uint64_t{0};
    mutable Mat4 world_{1.0f};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable std::uint64_t worldStamp_ = kNone;
    mutable std::uint64_t rotationStamp_ = kNone;

    friend class Object;
    friend class World;
};

}  // namespace hh
