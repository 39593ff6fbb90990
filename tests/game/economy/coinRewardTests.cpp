#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/economy/coinReward.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"

namespace hh::game {
namespace {

// Warnings logged on one channel (other subsystems may log on their own).
int warnings(const LogCapture& log, std::string_view channel) { return log.count(LogLevel::Warn, channel); }

constexpr float kStep = 1.0f / 60.0f;
const Vec2 kCounter{300, 400};

// A coin panel: the celebration (inactive until a reward is paid), a pile of coins
// resting in a row, slightly turned, at scale 0, and the coin counter they fly to.
std::string pileScene(int coins, int restingPlaces) {
    nlohmann::json pile = nlohmann::json::array(), pos = nlohmann::json::array(), rot = nlohmann::json::array();
    for (int i = 0; i < coins; ++i)
        pile.push_back({{"name", "Coin" + std::to_string(i)},
                        {"transform", {{"scale", {0, 0, 0}}}},
                        {"components", nlohmann::json::array({{{"type", "RectTransform"}}, {{"type", "Image"}}})}});
    for (int i = 0; i < restingPlaces; ++i) {
        pos.push_back({-100 + 20 * i, -50});
        rot.push_back({0, 0, 10 * i});
    }
    using nlohmann::json;
    json counter = {
        {"name", "Counter"},
        {"components", json::array({{{"type", "RectTransform"}, {"anchoredPosition", {kCounter.x, kCounter.y}}}})}};
    json celebration = {{"type", "coinReward"},       {"pileOfCoins", "Canvas/Pile"}, {"initialPos", pos},
                        {"initialRotation", rot},     {"Target", "Canvas/Counter"},   {"au", "Canvas/Reward"},
                        {"coinsCollection", "jingle"}};
    json reward = {
        {"name", "Reward"}, {"active", false}, {"components", json::array({{{"type", "AudioSource"}}, celebration})}};
    json heap = {{"name", "Pile"}, {"active", false}, {"children", pile}};
    json canvas = {{"name", "Canvas"},
                   {"components", json::array({{{"type", "Canvas"}}})},
                   {"children", json::array({counter, heap, reward})}};
    json doc = {{"objects", json::array({canvas})}};
    return doc.dump();
}

class Celebration : public ::testing::Test {
protected:
    void load(int coins, int restingPlaces) {
        world.assets().add<AudioClip>("jingle", silentClip(0.2f));
        ASSERT_TRUE(
            world.scenes().loadFromText(pileScene(coins, restingPlaces), "coins.json", LoadMode::Single, &errors))
            << errors.front();
        world.step(kStep);
        reward = find("Canvas/Reward");
        pile = find("Canvas/Pile");
    }
    Object* find(const std::string& path) { return world.scenes().activeScene()->find(path); }
    Transform& coin(int i) { return *pile->transform().child(i); }
    Vec2 at(int i) { return coin(i).object().getComponent<RectTransform>()->anchoredPosition; }
    float scaleOf(int i) { return coin(i).localScale().x; }
    Vec2 restingPos(int i) const { return {-100.0f + 20.0f * static_cast<float>(i), -50.0f}; }
    bool atRest(int i) {
        return glm::length(at(i) - restingPos(i)) < 1e-3f &&
               angleBetween(coin(i).localRotation(), fromEuler({0, 0, 10.0f * static_cast<float>(i)})) < 0.01f;
    }
    void run(float seconds) { world.runFor(seconds, kStep); }

    World world{WorldConfig{HH_TEST_DATA}};
    std::vector<std::string> errors;
    Object* reward = nullptr;
    Object* pile = nullptr;
};

TEST_F(Celebration, TenCoinsFlyToTheCounterAndAreGoneAfterTwoPointSevenSeconds) {
    load(10, 10);
    reward->setActive(true);
    EXPECT_TRUE(pile->activeSelf());
    EXPECT_EQ(coinReward::instance.get(), reward->getComponent<coinReward>());
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(atRest(i)) << i;

    run(0.45f);  // every coin has popped up or is popping, none has left its place
    EXPECT_GT(scaleOf(0), 0.5f);
    EXPECT_TRUE(atRest(9));

    run(2.15f);  // 2.6 s: the first coin is long gone, the last is still shrinking
    EXPECT_NEAR(scaleOf(0), 0.0f, 1e-6f);
    EXPECT_GT(std::abs(scaleOf(9)), 1e-3f);
    EXPECT_GT(Tween::of(world).countOf(coin(9).object()), 0);

    run(0.15f);  // 2.75 s
    for (int i = 0; i < 10; ++i) {
        EXPECT_NEAR(scaleOf(i), 0.0f, 1e-6f) << i;
        EXPECT_LT(glm::length(at(i) - kCounter), 1e-3f) << i;
        EXPECT_LT(angleBetween(coin(i).localRotation(), kIdentity), 0.01f) << i;
    }
    EXPECT_EQ(Tween::of(world).countOf(*pile), 0);
}

// The second activation puts every coin back and the first run's tweens no longer move them.
TEST_F(Celebration, ActivatingAgainWithinASecondRestartsEveryCoinFromItsRestingPlace) {
    load(10, 10);
    reward->setActive(true);
    run(0.8f);
    ASSERT_FALSE(atRest(0));
    reward->setActive(false);
    reward->setActive(true);
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(atRest(i)) << i;
    run(0.45f);  // before the new flights begin, nothing pulls the coins away
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(atRest(i)) << i;
    run(2.3f);
    for (int i = 0; i < 10; ++i) {
        EXPECT_NEAR(scaleOf(i), 0.0f, 1e-6f) << i;
        EXPECT_LT(glm::length(at(i) - kCounter), 1e-3f) << i;
    }
}

// The jingle plays at once and once more after 1 s; a restart schedules a single second one.
TEST_F(Celebration, JinglePlaysAtOnceAndAgainAfterOneSecond) {
    load(3, 3);
    auto* au = reward->getComponent<AudioSource>();
    reward->setActive(true);
    world.step(kStep);
    EXPECT_TRUE(au->isPlaying());
    run(0.5f);
    EXPECT_FALSE(au->isPlaying());
    run(0.55f);
    EXPECT_TRUE(au->isPlaying());
    run(0.5f);
    EXPECT_FALSE(au->isPlaying());
    EXPECT_FALSE(reward->getComponent<coinReward>()->isInvoking("CollectionSound"));
}

// Resting places are taken from the coins at the first start; lists shorter than the
// pile are logged and grown instead of being overrun.
TEST_F(Celebration, ShortRestingListsAreLoggedAndGrown) {
    load(4, 2);
    LogCapture log;
    reward->setActive(true);
    world.step(kStep);
    EXPECT_EQ(warnings(log, "economy"), 3);  // two coins without a place, one growth
    auto* c = reward->getComponent<coinReward>();
    EXPECT_EQ(c->initialPos.size(), 4u);
    EXPECT_EQ(c->initialRotation.size(), 4u);
    EXPECT_EQ(c->initialPos[1], restingPos(1));
    run(2.2f);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(scaleOf(i), 0.0f, 1e-6f) << i;
}

TEST_F(Celebration, MissingPileTargetAndSourceAreLoggedAndSkipped) {
    load(2, 2);
    auto* c = reward->getComponent<coinReward>();
    c->pileOfCoins.reset();
    c->au.reset();
    LogCapture log;
    reward->setActive(true);
    run(1.1f);
    EXPECT_GE(warnings(log, "economy"), 3);  // no pile, and no source for either jingle
    EXPECT_FALSE(pile->activeSelf());
}

TEST_F(Celebration, LastCreatedCelebrationIsTheInstance) {
    load(1, 1);
    reward->setActive(true);
    auto& other = world.createObject("Other");
    auto* second = other.addComponent<coinReward>();
    EXPECT_EQ(coinReward::instance.get(), second);
}

}  // namespace
}  // namespace hh::game
