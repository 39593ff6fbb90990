/*
 * Ties the medium rectangle to the object's active state through the manager found on creation.
 */
#include "game/ads/ShowMediumRectangle.h"

#include "game/ads/Ads_Manager.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace hh::game {

void ShowMediumRectangle::awake() { mediation = world().findObjectOfType<Ads_Manager>(); }

void ShowMediumRectangle::onEnable() {
    if (Ads_Manager* m = mediation.get(); m && isInternetReachable(world())) m->ShowMediumBanner();
}

void ShowMediumRectangle::onDisable() {
    // Hiding skips the internet test, so a rectangle shown online still goes away after the
    // connection drops.
    if (Ads_Manager* m = mediation.get()) m->HideMediumBanner();
}

HH_REGISTER_COMPONENT(ShowMediumRectangle) { c.field("mediation", &ShowMediumRectangle::mediation); }

}  // namespace hh::game
