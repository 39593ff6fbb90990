/*
 * Keeps the callbacks of an object's components in step with its activity. Activity is worked out
 * through the parents on each query and not stored; when it changes, a walk over the subtree lets
 * each component compare its last reported state with the new one. Callbacks may change the tree
 * or the component list during such a walk, so the loops are written to bear that.
 */
#include "platform/core/Object.h"

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace hh {

namespace {
std::uint64_t gLayerStamp = 1;
}  // namespace

void Object::setLayer(int l) {
    // Layers outside 0 to 31 become 0. Setting the same layer again leaves the stamp alone.
    const int layer = (l >= 0 && l < 32) ? l : 0;
    if (layer == layer_) return;
    layer_ = layer;
    ++gLayerStamp;
}

std::uint64_t Object::layerStamp() { return gLayerStamp; }

Object::Object(World& world, Scene* scene, std::string name)
    : world_(&world), scene_(scene), name_(std::move(name)), transform_(*this) {}

Object::~Object() {
    // Children are owned by the scene; only the links are cut here.
    if (transform_.parent_) transform_.parent_->detachChild(&transform_);
    for (auto* c : transform_.children_) {
        c->parent_ = nullptr;
        c->restamp();  // its world pose is now its local one
    }
}

Object* Object::parent() const { return transform_.parent_ ? &transform_.parent_->object() : nullptr; }

bool Object::activeInHierarchy() const {
    for (const Object* o = this; o; o = o->parent())
        if (!o->activeSelf_ || !o->live_) return false;
    return true;
}

std::string Object::path() const {
    std::string p = name_;
    for (const Object* o = parent(); o; o = o->parent()) p = o->name_ + "/" + p;
    return p;
}

void Object::setActive(bool active) {
    if (activeSelf_ == active) return;
    // Taken before the flag changes: under an inactive parent both answers are false and no
    // callback runs.
    bool was = activeInHierarchy();
    activeSelf_ = active;
    hierarchyActivityChanged(was);
}

void Object::hierarchyActivityChanged(bool wasActive) {
    if (wasActive != activeInHierarchy()) refreshSubtree();
}

void Object::refreshSubtree() {
    refreshComponents();
    // Copy: a callback may reparent or create children.
    auto children = transform_.children_;
    for (auto* c : children) c->object().refreshSubtree();
}

void Object::refreshComponents() {
    for (size_t i = 0; i < components_.size(); ++i) {
        // The index and the held share keep the loop valid when a callback adds components.
        auto keep = components_[i];
        refreshComponent(*keep, activeInHierarchy());
    }
}

void Object::refreshComponent(Component& c, bool active) {
    // awake runs once, on the first activation, even for a disabled component. Each flag is set
    // before its callback, so a nested refresh does not repeat it.
    if (c.destroyed_) return;
    if (active && !c.awoken_) {
        c.awoken_ = true;
        world_->registerBehaviour(c);
        c.awake();
        active = activeInHierarchy();  // awake may have deactivated the object
    }
    bool should = active && c.enabled_ && c.awoken_;
    if (should && !c.activeState_) {
        c.activeState_ = true;
        if (!c.started_) world_->pendingStart(c);
        c.onEnable();
    } else if (!should && c.activeState_) {
        c.activeState_ = false;
        c.onDisable();
    }
    // Clearing enabled_ alone does not get here; the whole object has to be inactive.
    if (!activeInHierarchy()) world_->scheduler().stopAll(c);
}

Component* Object::addComponent(std::shared_ptr<Component> c) {
    if (!c) return nullptr;
    Component* raw = c.get();
    raw->object_ = this;
    // Stored before the refresh, so awake can already find the component on its object.
    components_.push_back(std::move(c));
    if (live_) refreshComponent(*raw, activeInHierarchy());
    return raw;
}

void Object::forEachActiveComponent(const std::function<void(Component&)>& f) {
    for (size_t i = 0; i < components_.size(); ++i) {
        auto keep = components_[i];
        if (keep->activeState_ && !keep->destroyed_) f(*keep);
    }
}

void Object::animatorIK(int layer) {
    for (size_t i = 0; i < components_.size(); ++i) {
        if (!(components_[i]->frameSteps_ & Component::kAnimatorIK)) continue;
        auto keep = components_[i];
        if (keep->activeState_ && !keep->destroyed_) keep->onAnimatorIK(layer);
    }
}

}  // namespace hh
