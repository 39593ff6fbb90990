/*
 * Keeps each world's lists of active effects and beams and steps the effects. Components add and
 * remove themselves as they are enabled and disabled, through of(), which creates the service if
 * the world has none. Beams are listed but have nothing to step.
 */
#include "platform/particles/ParticleWorld.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/particles/LineRenderer.h"
#include "platform/particles/ParticleSystem.h"

#include <algorithm>

namespace hh {

ParticleWorld& ParticleWorld::of(World& w) {
    if (auto* p = w.service<ParticleWorld>()) return *p;
    return w.provide(std::make_unique<ParticleWorld>());
}

// The lists hold plain pointers and own nothing, so a component has to leave before it is
// destroyed.
void ParticleWorld::remove(ParticleSystem* s) { std::erase(systems_, s); }
void ParticleWorld::remove(LineRenderer* l) { std::erase(lines_, l); }

int ParticleWorld::liveParticles() const {
    int n = 0;
    for (const auto* s : systems_) n += static_cast<int>(s->particles().size());
    return n;
}

void ParticleWorld::afterSequences(World&, float dt) {
    // simulate() neither adds nor removes effects, so the list does not change under this loop.
    for (auto* s : systems_) s->simulate(dt);
}

HH_REGISTER_COMPONENT(LineRenderer) {
    c.field("start", &LineRenderer::start)
        .field("end", &LineRenderer::end)
        .field("width", &LineRenderer::width)
        .field("color", &LineRenderer::color)
        .field("mainTextureScale", &LineRenderer::mainTextureScale)
        .field("noiseTextureScale", &LineRenderer::noiseTextureScale);
}

float LineRenderer::length() const { return glm::length(end - start); }
void LineRenderer::onEnable() { ParticleWorld::of(world()).add(this); }
void LineRenderer::onDisable() { ParticleWorld::of(world()).remove(this); }

}  // namespace hh
