// Mother's catch, from the seizure to the fail screen, her reset at respawn and her
// head look-at.

#include "tests/game/characters/MotherHouse.h"

#include "game/economy/StoreKeys.h"

#include <map>

namespace hh::game::test {
namespace {

using nlohmann::json;

// Divides the catch's 0.1 s steps, so each lands on a frame.
constexpr float kCatchStep = 0.01f;
constexpr float kFrame = kCatchStep * 1.5f;  // one frame's slack for the animation phase

// The first frame (seconds since the catch) at which each observation held.
struct Timeline {
    std::map<std::string, float> first;
    void mark(const std::string& what, bool holds, float at) {
        if (holds && !first.count(what)) first[what] = at;
    }
    float at(const std::string& what) const {
        auto it = first.find(what);
        return it == first.end() ? -1 : it->second;
    }
};

struct CatchCase {
    const char* name;
    const char* controller;
    bool hitEvent;  // the controller's hit state calls PlayAnimationSound
};

class MotherCatch : public MotherHouse, public ::testing::WithParamInterface<CatchCase> {};

// The player stands on the floor in front of her; she walks up to him and catches him.
TEST_P(MotherCatch, SeizesHitsAndFailsOnTheCatchTimeline) {
    const CatchCase& c = GetParam();
    load([&](json& doc) { component(doc, "Mother", "Animator")["controller"] = c.controller; });
    store->setInt(keys::parent, 1);
    mother->transform().setPositionAndRotation(Vec3(0, 0.9f, 0), kIdentity);
    player->transform().setPositionAndRotation(Vec3(0, 0.95f, 3), kIdentity);
    Object& failPanel = find("Canvas/Fail");
    Animation& camera = *find("Player/Camera").getComponent<Animation>();
    Animation& blood = *find("Canvas/Blood").getComponent<Animation>();
    LogCapture log;

    ASSERT_GT(stepUntil([&] { return log.contains("Player Is Catched By Mother"); }, 4), 0);
    EXPECT_EQ(mother->catchPlayerState, 1);
    EXPECT_EQ(log.count("Here"), 1);  // the player's CatchPlayer(1)
    EXPECT_EQ(store->getInt(keys::parent), 0);
    EXPECT_TRUE(player->locked);
    EXPECT_FALSE(body->enabled());
    EXPECT_FALSE(agent->enabled());
    EXPECT_LE(distance(motherAt(), playerAt()), mother->catchDistance);
    Vec3 toPlayer = playerAt() - motherAt();
    toPlayer.y = 0;
    EXPECT_NEAR(glm::dot(mother->transform().forward(), glm::normalize(toPlayer)), 1, 1e-4f);
    EXPECT_FALSE(voice->isPlaying());

    Timeline timeline;
    const float until = c.hitEvent ? 3.5f : 4.0f;
    for (int frame = 1; static_cast<float>(frame) * kCatchStep <= until; ++frame) {
        world.step(kCatchStep);
        const float t = static_cast<float>(frame) * kCatchStep;
        timeline.mark("catch sound", voice->isPlaying(), t);
        timeline.mark("hit state", mother->catchPlayerState == 2, t);
        timeline.mark("camera hit clip", camera.playingClip() == "CameraHit", t);
        timeline.mark("hit animation", animator->isInState("Hit"), t);
        timeline.mark("hit lands", blood.playingClip() == "BloodFade", t);
        timeline.mark("fail", failPanel.activeSelf() && world.time().timeScale() == 0, t);
        EXPECT_EQ(animator->getFloat("Magnitude"), 0);  // her agent is off
    }
    EXPECT_NEAR(timeline.at("catch sound"), 0.1f, 1e-4f);
    EXPECT_NEAR(timeline.at("hit state"), 0.2f, 1e-4f);
    EXPECT_NEAR(timeline.at("camera hit clip"), 0.2f, 1e-4f);
    EXPECT_NEAR(timeline.at("hit animation"), 0.2f, kFrame);
    if (c.hitEvent) {
        EXPECT_NEAR(timeline.at("hit lands"), 0.7f, kFrame);  // the event 0.5 s into her hit state
        EXPECT_NEAR(timeline.at("fail"), timeline.at("hit lands") + 2, 1e-4f);
        EXPECT_FALSE(find("Canvas/Controls").activeSelf());
    } else {
        EXPECT_EQ(timeline.at("hit lands"), -1);
        EXPECT_EQ(timeline.at("fail"), -1);
        // Without the fail stopping time, the look-at turn has run its 3 s to the end.
        Vec3 toMother = motherAt() - playerAt();
        toMother.y = 0;
        EXPECT_NEAR(glm::dot(player->transform().forward(), glm::normalize(toMother)), 1, 1e-4f);
        const Transform& cam = find("Player/Camera").transform();
        const Vec3 belowHead = head() - Vec3(0, 1, 0) - cam.position();
        EXPECT_NEAR(glm::dot(cam.forward(), glm::normalize(belowHead)), 1, 1e-4f);
    }
    EXPECT_NE(mother->catchPlayerState, 0);  // nothing cancels a catch
}

INSTANTIATE_TEST_SUITE_P(Mother, MotherCatch,
                         ::testing::Values(CatchCase{"WithTheHitEvent", "mother_catch", true},
                                           CatchCase{"WithoutTheHitEvent", "mother_catch_silent", false}),
                         [](const auto& p) { return std::string(p.param.name); });

class MotherRespawn : public MotherHouse {};

// At respawn only her catch, her agent and her look-at are reset.
TEST_F(MotherRespawn, RestartEnemyStatsFreesHerAgentAndEndsTheCatch) {
    load();
    IKControl& ik = *find("Mother").getComponent<IKControl>();
    EXPECT_EQ(ik.lookObj.get(), &player->object());
    EXPECT_FALSE(ik.ikActive);  // the game control's respawn at the start of play cleared it
    ik.ikActive = true;
    world.step(kStep);
    EXPECT_EQ(animator->appliedLookAt().weight, 1);
    EXPECT_EQ(animator->appliedLookAt().position, playerAt());

    holdPlayer(Vec3(0, 0.9f, 1));
    player->canBeCatchen = true;
    world.step(kStep);
    ASSERT_EQ(mother->catchPlayerState, 1);
    ASSERT_TRUE(agent->isStopped());
    world.runFor(0.5f, kStep);
    ASSERT_EQ(mother->catchPlayerState, 2);
    const bool chasing = mother->chasePlayer;
    const bool searching = mother->searchPlayer;

    mother->RestartEnemyStats();
    world.step(kStep);

    EXPECT_EQ(mother->catchPlayerState, 0);
    EXPECT_TRUE(agent->enabled());
    EXPECT_FALSE(agent->isStopped());
    EXPECT_FALSE(ik.ikActive);
    EXPECT_EQ(animator->appliedLookAt().weight, 0);
    EXPECT_EQ(mother->chasePlayer, chasing);
    EXPECT_EQ(mother->searchPlayer, searching);
}

}  // namespace
}  // namespace hh::game::test
