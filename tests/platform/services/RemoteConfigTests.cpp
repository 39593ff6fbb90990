#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/Reachability.h"
#include "platform/services/RemoteConfig.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

namespace hh::test {
namespace {

using nlohmann::json;
constexpr float kStep = 1.0f / 60.0f;

class LocalConfig : public ::testing::Test {
protected:
    void SetUp() override {
        world.provide<Network>(std::make_unique<NetworkSwitch>());
        SandboxRemoteConfig s;
        s.initDelay = 0.2f;
        s.fetchDelay = 0.5f;
        s.values = {{"InGameAd", true}, {"InGameAdInterval", 45}};
        config = &static_cast<LocalRemoteConfig&>(
            world.provide<RemoteConfig>(std::make_unique<LocalRemoteConfig>(world, s, dir / "cache.json")));
        sub = config->fetchCompleted.add([this](const ConfigResponse& r) { origins.push_back(r.requestOrigin); });
    }
    void fetch() {
        config->fetchConfigs({}, {});
        world.runFor(0.6f, kStep);
    }
    void offline() { NetworkSwitch::of(world)->set(NetworkReachability::NotReachable); }

    std::filesystem::path dir = makeTempDir("remoteconfig");
    World world{WorldConfig{HH_TEST_DATA}};
    LocalRemoteConfig* config = nullptr;
    Subscription sub;
    std::vector<ConfigOrigin> origins;
};

TEST_F(LocalConfig, RemoteAnswerIsKeptAsTheCachedCopy) {
    world.time().setTimeScale(0);  // the network does not wait for the game
    config->fetchConfigs({}, {});
    world.runFor(0.4f, kStep);
    EXPECT_TRUE(origins.empty());
    world.runFor(0.2f, kStep);
    ASSERT_EQ(origins, std::vector{ConfigOrigin::Remote});
    EXPECT_TRUE(config->appConfig().getBool("InGameAd", false));
    EXPECT_FLOAT_EQ(config->appConfig().getFloat("InGameAdInterval", 0), 45);
    EXPECT_TRUE(std::filesystem::exists(dir / "cache.json"));
}

// Where the answer comes from: remote when it can be reached, else the copy, else nothing.
TEST_F(LocalConfig, OriginFollowsReachabilityAndTheCopy) {
    offline();
    fetch();  // no copy yet
    EXPECT_FALSE(config->appConfig().hasKey("InGameAd"));
    EXPECT_FLOAT_EQ(config->appConfig().getFloat("InGameAdInterval", 0), 0);

    NetworkSwitch::of(world)->set(NetworkReachability::ReachableViaCarrierDataNetwork);
    fetch();
    config->setRemoteValues({{"InGameAdInterval", 99}});
    offline();
    fetch();  // the copy of the last remote answer, not the changed remote side
    EXPECT_FLOAT_EQ(config->appConfig().getFloat("InGameAdInterval", 0), 45);

    NetworkSwitch::of(world)->set(NetworkReachability::ReachableViaLocalAreaNetwork);
    config->setRemoteAvailable(false);  // the server is down
    fetch();
    EXPECT_EQ(origins,
              (std::vector{ConfigOrigin::Default, ConfigOrigin::Remote, ConfigOrigin::Cached, ConfigOrigin::Cached}));
}

TEST_F(LocalConfig, BrokenCopyCountsAsNoCopy) {
    std::ofstream(dir / "cache.json") << "{\"InGameAd\": tr";
    offline();
    LogCapture log;
    fetch();
    EXPECT_EQ(origins, std::vector{ConfigOrigin::Default});
    EXPECT_TRUE(log.contains("cache.json"));
}

TEST_F(LocalConfig, InitialisationReportsItsErrorAfterItsDelay) {
    std::optional<std::string> result;
    config->failInitialization("no project");
    config->initializeServices([&](const std::string& e) { result = e; });
    world.runFor(0.1f, kStep);
    EXPECT_FALSE(result);
    world.runFor(0.15f, kStep);
    EXPECT_EQ(result, "no project");
}

TEST(RuntimeConfigReads, AbsentOrMistypedKeysAnswerTheDefault) {
    RuntimeConfig c(json{{"flag", true}, {"n", 2.5}, {"s", "t"}, {"wrong", "yes"}});
    LogCapture log;
    EXPECT_TRUE(c.getBool("flag", false));
    EXPECT_FLOAT_EQ(c.getFloat("n", 0), 2.5f);
    EXPECT_EQ(c.getString("s", "d"), "t");
    EXPECT_FALSE(c.getBool("missing", false));
    EXPECT_FALSE(c.getBool("wrong", false));
    EXPECT_TRUE(log.contains("'wrong' is not a bool"));
    EXPECT_FLOAT_EQ(c.getFloat("s", 7), 7);
    EXPECT_EQ(c.getString("n", "d"), "d");
}

}  // namespace
}  // namespace hh::test
