/*
 * Queues the removal by name at start and has the world destroy the owning object when the delay
 * runs out.
 */
#include "game/player/DestroyDelay.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace hh::game {

void DestroyDelay::start() { invoke("destroyOwnObject", destroyDelay); }

void DestroyDelay::destroyOwnObject() { world().destroy(object()); }

HH_REGISTER_COMPONENT(DestroyDelay) {
    c.field("destroyDelay", &DestroyDelay::destroyDelay).method("destroyOwnObject", &DestroyDelay::destroyOwnObject);
}

}  // namespace hh::game
