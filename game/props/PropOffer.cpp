/*
 * Keeps the unlock flag of a prop and the pausing offer panel in one place, so that the props
 * differ just in key, panel and follow-up. The functions hold no state of their own: the flag
 * lives in the store and the pause in the world's time scale. open and close are a pair, and
 * getButton ends in close once the unlock is granted.
 */
#include "game/props/PropOffer.h"

#include "game/ads/AdRequests.h"
#include "game/flow/GameManger.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"

#include <string>

namespace hh::game::propoffer {

void ensureKey(World& w, std::string_view key) {
    Store& store = Store::of(w);
    if (!store.hasKey(key)) store.setInt(key, 0);
}

bool unlocked(World& w, std::string_view key) { return Store::of(w).getInt(key) != 0; }

void open(const Component& prop, GameManger* gm, Object* panel) {
    // Without a panel there would be no close button: the game must not stop.
    if (!panel) {
        logWarn("game", "{}: no offer panel to show; the game goes on", prop.object().path());
        return;
    }
    // The manager and its controller object are optional; the pause depends on the panel alone.
    if (gm && gm->Player_Controller) gm->Player_Controller->setActive(false);
    panel->setActive(true);
    prop.world().time().setTimeScale(0);
}

void close(World& w, GameManger* gm, Object* panel) {
    if (panel) panel->setActive(false);
    if (gm && gm->Player_Controller) gm->Player_Controller->setActive(true);
    // Runs even when panel or manager is missing, so a paused game can't stay stopped for lack of
    // either.
    w.time().setTimeScale(1);
}

void getButton(const Component& prop, Ads_Manager* mediation, GameManger* gm, Object* panel, std::string_view key,
               const std::function<void()>& followUp) {
    if (!mediation) return;
    World& w = prop.world();
    // The view is copied into a string, so the callback owns the key's text.
    const std::string k(key);
    interstitialForReward(w, mediation, [&w, k, gm, panel, &followUp] {
        // The order matters: the follow-up reads the flag again and would reopen the offer if it
        // were still 0, and close must restart time before the prop begins to move.
        Store::of(w).setInt(k, 1);
        close(w, gm, panel);
        if (followUp) followUp();
    }, "No AD Loaded!");
}

}  // namespace hh::game::propoffer
