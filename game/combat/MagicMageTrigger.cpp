/*
 * Opens the mage offer for an object tagged "Player" and publishes the first live stand through a
 * static Ref; closing the panel is left to others.
 */
#include "game/combat/MagicMageTrigger.h"

#include "platform/core/Registry.h"

namespace hh::game {

void MagicMageTrigger::awake() {
    if (!Instance) Instance = Ref<MagicMageTrigger>(this);
}

void MagicMageTrigger::onTriggerEnter(const Contact& c) {
    if (!c.other || !c.other->compareTag("Player")) return;
    if (panel) panel->setActive(true);
}

HH_REGISTER_COMPONENT(MagicMageTrigger) { c.field("panel", &MagicMageTrigger::panel); }

}  // namespace hh::game
