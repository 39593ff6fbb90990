/*
 * Offers a gun to the player and grants it through a rewarded video. Contact only opens the panel;
 * Showrewarded requests the video with take as its callback, and take saves the gun, equips it and
 * clears away both panel and stand.
 */
#include "game/combat/GunTrigger.h"

#include "game/ads/AdRequests.h"
#include "game/ads/Ads_Manager.h"
#include "game/combat/PlayerGunFire.h"
#include "game/economy/StoreKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"

namespace hh::game {

void GunTrigger::onTriggerEnter(const Contact& c) {
    if (!c.other || !c.other->compareTag("Player")) return;
    if (GunPanel) GunPanel->setActive(true);
}

void GunTrigger::Showrewarded() {
    rewardedVideo(Ads_Manager::instance.get(), RewardUserDelegate(this, &GunTrigger::take));
}

void GunTrigger::take() {
    Store& store = Store::of(world());
    logInfo("game", "Old {}", store.getInt(keys::selectedGun));
    // Saved before the holder is looked up, so the choice stands even when there is no holder to
    // equip it now.
    store.setInt(keys::selectedGun, Gun_Num);
    logInfo("game", "Gun_Num {}", Gun_Num);
    if (PlayerGunFire* holder = PlayerGunFire::Instance.get())
        holder->EnableGun(store.getInt(keys::selectedGun));
    else
        logWarn("game", "{}: no weapon holder to equip gun {}", object().path(), Gun_Num);
    logInfo("game", "New {}", store.getInt(keys::selectedGun));
    if (GunPanel) GunPanel->setActive(false);
    // Hides the stand whether or not a holder was found.
    object().setActive(false);
}

HH_REGISTER_COMPONENT(GunTrigger) {
    c.field("GunPanel", &GunTrigger::GunPanel)
        .field("Gun_Num", &GunTrigger::Gun_Num)
        .method("take", &GunTrigger::take)
        .method("Showrewarded", &GunTrigger::Showrewarded);
}

}  // namespace hh::game
