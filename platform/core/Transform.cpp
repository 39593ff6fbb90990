/*
 * Keeps local poses and derives world poses through the parents. A setter stamps only the
 * transform it changes, not its children; a reader takes the newest stamp between itself and the
 * root and recomposes its cached matrix or rotation when that differs from the stamp it was built
 * with. World setters convert to local values and go through the local setters, which stamp and
 * notify. Counts of followed transforms, kept along the parents, let a change skip subtrees nobody
 * follows.
 */
#include "platform/core/Transform.h"

#include "platform/core/Object.h"

#include <algorithm>
#include <atomic>

namespace hh {

namespace {
std::atomic<std::uint64_t> gStamp{1};
std::atomic<std::uint64_t> gHierarchy{1};
}

std::uint64_t Transform::globalChangeStamp() { return gStamp.load(std::memory_order_relaxed); }
std::uint64_t Transform::hierarchyStamp() { return gHierarchy.load(std::memory_order_relaxed); }

void Transform::touch() {
    stamp_ = gStamp.fetch_add(1, std::memory_order_relaxed) + 1;
    if (followedBelow_) tellFollowers();
}

void Transform::restamp() {
    stamp_ = gStamp.fetch_add(1, std::memory_order_relaxed) + 1;
    gHierarchy.fetch_add(1, std::memory_order_relaxed);
}

Transform::~Transform() {
    // A parent that goes first has cut the link; a living one no longer counts this subtree.
    if (parent_ && followedBelow_) parent_->addFollowedBelow(-followedBelow_);
}

void Transform::tellFollowers() {
    if (follower_) follower_->transformChanged(*this);
    for (auto* c : children_)
        if (c->followedBelow_) c->tellFollowers();
}

void Transform::addFollowedBelow(int n) {
    for (Transform* t = this; t; t = t->parent_) t->followedBelow_ += n;
}

void Transform::setFollower(TransformFollower* f) {
    // Is 1, 0 or -1; swapping one follower for another gives 0 and leaves the counts up the chain
    // alone.
    int change = (f ? 1 : 0) - (follower_ ? 1 : 0);
    follower_ = f;
    if (change) addFollowedBelow(change);
}

std::uint64_t Transform::changeStamp() const {
    std::uint64_t s = stamp_;
    // With own stamp 3 and a parent at 8 this gives 8, so a parent's change outdates the child's
    // cache without touching the child.
    for (auto* p = parent_; p; p = p->parent_) s = std::max(s, p->stamp_);
    return s;
}

void Transform::setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    touch();
}
void Transform::setLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    touch();
}
void Transform::setLocalScale(const Vec3& s) {
    localScale_ = s;
    touch();
}

Mat4 Transform::localToWorld() const {
    const std::uint64_t s = changeStamp();
    if (s != worldStamp_) {
        const Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                           glm::scale(Mat4(1.0f), localScale_);
        world_ = parent_ ? parent_->localToWorld() * local : local;
        worldStamp_ = s;
    }
    return world_;
}

Mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

Vec3 Transform::position() const {
    // Needs only the parent's matrix, as a transform's own rotation and scale do not move its
    // origin.
    return parent_ ? Vec3(parent_->localToWorld() * Vec4(localPosition_, 1.0f)) : localPosition_;
}

void Transform::setPosition(const Vec3& p) {
    // Under an unturned, unscaled parent at x = 10, world x = 12 becomes local x = 2. The parent's
    // matrix must have an inverse, so no zero scale above.
    setLocalPosition(parent_ ? Vec3(parent_->worldToLocal() * Vec4(p, 1.0f)) : p);
}

Quat Transform::rotation() const {
    if (!parent_) return localRotation_;
    const std::uint64_t s = changeStamp();
    if (s != rotationStamp_) {
        worldRotation_ = parent_->rotation() * localRotation_;
        rotationStamp_ = s;
    }
    return worldRotation_;
}

void Transform::setRotation(const Quat& q) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
    setPosition(p);
    setRotation(q);
}

// A product per axis that leaves rotation out: parent (2, 1, 1) and local (3, 1, 1) give (6, 1,
// 1).
Vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

Vec3 Transform::forward() const { return rotation() * vec::forward; }
Vec3 Transform::right() const { return rotation() * vec::right; }
Vec3 Transform::up() const { return rotation() * vec::up; }

Vec3 Transform::transformPoint(const Vec3& p) const { return Vec3(localToWorld() * Vec4(p, 1.0f)); }
Vec3 Transform::inverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocal() * Vec4(p, 1.0f)); }
Vec3 Transform::transformDirection(const Vec3& d) const { return rotation() * d; }
Vec3 Transform::inverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }

void Transform::translate(const Vec3& d, Space space) {
    setPosition(position() + (space == Space::Self ? transformDirection(d) : d));
}

void Transform::rotate(const Vec3& e, Space space) {
    Quat r = fromEuler(e);
    // Multiplied on the right the turn is about the transform's own axes; on the left, about the
    // world's.
    if (space == Space::Self)
        setLocalRotation(localRotation_ * r);
    else
        setRotation(r * rotation());
}

void Transform::lookAt(const Vec3& target, const Vec3& upDir) {
    Vec3 d = target - position();
    if (glm::length(d) > 1e-6f) setRotation(lookRotation(d, upDir));
}

Transform* Transform::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

void Transform::detachChild(Transform* c) { std::erase(children_, c); }

void Transform::setParent(Transform* p, bool keepWorldPose) {
    if (p == parent_) return;
    if (p && p->isChildOf(*this)) return;  // would make a cycle
    // World values are read now, while the old parent still counts; after the switch they would
    // come out through the new one.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    bool wasActive = owner_->activeInHierarchy();
    if (parent_) {
        if (followedBelow_) parent_->addFollowedBelow(-followedBelow_);
        parent_->detachChild(this);
    }
    parent_ = p;
    gHierarchy.fetch_add(1, std::memory_order_relaxed);
    if (p) {
        p->children_.push_back(this);
        if (followedBelow_) p->addFollowedBelow(followedBelow_);
    }
    if (keepWorldPose) {
        Vec3 ps = p ? p->lossyScale() : vec::one;
        // World scale 6 under a parent of scale 2 becomes local 3; along an axis where the
        // parent's scale is almost 0 the world value is taken as it is.
        auto safeDiv = [](float a, float b) { return std::abs(b) > 1e-9f ? a / b : a; };
        localScale_ = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
        setPosition(wp);
        setRotation(wr);
    }
    // Needed even if no local value changed: with own stamp 9, old parent 5 and new parent 7 the
    // newest is 9 before and after, and the old matrix would pass as current.
    touch();
    owner_->hierarchyActivityChanged(wasActive);
}

Transform* Transform::find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty() && at) {
        // "a/b" looks for a, then for b below it. The first child of a name is taken, with no way
        // back to a later one of the same name; an empty path gives this transform.
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (auto* c : at->children_)
            if (c->object().name() == part) {
                next = c;
                break;
            }
        at = next;
    }
    return const_cast<Transform*>(at);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

int Transform::siblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

}  // namespace hh
