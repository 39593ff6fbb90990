#pragma once
// The world's particle effects: every enabled, active ParticleSystem and LineRenderer.
// Effects enter on activation and leave on deactivation. The service steps the
// particles after the tweens (frame step 6), on scaled time, so they stand still while
// the game is paused. Headless hosts stop there; the desktop client draws the lists.

#include "platform/core/Service.h"

#include <vector>

namespace hh {

class LineRenderer;
class ParticleSystem;
class World;

class ParticleWorld : public Service {
public:
    static ParticleWorld& of(World& w);  // made on first use

    const std::vector<ParticleSystem*>& systems() const { return systems_; }
    const std::vector<LineRenderer*>& lines() const { return lines_; }
    int liveParticles() const;  // over every effect

    void add(ParticleSystem* s) { systems_.push_back(s); }
    void remove(ParticleSystem* s);
    void add(LineRenderer* l) { lines_.push_back(l); }
    void remove(LineRenderer* l);

    void afterSequences(World& w, float dt) override;

private:
    std::vector<ParticleSystem*> systems_;
    std::vector<LineRenderer*> lines_;
};

}  // namespace hh
