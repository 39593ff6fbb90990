/*
 * Shows an effect object when a ball enters the trigger and hides it again through a delayed call
 * that each new ball restarts.
 */
#include "game/props/ParticlesOnCollision.h"

#include "game/player/Item_Pickable.h"
#include "platform/core/Registry.h"

namespace hh::game {

void ParticlesOnCollision::onTriggerEnter(const Contact& c) {
    // The component is looked up on the body when the contact has one, otherwise on the touching
    // object itself.
    Object* body = c.otherBody ? c.otherBody : c.other;
    const Item_Pickable* item = body ? body->getComponent<Item_Pickable>() : nullptr;
    if (!item || !item->isBall) return;
    if (particles) particles->setActive(true);
    // Dropping the pending call first is what restarts the time: balls at 0 s and 1.5 s keep the
    // effect on until 3.5 s, where the first call would have ended it at 2 s.
    cancelInvoke("ParticlesOff");
    invoke("ParticlesOff", 2);
}

void ParticlesOnCollision::ParticlesOff() {
    if (particles) particles->setActive(false);
    cancelInvoke("ParticlesOff");
}

HH_REGISTER_COMPONENT(ParticlesOnCollision) {
    c.field("particles", &ParticlesOnCollision::particles).method("ParticlesOff", &ParticlesOnCollision::ParticlesOff);
}

}  // namespace hh::game
