#pragma once
// A scene object: name, tag, layer, active flag, transform and components.
// It is active in the hierarchy when it and all its parents are active and its scene
// is loaded. Objects are made by a World (scene loads, createObject, instantiate).

#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace hh {

class Component;
class Scene;
class World;

inline constexpr int kIgnoreRaycastLayer = 2;

class Object : public std::enable_shared_from_this<Object> {
public:
    Object(World& world, Scene* scene, std::string name);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int l);
    // Bumped whenever any object's layer changes (what casts remember depends on layers).
    static std::uint64_t layerStamp();

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void setActive(bool active);  // deactivation calls the components' deactivation at once

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Object* parent() const;
    std::string path() const;  // "Root/Child/This"

    Scene* scene() const { return scene_; }
    World& world() const { return *world_; }
    bool destroyPending() const { return destroyPending_; }

    // Components. Searches skip components of destroyed type mismatches; children
    // searches skip inactive objects unless includeInactive.
    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;
    template <class T>
    T* addComponent();
    Component* addComponent(std::shared_ptr<Component> c);  // runs creation/activation when live
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    // Calls f on every component that is enabled and active (for contacts, pause ...).
    void forEachActiveComponent(const std::function<void(Component&)>& f);
    // onAnimatorIK on every enabled and active component whose class has it.
    void animatorIK(int layer);

    Ref<Object> ref() { return Ref<Object>(this); }

private:
    friend class World;
    friend class Transform;
    friend class Scene;
    friend class Component;
    friend class SceneLoader;

    void hierarchyActivityChanged(bool wasActive);
    void refreshSubtree();
    void refreshComponents();
    void refreshComponent(Component& c, bool active);

    World* world_;
    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroyPending_ = false;
    bool live_ = false;  // part of a loaded scene (objects being built are not)
    Transform transform_;
    std::vector<std::shared_ptr<Component>> components_;
};

}  // namespace hh
