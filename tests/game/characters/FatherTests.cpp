// Father: seated until the player's body enters his volume, the chase, the one slap
// and its road to the fail panel, his body, and his looping voice lines.

#include "tests/game/characters/Household.h"

#include "game/economy/StoreKeys.h"

namespace hh::game::test {
namespace {

using nlohmann::json;

Vec3 seat() { return Vec3(12, 0.9f, -12); }

TEST_F(Household, FatherSitsUntilThePlayersBodyEntersHisVolume) {
    loadHousehold(motherAtHome);
    EXPECT_EQ(Father_AI::instance.get(), father);
    EXPECT_LT(flat(father->transform().position(), seat()), 0.05f);
    EXPECT_EQ(father->getComponent<NavMeshAgent>()->speed, 3.5f);

    holdPlayer(Vec3(12, 0.95f, -7.5f));  // 4.5 from him, outside the volume
    movePlayer(Vec3(12, 0.95f, -7.5f));
    world.runFor(1, kStep);
    EXPECT_FALSE(father->isChasing);
    EXPECT_LT(flat(father->transform().position(), seat()), 0.05f);

    movePlayer(Vec3(12, 0.95f, -9.5f));
    EXPECT_TRUE(father->isChasing);
    EXPECT_TRUE(father->getComponent<Animator>()->getBool("isChasing"));
    movePlayer(Vec3(12, 0.95f, 4));  // leaving the volume does not end the chase
    world.runFor(0.5f, kStep);
    EXPECT_TRUE(father->isChasing);
    EXPECT_GT(father->transform().position().z, seat().z + 0.3f);
}

struct SlapCase {
    const char* name;
    float slapDistance;
    bool slapsWhereHeStops;
};

class FatherChase : public Household, public ::testing::WithParamInterface<SlapCase> {};

// He chases a hidden player just the same. He stops 1.5 from the player; with a
// slapDistance below that he slaps only once the player comes within it.
TEST_P(FatherChase, ChasesAHiddenPlayerAndSlapsWithinSlapDistance) {
    const SlapCase& c = GetParam();
    loadHousehold([&](json& doc) {
        motherAtHome(doc);
        component(doc, "Father", "Father_AI")["slapDistance"] = c.slapDistance;
    });
    LogCapture log;
    const Vec3 hidden{4, 0.95f, -10};
    holdPlayer(hidden);
    player->hidePlace = bed;
    father->StartChasingPlayer();
    world.runFor(6, kStep);
    if (!c.slapsWhereHeStops) {
        EXPECT_FALSE(father->hasSlapped);
        const float apart = distance(father->transform().position(), hidden);
        EXPECT_GT(apart, c.slapDistance);
        EXPECT_LT(apart, 1.7f);
        holdPlayer(father->transform().position() + father->transform().forward() * (c.slapDistance - 0.1f));
        world.step(kStep);
    }
    EXPECT_TRUE(father->hasSlapped);
    EXPECT_EQ(log.count("Player Is Catched By Father"), 1);
    EXPECT_EQ(store->getInt(keys::parent), 0 + 1);
    EXPECT_TRUE(father->getComponent<Animator>()->getBool("slap"));
}

INSTANTIATE_TEST_SUITE_P(Father, FatherChase,
                         ::testing::Values(SlapCase{"WithinWhereHeStops", 2.0f, true},
                                           SlapCase{"BelowWhereHeStops", 1.0f, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// He looks straight at the player, tilting up to one above him.
TEST_F(Household, FatherLooksStraightAtThePlayerAboveHim) {
    loadHousehold(motherAtHome);
    holdPlayer(seat() + Vec3(-1.2f, 1.2f, 0));
    father->StartChasingPlayer();
    world.runFor(1, kStep);
    ASSERT_FALSE(father->hasSlapped);
    const Vec3 f = father->transform().forward();
    const Vec3 toPlayer = glm::normalize(playerAt() - father->transform().position());
    EXPECT_GT(glm::dot(f, toPlayer), 0.999f);
    EXPECT_GT(f.y, 0.5f);
}

struct SlapRoadCase {
    const char* name;
    bool slapSound;
};

class FatherSlapRoad : public Household, public ::testing::WithParamInterface<SlapRoadCase> {};

// His line at once, the slap 0.75 s later (when there is one), the player seized at
// 1.25 s and the fail panel 2 s after that; his random lines stop at the slap.
TEST_P(FatherSlapRoad, TheAttemptFailsThreeAndAQuarterSecondsAfterTheSlapStarts) {
    loadHousehold([&](json& doc) {
        motherAtHome(doc);
        if (!GetParam().slapSound) component(doc, "Father", "Father_AI").erase("slapSound");
    });
    AudioSource& fatherVoice = *find("Father/Voice").getComponent<AudioSource>();
    auto* looper = find("Father/Sounds").getComponent<FatherAudioManageer>();
    ASSERT_TRUE(looper->audioSource);
    ASSERT_TRUE(looper->audioSource->isPlaying());
    holdPlayer(Vec3(-18, 0.95f, -18));
    const float start = now();
    father->SlapPlayer();
    EXPECT_TRUE(father->hasSlapped);
    EXPECT_TRUE(fatherVoice.isPlaying());  // marloSound, 0.5 s long
    EXPECT_FALSE(looper->enabled());
    EXPECT_FALSE(looper->audioSource->enabled());

    world.runFor(0.75f + kStep, kStep);
    EXPECT_EQ(fatherVoice.isPlaying(), GetParam().slapSound);
    EXPECT_FALSE(player->locked);
    const float seized = stepUntil([&] { return player->locked; }, 1);
    EXPECT_NEAR(now() - start, 1.25f, kStep + 1e-4f) << seized;
    const float failed = stepUntil([&] { return active("Canvas/Fail"); }, 3);
    ASSERT_GT(failed, 0);
    EXPECT_NEAR(now() - start, 3.25f, kStep + 1e-4f);
    EXPECT_EQ(world.time().timeScale(), 0);
    EXPECT_EQ(store->getInt(keys::parent), 1);
}

INSTANTIATE_TEST_SUITE_P(Father, FatherSlapRoad,
                         ::testing::Values(SlapRoadCase{"WithSlapSound", true}, SlapRoadCase{"WithoutSlapSound", false}),
                         [](const auto& p) { return std::string(p.param.name); });

// The player walking into him is stopped by his body.
TEST_F(Household, ThePlayerCannotWalkThroughFather) {
    loadHousehold(motherAtHome);
    holdPlayer(seat() + Vec3(-3, 0.05f, 0));
    world.step(kStep);
    for (int i = 0; i < 64 * 3; ++i) {
        body->simpleMove(Vec3(2, 0, 0));
        world.step(kStep);
    }
    EXPECT_LT(playerAt().x, seat().x - 0.5f);
    EXPECT_NEAR(playerAt().z, seat().z, 0.5f);
}

// Clips in list order, each followed by delayBetweenClips of silence.
TEST_F(Household, FathersLinesPlayInOrderWithTheDelayBetweenThem) {
    loadScene("household", motherAtHome);
    auto* looper = find("Father/Sounds").getComponent<FatherAudioManageer>();
    std::vector<std::pair<int, float>> started;
    AssetRef<AudioClip> last;
    for (float t = 0; t < 6; t += kStep) {
        if (looper->audioSource && looper->audioSource->clip.get() != last.get()) {
            last = looper->audioSource->clip;
            started.emplace_back(looper->currentClipIndex, now());
        }
        world.step(kStep);
    }
    ASSERT_GE(started.size(), 4u);
    // Each delayed call lands on the next frame, so each gap is good to a frame.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(started[i].first, static_cast<int>(i % 3));
        if (i == 0) continue;
        const float gap = looper->audioClips[(i - 1) % 3]->length() + looper->delayBetweenClips;
        EXPECT_NEAR(started[i].second - started[i - 1].second, gap, kStep + 1e-3f) << i;
    }
}

TEST_F(Household, FatherWithoutLinesOnlyWarns) {
    LogCapture log;
    loadScene("household", [](json& doc) {
        for (auto& o : doc["objects"])
            if (o["name"] == "Father") o["children"][2]["components"][0]["audioClips"] = json::array();
    });
    auto* looper = find("Father/Sounds").getComponent<FatherAudioManageer>();
    EXPECT_EQ(log.count("No audio clips assigned to the AudioLooper."), 1);
    EXPECT_FALSE(looper->isInvoking());
}

}  // namespace
}  // namespace hh::game::test
