#pragma once
// The world: every loaded scene, the frame loop, time, randomness, assets, delayed
// calls and sequences, and the services.
//
// The frame order, written here only (step() runs it; tests/platform/core/
// FrameOrderTests.cpp pins it). Service hooks (Service.h) run in the order the
// services were provided; component hooks in scene order.
//   1. beginFrame            services: input takes this frame's events, due answers of
//                            the advertisement network arrive, last frame's labels clear
//   2. fixedStep, 0..n times services: physics at the fixed step of scaled time;
//                            trigger and collision contacts reach components here
//   3. start                 components new since the last frame
//   4. update                components: the frame steps
//   5. scheduler             delayed calls and sequences that are due
//   6. afterSequences        services: tweens, navigation agents
//   7. lateUpdate            components: the late frame steps
//   8. animate               services: animators and clips (animation events fire)
//   9. inverseKinematics     services: the inverse-kinematics pass (onAnimatorIK)
//  10. render                services (the desktop host draws after the whole frame)
//  11. onGui                 components: the immediate-mode drawing pass
//  12. endFrame              services: audio, launched pages
//  13. destroys requested during the frame
//  14. scene loads requested during the frame (sceneUnloading, sceneLoaded)

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Service.h"
#include "platform/core/Time.h"

#include <filesystem>
#include <memory>
#include <typeindex>
#include <vector>

namespace hh {

struct WorldConfig {
    std::filesystem::path assetsRoot = defaultAssetsRoot();
    std::uint64_t seed = 1;
    float fixedStep = 1.0f / 60.0f;
};

class World {
public:
    explicit World(WorldConfig config = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world game code runs in (the latest one created that is still alive).
    static World& current();
    static World* currentOrNull();

    Time& time() { return time_; }
    Random& random() { return random_; }
    Assets& assets() { return assets_; }
    Scheduler& scheduler() { return scheduler_; }
    SceneManager& scenes() { return scenes_; }

    // Services, one per type. Those derived from Service hook into the frame in the
    // order they were provided.
    template <class T>
    T& provide(std::unique_ptr<T> s);
    template <class T>
    T* service() const;

    // Objects.
    Object& createObject(std::string name, Scene* scene = nullptr);  // in the active scene by default
    Object* instantiate(std::string_view prefab, Transform* parent = nullptr);  // null (logged) on error
    Object* instantiate(std::string_view prefab, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);
    void destroy(Object& o);     // at the end of the frame
    void destroy(Component& c);  // at the end of the frame
    void dontDestroyOnLoad(Object& o);

    // Scene-wide search over active objects of all loaded scenes.
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const;
    Object* findWithTag(std::string_view tag) const;
    std::vector<Object*> findObjectsWithTag(std::string_view tag) const;
    Object* find(std::string_view path) const;  // by path from a root, or by name anywhere

    // Frames.
    void step(float realStep);
    void runFrames(int n, float realStep);
    void runFor(float seconds, float realStep);  // real seconds
    bool inFrame() const { return inFrame_; }

    void sendApplicationPause(bool paused);
    void sendApplicationFocus(bool focused);

    // Every live object, scene by scene in load order (persistent scene first).
    std::vector<Object*> allObjects(bool includeInactive) const;

private:
    friend class Object;
    friend class Component;
    friend class SceneManager;
    friend class SceneLoader;

    void registerBehaviour(Component& c);
    template <class Pred>
    void eraseBehaviours(Pred gone);
    void pendingStart(Component& c) { starts_.push_back(&c); }
    void runStarts();
    void teardown(Object& o);     // deactivation, then destruction of its components
    void teardown(Component& c);  // the same for one component
    void destroyNow(Object& o);
    void processDestroys();
    void attachScene(std::unique_ptr<Scene> s, LoadMode mode);
    Scene& defaultScene();
    void unloadScene(Scene& s);
    void goLive(const std::vector<Object*>& objs);
    // Calls f on each service hook as hooks_ stood when the walk began (a hook may
    // provide a service, which that walk does not meet). The copies are kept, one per
    // depth of walks inside walks, so that a frame makes none.
    template <class F>
    void forEachHook(F&& f);

    WorldConfig config_;
    Time time_;
    Random random_;
    Assets assets_;
    Scheduler scheduler_;
    SceneManager scenes_;
    std::unique_ptr<Scene> persistent_;
    std::vector<std::unique_ptr<Scene>> loaded_;
    Scene* active_ = nullptr;
    std::vector<Component*> behaviours_;
    // Those of behaviours_ with each frame step, in the same order.
    std::vector<Component*> updaters_, lateUpdaters_, guiDrawers_;
    std::vector<Component*> starts_;
    std::vector<Ref<Object>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> services_;
    std::vector<Service*> hooks_;
    std::vector<std::vector<Service*>> hookPasses_;
    std::size_t hookDepth_ = 0;
    double fixedAccumulator_ = 0;
    bool inFrame_ = false;
};

template <class T>
T& World::provide(std::unique_ptr<T> s) {
    T* raw = s.get();
    std::shared_ptr<void> holder(std::move(s));
    for (auto& [type, p] : services_)
        if (type == std::type_index(typeid(T))) {
            if constexpr (std::is_base_of_v<Service, T>) std::erase(hooks_, static_cast<Service*>(static_cast<T*>(p.get())));
            p = holder;
            if constexpr (std::is_base_of_v<Service, T>) hooks_.push_back(raw);
            return *raw;
        }
    services_.emplace_back(typeid(T), holder);
    if constexpr (std::is_base_of_v<Service, T>) hooks_.push_back(raw);
    return *raw;
}

template <class T>
T* World::service() const {
    // Looked up every frame by many callers: the same type's name is nearly always the
    // same pointer, which spares the name comparisons of the full test.
    const std::type_index want(typeid(T));
    for (auto& [type, p] : services_)
        if (type.name() == want.name()) return static_cast<T*>(p.get());
    for (auto& [type, p] : services_)
        if (type == want) return static_cast<T*>(p.get());
    return nullptr;
}

template <class T>
T* World::findObjectOfType(bool includeInactive) const {
    for (auto* o : allObjects(includeInactive))
        if (auto* t = o->getComponent<T>()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> World::findObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (auto* o : allObjects(includeInactive))
        for (auto* t : o->getComponents<T>()) out.push_back(t);
    return out;
}

}  // namespace hh
