/*
 * Looks up the manager once on creation and asks it for both banners at each activation; the
 * manager may still refuse, as during a banner-free period.
 */
#include "game/ads/BannerAdz.h"

#include "game/ads/Ads_Manager.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace hh::game {

void BannerAdz::awake() { mediation = world().findObjectOfType<Ads_Manager>(); }

void BannerAdz::onEnable() {
    Ads_Manager* m = mediation.get();
    if (!m || !isInternetReachable(world())) return;
    m->ShowSmallBanner();
    m->ShowBanner2();
}

HH_REGISTER_COMPONENT(BannerAdz) { c.field("mediation", &BannerAdz::mediation); }

}  // namespace hh::game
