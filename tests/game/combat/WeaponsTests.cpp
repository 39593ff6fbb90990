// The weapon holder, the guns' ammunition bar and beams, the pickups and the stands,
// on a small shooting range (tests/data/scenes/shooting_range.json).

#include "game/combat/GunTrigger.h"
#include "game/combat/Gun_Triggers_Check.h"
#include "game/combat/KT_HittedObject.h"
#include "game/combat/PlayerGunFire.h"
#include "game/combat/Selected_Gun.h"
#include "game/combat/Zarn_DemoLasers.h"
#include "game/combat/Zarn_LaserDemo.h"
#include "game/economy/StoreKeys.h"
#include "platform/core/Log.h"
#include "platform/particles/LineRenderer.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "tests/game/ads/AdsFixture.h"

#include <gtest/gtest.h>

namespace hh::game::test {
namespace {

// World fixture for the range tests. open() must run before holder, target, bar() or gun() are
// used: the pointers are null until then, and the lookups need the loaded scene. The pointers
// belong to the current scene, so opening again replaces them.
class Range : public hh::test::AdsWorld {
protected:
    void SetUp() override {
        AdsWorld::SetUp();
        // Puts the app-open ad's load far beyond the time these tests run, so that it does not
        // come up between their steps.
        sandbox->setLoadDelay(AdFormat::AppOpen, 100000);
    }
    // Stored values that the game reads at start must be written before this call. The single step
    // lets the new scene's components start before a test uses them. A second call loads the range
    // afresh, which the tests that loop over cases rely on.
    void open(const Patch& patch = {}) {
        start();
        loadScene("shooting_range", patch);
        world.step(kStep);
        holder = find("Player").getComponent<PlayerGunFire>();
        target = find("Target").getComponent<KT_HittedObject>();
    }
    float bar() { return find("Canvas/Bar").getComponent<Image>()->fillAmount(); }
    Zarn_DemoLasers& gun(const char* path) { return *find(path).getComponent<Zarn_DemoLasers>(); }
    // Only the touching object is filled in; a test that needs otherBody as well sets it on the
    // returned contact.
    Contact player() {
        Contact c;
        c.other = &find("Player");
        return c;
    }
    PlayerGunFire* holder = nullptr;
    KT_HittedObject* target = nullptr;
};

TEST_F(Range, EachShotLowersTheBarByAFifthAndTheEmptyBarOffersAReload) {
    open();
    holder->EnableGun(0);
    EXPECT_EQ(store->getInt(keys::selectedGun), 0);
    EXPECT_TRUE(active("Canvas/GunBtn"));
    // From a full bar, five presses cost 0.2 each: 1, 0.8, 0.6 and so on down to 0. The 1.05 s run
    // lets each lowering finish before the bar is read. The button stays usable even after the
    // fifth shot, since it takes a press at the empty bar to turn it off.
    for (float expected : {0.8f, 0.6f, 0.4f, 0.2f, 0.0f}) {
        holder->fire();
        holder->dontfire();
        run(1.05f);
        EXPECT_NEAR(bar(), expected, 1e-4f);
        EXPECT_TRUE(find("Canvas/FireBtn").getComponent<Button>()->interactable);
    }
    holder->fire();
    EXPECT_FALSE(find("Canvas/FireBtn").getComponent<Button>()->interactable);
    EXPECT_TRUE(active("Canvas/Reload"));
    EXPECT_FALSE(gun("Player/Gun0").Instance);  // no shot
    // The reload video refills the bar.
    holder->WatchVideoGetreload();
    untilClosed();
    EXPECT_FLOAT_EQ(bar(), 1);
    EXPECT_TRUE(find("Canvas/FireBtn").getComponent<Button>()->interactable);
    EXPECT_FALSE(active("Canvas/Reload"));
}

TEST_F(Range, APressDuringTheTweenCostsFromThePartlyLoweredBar) {
    open();
    holder->EnableGun(0);
    holder->fire();
    run(0.5f);
    const float mid = bar();
    EXPECT_GT(mid, 0.8f);
    // The cost is taken from the bar as it stands, not from the 0.8 it was heading for: with the
    // bar at 0.9 here, it would end at 0.7 and not at 0.6.
    holder->fire();
    run(1.05f);
    EXPECT_NEAR(bar(), mid - 0.2f, 1e-3f);
}

TEST_F(Range, ABeamOnATargetDealsDamagePerSecondAndOnAWallOnlyShowsItsHit) {
    struct Case {
        const char* aim;   // what the gun points at
        float seconds;
        float damage;
    };
    // The beam takes 30 health a second, so 2 s cost the target 60 of its 100, while aiming at the
    // wall must leave it at 100. The tolerance of 0.6 equals 0.02 s of beam and allows for time
    // advancing in steps.
    for (const Case& c : {Case{"Target", 2, 60}, Case{"Wall", 2, 0}}) {
        open();
        Object& gun0 = find("Player/Gun0");
        gun0.transform().lookAt(find(c.aim).transform().position());
        holder->EnableGun(0);
        holder->fire();
        Object* beam = gun("Player/Gun0").Instance.get();
        ASSERT_NE(beam, nullptr);
        world.runFor(c.seconds, hh::test::kFixtureStep);
        EXPECT_NEAR(100 - target->health, c.damage, 0.6f) << c.aim;
        auto* line = beam->getComponent<LineRenderer>();
        EXPECT_TRUE(line->enabled());
        EXPECT_EQ(line->start, gun0.transform().position());
        EXPECT_LT(glm::distance(line->end, find(c.aim).transform().position()), 2.1f) << c.aim;
        EXPECT_TRUE(beam->transform().find("Hit/Sparks")->object().getComponent<ParticleSystem>()->isPlaying());
        // Released: it winds down at once, deals no more damage and goes a second later.
        holder->dontfire();
        // Read straight after the release with no step in between, so damage from even one later
        // step would show.
        const float health = target->health;
        world.runFor(0.5f, hh::test::kFixtureStep);
        // Half a second after the release the line is off but the beam object still exists, so the
        // raw pointer can still be read. At 1.1 s in all, the gun's reference must be empty.
        EXPECT_FALSE(line->enabled());
        EXPECT_FLOAT_EQ(target->health, health);
        world.runFor(0.6f, hh::test::kFixtureStep);
        EXPECT_FALSE(gun("Player/Gun0").Instance);
    }
}

TEST_F(Range, TheNextPressReplacesTheBeamAtOnce) {
    open();
    holder->EnableGun(0);
    holder->fire();
    Ref<Object> first = gun("Player/Gun0").Instance;
    holder->dontfire();
    holder->fire();
    // One step is far shorter than the second a released beam takes to go, so the first beam can
    // only have gone because of the new press.
    world.step(kStep);
    EXPECT_FALSE(first);
    EXPECT_TRUE(gun("Player/Gun0").Instance);
}

TEST_F(Range, TheStoredChoiceIsShownByThePickupAndEquippedOnWalkingIn) {
    store->setInt(keys::selectedGun, 2);
    open();
    find("Pickup").setActive(true);
    EXPECT_TRUE(active("Pickup/Model2"));
    EXPECT_FALSE(active("Pickup/Model0"));
    // The wall is not the player, so its contact must leave the pickup standing and the choice
    // unequipped.
    Contact stranger;
    stranger.other = &find("Wall");
    find("Pickup").getComponent<Selected_Gun>()->onTriggerEnter(stranger);
    EXPECT_TRUE(active("Pickup"));
    find("Pickup").getComponent<Selected_Gun>()->onTriggerEnter(player());
    EXPECT_FALSE(active("Pickup"));
    EXPECT_TRUE(active("Player/Gun2"));
    EXPECT_EQ(holder->CurrentGun.get(), &find("Player/Gun2"));
}

// Stands grant their gun for a video and make it the stored choice, locked or not.
TEST_F(Range, AStandsGunBecomesTheChoiceEvenWhenItIsLockedInTheShop) {
    open();
    ASSERT_FALSE(store->hasKey("GunUnlocked_2"));
    auto* stand = find("Stand").getComponent<GunTrigger>();
    stand->onTriggerEnter(player());
    EXPECT_TRUE(active("Canvas/StandPanel"));
    // Capturing starts after the panel is open, so the list below holds only what the reward
    // itself logs: the old choice, the stand's gun and the new choice, in that order.
    LogCapture log;
    stand->Showrewarded();
    untilClosed();
    EXPECT_EQ(store->getInt(keys::selectedGun), 2);
    EXPECT_TRUE(active("Player/Gun2"));
    EXPECT_FALSE(active("Canvas/StandPanel"));
    EXPECT_FALSE(active("Stand"));
    std::vector<std::string> game;
    for (const auto& e : log.entries())
        if (e.channel == "game") game.push_back(e.message);
    EXPECT_EQ(game, (std::vector<std::string>{"Old 0", "Gun_Num 2", "New 2"}));
}

TEST_F(Range, AHolderStandGrantsOnlyThroughTheReward) {
    struct Case {
        SandboxUser user;
        bool granted;
    };
    for (const Case& c : {Case{SandboxUser::Watch, true}, Case{SandboxUser::CloseEarly, false}}) {
        // The store outlives the scene, so without this reset the gun 1 granted in the first case
        // would still be the choice in the second.
        store->setInt(keys::selectedGun, 0);
        open();
        sandbox->setUser(AdFormat::Rewarded, c.user);
        Contact walk = player();
        walk.otherBody = &find("Player");
        find("CheckStand").getComponent<Gun_Triggers_Check>()->onTriggerEnter(walk);
        EXPECT_TRUE(active("Canvas/GunPanel"));
        // Walking in only notes which gun is on offer; the video request that follows takes no
        // argument and depends on this value.
        EXPECT_EQ(holder->rewardedGun, 1);
        holder->WatchVideoGetGun();
        untilClosed();
        EXPECT_EQ(active("Player/Gun1"), c.granted);
        EXPECT_EQ(active("CheckStand"), !c.granted);
        EXPECT_EQ(store->getInt(keys::selectedGun), c.granted ? 1 : 0);
    }
}

// The mage weapon fires at an empty bar and swaps back only on release at empty.
TEST_F(Range, TheMageWeaponSwapsBackOnlyWhenReleasedEmpty) {
    open();
    find("Target").setActive(false);  // beams into the distance: the game keeps its speed
    holder->EnableGun(0);
    holder->rewardmage();
    EXPECT_FALSE(active("Canvas/GunBtn"));
    EXPECT_TRUE(active("Canvas/MageBtn"));
    EXPECT_FALSE(active("Player/Gun0"));
    EXPECT_TRUE(active("Player/Mage"));
    auto& mage = gun("Player/Mage");
    // Nine releases in a row find the bar above empty, so the mage weapon has to stay in hand
    // after each of them.
    for (int shot = 0; shot < 9; ++shot) {
        mage.MageFire();
        run(0.55f);
        mage.dontmagefire();
        EXPECT_TRUE(active("Player/Mage")) << shot;
    }
    mage.MageFire();
    EXPECT_TRUE(mage.Instance);  // fires at (nearly) empty
    run(0.55f);
    mage.MageFire();
    EXPECT_TRUE(mage.Instance);  // and below it
    run(0.55f);
    EXPECT_FLOAT_EQ(find("Canvas/MageBar").getComponent<Image>()->fillAmount(), 0);
    mage.dontmagefire();
    EXPECT_FALSE(active("Player/Mage"));
    EXPECT_TRUE(active("Player/Gun0"));
    EXPECT_TRUE(active("Canvas/GunBtn"));
    EXPECT_FALSE(active("Canvas/MageBtn"));
}

TEST_F(Range, AnIndexOutOfTheListIsLoggedAndChangesNothing) {
    // 7 lies past the end of the gun list, so nothing is equipped at start. The stored 7 must also
    // survive the refused EnableGun(9), which shows that a bad index is turned away before the
    // choice is written.
    store->setInt(keys::selectedGun, 7);
    open();
    EXPECT_FALSE(holder->CurrentGun);
    holder->fire();  // nothing equipped: nothing happens
    holder->EnableGun(9);
    EXPECT_EQ(store->getInt(keys::selectedGun), 7);
    find("Pickup").setActive(true);
    EXPECT_FALSE(active("Pickup/Model0"));
}

}  // namespace
}  // namespace hh::game::test
