// Mother's errands to the washroom and the main door, her own washroom timer, and the
// calls that send her somewhere: a noise, a hit by a thrown object.

#include "tests/game/characters/Household.h"

namespace hh::game::test {
namespace {

using nlohmann::json;

constexpr const char* kLaundry = "Mom is going into the laundry room.";
constexpr const char* kMainDoor = "Mom is going to check main door.";
constexpr const char* kBack = "Mom is coming back to the kitchen.";

struct ErrandCase {
    const char* name;
    bool punishment;
    bool doorbell;  // else the washroom announcement
    bool goes;
};

class MotherErrand : public Household, public ::testing::WithParamInterface<ErrandCase> {};

// The announcement, the walk 3 s later, the wait at the goal, the return message and,
// 3.5 s after it, the way home to wayPoints[1]. In a punishment scene only the
// doorbell sends her.
TEST_P(MotherErrand, AnnouncesWalksWaitsAndComesHome) {
    const ErrandCase& c = GetParam();
    loadHousehold([&](json& doc) {
        motherAtHome(doc);
        enemyFields(doc)["isPunishment"] = c.punishment;
    });
    const Vec3 goal = find(c.doorbell ? "Errands/MainDoor" : "Errands/Washroom").transform().position();
    const float wait = c.doorbell ? mother->waitatmaindoor : mother->waitinwashroom;
    mother->time = 5;
    if (c.doorbell)
        mother->DoorBell_Check();
    else
        mother->GoToWashroomSound();
    const float announced = now();

    if (!c.goes) {
        EXPECT_FALSE(mother->isInvoking("GoToWashroom"));
        EXPECT_TRUE(messagesFor(12).empty());
        EXPECT_LT(flat(motherAt(), Vec3(0, 0, 0)), 0.3f);
        return;
    }
    EXPECT_TRUE(info->object().activeSelf());
    EXPECT_EQ(info->text, c.doorbell ? kMainDoor : kLaundry);
    EXPECT_TRUE(voice->isPlaying());
    if (c.doorbell) {
        EXPECT_EQ(mother->time, 0);
    }

    world.runFor(3 - 2 * kStep, kStep);
    EXPECT_GT(flat(agent->destination(), goal), 1.0f);  // still at home
    world.runFor(2 * kStep, kStep);
    EXPECT_LT(flat(agent->destination(), goal), 0.1f);

    const float arrived = stepUntil([&] { return distance(motherAt(), goal) <= 0.5f; }, 8);
    ASSERT_GT(arrived, 0);
    const auto shown = messagesFor(wait + 4);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, kBack);
    EXPECT_NEAR(shown[0].second, announced + 3 + arrived + wait, 2 * kStep + 1e-3f);
    // 3.5 s after the message she is sent home.
    EXPECT_LT(flat(agent->destination(), Vec3(0, 0, 0)), 0.1f);
    EXPECT_TRUE(mother->isReached);
    EXPECT_LT(mother->time, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Mother, MotherErrand,
                         ::testing::Values(ErrandCase{"Washroom", false, false, true},
                                           ErrandCase{"MainDoor", false, true, true},
                                           ErrandCase{"WashroomInAPunishment", true, false, false},
                                           ErrandCase{"MainDoorInAPunishment", true, true, true}),
                         [](const auto& p) { return std::string(p.param.name); });

struct SightingCase {
    const char* name;
    bool afterArrival;
    bool backMessage;
};

class MotherErrandSighting : public Household, public ::testing::WithParamInterface<SightingCase> {};

// Seen on the way, the errand ends and she chases without the return message; seen
// once she has arrived, she chases, yet the errand's message and the way home follow
// on time.
TEST_P(MotherErrandSighting, OnTheWayEndsTheErrandAfterArrivalDoesNot) {
    const SightingCase& c = GetParam();
    loadHousehold(motherAtHome);
    const Vec3 goal = find("Errands/Washroom").transform().position();
    mother->GoToWashroomSound();
    holdPlayer(Vec3(-18, 0.95f, -18));
    player->canBeCatchen = false;  // she chases, never catches
    world.runFor(3 + kStep, kStep);
    if (c.afterArrival) {
        ASSERT_GT(stepUntil([&] { return distance(motherAt(), goal) <= 0.5f; }, 8), 0);
    } else {
        world.runFor(1, kStep);
    }
    // The player steps into her view, ahead of her.
    const Vec3 ahead = motherAt() + mother->transform().forward() * 4.0f;
    holdPlayer(Vec3(ahead.x, 0.95f, ahead.z));
    world.step(kStep);
    ASSERT_TRUE(mother->seePlayer);
    EXPECT_TRUE(mother->chasePlayer);

    const auto shown = messagesFor(mother->waitinwashroom + 4);
    ASSERT_EQ(shown.size(), c.backMessage ? 1u : 0u);
    if (c.backMessage) {
        EXPECT_EQ(shown[0].first, kBack);
    }
}

INSTANTIATE_TEST_SUITE_P(Mother, MotherErrandSighting,
                         ::testing::Values(SightingCase{"OnTheWay", false, false},
                                           SightingCase{"AfterArrival", true, true}),
                         [](const auto& p) { return std::string(p.param.name); });

struct ReturnCase {
    const char* name;
    int wpIdBefore;
};

class MotherReturn : public Household, public ::testing::WithParamInterface<ReturnCase> {};

// Home is wayPoints[1], unless she has no patrol goal: then the patrol step chooses one
// at once and that is where she heads.
TEST_P(MotherReturn, HeadsToTheHomePointUnlessAPatrolGoalIsChosenAtOnce) {
    loadHousehold([](json& doc) {
        enemyFields(doc)["patrolTime"] = 1000;
        enemyFields(doc)["wayPoints"] = {"Waypoints/WP0", "Waypoints/WP2", "Waypoints/WP4"};
    });
    mother->wpID = GetParam().wpIdBefore;
    mother->time = 7;
    mother->ReturnToOriginalPosition();
    EXPECT_EQ(mother->time, 0);
    if (GetParam().wpIdBefore == -1) {
        ASSERT_NE(mother->wpID, -1);
        const Vec3 chosen = mother->wayPoints[static_cast<size_t>(mother->wpID)]->transform().position();
        EXPECT_LT(flat(agent->destination(), chosen), 0.1f);
    } else {
        EXPECT_EQ(mother->wpID, GetParam().wpIdBefore);
        EXPECT_LT(flat(agent->destination(), find("Waypoints/WP2").transform().position()), 0.1f);
    }
}

INSTANTIATE_TEST_SUITE_P(Mother, MotherReturn,
                         ::testing::Values(ReturnCase{"WithAPatrolGoal", 2}, ReturnCase{"WithoutAPatrolGoal", -1}),
                         [](const auto& p) { return std::string(p.param.name); });

// The way home replaces her patrol goal as her destination; once home she stands still,
// and that counts as arriving, so she goes back on her rounds instead of waiting for good.
TEST_F(Household, AfterTheWayHomeSheGoesBackOnHerRounds) {
    loadHousehold([](json& doc) {
        enemyFields(doc)["patrolTime"] = 0.5;
        enemyFields(doc)["wayPoints"] = {"Waypoints/WP0", "Waypoints/WP2", "Waypoints/WP4"};
    });
    mother->wpID = 2;
    mother->ReturnToOriginalPosition();
    const Vec3 home = find("Waypoints/WP2").transform().position();
    ASSERT_GT(stepUntil([&] { return flat(motherAt(), home) < 0.5f; }, 20), 0) << "never got home";
    EXPECT_GT(stepUntil([&] { return flat(motherAt(), home) > 1.5f; }, 15), 0) << "stood at home for good";
}

// Whichever errand ends first ends the other: the main-door errand, sent while she
// waits long in the washroom, ends first, and the washroom's return never comes.
TEST_F(Household, TheFirstErrandToEndStopsTheOther) {
    loadHousehold([](json& doc) {
        motherAtHome(doc);
        enemyFields(doc)["waitinwashroom"] = 20;
        enemyFields(doc)["waitatmaindoor"] = 0.5;
    });
    mother->GoToWashroom();
    ASSERT_GT(stepUntil([&] { return distance(motherAt(), find("Errands/Washroom").transform().position()) <= 0.5f; }, 8), 0);
    mother->GoToMaindoor();
    const auto shown = messagesFor(30);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, kBack);
}

struct TimerCase {
    const char* name;
    float timetowashroom;
    bool chasing;
    bool goes;
};

class MotherWashroomTimer : public Household, public ::testing::WithParamInterface<TimerCase> {};

// She announces the washroom herself once `time` reaches timetowashroom, while free.
TEST_P(MotherWashroomTimer, AnnouncesTheWashroomWhenHerTimeComes) {
    const TimerCase& c = GetParam();
    loadHousehold([&](json& doc) {
        motherAtHome(doc);
        enemyFields(doc)["timetowashroom"] = c.timetowashroom;
    });
    mother->time = 0;
    if (c.chasing) {
        holdPlayer(Vec3(0, 0.95f, 4));
        player->canBeCatchen = false;
    }
    const auto shown = messagesFor(3);
    if (!c.goes) {
        EXPECT_TRUE(shown.empty());
        return;
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, kLaundry);
    EXPECT_TRUE(mother->isInvoking("GoToWashroom"));
    EXPECT_LT(mother->time, 1.5f);  // counted again from the announcement
}

INSTANTIATE_TEST_SUITE_P(Mother, MotherWashroomTimer,
                         ::testing::Values(TimerCase{"WhenFree", 2, false, true},
                                           TimerCase{"NotWhileChasing", 2, true, false},
                                           TimerCase{"NeverWithoutATime", 0, false, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// A hit by a thrown object sends her to where the player stood at the hit, not to the
// object; a second hit on the way restarts the walk toward the player's new place.
TEST_F(Household, AThrownObjectSendsHerToThePlayerAndASecondHitRestartsTheWalk) {
    loadHousehold(motherAtHome);
    const Vec3 first{0, 0.95f, -8}, second{8, 0.95f, -3}, away{-18, 0.95f, -18};
    holdPlayer(first);
    throwBallOn(motherAt() + Vec3(0, 0.9f, 0));
    ASSERT_GT(stepUntil([&] { return glm::length(mother->playerPosition) > 0; }, 1), 0);
    holdPlayer(away);  // out of her sight from now on
    EXPECT_EQ(mother->playerPosition, first);
    EXPECT_LT(flat(agent->destination(), first), 0.1f);
    EXPECT_GT(flat(find("Ball").transform().position(), first), 5);

    world.runFor(1, kStep);
    ASSERT_GT(flat(motherAt(), Vec3(0, 0, 0)), 1);  // on her way
    holdPlayer(second);
    throwBallOn(motherAt() + Vec3(0, 0.9f, 0));
    ASSERT_GT(stepUntil([&] { return mother->playerPosition == second; }, 1), 0);
    holdPlayer(away);
    EXPECT_LT(flat(agent->destination(), second), 0.1f);
    world.runFor(6, kStep);
    EXPECT_LT(flat(motherAt(), second), 0.7f);
    EXPECT_FALSE(mother->seePlayer);
}

// The player in her view on her way to a hit: she chases from there.
TEST_F(Household, SeenOnTheWayToAHitSheChases) {
    loadHousehold(motherAtHome);
    holdPlayer(Vec3(-18, 0.95f, -18));
    player->canBeCatchen = false;
    mother->playerPosition = Vec3(0, 0.95f, -8);
    mother->CallMotherOnHit();
    world.runFor(1, kStep);
    ASSERT_FALSE(mother->seePlayer);
    // She has turned toward the player's place, so he is in view.
    holdPlayer(motherAt() + mother->transform().forward() * 3.0f);
    world.step(kStep);
    EXPECT_TRUE(mother->seePlayer);
    EXPECT_TRUE(mother->chasePlayer);
}

struct NoiseCase {
    const char* name;
    bool seesPlayer;
    bool searched;
};

class MotherNoise : public Household, public ::testing::WithParamInterface<NoiseCase> {};

// A noise gives her a point to search on the navigation mesh and frees her to go there;
// while she sees the player it is ignored.
TEST_P(MotherNoise, GivesAPointToSearchUnlessSheSeesThePlayer) {
    loadHousehold(motherAtHome);
    if (GetParam().seesPlayer) {
        holdPlayer(Vec3(0, 0.95f, 4));
        player->canBeCatchen = false;
        world.step(kStep);
        ASSERT_TRUE(mother->seePlayer);
    }
    mother->searchState = 1;
    const Vec3 noise{5, 0.6f, -5};
    mother->CallEnemy(noise);
    if (GetParam().searched) {
        EXPECT_LT(flat(mother->lastSawPoint, noise), 0.05f);
        EXPECT_LT(mother->lastSawPoint.y, 0.2f);  // on the mesh
        EXPECT_EQ(mother->searchState, 0);
    } else {
        EXPECT_EQ(glm::length(mother->lastSawPoint), 0);
        EXPECT_EQ(mother->searchState, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Mother, MotherNoise,
                         ::testing::Values(NoiseCase{"WhileFree", false, true}, NoiseCase{"WhileSheSeesThePlayer", true, false}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace hh::game::test
