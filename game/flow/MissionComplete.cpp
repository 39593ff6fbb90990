/*
 * Pays a random reward each time the panel is enabled, then brings the on-screen coin count up to
 * date. showMissionComplete() is the way in for other components: it finds the panel through the
 * level manager and activates it, and the activation starts the payment.
 */
#include "game/flow/MissionComplete.h"

#include "game/economy/CoinsManager.h"
#include "game/economy/StoreKeys.h"
#include "game/flow/GameManger.h"
#include "game/flow/LevelsManager.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"
#include "platform/ui/Text.h"

#include <string>

namespace hh::game {

void MissionComplete::onEnable() {
    // The upper bound is exclusive, hence the + 1: range(50, 100) gives 50 to 99.
    const int reward = world().random().range(rewardMin, rewardMax + 1);
    if (Level_Reward)
        Level_Reward->text = "Your Reward: <color=red>" + std::to_string(reward) + "</color>";
    else
        logWarn("flow", "MissionComplete '{}' has no Level_Reward", object().path());
    Store& store = Store::of(world());
    // Paid even when Level_Reward is missing, and before the count is read back below, so the text
    // includes the reward.
    CoinsManager::deposit(store, reward);
    if (GameManger* gm = GameManger::instance.get(); gm && gm->coinsText)
        gm->coinsText->text = std::to_string(store.getInt(keys::coins));
}

void showMissionComplete(const Component& from) {
    LevelsManager* levels = LevelsManager::instance.get();
    if (!levels) return logWarn("flow", "{}: no level manager to show the mission-complete panel", from.object().path());
    if (!levels->MissionCompletePanel)
        return logWarn("flow", "{}: the level manager has no mission-complete panel", from.object().path());
    levels->MissionCompletePanel->setActive(true);
}

HH_REGISTER_COMPONENT(MissionComplete) { c.field("Level_Reward", &MissionComplete::Level_Reward); }

}  // namespace hh::game
