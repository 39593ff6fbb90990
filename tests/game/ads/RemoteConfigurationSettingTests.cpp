/*
 * Checks when fetched settings replace the component's initial values, and which source supplies
 * them. fetch() loads a one-object scene and runs the world briefly, so a test prepares the config
 * service or the network before calling it. The interval tells the sources apart: 80 before the
 * fetch completes, 45 from the remote data, 0 from the key defaults. The last fixture starts a
 * second world on the same data directory to read back the copy left by the first.
 */
#include "game/ads/RemoteConfigurationSetting.h"
#include "tests/game/ads/AdsFixture.h"

namespace hh::test {
namespace {

using game::RemoteConfigurationSetting;

constexpr const char* kScene = R"({"objects": [{"name": "Config", "components": [{"type": "RemoteConfigurationSetting"}]}]})";

class RemoteSettings : public AdsWorld {
protected:
    void SetUp() override {
        AdsWorld::SetUp();
        config = dynamic_cast<LocalRemoteConfig*>(&RemoteConfig::of(world));
        // The cast gives null for a service of another type; failing here keeps the test body from
        // dereferencing it.
        ASSERT_TRUE(config);
    }
    RemoteConfigurationSetting* fetch() {
        load(kScene);
        run(0.1f);
        return RemoteConfigurationSetting::instance.get();
    }
    LocalRemoteConfig* config = nullptr;
};

TEST_F(RemoteSettings, ReadersSeeTheInitialValuesUntilTheFetchCompletes) {
    load(kScene);
    auto* s = RemoteConfigurationSetting::instance.get();
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->InGameAd);
    EXPECT_FLOAT_EQ(s->adinterval, 80);
    EXPECT_FALSE(s->first_ad);
    LogCapture log;
    run(0.1f);
    EXPECT_TRUE(s->InGameAd);  // tests/data/services/remote_values.json
    EXPECT_FLOAT_EQ(s->adinterval, 45);
    EXPECT_TRUE(s->first_ad);
    EXPECT_EQ(log.count("Using remote configuration values."), 1);
    EXPECT_EQ(config->fetchCount(), 1);
}

TEST_F(RemoteSettings, AConfigurationWithoutTheIntervalGivesZeroNotEighty) {
    config->setRemoteValues({{"InGameAd", true}});
    auto* s = fetch();
    EXPECT_TRUE(s->InGameAd);
    // The absent key reads as 0 and overwrites the initial 80, so the field's initial value is no
    // fallback once a fetch completes.
    EXPECT_FLOAT_EQ(s->adinterval, 0);
    EXPECT_FALSE(s->first_ad);
}

TEST_F(RemoteSettings, OfflineWithoutACopyUsesTheKeyDefaults) {
    network->set(NetworkReachability::NotReachable);
    LogCapture log;
    auto* s = fetch();
    EXPECT_EQ(log.count("Using default configuration values."), 1);
    EXPECT_FALSE(s->InGameAd);
    EXPECT_FLOAT_EQ(s->adinterval, 0);
}

TEST_F(RemoteSettings, AFailedInitialisationIsLoggedAndTheFetchStillHappens) {
    config->failInitialization("project not found");
    LogCapture log;
    auto* s = fetch();
    bool logged = false;
    for (auto& e : log.entries())
        logged = logged || (e.level == LogLevel::Error && e.message.find("project not found") != std::string::npos);
    EXPECT_TRUE(logged);
    // Neither the initial 80 nor the default 0: the remote values arrived despite the error.
    EXPECT_FLOAT_EQ(s->adinterval, 45);
}

TEST_F(RemoteSettings, TheFirstLiveComponentIsTheInstance) {
    load(R"({"objects": [{"name": "A", "components": [{"type": "RemoteConfigurationSetting"}]},
                         {"name": "B", "components": [{"type": "RemoteConfigurationSetting"}]}]})");
    EXPECT_EQ(RemoteConfigurationSetting::instance->object().name(), "A");
    // This load replaces the scene holding A and B, which leaves the instance free for C.
    load(R"({"objects": [{"name": "C", "components": [{"type": "RemoteConfigurationSetting"}]}]})");
    EXPECT_EQ(RemoteConfigurationSetting::instance->object().name(), "C");
}

// A second start of the game, offline, in the same data directory.
class CachedRemoteSettings : public RemoteSettings {
protected:
    void SetUp() override {
        RemoteSettings::SetUp();
        fetch();  // online: the answer is copied to the data directory
        World next{WorldConfig{HH_TEST_DATA}};
        std::string error;
        ASSERT_TRUE(provideServices(next,
                                    {dataDir, std::filesystem::path(HH_TEST_DATA) / "services/settings.json", true,
                                     false, {}},
                                    error));
        std::vector<std::string> errors;
        ASSERT_TRUE(next.scenes().loadFromText(kScene, "fixture.json", LoadMode::Single, &errors));
        // Searched for in the second world, because the static instance still belongs to the first
        // world's live component.
        auto* s = next.findObjectOfType<RemoteConfigurationSetting>();
        next.runFor(0.1f, kStep);
        // The second world is destroyed when SetUp returns, so the results are copied out for the
        // test body.
        inGameAd = s->InGameAd;
        interval = s->adinterval;
        firstAd = s->first_ad;
    }
    // As a member it exists before SetUp runs and so captures both starts: the remote line comes
    // from the first, the cached line from the second.
    LogCapture log;
    bool inGameAd = false, firstAd = false;
    float interval = -1;
};

TEST_F(CachedRemoteSettings, ACachedAnswerIsAppliedLikeARemoteOne) {
    EXPECT_EQ(log.count("Using remote configuration values."), 1);
    EXPECT_EQ(log.count("Using cached configuration values."), 1);
    EXPECT_TRUE(inGameAd);
    EXPECT_FLOAT_EQ(interval, 45);
    EXPECT_TRUE(firstAd);
}

}  // namespace
}  // namespace hh::test
