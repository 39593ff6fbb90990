// The three locked props: the unlock flag written at creation, the offer panel that
// pauses the game, the get button's interstitial and each prop's follow-up.

#include "game/economy/StoreKeys.h"
#include "game/flow/QuestManager.h"
#include "game/props/LaserLightParticles.h"
#include "game/props/MousePunchingBag.h"
#include "game/props/RobotCleaner.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/EventList.h"
#include "platform/core/Log.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/store/Store.h"
#include "platform/ui/Text.h"
#include "tests/game/props/PropsRoom.h"

#include <gtest/gtest.h>

namespace hh::game::test {
namespace {

// Checks props that stay locked until a stored integer becomes 1, from the first use through the
// offer panel to what each does once unlocked. The LockedProp tests run the same steps for each
// row of a table, calling the prop's methods by name; the PropsRoom tests after them call the
// typed components to check what differs between props. The fixture's store, network and ad
// sandbox are shared between the test and the room. A test that needs a stored value writes it
// before open(), because the props look at their key when they are created.
struct PropCase {
    const char* name;
    // The store key whose integer is 0 while the prop is locked and 1 once it is unlocked.
    const char* key;
    const char* object;
    const char* type;
    const char* use;    // the interaction's method
    const char* get;    // the panel's get button
    const char* cross;  // the panel's close button
    const char* panel;
    const char* managerField;  // the gameplay manager's field that names the panel
};

// These strings are looked up exactly as spelled, so they must match the room's objects, the
// methods and the manager's field. A wrong managerField would erase nothing, and the panel would
// still open in the test that expects none.
const PropCase kProps[] = {
    {"Cleaner", "vacuumerobotcleaner", "Cleaner", "RobotCleaner", "StartMovingObject", "Get_RobotCleaner",
     "Cross_RobotCleaner", "Canvas/CleanerOffer", "RoboticCleaner"},
    {"Bag", "punchingbag", "Bag", "MousePunchingBag", "StartPunchingBag", "Get_PunchingBag", "Cross_PunchingBag",
     "Canvas/BagOffer", "PunchingBagPannel"},
    {"Laser", "laserlight", "Laser", "LaserLightParticles", "StartLaserLight", "Get_LaserLight", "Cross_LaserLight",
     "Canvas/LaserOffer", "LaserLightPannel"},
};

class LockedProp : public PropsRoom, public ::testing::WithParamInterface<PropCase> {
protected:
    // The ASSERT ends only this helper, so after an unknown method name the test records the
    // failure and carries on.
    void call(const char* method) {
        const PropCase& c = GetParam();
        ASSERT_TRUE(callMethod(find(c.object), c.type, method, {})) << method;
    }
    // True only when all three signs of the pause hold. Its negation would pass if just one had
    // changed, so the tests that expect the game to resume check the parts one by one.
    bool paused() {
        return active(GetParam().panel) && !active("Canvas/Controls") && timeScale() == 0;
    }
};

TEST_P(LockedProp, FirstUseWritesZeroAndOpensThePanelThatPausesTheGame) {
    const PropCase& c = GetParam();
    open();
    // hasKey tells a zero that was written from the zero that getInt may give for an absent key.
    EXPECT_TRUE(store->hasKey(c.key));
    EXPECT_EQ(store->getInt(c.key), 0);
    call(c.use);
    EXPECT_TRUE(paused());
    call(c.cross);
    EXPECT_FALSE(active(c.panel));
    EXPECT_TRUE(active("Canvas/Controls"));
    EXPECT_EQ(timeScale(), 1);
    EXPECT_EQ(store->getInt(c.key), 0);
}

TEST_P(LockedProp, AStoredOneIsNeverLoweredAndSkipsThePanel) {
    const PropCase& c = GetParam();
    // Stored before open(), so that creation finds a 1 and has the chance to overwrite it.
    store->setInt(c.key, 1);
    open();
    EXPECT_EQ(store->getInt(c.key), 1);
    call(c.use);
    EXPECT_FALSE(active(c.panel));
    EXPECT_EQ(timeScale(), 1);
}

TEST_P(LockedProp, TheGetButtonTellsWhyItCannotUnlockAndTheGamePausesOn) {
    const PropCase& c = GetParam();
    open();
    call(c.use);
    // The network is down only for this one press, so the second press below gets past the
    // connection check and fails for want of an ad.
    network->set(NetworkReachability::NotReachable);
    call(c.get);
    network->set(NetworkReachability::ReachableViaLocalAreaNetwork);
    ASSERT_EQ(toasts().size(), 1u);
    EXPECT_EQ(toasts().back(), "No Internet Connection!");
    EXPECT_TRUE(paused());
    // Filling is turned off before the loaded ad is spent; the other way round, a replacement
    // could load and the press would succeed.
    sandbox->setFill(AdFormat::Interstitial, false);
    manager->ShowInterstitial();  // uses up the loaded one; none follows
    // Puts the scale back to 0 whatever showing the ad did to it, so the paused() check below
    // depends on the get button alone.
    world.time().setTimeScale(0);
    call(c.get);
    ASSERT_EQ(toasts().size(), 2u);
    EXPECT_EQ(toasts().back(), "No AD Loaded!");
    EXPECT_TRUE(paused());
    EXPECT_EQ(store->getInt(c.key), 0);
}

TEST_P(LockedProp, WithoutAnAdManagerTheGetButtonDoesNothing) {
    const PropCase& c = GetParam();
    // With false the room has no ad manager. The panel still opens and pauses, and the get button
    // leaves it that way without a toast.
    open(false);
    call(c.use);
    call(c.get);
    EXPECT_TRUE(paused());
    EXPECT_TRUE(toasts().empty());
    EXPECT_EQ(store->getInt(c.key), 0);
}

TEST_P(LockedProp, WithoutItsPanelTheUseIsLoggedAndTheGameGoesOn) {
    const PropCase& c = GetParam();
    // The callback edits the scene document before it is loaded, so the manager starts with no
    // panel for this prop.
    open(false, [&](nlohmann::json& doc) { component(doc, "Manager", "GameManger").erase(c.managerField); });
    LogCapture log;
    call(c.use);
    // Pausing without a panel would leave the player no close button to resume with, so time and
    // controls must stay as they were.
    EXPECT_EQ(timeScale(), 1);
    EXPECT_TRUE(active("Canvas/Controls"));
    EXPECT_TRUE(log.contains("no offer panel to show"));
}

INSTANTIATE_TEST_SUITE_P(Props, LockedProp, ::testing::ValuesIn(kProps),
                         [](const auto& p) { return std::string(p.param.name); });

// The get button: the interstitial, the unlock at once, the panel closed, the follow-up.
TEST_F(PropsRoom, AfterTheGetButtonTheCleanerDrivesAtOnce) {
    open();
    auto& cleaner = comp<RobotCleaner>("Cleaner");
    // The key is still 0, so this call only opens the offer. The get button then starts the drive
    // itself, with no second use and no step in between.
    cleaner.StartMovingObject();
    cleaner.Get_RobotCleaner();
    EXPECT_EQ(sandbox->impressions(AdFormat::Interstitial), 1);
    EXPECT_EQ(store->getInt(keys::vacuumRobotCleaner), 1);
    EXPECT_FALSE(active("Canvas/CleanerOffer"));
    EXPECT_TRUE(cleaner.startMoving);
    EXPECT_FALSE(active("Cleaner/Attract"));
}

TEST_F(PropsRoom, AfterTheGetButtonTheBagPunchesOnce) {
    open();
    auto& bag = comp<MousePunchingBag>("Bag");
    bag.StartPunchingBag();
    EXPECT_FALSE(active("Bag/Punch"));
    bag.Get_PunchingBag();
    EXPECT_EQ(store->getInt(keys::punchingBag), 1);
    EXPECT_TRUE(active("Bag/Punch"));
    const std::string swing = comp<Animator>("Bag").currentState();
    // Either of two swings may be chosen, so both are accepted.
    EXPECT_TRUE(swing == "PunchingBag1" || swing == "PunchingBag2") << swing;
    EXPECT_TRUE(comp<AudioSource>("Bag").isPlaying());
    // The punch: particles at 0.12 s, gone at 0.37 s, the box stretched then shrunk back.
    run(0.2f);
    EXPECT_TRUE(comp<ParticleSystem>("Bag/Punch/Burst").isPlaying());
    EXPECT_GT(find("Bag/Punch/Box").transform().localScale().z, 1.2f);
    run(0.2f);
    EXPECT_FALSE(active("Bag/Punch"));
    run(0.3f);
    // At 0.7 s Punch is already inactive, yet its box must be back at 0.2, or the next punch would
    // start stretched.
    EXPECT_NEAR(find("Bag/Punch/Box").transform().localScale().z, 0.2f, 1e-3f);
}

TEST_F(PropsRoom, AfterTheGetButtonTheLaserWaitsForThePointerAndSaysSo) {
    open();
    auto& laser = comp<LaserLightParticles>("Laser");
    laser.StartLaserLight();
    laser.Get_LaserLight();
    EXPECT_EQ(store->getInt(keys::laserLight), 1);
    // Unlike the other two props, the unlock starts nothing here; the beam waits for another
    // StartLaserLight.
    EXPECT_FALSE(active("Laser/Beam"));
    EXPECT_EQ(comp<Text>("Canvas/Info").text, "Congratulation! Hold Laser Light Now.");
    laser.StartLaserLight();  // the pointer picked up again
    EXPECT_TRUE(active("Laser/Beam"));
    laser.OffLaserLight();
    EXPECT_FALSE(active("Laser/Beam"));
}

// Thrown things swing the unlocked bag; the ground does not, and the locked bag never.
TEST_F(PropsRoom, HitsSwingOnlyTheUnlockedBagAndNotFromTheGround) {
    struct Case {
        int stored;
        const char* tag;
        bool swings;
    };
    // Each case stores its flag and reopens the room, so the bag starts from "Idle" and not from
    // an earlier swing.
    for (const Case& k : {Case{1, "Untagged", true}, Case{1, "Ground", false}, Case{0, "Untagged", false}}) {
        store->setInt(keys::punchingBag, k.stored);
        open(false);
        Object& thrown = world.createObject("Thrown");
        thrown.setTag(k.tag);
        Contact contact;
        // The contact is built by hand and passed straight to the handler, so no physics runs and
        // only the tag and the stored flag decide. The swing must show in the animator as soon as
        // the call returns.
        contact.other = &thrown;
        comp<MousePunchingBag>("Bag").onCollisionEnter(contact);
        EXPECT_EQ(comp<Animator>("Bag").currentState() != "Idle", k.swings) << k.stored << " " << k.tag;
    }
}

}  // namespace
}  // namespace hh::game::test
