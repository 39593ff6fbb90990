#pragma once
// A runtime service (physics, navigation, tweens, animation, audio, input, interface
// ...) owned by the world. Services hook into the frame at fixed points; where each
// hook falls among the component hooks is the frame order written in World.h.

namespace hh {

class World;
class Scene;

class Service {
public:
    virtual ~Service() = default;
    virtual void beginFrame(World&) {}                 // input
    virtual void fixedStep(World&, float /*dt*/) {}    // physics, at the fixed step of scaled time
    virtual void afterSequences(World&, float /*dt*/) {}  // tweens
    virtual void animate(World&, float /*dt*/) {}      // animators and clips
    virtual void inverseKinematics(World&) {}
    virtual void render(World&) {}
    virtual void endFrame(World&) {}
    virtual void sceneLoaded(World&, Scene&) {}       // after creation and activation, before start
    virtual void sceneUnloading(World&, Scene&) {}    // before its objects are torn down
};

}  // namespace hh
