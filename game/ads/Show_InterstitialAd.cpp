/*
 * Requests one interstitial from the manager at each activation; if none is loaded at that moment
 * nothing shows, and the request is not repeated later.
 */
#include "game/ads/Show_InterstitialAd.h"

#include "game/ads/Ads_Manager.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace hh::game {

void Show_InterstitialAd::awake() { mediation = world().findObjectOfType<Ads_Manager>(); }

void Show_InterstitialAd::onEnable() {
    if (Ads_Manager* m = mediation.get(); m && isInternetReachable(world())) m->ShowInterstitial();
}

HH_REGISTER_COMPONENT(Show_InterstitialAd) { c.field("mediation", &Show_InterstitialAd::mediation); }

}  // namespace hh::game
