/*
 * Checks that the coin wallet works straight on the store, keeps its balance in range and can be
 * reached as a shared instance. The fixture provides an in-memory store, loads a scene with two
 * wallets and steps once before the first is fetched. Tests then write the store and call the
 * wallet in turn, comparing what each side sees.
 */
#include <gtest/gtest.h>

#include <limits>

#include "game/economy/CoinsManager.h"
#include "game/economy/StoreKeys.h"
#include "platform/core/EventList.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"

namespace hh::game {
namespace {

// Warnings logged on one channel (other subsystems may log on their own).
int warnings(const LogCapture& log, std::string_view channel) { return log.count(LogLevel::Warn, channel); }

constexpr float kStep = 1.0f / 60.0f;

class Wallet : public ::testing::Test {
protected:
    void SetUp() override {
        // The store is provided before the scene is loaded, so the wallets find it from their
        // first moment.
        store = &world.provide<Store>(std::make_unique<MemoryStore>());
        ASSERT_TRUE(world.scenes().loadFromText(
            R"({"objects": [{"name": "Wallet", "components": [{"type": "CoinsManager"}]},
                            {"name": "Second", "components": [{"type": "CoinsManager"}]}]})",
            "wallet.json", LoadMode::Single, &errors))
            << errors.front();
        world.step(kStep);
        wallet = world.find("Wallet")->getComponent<CoinsManager>();
    }
    World world{WorldConfig{HH_TEST_DATA}};
    Store* store = nullptr;
    CoinsManager* wallet = nullptr;
    std::vector<std::string> errors;
};

TEST_F(Wallet, FreshStoreReadsZero) {
    EXPECT_EQ(wallet->Get_Coins(), 0);
    // Reading a missing balance gives 0 without creating the key.
    EXPECT_FALSE(store->hasKey(keys::coins));
}

TEST_F(Wallet, AddAndRemoveChangeTheStoredBalance) {
    store->setInt("coins", 1250);
    wallet->Add_Coins(500);
    EXPECT_EQ(store->getInt("coins"), 1750);
    EXPECT_EQ(wallet->Get_Coins(), 1750);
    wallet->Remove_Coins(750);
    EXPECT_EQ(store->getInt("coins"), 1000);
}

// Nothing is cached: a write by another path between two calls is seen at once.
TEST_F(Wallet, ReadsTheStoreOnEveryCall) {
    wallet->Add_Coins(100);
    store->setInt("coins", 40);
    // A wallet that remembered its own 100 would end at 110; reading the stored 40 first gives 50.
    wallet->Add_Coins(10);
    EXPECT_EQ(wallet->Get_Coins(), 50);
}

// A caller that skips its balance test must not leave a negative (or wrapped) balance.
TEST_F(Wallet, OutOfRangeResultsAreLoggedAndHeld) {
    LogCapture log;
    store->setInt("coins", 30);
    // 30 - 100 would be -70 and is held at 0. The addition below would pass the largest int by 995
    // and is held there; each case logs one warning.
    wallet->Remove_Coins(100);
    EXPECT_EQ(wallet->Get_Coins(), 0);
    store->setInt("coins", std::numeric_limits<int>::max() - 5);
    wallet->Add_Coins(1000);
    EXPECT_EQ(wallet->Get_Coins(), std::numeric_limits<int>::max());
    EXPECT_EQ(warnings(log, "economy"), 2);
}

TEST_F(Wallet, FirstLiveWalletIsTheInstanceAndMethodsAreBoundByName) {
    EXPECT_EQ(CoinsManager::instance.get(), wallet);
    // The coins are added through the second wallet and read through the first, which works
    // because both use the same stored balance.
    ASSERT_TRUE(callMethod(*world.find("Second"), "", "Add_Coins", MethodArg{25}));
    EXPECT_EQ(wallet->Get_Coins(), 25);
    // A Single load replaces the scene, so the wallet pointer must not be used after this; the
    // instance has to move on to the new scene's wallet.
    world.scenes().loadFromText(R"({"objects": [{"name": "Other", "components": [{"type": "CoinsManager"}]}]})",
                                "next.json", LoadMode::Single, &errors);
    ASSERT_TRUE(CoinsManager::instance);
    EXPECT_EQ(CoinsManager::instance->object().name(), "Other");
}

}  // namespace
}  // namespace hh::game
