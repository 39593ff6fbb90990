// Hit targets and the kill goal: health under a beam, the death in a level and in free
// play, the counter and the mission-complete panel.

#include "game/combat/EnemyKilledCount.h"
#include "game/combat/KT_HittedObject.h"
#include "game/flow/GameManger.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/support/LevelsStandIn.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace hh::game::test {
namespace {

using hh::test::kFixtureStep;

// Loads the shooting_range scene, damages its targets and watches what follows in the health bar,
// the kill counter, the panel, the time scale and the log. open() has to run first: it chooses
// between a level and free play, adds further targets and sets the target pointer. Damage comes
// either frame by frame through burnDown() or as direct TakeDamage() calls, after which the tests
// run the world on to reach the delayed effects.
class Targets : public hh::test::SceneWorld {
protected:
    // level: a level manager whose level runs, with the range's mission-complete panel.
    void open(bool level, int targets = 1) {
        hh::test::registerLevelsStandIn();
        // The scene document is edited before it loads; the added LevelsManager object is all that
        // separates a level from free play here.
        loadScene("shooting_range", [&](nlohmann::json& doc) {
            if (level)
                doc["objects"].push_back({{"name", "Levels"},
                                          {"components", {{{"type", "LevelsManager"},
                                                           {"MissionCompletePanel", "Canvas/MissionComplete"}}}}});
            // Adds targets - 1 copies, so 3 gives Target, Target1 and Target2. Only the name
            // changes, so the copies keep the same field values as the original.
            for (int i = 1; i < targets; ++i) {
                // This first value is just a placeholder until the loop finds the object named
                // Target. It is a copy by value, because push_back below may move the array's
                // elements.
                nlohmann::json copy = doc["objects"][2];
                for (auto& o : doc["objects"])
                    if (o["name"] == "Target") copy = o;
                copy["name"] = "Target" + std::to_string(i);
                doc["objects"].push_back(copy);
            }
        });
        world.step(kFixtureStep);
        target = find("Target").getComponent<KT_HittedObject>();
    }
    // Damage of perSecond spread over the frames until the target dies; the seconds it took.
    float burnDown(KT_HittedObject& t, float perSecond, float* halfAt = nullptr) {
        // The condition itself deals the damage, so each evaluation costs health. Scaling by
        // deltaTime keeps the rate per second independent of the frame length.
        return stepUntil([&] {
            t.TakeDamage(perSecond * world.time().deltaTime());
            // A negative halfAt means not recorded yet, so callers must pass one in. It receives
            // absolute world time, from which the caller subtracts its own start.
            if (halfAt && *halfAt < 0 && bar() <= 0.5f) *halfAt = world.time().time();
            return !t.object().activeSelf();
        }, 10);
    }
    float bar() { return find("Canvas/TargetBar").getComponent<Image>()->fillAmount(); }
    KT_HittedObject* target = nullptr;
};

TEST_F(Targets, AHundredUnderThirtyPerSecondDiesAfterAboutThreePointThreeSeconds) {
    open(false);
    float half = -1;
    const float start = world.time().time();
    const float took = burnDown(*target, 30, &half);
    // Damage lands in whole frames, so the death at 100 / 30 = 3.33 s and the half mark at 1.67 s
    // may each be off by up to two frames.
    EXPECT_NEAR(took, 100.0f / 30, 2 * kFixtureStep);
    EXPECT_NEAR(half - start, 50.0f / 30, 2 * kFixtureStep);
    EXPECT_FLOAT_EQ(bar(), 0);
}

TEST_F(Targets, DamageToExactlyZeroKills) {
    struct Case {
        float hits[2];
        bool dies;
    };
    // 60 + 40 uses up the 100 health exactly and kills, while 60 + 39.5 leaves 0.5 and does not. A
    // 0 marks an unused second hit and is skipped.
    for (const Case& c : {Case{{60, 40}, true}, Case{{60, 39.5f}, false}, Case{{100, 0}, true}}) {
        // Reloads for each case, since damage adds up on a target and a dead one is inactive.
        open(false);
        for (float h : c.hits)
            if (h > 0) target->TakeDamage(h);
        EXPECT_EQ(!find("Target").activeSelf(), c.dies) << c.hits[0] << "+" << c.hits[1];
    }
}

TEST_F(Targets, TheThirdKillShowsThreeOfThreeAndOpensThePanelOneAndAHalfSecondsLater) {
    open(true, 3);
    const char* names[] = {"Target", "Target1", "Target2"};
    EXPECT_EQ(find("Canvas/Kills").getComponent<Text>()->text, "0/3");
    EXPECT_TRUE(active("Pointer"));
    // The order matters: Target2 dies last, and it is the one expected back at the end.
    for (const char* name : names) find(name).getComponent<KT_HittedObject>()->TakeDamage(100);
    EXPECT_EQ(find("Canvas/Kills").getComponent<Text>()->text, "3/3");
    auto* counter = find("Counter").getComponent<EnemyKilledCount>();
    EXPECT_EQ(counter->Kill, 3);
    // 1.4 s and then 0.15 s more bracket the panel's delay of 1.5 s from both sides.
    world.runFor(1.4f, kFixtureStep);
    EXPECT_FALSE(active("Canvas/MissionComplete"));
    world.runFor(0.15f, kFixtureStep);
    EXPECT_TRUE(active("Canvas/MissionComplete"));
    EXPECT_EQ(counter->Kill, 0);  // restarted inside; the label still reads 3/3
    EXPECT_EQ(find("Canvas/Kills").getComponent<Text>()->text, "3/3");
    // Only the last one to die comes back, 15 s later, at full health with its bar empty.
    world.runFor(15.2f, kFixtureStep);
    EXPECT_FALSE(active("Target"));
    EXPECT_TRUE(active("Target2"));
    auto* back = find("Target2").getComponent<KT_HittedObject>();
    EXPECT_FLOAT_EQ(back->health, 100);
}

TEST_F(Targets, ALevelDeathLogsWhoCountedIt) {
    struct Case {
        bool counterOn;
        std::vector<std::string> lines;
    };
    // The whole list is compared, so an extra, missing or reordered line fails the case. Both runs
    // share 01 and 04; the others depend on whether the counter is active.
    for (const Case& c : {Case{true, {"01", "02", "Kill -0", "Kill +1", "04", "05"}},
                          Case{false, {"01", "03", "04", "06"}}}) {
        open(true);
        if (!c.counterOn) find("Counter").setActive(false);
        LogCapture log;
        // More than the full 100 health, yet it still counts as a single kill.
        target->TakeDamage(150);
        // Runs past the 1.5 s panel delay, so that late log lines are captured and a panel opened
        // by mistake would show.
        world.runFor(1.6f, kFixtureStep);
        std::vector<std::string> game;
        for (const auto& e : log.entries())
            if (e.channel == "game") game.push_back(e.message);
        EXPECT_EQ(game, c.lines);
        EXPECT_FALSE(active("Canvas/MissionComplete"));  // one kill of three
    }
}

TEST_F(Targets, AFreePlayDeathRunsAtAQuarterSpeedUntilACoinChoice) {
    open(false);
    target->TakeDamage(100);
    EXPECT_FLOAT_EQ(world.time().timeScale(), 0.25f);
    EXPECT_TRUE(active("Canvas/CoinsPanel"));
    EXPECT_EQ(GameManger::instance->Died_Monster.get(), &find("Target"));
    // Shows that the slow motion does not run out by itself; only the call below ends it.
    world.runFor(4, kFixtureStep);
    EXPECT_FLOAT_EQ(world.time().timeScale(), 0.25f);
    GameManger::instance->diedmonsterback(15);
    EXPECT_FLOAT_EQ(world.time().timeScale(), 1);
}

TEST_F(Targets, ASecondCounterReplacesTheFirst) {
    open(true);
    auto* first = find("Counter").getComponent<EnemyKilledCount>();
    Object& other = world.createObject("Counter2");
    auto* second = other.addComponent<EnemyKilledCount>();
    world.step(kFixtureStep);
    EXPECT_EQ(EnemyKilledCount::Instance.get(), second);
    // The replaced component is gone while its object stays in the scene, so the pointer first
    // must not be dereferenced from here on.
    EXPECT_EQ(find("Counter").getComponent<EnemyKilledCount>(), nullptr);
    (void)first;
}

}  // namespace
}  // namespace hh::game::test
