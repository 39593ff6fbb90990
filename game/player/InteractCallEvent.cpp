/*
 * Registers the scene-bound event list and the method that fires it by name.
 */
#include "game/player/InteractCallEvent.h"

#include "platform/core/Registry.h"

namespace hh::game {

HH_REGISTER_COMPONENT(InteractCallEvent) {
    c.field("interactEvent", &InteractCallEvent::interactEvent).method("InteractCall", &InteractCallEvent::InteractCall);
}

}  // namespace hh::game
