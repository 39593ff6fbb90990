/*
 * Releases, moves and retires the particles of one effect. Activation enters the effect in its
 * world's ParticleWorld, whose frame step calls simulate(). Play() resets the emission counters
 * and releases the burst at once, while simulate() ages and moves the live particles, drops the
 * expired ones and then adds what the rate owes. Both create particles through emit(), which
 * applies the cap.
 */
#include "platform/particles/ParticleSystem.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/particles/ParticleWorld.h"

#include <algorithm>
#include <cmath>

namespace hh {

HH_REGISTER_COMPONENT(ParticleSystem) {
    c.field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("loop", &ParticleSystem::loop)
        .field("duration", &ParticleSystem::duration)
        .field("burst", &ParticleSystem::burst)
        .field("rate", &ParticleSystem::rate)
        .field("lifetime", &ParticleSystem::lifetime)
        .field("speed", &ParticleSystem::speed)
        .field("spread", &ParticleSystem::spread)
        .field("gravity", &ParticleSystem::gravity)
        .field("size", &ParticleSystem::size)
        .field("color", &ParticleSystem::color)
        .field("endColor", &ParticleSystem::endColor)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .method("Play", &ParticleSystem::Play)
        .method("Stop", &ParticleSystem::Stop)
        .method("Clear", &ParticleSystem::Clear);
}

void ParticleSystem::onEnable() {
    ParticleWorld::of(world()).add(this);
    if (playOnAwake) Play();
}

void ParticleSystem::onDisable() {
    ParticleWorld::of(world()).remove(this);
    emitting_ = false;
    particles_.clear();
}

void ParticleSystem::Play() {
    if (!isActiveAndEnabled()) {
        logWarn("particles", "{}: an inactive effect does not play", object().path());
        return;
    }
    // Live particles of an earlier play are kept and still count towards maxParticles, so a quick
    // replay may add less than a full burst.
    emitting_ = true;
    emitted_ = 0;
    owed_ = 0;
    emit(burst);
}

void ParticleSystem::Stop() { emitting_ = false; }
void ParticleSystem::Clear() { particles_.clear(); }

Color ParticleSystem::colorOf(const Particle& p) const {
    // A particle without a lifetime takes endColor outright, which avoids dividing by zero. At age
    // 0.25 of 1, alpha going from 1 to 0 gives 0.75.
    const float k = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    return {color.r + (endColor.r - color.r) * k, color.g + (endColor.g - color.g) * k,
            color.b + (endColor.b - color.b) * k, color.a + (endColor.a - color.a) * k};
}

void ParticleSystem::emit(int count) {
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const Vec3 origin = transform().position();
    const Vec3 forward = transform().forward();
    const float cone = std::clamp(spread, 0.0f, 1.0f);
    // With 190 live, a cap of 200 and a count of 20, ten are added and ten are lost, not owed. A
    // negative cap counts as zero.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < std::max(maxParticles, 0); ++i) {
        Vec3 jitter;
        // Points outside the unit ball are drawn again, so the corners of the cube do not favour
        // some directions.
        do jitter = {unit(random_), unit(random_), unit(random_)};
        while (glm::dot(jitter, jitter) > 1);
        Vec3 dir = forward * (1 - cone) + jitter * cone;
        const float len = glm::length(dir);
        // At a cone of 0.5 a jitter opposite to forward cancels it; the near-zero sum cannot be
        // normalized, so forward stands in.
        dir = len > 1e-4f ? dir / len : forward;
        particles_.push_back({origin, dir * speed, 0, std::max(lifetime, 0.0f)});
    }
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0) return;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    // Expired particles go before the emission, so their places under the cap are free for new
    // ones in the same step.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!emitting_) return;
    emitted_ += dt;
    if (!loop && emitted_ >= duration) {
        emitting_ = false;
        return;
    }
    // The fraction is carried over: at rate 10 and dt 0.0625 the first step owes 0.625 and emits
    // none, the second owes 1.25, emits one and keeps 0.25.
    owed_ += rate * dt;
    const int whole = static_cast<int>(std::floor(owed_));
    owed_ -= static_cast<float>(whole);
    emit(whole);
}

}  // namespace hh
