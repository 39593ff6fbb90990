/*
 * Starts a timed sequence, once, when an object tagged Player enters the trigger, and ends the
 * level with the mission-complete panel.
 */
#include "game/player/PickKey.h"

#include "game/flow/MissionComplete.h"
#include "platform/core/Registry.h"

namespace hh::game {

void PickKey::onTriggerEnter(const Contact& c) {
    if (taken_ || !c.other || !c.other->compareTag("Player")) return;
    taken_ = true;
    // A key without children is allowed: nothing is hidden and the sequence runs all the same.
    if (Transform* model = transform().childCount() > 0 ? transform().child(0) : nullptr) model->object().setActive(false);
    startSequence("powerup", powerup());
}

Sequence PickKey::powerup() {
    co_await seconds(1);
    if (power) power->setActive(true);
    co_await seconds(3);
    showMissionComplete(*this);
    object().setActive(false);
}

HH_REGISTER_COMPONENT(PickKey) { c.field("power", &PickKey::power); }

}  // namespace hh::game
