// The Baby: its loop with pauses, and the cry that calls Mother to where it was hit.

#include "tests/game/characters/Household.h"

namespace hh::game::test {
namespace {

using nlohmann::json;

// Visits 0, 1, 2, 0 … and pauses waitTime at each; "isWalk" is false only in a pause.
TEST_F(Household, BabyCrawlsItsLoopPausingAtEachPoint) {
    loadScene("household", motherAtHome);
    baby = find("Baby").getComponent<Baby>();
    Animator& babyAnimator = *find("Baby").getComponent<Animator>();
    struct Visit {
        int index;
        float pausedAt, movedAt;
    };
    std::vector<Visit> visits;
    bool wasWaiting = false;
    for (float t = 0; t < 30 && visits.size() < 5; t += kStep) {
        world.step(kStep);
        if (baby->isWaiting && !wasWaiting) {
            visits.push_back({baby->currentWaypointIndex, now(), -1});
            EXPECT_FALSE(babyAnimator.getBool("isWalk"));
            const Vec3 goal = baby->waypoints[static_cast<size_t>(baby->currentWaypointIndex)]->transform().position();
            EXPECT_LE(flat(baby->transform().position(), goal), baby->stoppingDistance + 0.1f);
        }
        if (!baby->isWaiting && wasWaiting) {
            visits.back().movedAt = now();
            EXPECT_TRUE(babyAnimator.getBool("isWalk"));
        }
        wasWaiting = baby->isWaiting;
    }
    ASSERT_GE(visits.size(), 4u);
    // B0, where it starts, counts as reached as soon as its path is computed.
    EXPECT_LT(visits[0].pausedAt, 0.1f);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(visits[i].index, static_cast<int>(i % 3)) << i;
        EXPECT_NEAR(visits[i].movedAt - visits[i].pausedAt, baby->waitTime, kStep + 1e-4f) << i;
    }
}

struct CryCase {
    const char* name;
    float gap;  // seconds between the two hits
    bool secondCalls;
};

class BabyCry : public Household, public ::testing::WithParamInterface<CryCase> {};

// A hit makes it cry and sends Mother to where the Baby was, not to the player; a hit
// while it still cries calls no one.
TEST_P(BabyCry, CallsMotherToTheBabyOncePerCry) {
    const CryCase& c = GetParam();
    loadHousehold([](json& doc) {
        motherAtHome(doc);
        component(doc, "Baby", "Baby")["waitTime"] = 1000;  // it sits at B0
    });
    holdPlayer(Vec3(-18, 0.95f, -18));
    const Vec3 babyAt = baby->transform().position();
    throwBallOn(babyAt + Vec3(0, 0.25f, 0));
    ASSERT_GT(stepUntil([&] { return glm::length(mother->playerPosition) > 0; }, 1), 0);
    EXPECT_TRUE(find("Baby").getComponent<AudioSource>()->isPlaying());
    EXPECT_LT(distance(mother->playerPosition, babyAt), 0.05f);
    EXPECT_LT(flat(agent->destination(), babyAt), 0.3f);

    // The Baby is moved; the second hit calls Mother there only after the cry.
    const Vec3 moved = babyAt + Vec3(2, 0, 0);
    NavMeshAgent& crawl = *baby->getComponent<NavMeshAgent>();
    crawl.setStopped(true);
    crawl.warp(moved);
    world.runFor(c.gap, kStep);
    throwBallOn(baby->transform().position() + Vec3(0, 0.25f, 0));
    world.runFor(0.5f, kStep);
    EXPECT_EQ(flat(mother->playerPosition, moved) < 0.1f, c.secondCalls);
    EXPECT_EQ(flat(mother->playerPosition, babyAt) < 0.05f, !c.secondCalls);
}

INSTANTIATE_TEST_SUITE_P(Baby, BabyCry,
                         ::testing::Values(CryCase{"SecondHitDuringTheCry", 0.1f, false},
                                           CryCase{"SecondHitAfterTheCry", 2.5f, true}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace hh::game::test
