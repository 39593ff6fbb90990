#pragma once
// A world for the level, cutscene, punishment and tutorial tests: the memory store,
// the sandbox advertising network behind an ad manager in a scene of its own (which
// it outlives, as in the game), a network switch, and the log.

#include "game/ads/Ads_Manager.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/EventList.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/Reachability.h"
#include "platform/services/Settings.h"
#include "tests/support/SceneFixture.h"

#include <memory>
#include <string>

namespace hh::test {

// What the sandbox network does at the app's start.
struct AdsSetup {
    bool manager = true;
    bool interstitialFills = true;
    bool rewardedFills = true;
};

// Settings for the sandbox network that starts and loads in a tenth of a second, with
// the interstitial and rewarded placements filling or not.
inline std::unique_ptr<ServiceSettings> quickSandboxSettings(bool interstitialFills, bool rewardedFills) {
    auto settings = std::make_unique<ServiceSettings>();
    settings->sdkKey = std::string(86, 'k');
    settings->adUnits = {"0000000000000001", "", "0000000000000002", "0000000000000003", "0000000000000004",
                         "0000000000000005"};
    settings->sandbox.sdkInitDelay = 0.1f;
    for (auto& p : settings->sandbox.placements) {
        p.loadDelay = 0.1f;
        p.watchSeconds = 0.1f;
    }
    settings->sandbox.placement(AdFormat::Interstitial).fill = interstitialFills;
    settings->sandbox.placement(AdFormat::Rewarded).fill = rewardedFills;
    return settings;
}

class FlowWorld : public SceneWorld {
protected:
    static constexpr float kStep = kFixtureStep;
    static constexpr const char* kAdsScene = R"({"objects": [{"name": "Ads", "components": [{"type": "Ads_Manager"}]}]})";

    void SetUp() override {
        game::Ads_Manager::resetProcessState();
        SceneWorld::SetUp();
        network = &static_cast<NetworkSwitch&>(world.provide<Network>(std::make_unique<NetworkSwitch>()));
    }
    void TearDown() override { game::Ads_Manager::resetProcessState(); }

    // The app's start: the ad manager's scene, run until the SDK is up and both
    // advertisements have loaded (the manager stores level 0 as it starts).
    void startApp(AdsSetup a = {}) {
        world.provide(quickSandboxSettings(a.interstitialFills, a.rewardedFills));
        if (!a.manager) return;
        game::Ads_Manager::resetProcessState();
        loadText(kAdsScene, "ads.json");
        run(0.5f);
    }
    void run(float seconds) { world.runFor(seconds, kStep); }
    void call(const char* path, const char* component, const char* method, const MethodArg& arg = {}) {
        ASSERT_TRUE(callMethod(find(path), component, method, arg)) << path << " " << method;
    }
    int interstitialRequests() const { return log.count("interstitial requested"); }

    NetworkSwitch* network = nullptr;
    LogCapture log;
};

}  // namespace hh::test
