// Mother after losing sight, the point she searches, and her patrol.

#include "tests/game/characters/MotherHouse.h"

#include <set>

namespace hh::game::test {
namespace {

using nlohmann::json;

struct LostSightCase {
    const char* name;
    float lostTime;
};

class MotherLostSight : public MotherHouse, public ::testing::WithParamInterface<LostSightCase> {};

// She follows the player's live position for lostTime, then walks to where he stood at
// that moment and looks around there for patrolTime.
TEST_P(MotherLostSight, FollowsTheLivePositionThenSearchesWhereThePlayerStoodAtTheEnd) {
    const float lostTime = GetParam().lostTime;
    load([&](json& doc) {
        enemyFields(doc)["lostTime"] = lostTime;
        enemyFields(doc)["seeDistance"] = 3;  // so the far places below are out of sight
        // A far patrol goal: no patrol pause of hers is pending during the test.
        enemyFields(doc)["wayPoints"] = {"Waypoints/WP0", "Waypoints/WP3"};
    });
    const Vec3 away{0, 0.9f, 8}, aside{8, 0.9f, 0}, elsewhere{-8, 0.9f, -8};
    mother->transform().setPositionAndRotation(Vec3(0, 0.9f, 0), kIdentity);
    holdPlayer(Vec3(0, 0.9f, 2.5f));
    world.step(kStep);
    ASSERT_TRUE(mother->seePlayer);

    holdPlayer(away);
    world.step(kStep);
    ASSERT_FALSE(mother->seePlayer);
    ASSERT_TRUE(mother->searchPlayer);

    // Halfway through the player moves; she follows him there.
    world.runFor(lostTime / 2 - kStep, kStep);
    holdPlayer(aside);
    world.step(kStep);
    EXPECT_TRUE(mother->chasePlayer);
    EXPECT_LT(flat(agent->destination(), aside), 0.1f);

    const float ended = stepUntil([&] { return !mother->chasePlayer; }, lostTime);
    EXPECT_NEAR(ended, lostTime / 2, kStep + 1e-4f);
    EXPECT_LT(flat(mother->lastSawPoint, aside), 0.1f);
    EXPECT_LT(mother->lastSawPoint.y, 0.2f);  // on the navigation mesh

    // Where he goes next no longer matters.
    holdPlayer(elsewhere);
    world.runFor(0.5f, kStep);
    EXPECT_LT(flat(agent->destination(), aside), 0.1f);

    ASSERT_GT(stepUntil([&] { return mother->searchState == 1; }, 6), 0);
    EXPECT_LE(flat(motherAt(), aside), 2.0f);
    EXPECT_TRUE(animator->getBool("Patrol"));
    EXPECT_EQ(glm::length(mother->lastSawPoint), 0);

    const float lookedAround = stepUntil([&] { return mother->searchState == 0; }, 2);
    EXPECT_NEAR(lookedAround, 1.0f, kStep + 1e-4f);  // patrolTime
    EXPECT_FALSE(animator->getBool("Patrol"));
    EXPECT_FALSE(mother->searchPlayer);
}

INSTANTIATE_TEST_SUITE_P(Mother, MotherLostSight,
                         ::testing::Values(LostSightCase{"Short", 0.5f}, LostSightCase{"Long", 2}),
                         [](const auto& p) { return std::string(p.param.name); });

struct NoticedPointCase {
    const char* name;
    Vec3 point;
    bool searched;
};

class MotherNoticedPoint : public MotherHouse, public ::testing::WithParamInterface<NoticedPointCase> {};

// A squared length below 9.9999994e-11 stands for no point at all.
TEST_P(MotherNoticedPoint, APointAtTheOriginIsNeverSearched) {
    const NoticedPointCase& c = GetParam();
    load([](json& doc) { enemyFields(doc)["wayPoints"] = {"Waypoints/WP0", "Waypoints/WP4"}; });
    mother->transform().setPosition(Vec3(-6, 0.9f, 6));
    world.step(kStep);
    mother->lastSawPoint = c.point;

    world.runFor(0.5f, kStep);

    const Vec3 patrolGoal = find("Waypoints/WP4").transform().position();
    EXPECT_LT(flat(agent->destination(), c.searched ? Vec3(0, 0, 0) : patrolGoal), 0.1f);
    if (!c.searched) {
        EXPECT_EQ(mother->lastSawPoint, c.point);
    }
}

INSTANTIATE_TEST_SUITE_P(Mother, MotherNoticedPoint,
                         ::testing::Values(NoticedPointCase{"Origin", {0, 0, 0}, false},
                                           NoticedPointCase{"WithinTheZeroBand", {5e-6f, 0, 0}, false},
                                           NoticedPointCase{"JustOutsideTheZeroBand", {0, 0, 2e-5f}, true}),
                         [](const auto& p) { return std::string(p.param.name); });

struct PatrolGoalsCase {
    const char* name;
    int count;  // waypoints WP0 .. WP(count - 1)
};

class MotherPatrolGoals : public MotherHouse, public ::testing::WithParamInterface<PatrolGoalsCase> {};

TEST_P(MotherPatrolGoals, ChoosesEveryWaypointButTheFirst) {
    const int count = GetParam().count;
    load([&](json& doc) {
        json& list = enemyFields(doc)["wayPoints"] = json::array();
        for (int i = 0; i < count; ++i) list.push_back("Waypoints/WP" + std::to_string(i));
    });
    holdMother(motherAt());
    std::set<int> chosen;
    for (int draw = 0; draw < 400; ++draw) {
        mother->wpID = -1;
        mother->PatrolWayPoints();
        chosen.insert(mother->wpID);
    }
    std::set<int> expected;
    for (int i = 1; i < count; ++i) expected.insert(i);
    EXPECT_EQ(chosen, expected);
}

INSTANTIATE_TEST_SUITE_P(Mother, MotherPatrolGoals,
                         ::testing::Values(PatrolGoalsCase{"Two", 2}, PatrolGoalsCase{"Six", 6}),
                         [](const auto& p) { return std::string(p.param.name); });

struct PauseCase {
    const char* name;
    float patrolTime;
};

class MotherPatrolPause : public MotherHouse, public ::testing::WithParamInterface<PauseCase> {};

// With two waypoints her only goal is WP2: she walks there, pauses, chooses it again and
// pauses again, one pause of patrolTime per arrival.
TEST_P(MotherPatrolPause, PausesOncePerArrival) {
    const float patrolTime = GetParam().patrolTime;
    load([&](json& doc) {
        enemyFields(doc)["wayPoints"] = {"Waypoints/WP0", "Waypoints/WP2"};
        enemyFields(doc)["patrolTime"] = patrolTime;
    });
    const Vec3 goal = find("Waypoints/WP2").transform().position();
    ASSERT_EQ(mother->wpID, 1);
    ASSERT_GT(stepUntil([&] { return distance(motherAt(), goal) <= agent->stoppingDistance; }, 5), 0);

    // Her frame step sees the arrival in the next frame; each pause ends by clearing
    // wpID, and the next frame chooses the same goal and starts the next pause.
    float gap = stepUntil([&] { return mother->wpID == -1; }, 3 * patrolTime);
    EXPECT_NEAR(gap, patrolTime + kStep, kStep / 2);
    for (int pause = 0; pause < 3; ++pause) {
        world.step(kStep);
        EXPECT_EQ(mother->wpID, 1);
        gap = stepUntil([&] { return mother->wpID == -1; }, 3 * patrolTime);
        EXPECT_NEAR(gap, patrolTime, kStep / 2) << "pause " << pause + 2;
    }
    EXPECT_LE(distance(motherAt(), goal), agent->stoppingDistance);
}

INSTANTIATE_TEST_SUITE_P(Mother, MotherPatrolPause,
                         ::testing::Values(PauseCase{"Short", 0.5f}, PauseCase{"Long", 1.25f}),
                         [](const auto& p) { return std::string(p.param.name); });

struct UnsentGoalCase {
    const char* name;
    bool noiseFirst;
};

class MotherUnsentGoal : public MotherHouse, public ::testing::WithParamInterface<UnsentGoalCase> {};

// A patrol goal chosen while her agent is off (a catch, a hiding place) is walked to
// once it is back on, unless something else gave her a destination first.
TEST_P(MotherUnsentGoal, APatrolGoalChosenWhileHerAgentIsOffIsWalkedToLater) {
    load([](json& doc) { enemyFields(doc)["wayPoints"] = {"Waypoints/WP0", "Waypoints/WP3"}; });
    const Vec3 goal = find("Waypoints/WP3").transform().position();
    const Vec3 noise{5, 0.9f, -5};
    mother->EnemySetDestination(Vec3(8, 0.9f, 8));  // where she was going before
    agent->setEnabled(false);
    mother->wpID = -1;
    world.step(kStep);
    ASSERT_EQ(mother->wpID, 1);  // chosen while off
    agent->setEnabled(true);
    if (GetParam().noiseFirst) mother->CallEnemy(noise);
    world.runFor(1, kStep);
    const Vec3 heading = GetParam().noiseFirst ? noise : goal;
    EXPECT_LT(flat(agent->destination(), heading), 0.2f);
    EXPECT_GT(glm::length(agent->velocity()), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Mother, MotherUnsentGoal,
                         ::testing::Values(UnsentGoalCase{"ToTheGoal", false}, UnsentGoalCase{"ToANoiseGivenFirst", true}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace hh::game::test
