#pragma once
// A particle effect: confetti, a punch burst, sparks at a beam's end, a blood burst.
// Play() emits `burst` particles at once and, while it plays, `rate` more per second
// for `duration` seconds (for ever when `loop`). Particles start at the object's
// position, fly out in a cone of `spread` (0: straight along the object's forward, 1: in
// every direction) at `speed`, fall with `gravity` and live `lifetime` seconds. Stop()
// ends the emission; live particles still run out (Clear() removes them).
//
// The simulation runs on scaled game time in the particle service (ParticleWorld.h),
// the same on every host; only the desktop client draws the particles. Randomness
// comes from the effect's own generator, so effects never shift the game's draws.

#include "platform/core/Component.h"

#include <cstdint>
#include <random>
#include <vector>

namespace hh {

struct Particle {
    Vec3 position{0, 0, 0};
    Vec3 velocity{0, 0, 0};
    float age = 0;
    float lifetime = 1;
};

class ParticleSystem : public Component {
public:
    bool playOnAwake = false;  // plays on every activation
    bool loop = false;
    float duration = 1;        // seconds of emission at `rate`
    int burst = 20;            // particles emitted at once by Play()
    float rate = 0;            // particles per second while emitting
    float lifetime = 1;
    float speed = 2;
    float spread = 1;
    float gravity = 0;         // metres per second squared, downward
    float size = 0.05f;        // metres across, as drawn
    Color color = colors::white;
    Color endColor{1, 1, 1, 0};  // the colour at the end of a particle's life
    int maxParticles = 200;    // emission beyond this many live particles is dropped

    void Play();   // restarts the emission (a burst now, then the rate)
    void Stop();   // no more emission; live particles run out
    void Clear();  // removes every live particle
    bool isPlaying() const { return emitting_ || !particles_.empty(); }
    bool isEmitting() const { return emitting_; }
    const std::vector<Particle>& particles() const { return particles_; }
    Color colorOf(const Particle& p) const;  // between color and endColor by age

    void simulate(float dt);  // the particle service's step

    void onEnable() override;
    void onDisable() override;

private:
    void emit(int count);
    std::vector<Particle> particles_;
    std::minstd_rand random_{12345};
    bool emitting_ = false;
    float emitted_ = 0;   // seconds of the current emission
    float owed_ = 0;      // fractional particles not yet emitted at `rate`
};

}  // namespace hh
