/*
 * Owns scenes, services and the scheduler, and drives them through one fixed order per frame in
 * step(). Components are reached through lists of raw pointers, so whatever goes away is torn down
 * first, then struck from the lists, and only then freed. destroy() merely queues; the queue is
 * worked off at the end of the frame, and scene requests after that, when the walks of this frame
 * are over. Callbacks may add components, so walks over the component lists go by index.
 */
#include "platform/core/World.h"

#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"

#include <algorithm>
#include <set>

namespace hh {

namespace {
// Every live world, oldest first; the current one is the last. Worlds may end in any
// order (a test replaces its fixture's world), so each removes itself, not the top.
std::vector<World*>& liveWorlds() {
    static std::vector<World*> worlds;
    return worlds;
}
World* gCurrent = nullptr;
constexpr int kMaxFixedStepsPerFrame = 10;
}  // namespace

World::World(WorldConfig config)
    : config_(std::move(config)),
      random_(config_.seed),
      assets_(config_.assetsRoot),
      scheduler_(time_),
      scenes_(*this) {
    time_.setFixedDeltaTime(config_.fixedStep);
    // Not in loaded_, so loading a scene in Single mode leaves it and its objects in place.
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    persistent_->live_ = true;
    persistent_->persistent_ = true;
    liveWorlds().push_back(this);
    gCurrent = this;
}

template <class F>
void World::forEachHook(F&& f) {
    // Each nested walk gets a copy of its own: one begun from inside a hook uses the next depth,
    // and the list this walk reads stays as it was at its start, even if hooks_ changes.
    const std::size_t depth = hookDepth_;
    if (hookPasses_.size() <= depth) hookPasses_.resize(depth + 1);
    hookPasses_[depth].assign(hooks_.begin(), hooks_.end());
    ++hookDepth_;
    struct Leave {
        std::size_t& depth;
        ~Leave() { --depth; }
    } leave{hookDepth_};
    // By index: a walk inside may add a depth and move the copies (not their contents).
    for (std::size_t i = 0; i < hookPasses_[depth].size(); ++i) f(hookPasses_[depth][i]);
}

World::~World() {
    while (!loaded_.empty()) unloadScene(*loaded_.back());
    for (auto& o : persistent_->objects_) teardown(*o);
    // The lists are emptied before the objects they point into are freed below.
    eraseBehaviours([](Component*) { return true; });
    starts_.clear();
    persistent_.reset();
    // Services go in reverse order of provision: later ones may use earlier ones.
    hooks_.clear();
    while (!services_.empty()) services_.pop_back();
    auto& worlds = liveWorlds();
    worlds.erase(std::remove(worlds.begin(), worlds.end(), this), worlds.end());
    gCurrent = worlds.empty() ? nullptr : worlds.back();
}

// Needs a live world; currentOrNull() is for callers that may have none.
World& World::current() { return *gCurrent; }
World* World::currentOrNull() { return gCurrent; }

Scene& World::defaultScene() {
    if (active_) return *active_;
    auto s = std::make_unique<Scene>("Untitled", -1);
    s->live_ = true;
    active_ = s.get();
    loaded_.push_back(std::move(s));
    return *active_;
}

Object& World::createObject(std::string name, Scene* scene) {
    Scene& s = scene ? *scene : defaultScene();
    auto sp = std::make_shared<Object>(*this, &s, std::move(name));
    sp->live_ = s.live_;
    Object& o = *sp;
    s.objects_.push_back(std::move(sp));
    return o;
}

Object* World::instantiate(std::string_view prefab, Transform* parent) {
    Scene& s = parent && parent->object().scene() ? *parent->object().scene() : defaultScene();
    SceneLoader loader(*this, s, "prefabs/" + std::string(prefab) + ".json");
    Object* root = loader.instantiatePrefab(std::string(prefab), parent);
    // References must resolve before goLive(), so no component is refreshed in a half-linked
    // prefab; on failure the loader discards its work and the caller gets null.
    if (!loader.resolve() || !root) {
        for (auto& e : loader.errors()) logError("scene", "{}", e);
        loader.discard();
        return nullptr;
    }
    goLive(loader.created());
    return root;
}

Object* World::instantiate(std::string_view prefab, const Vec3& position, const Quat& rotation, Transform* parent) {
    Object* o = instantiate(prefab, parent);
    // These are world values, also under a parent. They are set after goLive(), so what that
    // triggers still sees the pose from the prefab.
    if (o) o->transform().setPositionAndRotation(position, rotation);
    return o;
}

void World::goLive(const std::vector<Object*>& objs) {
    // Two passes: when the first component is refreshed the whole group is live already, so
    // allObjects() and the lookups built on it can find the others.
    for (auto* o : objs) o->live_ = true;
    for (auto* o : objs) o->refreshComponents();
}

void World::destroy(Object& o) {
    if (o.destroyPending_) return;
    o.destroyPending_ = true;
    destroyObjects_.push_back(o.ref());
}

void World::destroy(Component& c) {
    if (c.destroyPending_) return;
    c.destroyPending_ = true;
    destroyComponents_.push_back(Ref<Component>(&c));
}

void World::dontDestroyOnLoad(Object& o) {
    Object& root = o.transform().root().object();
    if (root.scene_ == persistent_.get()) return;
    Scene* from = root.scene_;
    std::set<Object*> moving;
    std::vector<Object*> stack{&root};
    while (!stack.empty()) {
        Object* x = stack.back();
        stack.pop_back();
        moving.insert(x);
        for (auto* c : x->transform().children()) stack.push_back(&c->object());
    }
    // Each object is added to the new list before it leaves the old one, so an owner remains
    // throughout.
    for (auto& sp : from->objects_)
        if (moving.count(sp.get())) {
            sp->scene_ = persistent_.get();
            persistent_->objects_.push_back(sp);
        }
    std::erase_if(from->objects_, [&](auto& sp) { return moving.count(sp.get()) > 0; });
}

void World::teardown(Component& c) {
    if (c.destroyed_) return;
    if (c.activeState_) {
        // Cleared before the callback, so a teardown reached again from inside it does not call
        // onDisable() twice.
        c.activeState_ = false;
        c.onDisable();
    }
    if (c.awoken_) c.onDestroy();
    // Comes after the callbacks, so that calls and sequences they start are dropped too.
    scheduler_.forget(c);
    c.destroyed_ = true;
}

void World::teardown(Object& o) {
    for (size_t i = 0; i < o.components_.size(); ++i) {
        // The copy keeps the component alive through its own callbacks, should they take it out of
        // the list.
        auto keep = o.components_[i];
        teardown(*keep);
    }
}

void World::destroyNow(Object& root) {
    // Children first, then their parent.
    std::vector<Object*> order;
    // An object is pushed again as expanded before its children, so it comes off after them: A
    // with children B and C gives the order C, B, A.
    std::vector<std::pair<Object*, bool>> stack{{&root, false}};
    while (!stack.empty()) {
        auto [x, expanded] = stack.back();
        stack.pop_back();
        if (expanded) {
            order.push_back(x);
            continue;
        }
        stack.push_back({x, true});
        for (auto* c : x->transform().children()) stack.push_back({&c->object(), false});
    }
    for (auto* x : order) teardown(*x);
    std::set<Object*> gone(order.begin(), order.end());
    eraseBehaviours([](Component* c) { return c->destroyed_; });
    std::erase_if(starts_, [](Component* c) { return c->destroyed_; });
    // Cut only now, so the callbacks above still saw the parent. The parent must lose its pointer
    // before root is freed.
    root.transform().setParent(nullptr, false);
    Scene* s = root.scene_;
    std::vector<std::shared_ptr<Object>> dying;  // freed after the scene list is consistent
    for (auto& sp : s->objects_)
        if (gone.count(sp.get())) dying.push_back(sp);
    std::erase_if(s->objects_, [&](auto& sp) { return gone.count(sp.get()) > 0; });
    for (auto it = s->ids_.begin(); it != s->ids_.end();)
        it = gone.count(it->second) ? s->ids_.erase(it) : std::next(it);
}

void World::processDestroys() {
    // Repeats until both queues are empty, so what an onDestroy() asks to destroy goes in this
    // pass too.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        auto comps = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& r : comps) {
            Component* c = r.get();
            if (!c || c->destroyed_) continue;
            teardown(*c);
            eraseBehaviours([c](Component* x) { return x == c; });
            std::erase(starts_, c);
            // Keeps c alive until the erase below is done with the vector.
            auto keep = c->shared_from_this();
            std::erase_if(c->object_->components_, [c](auto& sp) { return sp.get() == c; });
        }
        auto objs = std::move(destroyObjects_);
        destroyObjects_.clear();
        for (auto& r : objs)
            if (Object* o = r.get()) destroyNow(*o);
    }
}

void World::attachScene(std::unique_ptr<Scene> s, LoadMode mode) {
    if (mode == LoadMode::Single)
        while (!loaded_.empty()) unloadScene(*loaded_.back());
    Scene* raw = s.get();
    raw->live_ = true;
    loaded_.push_back(std::move(s));
    if (mode == LoadMode::Single || !active_) active_ = raw;
    std::vector<Object*> objs;
    for (auto& o : raw->objects_) objs.push_back(o.get());
    goLive(objs);
    forEachHook([&](Service* h) { h->sceneLoaded(*this, *raw); });
    runStarts();
}

void World::unloadScene(Scene& s) {
    forEachHook([&](Service* h) { h->sceneUnloading(*this, s); });
    for (auto& o : s.objects_) teardown(*o);
    eraseBehaviours([](Component* c) { return c->destroyed_; });
    std::erase_if(starts_, [](Component* c) { return c->destroyed_; });
    s.live_ = false;
    auto it = std::find_if(loaded_.begin(), loaded_.end(), [&](auto& p) { return p.get() == &s; });
    // Holds the scene to the end of the function, because s is still used in the log line below.
    std::unique_ptr<Scene> dying;
    if (it != loaded_.end()) {
        dying = std::move(*it);
        loaded_.erase(it);
    }
    if (active_ == &s) active_ = loaded_.empty() ? nullptr : loaded_.front().get();
    logInfo("scene", "unloaded '{}'", s.name());
}

void World::runStarts() {
    // A start() may add entries, and this loop reaches them too. Entries not active now are
    // skipped and dropped with the rest.
    for (size_t i = 0; i < starts_.size(); ++i) {
        Component* c = starts_[i];
        if (c->destroyed_ || !c->activeState_ || c->started_) continue;
        c->started_ = true;
        c->start();
    }
    starts_.clear();
}

void World::registerBehaviour(Component& c) {
    behaviours_.push_back(&c);
    if (c.frameSteps_ & Component::kUpdate) updaters_.push_back(&c);
    if (c.frameSteps_ & Component::kLateUpdate) lateUpdaters_.push_back(&c);
    if (c.frameSteps_ & Component::kGui) guiDrawers_.push_back(&c);
}

template <class Pred>
void World::eraseBehaviours(Pred gone) {
    for (auto* list : {&behaviours_, &updaters_, &lateUpdaters_, &guiDrawers_}) std::erase_if(*list, gone);
}

void World::step(float realStep) {
    inFrame_ = true;
    time_.beginFrame(realStep);
    const float dt = time_.deltaTime();
    forEachHook([&](Service* h) { h->beginFrame(*this); });

    fixedAccumulator_ += dt;
    const double fixed = time_.fixedDeltaTime();
    int steps = 0;
    // A 0.02 s frame at a step of 1/60 s runs one step and carries about 0.0033 s over. The 1e-9
    // keeps rounding from delaying a step that is due. With 10 steps at most, a 1 s frame runs 10
    // of its 60.
    while (fixedAccumulator_ + 1e-9 >= fixed && steps < kMaxFixedStepsPerFrame) {
        forEachHook([&](Service* h) { h->fixedStep(*this, static_cast<float>(fixed)); });
        fixedAccumulator_ -= fixed;
        ++steps;
    }
    if (steps == kMaxFixedStepsPerFrame) fixedAccumulator_ = 0;  // too slow a frame: drop the debt

    runStarts();
    // n is fixed up front: components added by an update get their first one next frame.
    for (size_t i = 0, n = updaters_.size(); i < n; ++i) {
        Component* c = updaters_[i];
        if (c->activeState_ && c->started_ && !c->destroyed_) c->update();
    }
    // Calls and sequences begun by the updates above carry this frame's number and so wait for the
    // next tick.
    scheduler_.tick();
    forEachHook([&](Service* h) { h->afterSequences(*this, dt); });
    for (size_t i = 0, n = lateUpdaters_.size(); i < n; ++i) {
        Component* c = lateUpdaters_[i];
        if (c->activeState_ && c->started_ && !c->destroyed_) c->lateUpdate();
    }
    forEachHook([&](Service* h) { h->animate(*this, dt); });
    forEachHook([&](Service* h) { h->inverseKinematics(*this); });
    forEachHook([&](Service* h) { h->render(*this); });
    for (size_t i = 0, n = guiDrawers_.size(); i < n; ++i) {
        Component* c = guiDrawers_[i];
        if (c->activeState_ && !c->destroyed_) c->onGui();
    }
    forEachHook([&](Service* h) { h->endFrame(*this); });
    // Kept until the walks above are over, so that a destroy() made in them leaves their pointers
    // valid.
    processDestroys();
    inFrame_ = false;
    scenes_.processRequests();
}

void World::runFrames(int n, float realStep) {
    for (int i = 0; i < n; ++i) step(realStep);
}

void World::runFor(float seconds, float realStep) {
    // Rounds to whole frames: 0.1 s at 0.03 s is 3.33, so 3 frames. realStep must not be 0.
    int n = static_cast<int>(seconds / realStep + 0.5f);
    runFrames(n, realStep);
}

void World::sendApplicationPause(bool paused) {
    for (size_t i = 0; i < behaviours_.size(); ++i)
        if (behaviours_[i]->activeState_) behaviours_[i]->onApplicationPause(paused);
}

void World::sendApplicationFocus(bool focused) {
    for (size_t i = 0; i < behaviours_.size(); ++i)
        if (behaviours_[i]->activeState_) behaviours_[i]->onApplicationFocus(focused);
}

std::vector<Object*> World::allObjects(bool includeInactive) const {
    std::vector<Object*> out;
    auto add = [&](const Scene& s) {
        for (auto& o : s.objects_)
            if (o->live_ && (includeInactive || o->activeInHierarchy())) out.push_back(o.get());
    };
    // Persistent objects come first, then the scenes in load order; this decides which of several
    // matches findWithTag() and find() return.
    add(*persistent_);
    for (auto& s : loaded_) add(*s);
    return out;
}

Object* World::findWithTag(std::string_view tag) const {
    for (auto* o : allObjects(false))
        if (o->tag() == tag) return o;
    return nullptr;
}

std::vector<Object*> World::findObjectsWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    for (auto* o : allObjects(false))
        if (o->tag() == tag) out.push_back(o);
    return out;
}

Object* World::find(std::string_view path) const {
    // "House/Door" or a path starting with # goes to each scene's own lookup, where an inactive
    // hit does not end the search; a plain "Door" is compared with the names of active objects at
    // any depth.
    if (path.find('/') != std::string_view::npos || (!path.empty() && path[0] == '#')) {
        if (auto* o = persistent_->find(path); o && o->activeInHierarchy()) return o;
        for (auto& s : loaded_)
            if (auto* o = s->find(path); o && o->activeInHierarchy()) return o;
        return nullptr;
    }
    for (auto* o : allObjects(false))
        if (o->name() == path) return o;
    return nullptr;
}

}  // namespace hh
