/*
 * Plays one punch as a chain of timed calls: Attack shows the object and stretches the box, HitBag
 * fires the particles, DisablePunch hides it all again.
 */
#include "game/props/Punching.h"

#include "platform/core/Registry.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/tween/Tween.h"

namespace hh::game {

void Punching::Attack() {
    object().setActive(true);
    if (Object* box = BoxStretch.get()) {
        Ref<Object> target(box);
        // Z goes to 1.5 in 0.2 s, rests 0.05 s and returns to 0.2 in 0.15 s. The callback holds a
        // Ref and checks it, since the box may be gone by then.
        tween::scaleAxis(box->transform(), Axis::Z, 1.5f, 0.2f).onComplete([target] {
            if (Object* b = target.get()) tween::scaleAxis(b->transform(), Axis::Z, 0.2f, 0.15f).delay(0.05f);
        });
    }
    invoke("HitBag", 0.12f);
}

void Punching::HitBag() {
    if (PunchParticles) PunchParticles->Play();
    invoke("DisablePunch", 0.25f);
}

void Punching::DisablePunch() {
    object().setActive(false);
    // Without a name this drops all pending calls of the component, so no leftover HitBag fires on
    // the hidden object.
    cancelInvoke();
}

HH_REGISTER_COMPONENT(Punching) {
    c.field("BoxStretch", &Punching::BoxStretch)
        .field("PunchParticles", &Punching::PunchParticles)
        .method("Attack", &Punching::Attack)
        .method("HitBag", &Punching::HitBag)
        .method("DisablePunch", &Punching::DisablePunch);
}

}  // namespace hh::game
