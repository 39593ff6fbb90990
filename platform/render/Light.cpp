/*
 * Binds the light's fields and SetEnabled to names, and enters the light in its world's
 * RenderWorld while it is enabled. The component only holds data; no lighting is computed here.
 */
#include "platform/render/Light.h"

#include "platform/core/Registry.h"
#include "platform/render/RenderWorld.h"

namespace hh {

HH_REGISTER_ENUM(LightKind, {"Directional", LightKind::Directional}, {"Point", LightKind::Point},
                 {"Ambient", LightKind::Ambient});

HH_REGISTER_COMPONENT(Light) {
    c.field("kind", &Light::kind)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("shadows", &Light::shadows)
        .field("groundColor", &Light::groundColor)
        .method("SetEnabled", &Light::SetEnabled);
}

void Light::onEnable() { RenderWorld::of(world()).add(this); }
void Light::onDisable() { RenderWorld::of(world()).remove(this); }

}  // namespace hh
