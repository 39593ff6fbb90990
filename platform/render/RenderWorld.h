#pragma once
// What the renderer draws: the enabled, active renderers, lights and cameras of all
// loaded scenes. Components enter on activation and leave on deactivation, so the
// lists never hold a destroyed or unloaded component.

#include "platform/core/Math.h"

#include <vector>

namespace hh {

class Camera;
class Light;
class MeshRenderer;
class World;

class RenderWorld {
public:
    static RenderWorld& of(World& w);  // the world's lists, made on first use

    const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
    const std::vector<Light*>& lights() const { return lights_; }
    const std::vector<Camera*>& cameras() const { return cameras_; }  // in the order they were enabled

    Camera* activeCamera() const;
    Light* sun() const;  // the brightest directional light, or null

    struct Ambient {
        Color sky{0.42f, 0.44f, 0.5f, 1};
        Color ground{0.25f, 0.22f, 0.2f, 1};
    };
    Ambient ambient() const;  // from the first ambient light, or the default fill

    void add(MeshRenderer* r) { renderers_.push_back(r); }
    void remove(MeshRenderer* r);
    void add(Light* l) { lights_.push_back(l); }
    void remove(Light* l);
    void add(Camera* c) { cameras_.push_back(c); }
    void remove(Camera* c);

private:
    std::vector<MeshRenderer*> renderers_;
    std::vector<Light*> lights_;
    std::vector<Camera*> cameras_;
};

}  // namespace hh
