/*
 * Runs its event list on the first contact tagged Player, then sets activated so that later
 * entries return early without running the list again.
 */
#include "game/player/TriggerEvents.h"

#include "platform/core/Registry.h"

namespace hh::game {

void TriggerEvents::onTriggerEnter(const Contact& c) {
    if (activated || !c.other || !c.other->compareTag("Player")) return;
    interactEvent.invoke();
    activated = true;
}

HH_REGISTER_COMPONENT(TriggerEvents) {
    c.field("interactEvent", &TriggerEvents::interactEvent)
        .field("activated", &TriggerEvents::activated)
        .field("OnSaveEvent", &TriggerEvents::OnSaveEvent);
}

}  // namespace hh::game
