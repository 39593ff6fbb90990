#pragma once
// The damaging beam a beam template carries. Every frame it casts along its forward up
// to MaxLength, ends its line at the hit (or at full length), places its hit effect
// there and wears down a target tagged "Enemy" by damageOverTime per second. Wound
// down at the release, it hides its line, stops its effects and deals no more damage.

#include "game/PlatformTypes.h"

#include <vector>

namespace hh {
class LineRenderer;
class ParticleSystem;
}  // namespace hh

namespace hh::game {

class Zarn_LaserDemo : public Component {
public:
    int damageOverTime = 30;       // per second
    Ref<Object> HitEffect;         // placed at the beam's end
    float HitOffset = 0;           // off the surface, along its normal
    bool useLaserRotation = false;
    float MaxLength = 20;
    Ref<LineRenderer> Laser;       // found on start
    float MainTextureLength = 1;   // repeats per metre of beam
    float NoiseTextureLength = 1;
    std::vector<float> Length{1, 1, 1, 1};  // main x, y, noise x, y texture scales
    bool LaserSaver = false;
    bool UpdateSaver = false;
    std::vector<Ref<ParticleSystem>> Effects;  // every one under the beam, found on start
    std::vector<Ref<ParticleSystem>> Hit;      // under HitEffect, found on start

    void start() override;
    void update() override;

    void DisablePrepare();  // the wind-down at the release
};

}  // namespace hh::game
