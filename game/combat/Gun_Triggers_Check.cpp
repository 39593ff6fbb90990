/*
 * Finds the weapon holder on whatever walks in and gives it this stand's gun number and object,
 * which the holder keeps until the reward is granted.
 */
#include "game/combat/Gun_Triggers_Check.h"

#include "game/combat/PlayerGunFire.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"

namespace hh::game {

void Gun_Triggers_Check::onTriggerEnter(const Contact& c) {
    Object* body = c.otherBody ? c.otherBody : c.other;
    if (!body) return;
    PlayerGunFire* holder = body->getComponentInChildren<PlayerGunFire>(true);
    // The collider's own object is searched only if the body gave no holder.
    if (!holder && c.other) holder = c.other->getComponentInChildren<PlayerGunFire>(true);
    if (holder) holder->EnableGunPanel(Gun_Num, &object());
}

HH_REGISTER_COMPONENT(Gun_Triggers_Check) { c.field("Gun_Num", &Gun_Triggers_Check::Gun_Num); }

}  // namespace hh::game
