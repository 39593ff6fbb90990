#include "game/economy/CoinsManager.h"

#include <cstdint>
#include <limits>

#include "game/economy/StoreKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"

namespace hh::game {
namespace {

// Writes stored + delta. A result outside 0..INT_MAX can only come from a caller that
// skipped its balance test (or from a value far beyond any price); it is logged and
// held at the nearest bound instead of going negative or wrapping.
void change(Store& store, const char* op, int coins, std::int64_t delta) {
    const std::int64_t before = store.getInt(keys::coins);
    std::int64_t after = before + delta;
    if (after < 0 || after > std::numeric_limits<int>::max()) {
        logWarn("economy", "{}({}) with a balance of {}: balance held in range", op, coins, before);
        after = after < 0 ? 0 : std::numeric_limits<int>::max();
    }
    store.setInt(keys::coins, static_cast<int>(after));
}

}  // namespace

void CoinsManager::awake() {
    if (!instance) instance = this;
}

int CoinsManager::Get_Coins() { return Store::of(world()).getInt(keys::coins); }

void CoinsManager::Add_Coins(int coins) { deposit(Store::of(world()), coins); }

void CoinsManager::Remove_Coins(int coins) { withdraw(Store::of(world()), coins); }

void CoinsManager::deposit(Store& store, int coins) { change(store, "Add_Coins", coins, coins); }

void CoinsManager::withdraw(Store& store, int coins) {
    change(store, "Remove_Coins", coins, -static_cast<std::int64_t>(coins));
}

HH_REGISTER_COMPONENT(CoinsManager) {
    c.method("Get_Coins", &CoinsManager::Get_Coins)
        .method("Add_Coins", &CoinsManager::Add_Coins)
        .method("Remove_Coins", &CoinsManager::Remove_Coins);
}

}  // namespace hh::game
