/*
 * Copies the scene's text to the log and the persistent store on creation, without checking it, so
 * an empty gameid is written too.
 */
#include "game/ads/GameId.h"

#include "game/economy/StoreKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"

namespace hh::game {

void GameId::awake() {
    logInfo("ads", "{}", gameid);
    Store::of(world()).setString(keys::gameId, gameid);
}

HH_REGISTER_COMPONENT(GameId) { c.field("gameid", &GameId::gameid); }

}  // namespace hh::game
