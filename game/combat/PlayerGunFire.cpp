/*
 * Holds the player's weapons and decides which one gets the fire controls. Input goes to the laser
 * component of the current gun or of the mage weapon, depending on which on-screen control is
 * active. Guns change through EnableGun, which also saves the choice, so pickups, stands and
 * rewards share one path. Stand offers work in two steps: EnableGunPanel remembers the gun and the
 * stand, and the video's callback uses them later.
 */
#include "game/combat/PlayerGunFire.h"

#include "game/ads/AdRequests.h"
#include "game/ads/Ads_Manager.h"
#include "game/combat/Zarn_DemoLasers.h"
#include "game/economy/StoreKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/store/Store.h"

namespace hh::game {

namespace {
// Gives null for an index outside the list as well as for an empty slot, so callers need a single
// test.
Object* at(const std::vector<Ref<Object>>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(i)].get() : nullptr;
}
}  // namespace

void PlayerGunFire::awake() {
    if (!Instance) Instance = Ref<PlayerGunFire>(this);
}

void PlayerGunFire::onEnable() {
    const int selected = Store::of(world()).getInt(keys::selectedGun);
    // Only records the stored gun; its model is not activated here. EnableGun does that, for
    // instance when the pickup is touched.
    CurrentGun = Ref<Object>(at(Guns, selected));
    if (!CurrentGun) logWarn("game", "{}: the holder has no gun {}", object().path(), selected);
}

void PlayerGunFire::update() {
    // The "Fire" button (the left mouse button in play) holds the beam that the on-screen
    // control starts and its Cease child ends, while that control is shown.
    const Input& in = Input::of(world());
    const bool down = in.getButtonDown("Fire");
    const bool up = in.getButtonUp("Fire");
    if (!down && !up) return;
    // The gun's control is tested first, so it wins if both are showing. With neither showing, the
    // button does nothing.
    if (Gun_Btn && Gun_Btn->activeInHierarchy()) {
        down ? fire() : dontfire();
    } else if (auto* mage = Mage ? Mage->getComponent<Zarn_DemoLasers>() : nullptr;
               mage && magebtn && magebtn->activeInHierarchy()) {
        down ? mage->MageFire() : mage->dontmagefire();
    }
}

void PlayerGunFire::EnableGun(int gun) {
    // Checked before anything changes: a bad index leaves the equipped gun and the saved choice as
    // they were.
    Object* chosen = at(Guns, gun);
    if (!chosen) {
        logWarn("game", "{}: the holder has no gun {}", object().path(), gun);
        return;
    }
    // Every gun is hidden before the chosen one is shown, so no other stays visible whatever was
    // active before.
    for (const Ref<Object>& g : Guns)
        if (g) g->setActive(false);
    Store::of(world()).setInt(keys::selectedGun, gun);
    CurrentGun = Ref<Object>(chosen);
    chosen->setActive(true);
    if (Gun_Btn) Gun_Btn->setActive(true);
}

// Null when no gun is set or the gun has no laser component; fire, dontfire and reload then do
// nothing.
Zarn_DemoLasers* PlayerGunFire::currentLasers() const {
    return CurrentGun ? CurrentGun->getComponent<Zarn_DemoLasers>() : nullptr;
}

void PlayerGunFire::fire() {
    if (auto* g = currentLasers()) g->fire();
}

void PlayerGunFire::dontfire() {
    if (auto* g = currentLasers()) g->dontfire();
}

void PlayerGunFire::reload() {
    if (auto* g = currentLasers()) g->fillthelaser();
}

// The refill happens in reload, once the reward callback runs.
void PlayerGunFire::WatchVideoGetreload() {
    rewardedVideo(Ads_Manager::instance.get(), RewardUserDelegate(this, &PlayerGunFire::reload));
}

void PlayerGunFire::EnableGunPanel(int g_no, Object* g_Trigger) {
    logInfo("game", "Trigger Gun _{}", g_no);
    logInfo("game", "Trigger Gun Object _{}", g_Trigger ? g_Trigger->name() : std::string());
    if (Gun_Panel) Gun_Panel->setActive(true);
    // The stand and its gun number are replaced together, so a later offer overrides an earlier
    // one and the reward hides the stand that belongs to the granted gun.
    _trigger = Ref<Object>(g_Trigger);
    rewardedGun = g_no;
}

void PlayerGunFire::WatchVideoGetGun() {
    rewardedVideo(Ads_Manager::instance.get(), RewardUserDelegate(this, &PlayerGunFire::GrantGunReward));
}

void PlayerGunFire::GrantGunReward() {
    EnableGun(rewardedGun);
    if (_trigger) _trigger->setActive(false);
}

void PlayerGunFire::takemage() { showrewardAd(); }

void PlayerGunFire::showrewardAd() {
    rewardedVideo(Ads_Manager::instance.get(), RewardUserDelegate(this, &PlayerGunFire::rewardmage));
}

// CurrentGun is hidden but not cleared, so mageoff can bring the same gun back. Swapping the two
// controls also redirects the "Fire" button, since update chooses its weapon by them.
void PlayerGunFire::rewardmage() {
    if (Gun_Btn) Gun_Btn->setActive(false);
    if (magebtn) magebtn->setActive(true);
    if (CurrentGun) CurrentGun->setActive(false);
    if (Mage) Mage->setActive(true);
}

// Undoes rewardmage. The mage weapon calls it on a release that finds its bar empty.
void PlayerGunFire::mageoff() {
    if (Gun_Btn) Gun_Btn->setActive(true);
    if (magebtn) magebtn->setActive(false);
    if (Mage) Mage->setActive(false);
    if (CurrentGun) CurrentGun->setActive(true);
}

HH_REGISTER_COMPONENT(PlayerGunFire) {
    c.field("Guns", &PlayerGunFire::Guns)
        .field("CurrentGun", &PlayerGunFire::CurrentGun)
        .field("Gun_Panel", &PlayerGunFire::Gun_Panel)
        .field("Gun_Btn", &PlayerGunFire::Gun_Btn)
        .field("magebtn", &PlayerGunFire::magebtn)
        .field("Mage", &PlayerGunFire::Mage)
        .field("rewardedGun", &PlayerGunFire::rewardedGun)
        .field("_trigger", &PlayerGunFire::_trigger)
        .method("EnableGun", &PlayerGunFire::EnableGun)
        .method("fire", &PlayerGunFire::fire)
        .method("dontfire", &PlayerGunFire::dontfire)
        .method("WatchVideoGetreload", &PlayerGunFire::WatchVideoGetreload)
        .method("reload", &PlayerGunFire::reload)
        .method("WatchVideoGetGun", &PlayerGunFire::WatchVideoGetGun)
        .method("GrantGunReward", &PlayerGunFire::GrantGunReward)
        .method("takemage", &PlayerGunFire::takemage)
        .method("showrewardAd", &PlayerGunFire::showrewardAd)
        .method("rewardmage", &PlayerGunFire::rewardmage)
        .method("mageoff", &PlayerGunFire::mageoff);
}

}  // namespace hh::game
