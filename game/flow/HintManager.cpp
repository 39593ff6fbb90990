/*
 * Turns a press of the hint button into one visible marker. Hint() asks for an interstitial and
 * passes hintmanager() as the follow-up, which walks the quest objects in a fixed order and
 * enables the marker of the first one still active. No progress is stored: the active state of the
 * objects decides, so each press looks afresh.
 */
#include "game/flow/HintManager.h"

#include "game/ads/AdRequests.h"
#include "game/ads/Ads_Manager.h"
#include "game/flow/OffscreenIndicator.h"
#include "game/shell/ToastUtils.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/services/Analytics.h"

namespace hh::game {
namespace {

OffscreenIndicator* markerOf(Object& o) {
    auto* marker = o.getComponent<OffscreenIndicator>();
    if (!marker) logWarn("flow", "hint object '{}' has no OffscreenIndicator", o.path());
    return marker;
}

}  // namespace

void HintManager::awake() {
    if (!instance) instance = this;
}

void HintManager::start() {
    mediation = world().findObjectOfType<Ads_Manager>();
    // The cup is fixed in the scene, so its marker has to be off until a hint asks for it.
    if (cup_hint)
        if (auto* marker = markerOf(*cup_hint)) marker->setEnabled(false);
}

void HintManager::Hint() {
    interstitialForReward(
        world(), mediation.get(), [this] { hintmanager(); }, kAdNotLoaded);
}

void HintManager::hintmanager() {
    // Logged for each hint, also when nothing is left to point at.
    Analytics::of(world()).logEvent("Hint", {});
    // The order of this list is the order of the quest. If the storeroom key is gone and the pills
    // are still there, the pills get the marker and the later objects wait.
    for (const Ref<Object>* hint : {&key_hint, &sleeping_hint, &mainkey_hint, &cup_hint}) {
        Object* o = hint->get();
        // Null and inactive both count as gone, and so does an object whose parent is inactive.
        if (!o || !o->activeInHierarchy()) continue;
        if (auto* marker = markerOf(*o)) marker->setEnabled(true);
        // Stops at the first active object even if it has no marker, so the button is hidden only
        // when all four are gone.
        return;
    }
    if (hintButton)
        hintButton->setActive(false);
    else
        logWarn("flow", "HintManager '{}' has no hintButton to hide", object().path());
}

HH_REGISTER_COMPONENT(HintManager) {
    c.field("mediation", &HintManager::mediation)
        .field("hintButton", &HintManager::hintButton)
        .field("cup_hint", &HintManager::cup_hint)
        .field("key_hint", &HintManager::key_hint)
        .field("sleeping_hint", &HintManager::sleeping_hint)
        .field("mainkey_hint", &HintManager::mainkey_hint)
        .method("Hint", &HintManager::Hint)
        .method("hintmanager", &HintManager::hintmanager);
}

}  // namespace hh::game
