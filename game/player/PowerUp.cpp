/*
 * Schedules powerison by name whenever the component is enabled; the registration below exposes
 * the method under that name.
 */
#include "game/player/PowerUp.h"

#include "platform/core/Registry.h"

namespace hh::game {

namespace {
constexpr float kDelaySeconds = 23.15f;
}

void PowerUp::onEnable() { invoke("powerison", kDelaySeconds); }

void PowerUp::powerison() {
    if (power) power->setActive(true);
}

HH_REGISTER_COMPONENT(PowerUp) { c.field("power", &PowerUp::power).method("powerison", &PowerUp::powerison); }

}  // namespace hh::game
