// Level progression: the groups of a levelled scene one after another, the stored
// level index across restarts and app starts, the mission-complete reward, and the
// small helpers of level groups and panels.

#include "game/economy/StoreKeys.h"
#include "game/flow/GameManger.h"
#include "game/flow/LevelsManager.h"
#include "game/flow/MissionComplete.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "tests/game/flow/FlowFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace hh::game {
namespace {

// The fixture's build list: a menu, the levelled scene, its punishment scene.
const std::vector<std::string> kBuild = {"flow_menu", "levels_game", "flow_punish"};

// Adds the levelled scene's helpers to the shared flow world. The build list is set after the base
// set-up, because it goes into the world prepared there.
class Levels : public hh::test::FlowWorld {
protected:
    void SetUp() override {
        FlowWorld::SetUp();
        world.scenes().setBuildList(kBuild);
    }
    // Each call replaces the scene, so the manager is looked up again afterwards; a pointer from
    // an earlier load must not be used. The step lets the manager start before anything is
    // checked.
    void load() {
        loadScene("levels_game");
        world.step(kStep);
        manager = LevelsManager::instance.get();
        ASSERT_NE(manager, nullptr);
    }
    int stored() { return store->getInt(keys::repoLevels); }
    std::string text(const char* path) { return find(path).getComponent<Text>()->text; }
    std::string objective() { return text("Canvas/Objective/Text"); }
    // Which level groups are on, as "0", "12", "" ...
    std::string groupsOn() {
        // g[5] is the digit after "Level", so "Level1" adds '1'. A result of two digits would mean
        // that two groups are on together.
        std::string on;
        for (const char* g : {"Level0", "Level1", "Level2"})
            if (active(g)) on += g[5];
        return on;
    }
    // Opens the panel as the game would on a finished mission. Switching it on is also what pays
    // the reward.
    void complete() { find("Canvas/Complete").setActive(true); }

    LevelsManager* manager = nullptr;
};

TEST_F(Levels, StartShowsTheStoredLevelWithItsObjective) {
    // The index has to be in the store before the load, since the level to show is picked when the
    // scene starts.
    store->setInt(keys::repoLevels, 1);
    load();
    EXPECT_TRUE(manager->IsLevel);
    EXPECT_EQ(groupsOn(), "1");
    EXPECT_TRUE(active("Canvas/Objective"));
    EXPECT_EQ(objective(), "Open the box");
}

// Three levels: next() twice reaches the last one; a third keeps the index, hides the
// panel and ends levelled play.
TEST_F(Levels, NextWalksThroughThreeLevelsThenFreePlay) {
    struct Step {
        int index;             // stored after next()
        std::string groups;    // on 1.5 s later
        const char* objective;
        bool isLevel;
    };
    const Step steps[] = {{1, "1", "Open the box", true}, {2, "2", "Get out", true}, {2, "", "Get out", false}};
    load();
    for (const Step& s : steps) {
        complete();
        manager->next();
        // The new index is stored and the panel hidden within the call itself; only the group, the
        // objective and IsLevel are left until after the delay.
        EXPECT_EQ(stored(), s.index);
        EXPECT_FALSE(active("Canvas/Complete"));
        run(LevelsManager::nextDelay + 0.05f);
        EXPECT_EQ(groupsOn(), s.groups) << "after next to " << s.index;
        EXPECT_EQ(objective(), s.objective);
        EXPECT_EQ(manager->IsLevel, s.isLevel);
    }
    // After the last level the object that holds the groups goes off too.
    EXPECT_FALSE(active("Levels"));
}

TEST_F(Levels, NextHidesTheGroupAtOnceAndShowsTheNextOneAfterOnePointFiveSeconds) {
    load();
    // Switched off by hand, so that finding it on later proves the delayed step turned it on.
    find("Canvas/Objective").setActive(false);
    manager->next();
    EXPECT_EQ(groupsOn(), "");
    // 1.4 s after the call nothing has changed yet and the old objective text is still there; the
    // 0.15 s further down passes the 1.5 s mark.
    run(LevelsManager::nextDelay - 0.1f);
    EXPECT_EQ(groupsOn(), "");
    EXPECT_FALSE(active("Canvas/Objective"));
    EXPECT_EQ(objective(), "Find the key");
    run(0.15f);
    EXPECT_EQ(groupsOn(), "1");
    EXPECT_TRUE(active("Canvas/Objective"));
    EXPECT_EQ(objective(), "Open the box");
}

// A restart through the gameplay manager keeps the level; an app start (the ad manager
// starting) goes back to level 0.
TEST_F(Levels, RestartRunsTheSameLevelAndAnAppStartRunsLevelZero) {
    load();
    manager->next();
    // Two seconds are enough for the delayed switch to finish before the next call.
    run(2);
    manager->next();
    run(2);
    ASSERT_EQ(groupsOn(), "2");
    GameManger::instance->OnRestart();
    world.step(kStep);
    // The restart loaded the scene again, so the earlier manager is gone and its pointer has to be
    // fetched anew.
    manager = LevelsManager::instance.get();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(groupsOn(), "2");
    EXPECT_EQ(objective(), "Get out");

    // The store still holds index 2 at this point, and a plain load() would bring that level up
    // again. Starting the app is what sets it back to 0.
    startApp();
    load();
    EXPECT_EQ(stored(), 0);
    EXPECT_EQ(groupsOn(), "0");
}

TEST_F(Levels, AStoredIndexBeyondTheLevelsIsClampedAndLogged) {
    // With three levels the valid indexes are 0 to 2: 3 is the first one past the end and 7 is
    // further out, and both become 2, while -2 becomes 0. The corrected value is written back to
    // the store. The log keeps earlier messages, but each names its own index.
    for (int storedIndex : {3, 7, -2}) {
        store->setInt(keys::repoLevels, storedIndex);
        load();
        const std::string want = storedIndex < 0 ? "0" : "2";
        EXPECT_EQ(groupsOn(), want) << storedIndex;
        EXPECT_EQ(stored(), std::stoi(want));
        EXPECT_TRUE(log.contains("stored level " + std::to_string(storedIndex) + " is outside its 3 levels"));
    }
}

TEST_F(Levels, ALevelManagerWithoutLevelsLogsAndRunsNothing) {
    loadText(R"({"objects": [{"name": "Levels", "components": [{"type": "LevelsManager"}]}]})");
    world.step(kStep);
    // next() has to cope with an empty list, both in the call and once the delay has passed.
    LevelsManager::instance->next();
    run(2);
    EXPECT_TRUE(log.contains("has no levels"));
    EXPECT_FALSE(LevelsManager::instance->IsLevel);
}

// Each opening pays a new reward of 50 to 99 through the wallet, and the on-screen
// count follows the store.
TEST_F(Levels, EachPanelOpeningPaysFiftyToNinetyNine) {
    store->setInt(keys::coins, 120);
    load();
    std::set<int> rewards;
    int before = store->getInt(keys::coins);
    // Forty draws from fifty values make it practically impossible to see five or fewer different
    // rewards unless the draw is not repeated. A draw of 73 at the first opening would take the
    // coins from 120 to 193, with 73 in the reward text and 193 in the coin text.
    for (int opening = 0; opening < 40; ++opening) {
        complete();
        const int paid = store->getInt(keys::coins) - before;
        EXPECT_GE(paid, MissionComplete::rewardMin);
        EXPECT_LE(paid, MissionComplete::rewardMax);
        EXPECT_EQ(text("Canvas/Complete/Reward"), "Your Reward: <color=red>" + std::to_string(paid) + "</color>");
        EXPECT_EQ(text("Canvas/Coins"), std::to_string(store->getInt(keys::coins)));
        rewards.insert(paid);
        before = store->getInt(keys::coins);
        // The panel must go off again, or switching it on in the next round would not count as an
        // opening.
        find("Canvas/Complete").setActive(false);
    }
    EXPECT_GT(rewards.size(), 5u) << "a new reward is drawn at each opening";
}

TEST_F(Levels, WithoutAGameplayManagerTheRewardIsStillStored) {
    loadText(R"({"objects": [{"name": "Complete", "active": false,
        "components": [{"type": "MissionComplete", "Level_Reward": "Complete/Reward"}],
        "children": [{"name": "Reward", "components": [{"type": "Text"}]}]}]})");
    world.step(kStep);
    find("Complete").setActive(true);
    // The wallet starts at zero here, so the stored amount is the reward itself.
    const int coins = store->getInt(keys::coins);
    EXPECT_GE(coins, 50);
    EXPECT_LE(coins, 99);
}

// The helpers of level groups and panels.
constexpr const char* kHelpers = R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas", "sortingOrder": 0}]},
    {"name": "Group"},
    {"name": "Ender", "active": false, "components": [{"type": "LevelsEnd", "Level": "Group", "time": 2}]},
    {"name": "Notice", "active": false, "components": [{"type": "ObjectOff", "time": 3, "showAd": true}]},
    {"name": "Quiet", "active": false, "components": [{"type": "ObjectOff", "time": 3, "showAd": false}]},
    {"name": "Raised", "active": false, "components": [{"type": "SetOrderCanvas", "canvas": "Canvas"}]}
]})";

TEST_F(Levels, LevelsEndSwitchesTheLevelOffAfterItsTime) {
    loadText(kHelpers);
    world.step(kStep);
    // The 2 s count from this activation and not from the load; the checks at 1.9 s and 2.1 s lie
    // on either side.
    find("Ender").setActive(true);
    run(1.9f);
    EXPECT_TRUE(active("Group"));
    run(0.2f);
    EXPECT_FALSE(active("Group"));
}

struct OffCase {
    const char* name;
    const char* object;
    float offAfter;  // seconds until something else switches it off; 0: its own time
    int interstitials;
};

// Levels is a plain fixture, so the parameter interface is mixed in beside it.
class ObjectOffCases : public Levels, public ::testing::WithParamInterface<OffCase> {};

TEST_P(ObjectOffCases, GoingOffAsksForAnInterstitialWhenShowAdIsSet) {
    const OffCase& c = GetParam();
    startApp();
    loadText(kHelpers);
    world.step(kStep);
    // Starting the app may already have asked for an interstitial, so only the difference from
    // here on counts.
    const int before = interstitialRequests();
    find(c.object).setActive(true);
    if (c.offAfter > 0) {
        run(c.offAfter);
        // Switched off from outside after 1 s of its 3 s. The request is expected here as well, so
        // it hangs on going off and not on the timer running out.
        find(c.object).setActive(false);
    } else {
        run(2.9f);
        EXPECT_TRUE(active(c.object));
        run(0.2f);
    }
    EXPECT_FALSE(active(c.object));
    EXPECT_EQ(interstitialRequests() - before, c.interstitials);
}

INSTANTIATE_TEST_SUITE_P(Levels, ObjectOffCases,
                         ::testing::Values(OffCase{"OwnTimeWithAd", "Notice", 0, 1},
                                           OffCase{"EarlyWithAd", "Notice", 1, 1},
                                           OffCase{"OwnTimeWithoutAd", "Quiet", 0, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Levels, SetOrderCanvasRaisesTheLayerWhileActive) {
    loadText(kHelpers);
    world.step(kStep);
    Canvas* canvas = find("Canvas").getComponent<Canvas>();
    find("Raised").setActive(true);
    EXPECT_EQ(canvas->sortingOrder, 5);
    find("Raised").setActive(false);
    // The order does not return to the 0 it had in the scene text: it is 5 while the object is on
    // and 2 afterwards.
    EXPECT_EQ(canvas->sortingOrder, 2);
}

}  // namespace
}  // namespace hh::game
