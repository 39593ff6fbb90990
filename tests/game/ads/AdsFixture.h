#pragma once
// A world with every service set up from the fixture settings (tests/data/services:
// the sandbox answers at once, watched advertisements last 2 s), a manual UTC clock,
// a memory store and a fresh process state of the advertisement manager.

#include "game/ads/Ads_Manager.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/AndroidBridge.h"
#include "platform/services/Reachability.h"
#include "platform/services/SandboxAdNetwork.h"
#include "platform/services/Services.h"
#include "platform/services/Settings.h"
#include "platform/services/UtcClock.h"
#include "platform/store/Store.h"
#include "tests/support/SceneFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace hh::test {

class AdsWorld : public SceneWorld {
protected:
    static constexpr float kStep = 1.0f / 60.0f;

    // The manager with its banner panel, and a toast component.
    static constexpr const char* kManagerScene = R"({"objects": [
        {"name": "Ads", "components": [{"type": "Ads_Manager", "hideBannerPanel": "BannerPanel"}]},
        {"name": "BannerPanel", "active": false},
        {"name": "Toasts", "components": [{"type": "ToastUtils"}]}
    ]})";

    void SetUp() override {
        game::Ads_Manager::resetProcessState();
        std::string error;
        ServicesConfig config{dataDir, std::filesystem::path(HH_TEST_DATA) / "services" / "settings.json", offline,
                              false, {}};
        ASSERT_TRUE(provideServices(world, config, error)) << error;
        clock = &static_cast<ManualUtcClock&>(world.provide<UtcClock>(std::make_unique<ManualUtcClock>()));
        SceneWorld::SetUp();  // the memory store in place of the services' one
        sandbox = SandboxAdNetwork::of(world);
        network = NetworkSwitch::of(world);
        units = ServiceSettings::of(world).adUnits;
    }
    void TearDown() override { game::Ads_Manager::resetProcessState(); }

    void load(const std::string& scene = kManagerScene) {
        loadText(scene);
        manager = world.findObjectOfType<game::Ads_Manager>();
    }
    // Loads the manager's scene and runs until the SDK is ready and the first loads answered.
    void start(const std::string& scene = kManagerScene) {
        load(scene);
        run(0.1f);
    }
    void run(float seconds) { world.runFor(seconds, kStep); }
    // Runs until the full-screen advertisement on screen has closed.
    void untilClosed() {
        for (int i = 0; i < 6000 && sandbox->fullscreen(); ++i) world.step(kStep);
        run(0.05f);
    }
    int calls(std::string_view what) const { return static_cast<int>(sandbox->callTimes(what).size()); }
    Object* object(const std::string& path) const { return world.find(path); }

    std::vector<nlohmann::ordered_json> jsonLines(const char* file) const {
        std::vector<nlohmann::ordered_json> out;
        std::ifstream in(dataDir / file);
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::ordered_json::parse(line));
        return out;
    }

    bool offline = false;  // the network at set-up
    std::filesystem::path dataDir = makeTempDir("ads");
    ManualUtcClock* clock = nullptr;
    SandboxAdNetwork* sandbox = nullptr;
    NetworkSwitch* network = nullptr;
    AdUnitIds units;
    game::Ads_Manager* manager = nullptr;
};

}  // namespace hh::test
