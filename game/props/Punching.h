#pragma once
// The punch effect in front of the bag: a box that stretches out and back, with a
// burst of particles as it lands. Active for 0.37 s per punch.

#include "game/PlatformTypes.h"

namespace hh {
class ParticleSystem;
}

namespace hh::game {

class Punching : public Component {
public:
    Ref<Object> BoxStretch;             // its z scale is the punch
    Ref<ParticleSystem> PunchParticles;

    void Attack();
    void HitBag();        // by name, 0.12 s into the punch
    void DisablePunch();  // by name, 0.25 s after the hit
};

}  // namespace hh::game
