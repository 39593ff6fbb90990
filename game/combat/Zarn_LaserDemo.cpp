/*
 * Drives one beam from its start until DisablePrepare. start collects the line and the particle
 * systems; each update then casts a ray, places the line and hit effect, and damages a target it
 * strikes. Texture scales are worked out from the beam's length and kept in Length, which the next
 * update applies. UpdateSaver ends the casting and LaserSaver limits the line's switch-on to one
 * time.
 */
#include "game/combat/Zarn_LaserDemo.h"

#include "game/combat/KT_HittedObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/particles/LineRenderer.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Physics.h"

namespace hh::game {

void Zarn_LaserDemo::start() {
    Laser = Ref<LineRenderer>(object().getComponentInChildren<LineRenderer>(true));
    Effects.clear();
    Hit.clear();
    for (ParticleSystem* p : object().getComponentsInChildren<ParticleSystem>(true)) {
        bool underHit = false;
        // Climbs from the particle system through its parents, so HitEffect itself and anything
        // below it count. Without a HitEffect the loop never runs and Hit stays empty.
        for (const Object* o = &p->object(); o && HitEffect; o = o->parent())
            underHit = underHit || o == HitEffect.get();
        Effects.push_back(Ref<ParticleSystem>(p));
        if (underHit) Hit.push_back(Ref<ParticleSystem>(p));
    }
    // update indexes four entries, and Length is a registered field that may hold fewer; the added
    // ones are 1.
    if (Length.size() < 4) Length.resize(4, 1);
}

void Zarn_LaserDemo::update() {
    if (Length.size() < 4) Length.resize(4, 1);
    LineRenderer* line = Laser.get();
    if (line) {
        line->mainTextureScale = {Length[0], Length[1]};
        line->noiseTextureScale = {Length[2], Length[3]};
    }
    // After the wind-down nothing below runs, so no more rays are cast and no damage is dealt.
    if (!line || UpdateSaver) return;
    const Vec3 origin = transform().position();
    const Vec3 forward = transform().forward();
    line->start = origin;
    if (auto hit = Physics::raycast(origin, forward, MaxLength)) {
        line->end = hit->point;
        if (HitEffect) {
            // Moved along the surface normal by HitOffset, so a positive value lifts the effect
            // off the surface.
            HitEffect->transform().setPosition(hit->point + hit->normal * HitOffset);
            if (useLaserRotation)
                HitEffect->transform().setRotation(transform().rotation());
            else
                HitEffect->transform().setRotation(lookRotation(hit->normal));
        }
        for (const auto& e : Effects)
            if (e && !e->isPlaying()) e->Play();
        const float distance = glm::distance(origin, hit->point);
        // Scales with the beam so the texture repeats at a constant density: at 1 repeat per
        // metre, a 5 m beam gets 5 and a full 20 m beam 20.
        Length[0] = MainTextureLength * distance;
        Length[2] = NoiseTextureLength * distance;
        if (hit->object && hit->object->compareTag("Enemy")) {
            // The tag must be on the struck object, but the health component may be on a parent.
            // Scaling by frame time keeps the rate steady: 30 per second over a 0.02 s frame is
            // 0.6.
            if (auto* target = hit->object->getComponentInParent<KT_HittedObject>())
                target->TakeDamage(Component::time().deltaTime() * static_cast<float>(damageOverTime));
        }
    } else {
        const Vec3 end = origin + forward * MaxLength;
        line->end = end;
        if (HitEffect) HitEffect->transform().setPosition(end);
        // A miss stops just the effects at the hit point; the rest of the beam's particles are
        // left alone.
        for (const auto& h : Hit)
            if (h && h->isPlaying()) h->Stop();
        Length[0] = MainTextureLength * MaxLength;
        Length[2] = NoiseTextureLength * MaxLength;
    }
    // Done after both ends are set, so a line that starts disabled first appears in its proper
    // place.
    if (!line->enabled() && !LaserSaver) {
        LaserSaver = true;
        line->setEnabled(true);
    }
}

void Zarn_LaserDemo::DisablePrepare() {
    // Nothing in this class resets the flag, so a wound-down beam stays off and the next shot uses
    // a new one.
    UpdateSaver = true;
    if (Laser) Laser->setEnabled(false);
    for (const auto& e : Effects)
        if (e) e->Stop();
    for (const auto& h : Hit)
        if (h) h->Stop();
}

HH_REGISTER_COMPONENT(Zarn_LaserDemo) {
    c.field("damageOverTime", &Zarn_LaserDemo::damageOverTime)
        .field("HitEffect", &Zarn_LaserDemo::HitEffect)
        .field("HitOffset", &Zarn_LaserDemo::HitOffset)
        .field("useLaserRotation", &Zarn_LaserDemo::useLaserRotation)
        .field("MaxLength", &Zarn_LaserDemo::MaxLength)
        .field("MainTextureLength", &Zarn_LaserDemo::MainTextureLength)
        .field("NoiseTextureLength", &Zarn_LaserDemo::NoiseTextureLength)
        .field("Length", &Zarn_LaserDemo::Length)
        .field("LaserSaver", &Zarn_LaserDemo::LaserSaver)
        .field("UpdateSaver", &Zarn_LaserDemo::UpdateSaver)
        .method("DisablePrepare", &Zarn_LaserDemo::DisablePrepare);
}

}  // namespace hh::game
