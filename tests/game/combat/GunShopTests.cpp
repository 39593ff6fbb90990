// The gun shop: what each gun shows, stepping with wrapping through the shop's own
// buttons, buying, choosing and the coin video.

#include "game/combat/GunSelectionSystem.h"
#include "game/economy/StoreKeys.h"
#include "platform/core/Log.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "tests/game/ads/AdsFixture.h"

#include <gtest/gtest.h>

namespace hh::game::test {
namespace {

// Drives the gun_shop scene through its own buttons and reads the result back from the labels, the
// active objects and the store. A test first writes the store entries it depends on, then calls
// open(), which loads the scene and sets the shop pointer that the later steps use. The tests that
// loop over cases with different balances call open() again for each one, so every case begins
// with a newly loaded shop.
class Shop : public hh::test::AdsWorld {
protected:
    void open() {
        // A very long load delay keeps an app-open ad from becoming ready while a test is clicking
        // through the shop.
        sandbox->setLoadDelay(AdFormat::AppOpen, 100000);
        start();
        loadScene("gun_shop");
        world.step(kStep);
        // Fetched again on every open(), because a pointer from the previous load must not outlive
        // its scene.
        shop = find("Shop").getComponent<GunSelectionSystem>();
    }
    std::string text(const char* path) { return find(path).getComponent<Text>()->text; }
    void click(const char* button) { find(button).getComponent<Button>()->Click(); }
    GunSelectionSystem* shop = nullptr;
};

TEST_F(Shop, AFreshInstallShowsGunZeroOpenedAndTheOthersLockedWithTheirPrices) {
    struct Case {
        const char* name;
        const char* price;
        const char* state;
        bool buy;
    };
    open();
    // Listed in gun index order, since each pass ends with one click on Next. The third click
    // wraps back to gun 0 after the last check.
    const Case cases[] = {{"Zapper", "Unlocked", "Opened!", false},
                          {"Ray", "Price: 300", "Locked", true},
                          {"Storm", "Price: 900", "Locked", true}};
    EXPECT_EQ(text("Canvas/Coins"), "coins: 0");
    for (int i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(shop->currentGunIndex, i);
        EXPECT_EQ(text("Canvas/Name"), c.name);
        EXPECT_EQ(text("Canvas/Price"), c.price);
        EXPECT_EQ(text("Canvas/State"), c.state);
        EXPECT_EQ(active("Canvas/Buy"), c.buy) << c.name;
        EXPECT_EQ(active("Canvas/Select"), !c.buy) << c.name;
        for (const char* model : {"Models/Zapper", "Models/Ray", "Models/Storm"})
            EXPECT_EQ(active(model), std::string("Models/") + c.name == model) << model;
        click("Canvas/Next");
    }
}

TEST_F(Shop, NextAndPrevWrapAround) {
    struct Case {
        const char* button;
        int from;
        int to;
    };
    open();
    for (const Case& c : {Case{"Canvas/Next", 2, 0}, Case{"Canvas/Prev", 0, 2}, Case{"Canvas/Prev", 1, 0},
                          Case{"Canvas/Next", 0, 1}}) {
        // Sets the index directly, so the click alone is tested: with three guns, Next from 2
        // gives 0 and Prev from 0 gives 2.
        shop->currentGunIndex = c.from;
        click(c.button);
        EXPECT_EQ(shop->currentGunIndex, c.to) << c.button << " from " << c.from;
    }
}

TEST_F(Shop, BuyingNeedsTheWholePriceAndDoesNotChooseTheGun) {
    struct Case {
        int balance;
        bool bought;
        const char* coins;
    };
    // The second gun costs 300: a balance of 300 is just enough and leaves 0, while 299 is one
    // short and stays untouched.
    for (const Case& c : {Case{300, true, "coins: 0"}, Case{299, false, "coins: 299"}}) {
        store->setInt(keys::coins, c.balance);
        // Locks the gun again before loading, or the purchase of the first case would carry over
        // into the second.
        store->setInt("GunUnlocked_1", 0);
        open();
        click("Canvas/Next");
        LogCapture log;
        click("Canvas/Buy");
        EXPECT_EQ(log.count("Not enough coins!"), c.bought ? 0 : 1);
        EXPECT_EQ(store->getInt(keys::coins), c.bought ? 0 : c.balance);
        EXPECT_EQ(shop->IsGunUnlocked(1), c.bought);
        EXPECT_EQ(text("Canvas/Coins"), c.coins);
        EXPECT_EQ(text("Canvas/State"), c.bought ? "Opened!" : "Locked");
        EXPECT_EQ(store->getInt(keys::selectedGun), 0);
    }
}

TEST_F(Shop, SelectingStoresTheShownGun) {
    store->setInt("GunUnlocked_2", 1);
    open();
    // Prev from gun 0 wraps to gun 2, Storm, which the stored entry above has unlocked.
    click("Canvas/Prev");
    LogCapture log;
    click("Canvas/Select");
    EXPECT_EQ(store->getInt(keys::selectedGun), 2);
    EXPECT_TRUE(log.contains("Selected gun: Storm"));
}

TEST_F(Shop, TheCoinVideoPaysFiveHundredOnlyWhenWatched) {
    struct Case {
        SandboxUser user;
        const char* coins;
    };
    for (const Case& c : {Case{SandboxUser::Watch, "coins: 500"}, Case{SandboxUser::CloseEarly, "coins: 0"}}) {
        // Clears the 500 coins paid in the first case, so that the second can expect 0.
        store->setInt(keys::coins, 0);
        open();
        sandbox->setUser(AdFormat::Rewarded, c.user);
        shop->freecoins();
        untilClosed();
        EXPECT_EQ(text("Canvas/Coins"), c.coins);
    }
}

}  // namespace
}  // namespace hh::game::test
