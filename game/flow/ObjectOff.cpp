/*
 * Switches its own object off after a delay and can ask for an interstitial as it goes.
 */
#include "game/flow/ObjectOff.h"

#include "game/ads/AdRequests.h"
#include "game/ads/Ads_Manager.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"

namespace hh::game {

void ObjectOff::onEnable() { invoke("obj_off", time); }

void ObjectOff::onDisable() {
    if (showAd) interstitial(Ads_Manager::instance.get());
}

void ObjectOff::obj_off() {
    // Deactivating the object runs onDisable(), so the timed end and an early one request the
    // interstitial in the same place.
    object().setActive(false);
    cancelInvoke("obj_off");
}

HH_REGISTER_COMPONENT(ObjectOff) {
    c.field("time", &ObjectOff::time).field("showAd", &ObjectOff::showAd).method("obj_off", &ObjectOff::obj_off);
}

}  // namespace hh::game
