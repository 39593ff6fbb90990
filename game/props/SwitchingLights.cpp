/*
 * Sets one of two absolute orientations, so calling the same method twice changes nothing.
 */
#include "game/props/SwitchingLights.h"

#include "platform/core/Registry.h"

namespace hh::game {

void SwitchingLights::LightOn() { transform().setEulerAngles({0, 0, 180}); }
// The first component is w, which makes this the identity rotation.
void SwitchingLights::LightOf() { transform().setRotation(Quat(1, 0, 0, 0)); }

HH_REGISTER_COMPONENT(SwitchingLights) {
    c.method("LightOn", &SwitchingLights::LightOn).method("LightOf", &SwitchingLights::LightOf);
}

}  // namespace hh::game
