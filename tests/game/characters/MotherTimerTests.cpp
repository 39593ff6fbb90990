// The time left on Mother's running timers, as the tools read it (DebugState.h): her
// wait after losing sight, her wait at the hiding place she saw the player enter, her
// own washroom timer and the walk that follows its announcement.

#include "tests/game/characters/Household.h"

#include "platform/core/DebugState.h"

#include <optional>

namespace hh::game::test {
namespace {

using nlohmann::json;

class MotherTimers : public Household {
protected:
    // Her countdown of that name, or nothing while it does not run.
    std::optional<CharacterDebugState::Countdown> countdown(const std::string& name) {
        for (auto& s : characterDebugStates(world, false)) {
            if (s.name != "Mother") continue;
            for (auto& c : s.countdowns)
                if (c.name == name) return c;
        }
        return std::nullopt;
    }
    float left(const std::string& name) {
        auto c = countdown(name);
        EXPECT_TRUE(c) << name << " does not run";
        return c ? c->left : -1;
    }
};

TEST_F(MotherTimers, LostSightThenTheWaitAtTheHidingPlaceCountDown) {
    loadHouse("mother_house", [](json& doc) { enemyFields(doc)["wayPoints"] = {"Waypoints/WP0", "Waypoints/WP3"}; });
    mother->transform().setPositionAndRotation(Vec3(0, 0.9f, 0), kIdentity);
    EXPECT_FALSE(countdown("lost sight"));
    holdPlayer(Vec3(1.5f, 0.9f, 5));
    world.step(kStep);
    ASSERT_TRUE(mother->seePlayer);
    player->transform().setPosition(Vec3(4, 0.9f, 6));  // into the bed, before her eyes
    world.step(kStep);
    ASSERT_EQ(mother->playerHidePlace.get(), bed);
    EXPECT_NEAR(left("lost sight"), mother->lostTime, kStep + 1e-4f);
    world.runFor(0.5f, kStep);
    EXPECT_NEAR(left("lost sight"), mother->lostTime - 0.5f, kStep + 1e-4f);

    ASSERT_GT(stepUntil([&] { return mother->searchState == 2; }, 6), 0);
    EXPECT_FALSE(countdown("lost sight"));
    EXPECT_NEAR(left("wait at hiding place"), mother->wayPointWaitTime, kStep + 1e-4f);
    EXPECT_FALSE(countdown("wait at hiding place")->starts);
    world.runFor(1.25f, kStep);
    EXPECT_NEAR(left("wait at hiding place"), mother->wayPointWaitTime - 1.25f, kStep + 1e-4f);
    ASSERT_GT(stepUntil([&] { return mother->catchPlayerState == 3; }, 2), 0);
    EXPECT_FALSE(countdown("wait at hiding place"));
}

TEST_F(MotherTimers, TheWashroomErrandAndItsWalkCountDownToTheirStart) {
    loadHousehold([](json& doc) {
        motherAtHome(doc);
        enemyFields(doc)["timetowashroom"] = 90;
    });
    mother->time = 6;
    world.step(kStep);
    auto errand = countdown("washroom errand");
    ASSERT_TRUE(errand);
    EXPECT_TRUE(errand->starts);
    EXPECT_NEAR(errand->left, 84 - kStep, 1e-3f);
    EXPECT_FALSE(countdown("walk to the washroom"));

    mother->time = 90;
    world.step(kStep);  // her timer announces the errand
    ASSERT_TRUE(mother->isInvoking("GoToWashroom"));
    EXPECT_NEAR(left("walk to the washroom"), 3, kStep + 1e-4f);
    EXPECT_NEAR(left("washroom errand"), 90, kStep + 1e-4f);  // counted again from the announcement
    world.runFor(1, kStep);
    EXPECT_NEAR(left("walk to the washroom"), 2, kStep + 1e-4f);
}

}  // namespace
}  // namespace hh::game::test
