// The hiding place Mother saw the player enter: her walk to its stand, her wait there,
// what the player's leaving does to it, and the catch when she finds him inside.

#include "tests/game/characters/MotherHouse.h"

#include "game/economy/StoreKeys.h"

namespace hh::game::test {
namespace {

using nlohmann::json;

enum class Leaves { Never, BeforeSheArrives, DuringHerWait };

struct HideCase {
    const char* name;
    bool seenEntering;
    Leaves leaves;
};

class MotherHiding : public MotherHouse {
protected:
    void SetUp() override {
        MotherHouse::SetUp();
        // A far patrol goal, so that no patrol pause of hers is pending; she starts at
        // home facing the bed's side of the house.
        load([](json& doc) { enemyFields(doc)["wayPoints"] = {"Waypoints/WP0", "Waypoints/WP3"}; });
        mother->transform().setPositionAndRotation(Vec3(0, 0.9f, 0), kIdentity);
        holdPlayer(kCorner);
    }
    // The player's body goes to `at`; the frame is a whole physics step, so the hiding
    // place hears of it before her frame step.
    void movePlayer(const Vec3& at) {
        player->transform().setPosition(at);
        world.step(1.0f / 60.0f);
    }
    Vec3 stand() { return find("Bed/Stand").transform().position(); }

    static constexpr Vec3 kCorner{-18, 0.9f, -18};  // far out of her sight
    static constexpr Vec3 kInView{1.5f, 0.9f, 5};  // clear of the bed
    static constexpr Vec3 kInBed{4, 0.9f, 6};
};

class MotherHidePlace : public MotherHiding, public ::testing::WithParamInterface<HideCase> {};

TEST_P(MotherHidePlace, WaitsOnlyAtAPlaceSheSawThePlayerEnter) {
    const HideCase& c = GetParam();
    if (c.seenEntering) {
        holdPlayer(kInView);
        world.step(kStep);
        ASSERT_TRUE(mother->seePlayer);
    }
    movePlayer(kInBed);
    ASSERT_EQ(player->hidePlace.get(), bed);
    EXPECT_FALSE(mother->seePlayer);
    EXPECT_EQ(mother->playerHidePlace.get() == bed, c.seenEntering);

    if (!c.seenEntering) {
        EXPECT_EQ(stepUntil([&] { return mother->playerHidePlace || mother->searchState == 2; }, 8), -1);
        return;
    }
    if (c.leaves == Leaves::BeforeSheArrives) {
        world.runFor(0.5f, kStep);
        movePlayer(kCorner);
        EXPECT_FALSE(mother->playerHidePlace);  // forgotten on the frame he left
        EXPECT_EQ(stepUntil([&] { return mother->searchState == 2; }, 6), -1);
        EXPECT_EQ(mother->catchPlayerState, 0);
        return;
    }

    ASSERT_GT(stepUntil([&] { return mother->searchState == 2; }, 6), 0);
    EXPECT_LE(distance(motherAt(), stand()), agent->stoppingDistance);
    EXPECT_FALSE(agent->enabled());
    EXPECT_NEAR(glm::dot(mother->transform().forward(), find("Bed/Stand").transform().forward()), 1, 1e-5f);
    const Vec3 noticed = mother->lastSawPoint;  // where the hidden player was at the end of lostTime
    EXPECT_LT(flat(noticed, kInBed), 0.1f);

    if (c.leaves == Leaves::Never) {
        EXPECT_NEAR(stepUntil([&] { return mother->catchPlayerState == 3; }, 3), 2.0f, kStep + 1e-4f);
        world.runFor(2, kStep);
        EXPECT_EQ(mother->catchPlayerState, 3);  // found; she stays with her agent off
        EXPECT_FALSE(agent->enabled());
        EXPECT_LE(distance(motherAt(), stand()), agent->stoppingDistance);
        return;
    }

    world.runFor(1, kStep);
    movePlayer(kCorner);
    ASSERT_FALSE(player->hidePlace);
    EXPECT_GT(stepUntil([&] { return agent->enabled(); }, 2), 0);  // released at the end of her wait
    EXPECT_FALSE(mother->playerHidePlace);
    EXPECT_EQ(mother->catchPlayerState, 0);
    // The search ends as a look-around's end ends it, and she goes back to her patrol.
    EXPECT_EQ(mother->searchState, 0);
    EXPECT_FALSE(mother->searchPlayer);
    EXPECT_EQ(mother->lastSawPoint, Vec3(0, 0, 0));
    world.step(kStep);
    EXPECT_EQ(mother->wpID, 1);  // her only goal, WP3
    const Vec3 goal = find("Waypoints/WP3").transform().position();
    world.runFor(2, kStep);
    EXPECT_LT(flat(motherAt(), goal), flat(stand(), goal) - 2);  // on her way there
}

INSTANTIATE_TEST_SUITE_P(Mother, MotherHidePlace,
                         ::testing::Values(HideCase{"SeenAndStays", true, Leaves::Never},
                                           HideCase{"SeenAndLeavesBeforeSheArrives", true, Leaves::BeforeSheArrives},
                                           HideCase{"SeenAndLeavesDuringHerWait", true, Leaves::DuringHerWait},
                                           HideCase{"OutOfHerSight", false, Leaves::Never}),
                         [](const auto& p) { return std::string(p.param.name); });

// The player leaves the place during her wait and she catches him there: the end of the
// wait must not give the catch her agent back.
TEST_F(MotherHiding, ACatchDuringHerWaitKeepsHerAgentOff) {
    holdPlayer(kInView);
    world.step(kStep);
    movePlayer(kInBed);
    ASSERT_GT(stepUntil([&] { return mother->searchState == 2; }, 6), 0);
    world.runFor(0.5f, kStep);

    movePlayer(stand() + Vec3(0, 0, 0.6f));  // in front of her, out of the bed
    ASSERT_FALSE(player->hidePlace);
    player->canBeCatchen = true;
    world.step(kStep);
    ASSERT_EQ(mother->catchPlayerState, 1);

    world.runFor(2, kStep);  // past the end of her wait
    EXPECT_EQ(mother->catchPlayerState, 2);
    EXPECT_FALSE(agent->enabled());
}

// Found inside: she pulls the player out and the catch runs its road to the fail
// screen, with the hiding place's hit for her animator and clip for the camera.
TEST_F(MotherHiding, FoundInsideSheCatchesThePlayerToTheFailScreen) {
    store->setInt(keys::parent, 1);
    holdPlayer(kInView);
    world.step(kStep);
    movePlayer(kInBed);
    ASSERT_GT(stepUntil([&] { return mother->searchState == 2; }, 6), 0);
    Animation& camera = *find("Player/Camera").getComponent<Animation>();
    Animation& blood = *find("Canvas/Blood").getComponent<Animation>();
    LogCapture log;
    ASSERT_GT(stepUntil([&] { return mother->catchPlayerState == 3; }, 3), 0);

    EXPECT_EQ(store->getInt(keys::parent), 0);
    EXPECT_EQ(log.count("Player Is Catched By Mother"), 1);
    EXPECT_EQ(log.count("Here"), 1);  // the player's CatchPlayer(1)
    EXPECT_TRUE(player->locked);
    EXPECT_FALSE(body->enabled());
    EXPECT_FALSE(player->hidePlace);  // pulled out
    EXPECT_FALSE(mother->playerHidePlace);
    EXPECT_LT(distance(playerAt(), find("Bed/Out").transform().position()), 1e-4f);
    EXPECT_FALSE(agent->enabled());

    // Seconds since she found him at which each step was first seen.
    constexpr float kCatchStep = 0.01f;
    float catchSound = -1, hit = -1, cameraClip = -1, lands = -1, fail = -1;
    auto mark = [](float& at, bool holds, float t) {
        if (holds && at < 0) at = t;
    };
    for (int frame = 1; frame <= 300; ++frame) {
        world.step(kCatchStep);
        const float t = static_cast<float>(frame) * kCatchStep;
        mark(catchSound, voice->isPlaying(), t);
        mark(hit, animator->isInState("HitHidden"), t);
        mark(cameraClip, camera.playingClip() == "CameraBedHit", t);
        mark(lands, blood.playingClip() == "BloodFade", t);
        mark(fail, find("Canvas/Fail").activeSelf() && world.time().timeScale() == 0, t);
    }
    constexpr float kSlack = 1.5f * kCatchStep;
    EXPECT_NEAR(catchSound, 0.1f, kSlack);
    EXPECT_NEAR(hit, 0.2f, kSlack);
    EXPECT_EQ(animator->getInt("HitID"), 2);
    EXPECT_NEAR(cameraClip, 0.2f, kSlack);
    EXPECT_NEAR(lands, 0.8f, kSlack);  // the event 0.6 s into her hit
    EXPECT_NEAR(fail, lands + 2, kSlack);
    EXPECT_EQ(mother->catchPlayerState, 3);
    EXPECT_EQ(log.count("Player Is Catched By Mother"), 1);  // one catch, not a second one on top
}

// A respawn after she found the player in a hiding place frees her search again: a
// noise then sends her to look around its point.
TEST_F(MotherHiding, AfterACatchInTheHidingPlaceRespawnFreesHerSearch) {
    holdPlayer(kInView);
    world.step(kStep);
    movePlayer(kInBed);
    ASSERT_GT(stepUntil([&] { return mother->searchState == 2; }, 6), 0);
    ASSERT_GT(stepUntil([&] { return mother->catchPlayerState == 3; }, 3), 0);
    world.runFor(3, kStep);
    ASSERT_TRUE(find("Canvas/Fail").activeSelf());
    // The respawn: the player back in his corner, time running again.
    world.time().setTimeScale(1);
    holdPlayer(kCorner);
    mother->RestartEnemyStats();
    EXPECT_EQ(mother->searchState, 0);
    world.runFor(2, kStep);  // she has lost sight of him

    const Vec3 noise{-4, 0.9f, 2};
    mother->CallEnemy(noise);
    ASSERT_GT(stepUntil([&] { return mother->searchState == 1; }, 8), 0);
    EXPECT_LE(flat(motherAt(), noise), 2.0f);
}

}  // namespace
}  // namespace hh::game::test
