#pragma once
// The base of every behaviour. Lifecycle, in this order:
//   awake       once, the first time its object is active in the hierarchy (at scene
//               load or at a later activation); also when the component is disabled
//   onEnable    every time it becomes enabled and active (right after awake at first)
//   start       once, before its first frame step, only while enabled and active
//   update, lateUpdate   every frame while enabled and active
//   onDisable   when it stops being enabled and active; also before destruction and
//               scene unload
//   onDestroy   when it or its object is destroyed (end of frame) or its scene unloads
// A scene load runs awake and onEnable for all objects in file order, then start for
// all, before the first frame step. Contacts, app pause and focus, the immediate-mode
// drawing pass and the inverse-kinematics pass reach enabled, active components.

#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace hh {

class Time;
struct ClassInfo;

// What a collision or trigger reports to the components of each side.
struct Contact {
    Object* other = nullptr;      // the object of the other side
    Component* otherCollider = nullptr;
    Object* otherBody = nullptr;  // the rigid body's object, when the other collider has one
    float relativeSpeed = 0;
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
};

class Component : public std::enable_shared_from_this<Component> {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Object& object() const { return *object_; }
    Transform& transform() const { return object_->transform(); }
    World& world() const { return object_->world(); }
    Time& time() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    bool isActiveAndEnabled() const { return activeState_; }
    const ClassInfo* classInfo() const;  // null for classes not in the registry
    std::string typeName() const;

    template <class T>
    T* getComponent() const {
        return object_->getComponent<T>();
    }

    // Delayed calls of registered methods by name, on scaled game time. They run even
    // while this component is disabled or its object inactive.
    void invoke(std::string_view method, float delay);
    void invokeRepeating(std::string_view method, float delay, float interval);
    void cancelInvoke(std::string_view method);
    void cancelInvoke();
    bool isInvoking(std::string_view method) const;
    bool isInvoking() const;

    // Timed sequences (see Sequence.h). Starting on an inactive object logs and returns
    // an empty handle.
    SequenceHandle startSequence(Sequence s);
    SequenceHandle startSequence(std::string name, Sequence s);
    void stopSequence(SequenceHandle h);
    void stopSequence(std::string_view name);
    void stopAllSequences();
    bool isRunning(SequenceHandle h) const;

    // Lifecycle hooks.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    // Hooks other services call.
    virtual void onTriggerEnter(const Contact&) {}
    virtual void onTriggerExit(const Contact&) {}
    virtual void onCollisionEnter(const Contact&) {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onApplicationFocus(bool /*focused*/) {}
    virtual void onGui() {}
    virtual void onAnimatorIK(int /*layer*/) {}

    // The frame steps a component class overrides (update, lateUpdate, onGui, onAnimatorIK):
    // the frame loop and the animators visit only components that have them. Classes made
    // by type (addComponent, the registry) are known exactly; others are visited for all.
    enum FrameStep : std::uint8_t { kUpdate = 1, kLateUpdate = 2, kGui = 4, kAnimatorIK = 8, kEveryStep = 15 };
    template <class T>
    static constexpr std::uint8_t frameStepsOf() {
        return (std::is_same_v<decltype(&T::update), void (Component::*)()> ? 0 : kUpdate) |
               (std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()> ? 0 : kLateUpdate) |
               (std::is_same_v<decltype(&T::onGui), void (Component::*)()> ? 0 : kGui) |
               (std::is_same_v<decltype(&T::onAnimatorIK), void (Component::*)(int)> ? 0 : kAnimatorIK);
    }
    template <class T>
    void takeFrameStepsOf() {
        frameSteps_ = frameStepsOf<T>();
    }

private:
    friend class Object;
    friend class World;
    friend class SceneLoader;

    Object* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool activeState_ = false;  // onEnable was called without a matching onDisable
    bool destroyPending_ = false;
    bool destroyed_ = false;
    std::uint8_t frameSteps_ = kEveryStep;
};

template <class T>
T* Object::getComponent() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Object::getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    return out;
}

template <class T>
T* Object::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (auto* c : transform_.children())
        if (auto* t = c->object().getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Object::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    for (auto* t : getComponents<T>()) out.push_back(t);
    for (auto* c : transform_.children())
        for (auto* t : c->object().getComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

template <class T>
T* Object::getComponentInParent() const {
    for (const Object* o = this; o; o = o->parent())
        if (auto* t = o->getComponent<T>()) return t;
    return nullptr;
}

template <class T>
T* Object::addComponent() {
    auto c = std::make_shared<T>();
    c->template takeFrameStepsOf<T>();
    T* raw = c.get();
    addComponent(std::move(c));
    return raw;
}

}  // namespace hh
