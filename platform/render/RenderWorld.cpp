/*
 * Keeps the lists of renderers, lights and cameras that a frame draws from, and picks the active
 * camera, the sun and the ambient fill by scanning them on each call, so a changed depth or
 * intensity counts at once.
 */
#include "platform/render/RenderWorld.h"

#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>

namespace hh {

namespace {
// Fills the gap with the last element, so removal doesn't keep order: taking A from {A, B, C}
// leaves {C, B}. An unlisted pointer is ignored.
template <class T>
void swapRemove(std::vector<T*>& v, T* p) {
    auto it = std::find(v.begin(), v.end(), p);
    if (it == v.end()) return;
    *it = v.back();
    v.pop_back();
}

float brightness(const Light& l) { return (l.color.r + l.color.g + l.color.b) * l.intensity; }
}  // namespace

RenderWorld& RenderWorld::of(World& w) {
    if (auto* r = w.service<RenderWorld>()) return *r;
    return w.provide(std::make_unique<RenderWorld>());
}

void RenderWorld::remove(MeshRenderer* r) { swapRemove(renderers_, r); }
void RenderWorld::remove(Light* l) { swapRemove(lights_, l); }
// Keeps the order, unlike the other two, because activeCamera settles ties by it.
void RenderWorld::remove(Camera* c) { std::erase(cameras_, c); }

Camera* RenderWorld::activeCamera() const {
    Camera* best = nullptr;
    // With >=, the camera enabled last wins among equal depths.
    for (auto* c : cameras_)
        if (!best || c->depth >= best->depth) best = c;
    return best;
}

Light* RenderWorld::sun() const {
    Light* best = nullptr;
    for (auto* l : lights_)
        if (l->kind == LightKind::Directional && (!best || brightness(*l) > brightness(*best))) best = l;
    return best;
}

RenderWorld::Ambient RenderWorld::ambient() const {
    for (auto* l : lights_)
        if (l->kind == LightKind::Ambient) {
            auto scaled = [&](const Color& c) { return Color{c.r * l->intensity, c.g * l->intensity, c.b * l->intensity, 1}; };
            return {scaled(l->color), scaled(l->groundColor)};
        }
    return {};
}

}  // namespace hh
